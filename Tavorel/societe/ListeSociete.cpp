/*
 * Shows one of a company's two lists, groups as a plain list or automations as a table, and lets
 * the user open, create and delete entries. SocieteEtat holds the rows and the chosen ids; the
 * widget keeps no selection of its own beyond the view's. A change of the state goes through
 * actualiser(), which fills the model and puts the selection back, while a selection made by the
 * user goes the other way through selectionVersEtat(). The flag m_miseAJour separates the two
 * directions. Buttons, menu, keyboard and double click work on sets of ids, which stay meaningful
 * when rows move.
 */
#include "societe/ListeSociete.h"

#include "commun/Icones.h"
#include "gestion/EnregistrementsEnVol.h"
#include "infos/BoutonsListe.h"
#include "listes/ColonneSpec.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Membre = SocieteEtat::Membre;

// Column titles double as the keys under which the values are read from a raw row, so changing a
// title also changes what is read.
const QString colonneActif = u"Actif"_s;
const QString colonneMessages = u"Messages"_s;

// Parameters are held by value in the coroutine's frame, so the ids stay those chosen at the time
// of the request, even if the selection changes later.
QCoro::Task<> supprimerDepuis(QPointer<SocieteEtat> etat, Membre membre, QSet<qint64> ids)
{
    if (etat)
        co_await etat->supprimer(membre, std::move(ids));
}

} // namespace

LignesSocieteModele::LignesSocieteModele(Membre membre, QObject *parent)
    : QAbstractTableModel(parent), m_membre(membre)
{
}

// The order here fixes the column numbers. The widths and the fixed columns 0 and 4 set in the
// ListeSociete constructor follow it, whereas the cell methods look columns up by title.
QStringList LignesSocieteModele::titres(Membre membre)
{
    if (membre == Membre::groupes)
        return {u"Nom"_s};
    return {colonneActif, u"Titre"_s, u"Départ"_s, u"Périodicité"_s, colonneMessages,
            u"Commentaires"_s};
}

void LignesSocieteModele::definirLignes(QList<LigneBrute> lignes)
{
    // A reset makes the views drop their selection and current row, so identical rows leave the
    // model untouched.
    if (lignes == m_lignes)
        return;
    beginResetModel();
    m_lignes = std::move(lignes);
    endResetModel();
}

int LignesSocieteModele::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int LignesSocieteModele::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(titres(m_membre).size());
}

// The text of a cell as displayed. The two yes/no columns give no text because data() draws an
// icon for them; a column out of range has an empty title.
QString LignesSocieteModele::texteCellule(Membre membre, const LigneBrute &ligne, int colonne)
{
    const QString titre = titres(membre).value(colonne);
    if (titre == colonneActif || titre == colonneMessages)
        return {};
    const QString texte = ligne.texte(titre);
    // One line: the carriage returns of a comment become spaces.
    return titre == u"Commentaires"_s ? QString(texte).replace(QChar(13), QChar(u' ')) : texte;
}

// Puts the state of the Actif icon into words. Other columns give the raw text, so a comment keeps
// here the carriage returns that the cell replaces by spaces.
QString LignesSocieteModele::bulleCellule(Membre membre, const LigneBrute &ligne, int colonne)
{
    const QString titre = titres(membre).value(colonne);
    if (titre == colonneActif)
        return estVrai(ligne, colonneActif) ? u"Actif"_s : u"Inactif"_s;
    if (titre == colonneMessages)
        return {};
    return ligne.texte(titre);
}

QVariant LignesSocieteModele::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const LigneBrute &l = m_lignes.at(index.row());
    const QString titre = titres(m_membre).value(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return texteCellule(m_membre, l, index.column());
    case Qt::ToolTipRole:
    // Screen readers get the same words as the tooltip, without which the Actif icon would have no
    // text at all.
    case Qt::AccessibleTextRole: {
        const QString b = bulleCellule(m_membre, l, index.column());
        // An invalid QVariant means there is no tooltip, as for the Messages column.
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    case Qt::DecorationRole:
        if (titre == colonneActif)
            return estVrai(l, colonneActif) ? Icones::icone(u"play.fill"_s, QColor(0x2e, 0x9d, 0x4e))
                                            : Icones::icone(u"stop.fill"_s, QColor(0xc0, 0x39, 0x2b));
        if (titre == colonneMessages && estVrai(l, colonneMessages))
            return Icones::icone(u"checkmark"_s, QColor(0x80, 0x80, 0x80));
        return {};
    case Qt::TextAlignmentRole:
        if (titre == u"Départ"_s || titre == u"Périodicité"_s)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    // The row's id, for callers that have an index and not the row itself.
    case Qt::UserRole:
        return l.id();
    default:
        return {};
    }
}

QVariant LignesSocieteModele::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titres(m_membre).value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Zero takes the singular, as in French: "0 automatisme", "1 automatisme", "2 automatismes".
QString ListeSociete::texteCompte(qsizetype nombre)
{
    return QString::number(nombre) + u" automatisme"_s + (nombre >= 2 ? u"s"_s : QString());
}

// The ids a right click acts on. With 3 and 5 chosen, a click on the row of 5 gives both, and a
// click on the row of 8 gives 8 alone. A row number outside the list, such as -1 for empty space,
// gives nothing.
QSet<qint64> ListeSociete::idsDuClic(const QList<LigneBrute> &lignes, const QSet<qint64> &choisis,
                                     int ligne)
{
    if (ligne < 0 || ligne >= lignes.size())
        return {};
    const qint64 id = lignes.at(ligne).id();
    return choisis.contains(id) ? choisis : QSet<qint64>{id};
}

// Builds the view, buttons and texts for the given kind of entry, then connects them to the state
// and fills them with a first actualiser().
ListeSociete::ListeSociete(SocieteEtat &etat, Membre membre, QWidget *parent)
    : QWidget(parent), m_etat(etat), m_membre(membre),
      m_modele(new LignesSocieteModele(membre, this)),
      m_vue(membre == Membre::groupes ? static_cast<QAbstractItemView *>(new QListView)
                                      : new QTableView),
      m_boutons(membre == Membre::groupes
                    ? new BoutonsListe(u"Nouveau groupe"_s,
                                       u"Mettre les groupes sélectionnés à la corbeille"_s)
                    : new BoutonsListe(u"Nouvel automatisme"_s,
                                       u"Mettre les automatismes sélectionnés à la corbeille"_s)),
      m_vide(new QLabel(membre == Membre::groupes ? u"Aucun groupe"_s : u"Aucun automatisme"_s))
{
    setObjectName(membre == Membre::groupes ? u"groupes"_s : u"automatismes"_s);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(membre == Membre::groupes ? 0 : 14, membre == Membre::groupes ? 0 : 14,
                                membre == Membre::groupes ? 0 : 14, membre == Membre::groupes ? 0 : 14);
    colonne->setSpacing(6);
    auto *entete = new QHBoxLayout;
    if (membre == Membre::groupes) {
        auto *titre = new QLabel(u"Groupes"_s);
        QFont f = titre->font();
        f.setBold(true);
        titre->setFont(f);
        entete->addWidget(titre);
    } else {
        // Created for the automations alone; for the groups m_compte stays null, which
        // actualiser() tests.
        m_compte = new QLabel;
        m_compte->setObjectName(u"compte"_s);
        m_compte->setForegroundRole(QPalette::PlaceholderText);
        QFont f = m_compte->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        m_compte->setFont(f);
        entete->addWidget(m_compte);
    }
    entete->addStretch();
    entete->addWidget(m_boutons);
    colonne->addLayout(entete);

    m_vue->setObjectName(u"liste"_s);
    // Comes before the column settings and the connection to selectionModel() below: the header
    // has no sections without a model, and setModel() installs a new selection model.
    m_vue->setModel(m_modele);
    m_vue->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vue->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vue->setAlternatingRowColors(true);
    m_vue->setContextMenuPolicy(Qt::CustomContextMenu);
    // The cast gives null for the groups' QListView, which has no headers or columns to set.
    if (auto *table = qobject_cast<QTableView *>(m_vue)) {
        table->verticalHeader()->hide();
        table->setWordWrap(false);
        table->horizontalHeader()->setStretchLastSection(true);
        // In the order of titres(): 44 for Actif, 300 for Titre, 120 for Départ and for
        // Périodicité, 70 for Messages, 260 for Commentaires. The last one is a starting value, as
        // that section stretches to fill the table.
        const QList<int> largeurs{44, 300, 120, 120, 70, 260};
        for (int i = 0; i < largeurs.size(); ++i)
            table->setColumnWidth(i, largeurs.at(i));
        // Columns 0 and 4 hold icons, so the user can't resize them.
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Fixed);
    }
    m_vue->installEventFilter(this);
    colonne->addWidget(m_vue, 1);

    m_vide->setObjectName(u"vide"_s);
    m_vide->setAlignment(Qt::AlignCenter);
    m_vide->setForegroundRole(QPalette::PlaceholderText);
    // Laid over the view's viewport instead of in the layout, hence the resizing by hand
    // elsewhere.
    m_vide->setParent(m_vue->viewport());

    m_boutons->ajouter = [this] { m_etat.nouveau(m_membre); };
    m_boutons->supprimer = [this] {
        // The chosen ids are read at the moment of the click and handed over as a copy.
        EnregistrementsEnVol::shared().lancer(
            &m_etat, supprimerDepuis(&m_etat, m_membre, m_etat.choisis(m_membre)));
    };
    connect(m_vue->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListeSociete::selectionVersEtat);
    // Ignores the index and opens the state's chosen ids, which the click has already updated
    // through selectionVersEtat(). With several rows selected, several windows may open.
    connect(m_vue, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) {
        ouvrirIds(m_etat.choisis(m_membre));
    });
    connect(m_vue, &QWidget::customContextMenuRequested, this, &ListeSociete::menu);
    connect(&m_etat, &SocieteEtat::change, this, &ListeSociete::actualiser);
    actualiser();
}

// Copies the state into the view. The chosen ids are read before the rows are replaced, because a
// model reset empties the view's selection.
void ListeSociete::actualiser()
{
    // select() below emits selectionChanged; without this flag, selectionVersEtat() would write a
    // selection set by the program back to the state as if the user had made it.
    m_miseAJour = true;
    const QSet<qint64> choisis = m_etat.choisis(m_membre);
    m_modele->definirLignes(m_etat.lignes(m_membre));
    // The selection survives reloads: it is put back from the state's ids.
    QItemSelection selection;
    for (int i = 0; i < m_modele->rowCount(); ++i)
        if (choisis.contains(m_modele->lignes().at(i).id()))
            selection.select(m_modele->index(i, 0),
                             m_modele->index(i, m_modele->columnCount() - 1));
    m_vue->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_miseAJour = false;
    // A window opened without a company adds and removes nothing.
    const bool possibles = m_etat.societe() > 0;
    // Deletion needs at least one chosen id in addition to a company.
    m_boutons->definirPossibles(possibles, possibles && !choisis.isEmpty());
    if (m_compte)
        m_compte->setText(texteCompte(m_modele->rowCount()));
    // An empty list still being loaded shows nothing, so that it isn't taken for a list without
    // entries.
    m_vide->setVisible(m_modele->rowCount() == 0 && !m_etat.chargement());
    m_vide->resize(m_vue->viewport()->size());
}

// Passes the user's selection on to the state. Ignored while actualiser() is restoring the
// selection itself.
void ListeSociete::selectionVersEtat()
{
    if (m_miseAJour)
        return;
    QSet<qint64> ids;
    for (const QModelIndex &i : m_vue->selectionModel()->selectedRows())
        ids.insert(m_modele->lignes().at(i.row()).id());
    // Ids selected before a reload that no row shows stay chosen.
    const QSet<qint64> avant = m_etat.choisis(m_membre);
    // Suppose 3 and 9 are chosen and the rows show 3 and 4. Clicking 4 gives 4 and 9: 3 is visible
    // and was deselected, so it goes, while 9 has no row where the user could have deselected it.
    for (const qint64 id : avant) {
        bool montre = false;
        for (const LigneBrute &l : m_modele->lignes())
            montre = montre || l.id() == id;
        if (!montre)
            ids.insert(id);
    }
    m_etat.definirChoisis(m_membre, ids);
}

// Goes through the rows, not the ids, so entries open in the order of the list and a chosen id
// without a row is skipped.
void ListeSociete::ouvrirIds(const QSet<qint64> &s)
{
    for (const LigneBrute &l : m_modele->lignes())
        if (s.contains(l.id()))
            m_etat.ouvrir(m_membre, l);
}

// "Ouvrir" needs exactly one id and a row that shows it, while the deletion entry needs just one
// id or more. For the ids 3 and 5 the menu holds the deletion alone.
QStringList ListeSociete::entreesMenu(const QSet<qint64> &s) const
{
    QStringList e;
    int trouves = 0;
    for (const LigneBrute &l : m_modele->lignes())
        trouves += s.contains(l.id()) ? 1 : 0;
    if (s.size() == 1 && trouves >= 1)
        e.append(m_membre == Membre::groupes ? u"Ouvrir le groupe"_s : u"Ouvrir l'automatisme"_s);
    if (!s.isEmpty())
        e.append(u"Mettre à la corbeille…"_s);
    return e;
}

void ListeSociete::menu(const QPoint &position)
{
    const QModelIndex index = m_vue->indexAt(position);
    // -1 for a click below the last row gives an empty set, hence no entries and no menu.
    const QSet<qint64> s =
        idsDuClic(m_modele->lignes(), m_etat.choisis(m_membre), index.isValid() ? index.row() : -1);
    const QStringList entrees = entreesMenu(s);
    if (entrees.isEmpty())
        return;
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu has to outlive this method and deletes itself on
    // closing. The actions capture the ids by value for the same reason.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &e : entrees) {
        QAction *a = menu->addAction(e);
        // The entry is recognised by its text, which must stay identical to the one in
        // entreesMenu(); otherwise it would fall into the branch that opens.
        if (e == u"Mettre à la corbeille…"_s)
            connect(a, &QAction::triggered, this, [this, s] {
                EnregistrementsEnVol::shared().lancer(&m_etat,
                                                      supprimerDepuis(&m_etat, m_membre, s));
            });
        else
            connect(a, &QAction::triggered, this, [this, s] { ouvrirIds(s); });
    }
    menu->popup(m_vue->viewport()->mapToGlobal(position));
}

// Sees the view's events before the view does. Returning true keeps a handled key from the view,
// which could otherwise react to it as well; other events go on as usual.
bool ListeSociete::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == m_vue && evenement->type() == QEvent::KeyPress) {
        const auto *touche = static_cast<QKeyEvent *>(evenement);
        if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) {
            ouvrirIds(m_etat.choisis(m_membre));
            return true;
        }
        if (touche->key() == Qt::Key_Delete || touche->key() == Qt::Key_Backspace) {
            // The same path as the delete button, with the ids chosen at the time of the key
            // press.
            EnregistrementsEnVol::shared().lancer(
                &m_etat, supprimerDepuis(&m_etat, m_membre, m_etat.choisis(m_membre)));
            return true;
        }
    }
    if (objet == m_vue && evenement->type() == QEvent::Resize)
        m_vide->resize(m_vue->viewport()->size());
    return QWidget::eventFilter(objet, evenement);
}

#include "moc_ListeSociete.cpp"
