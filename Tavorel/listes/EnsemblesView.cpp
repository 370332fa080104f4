/*
 * Shows the saved selections of one company and tab in a tree, and lets the user store, rename,
 * delete, combine and show them. The methods that change the list take a copy of it from the
 * store, alter it and hand it back with enregistrer(); the store's cacheChange signal then leads
 * to actualiser(), which makes the rows anew. What must outlive the rows is kept beside them: the
 * ticked ids in m_choisis, the set being renamed in m_enEdition and its typed text in m_nomEdite.
 * Ids, not rows or names, link these to the sets.
 */
#include "listes/EnsemblesView.h"

#include "session/AuthViewModel.h"
#include "commun/Icones.h"
#include "session/GestionState.h"

#include "Normalisation.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Where column 0 of a row keeps the id of its set, read back by selectionModifiee() and
// ouvrirMenu(). It starts above Qt::UserRole, as the roles below that belong to Qt.
constexpr int roleId = Qt::UserRole + 1;

// For the title only: the store and GestionState are asked with the raw tab name, so the longer
// form must not reach them as a key.
QString nomOnglet(const QString &onglet)
{
    return onglet == u"Détail" ? QStringLiteral("Détail facturé") : onglet;
}

const char *nomObjet(EnsemblesStore::Operation o)
{
    switch (o) {
    case EnsemblesStore::Operation::cumul:
        return "cumul";
    case EnsemblesStore::Operation::intersection:
        return "intersection";
    case EnsemblesStore::Operation::soustraction:
        return "soustraction";
    }
    return "";
}

} // namespace

EnsemblesView::EnsemblesView(GestionState &gestion, AuthViewModel *auth, EnsemblesStore &store,
                             QWidget *parent)
    : QWidget(parent), m_gestion(gestion), m_auth(auth), m_store(store)
{
    setWindowTitle(QStringLiteral("Sélections mémorisées"));
    // Floats above the other windows, as tool windows of the management window do.
    if (!parent)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumSize(420, 320);

    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(12, 12, 12, 12);
    pile->setSpacing(8);

    m_titre = new QLabel;
    m_titre->setObjectName(QStringLiteral("titre"));
    m_titre->setTextFormat(Qt::PlainText);
    QFont titre = m_titre->font();
    titre.setBold(true);
    m_titre->setFont(titre);
    pile->addWidget(m_titre);

    auto *ligneMemoriser = new QHBoxLayout;
    m_memoriserSelection = new QPushButton(QStringLiteral("Mémoriser la sélection"));
    m_memoriserSelection->setObjectName(QStringLiteral("memoriserSelection"));
    m_memoriserListe = new QPushButton(QStringLiteral("Mémoriser la liste affichée"));
    m_memoriserListe->setObjectName(QStringLiteral("memoriserListe"));
    ligneMemoriser->addWidget(m_memoriserSelection);
    ligneMemoriser->addWidget(m_memoriserListe);
    ligneMemoriser->addStretch();
    pile->addLayout(ligneMemoriser);
    // The ids are read at the moment of the click, not when the button is made, so they follow the
    // tab and selection of that moment.
    connect(m_memoriserSelection, &QPushButton::clicked, this,
            [this] { memoriser(idsSelection(), prefixeSelection); });
    connect(m_memoriserListe, &QPushButton::clicked, this,
            [this] { memoriser(idsAffiches(), prefixeListe); });

    m_liste = new QTreeWidget;
    m_liste->setObjectName(QStringLiteral("liste"));
    m_liste->setColumnCount(2);
    m_liste->setHeaderHidden(true);
    m_liste->setRootIsDecorated(false);
    m_liste->setAlternatingRowColors(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setContextMenuPolicy(Qt::CustomContextMenu);
    m_liste->header()->setStretchLastSection(false);
    m_liste->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_liste->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    pile->addWidget(m_liste, 1);
    connect(m_liste->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EnsemblesView::selectionModifiee);
    connect(m_liste, &QTreeWidget::itemDoubleClicked, this, [this] { doubleClic(m_choisis); });
    connect(m_liste, &QWidget::customContextMenuRequested, this, &EnsemblesView::ouvrirMenu);

    // Over the list, centred, while it has no row.
    m_vide = new QLabel(QStringLiteral("Aucune sélection mémorisée"));
    m_vide->setObjectName(QStringLiteral("vide"));
    m_vide->setTextFormat(Qt::PlainText);
    m_vide->setEnabled(false);
    m_vide->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *surListe = new QVBoxLayout(m_liste->viewport());
    surListe->addWidget(m_vide, 0, Qt::AlignCenter);

    auto *actions = new QHBoxLayout;
    m_afficher = new QPushButton(QStringLiteral("Afficher"));
    m_afficher->setObjectName(QStringLiteral("afficher"));
    m_afficher->setToolTip(
        QStringLiteral("Réduit la liste aux fiches des ensembles cochés (« Tous » pour revenir)"));
    connect(m_afficher, &QPushButton::clicked, this, [this] { afficher(coches()); });
    actions->addWidget(m_afficher);
    actions->addStretch();
    for (const auto operation : EnsemblesStore::operations) {
        auto *b = new QPushButton(EnsemblesStore::libelle(operation));
        b->setObjectName(QString::fromLatin1(nomObjet(operation)));
        b->setToolTip(operation == EnsemblesStore::Operation::soustraction
                          ? QStringLiteral("La première sélection cochée moins les suivantes")
                          : QStringLiteral("Nouvelle sélection à partir des sélections cochées"));
        connect(b, &QPushButton::clicked, this, [this, operation] { combiner(operation); });
        actions->addWidget(b);
        m_operations.append(b);
    }
    m_supprimer = new QPushButton;
    m_supprimer->setObjectName(QStringLiteral("supprimer"));
    m_supprimer->setIcon(Icones::icone(QStringLiteral("trash")));
    if (m_supprimer->icon().isNull())
        m_supprimer->setText(QStringLiteral("Supprimer"));
    m_supprimer->setAccessibleName(QStringLiteral("Supprimer"));
    connect(m_supprimer, &QPushButton::clicked, this, [this] { supprimer(m_choisis); });
    actions->addWidget(m_supprimer);
    pile->addLayout(actions);

    auto *aide = new QLabel(QStringLiteral(
        "Double-clic sur un nom pour le renommer ; Ctrl+clic pour cocher plusieurs ensembles."));
    aide->setTextFormat(Qt::PlainText);
    aide->setWordWrap(true);
    aide->setForegroundRole(QPalette::PlaceholderText);
    QFont legende = aide->font();
    legende.setPointSizeF(legende.pointSizeF() * 0.85);
    aide->setFont(legende);
    pile->addWidget(aide);

    connect(&m_gestion, &GestionState::ongletActifChange, this, &EnsemblesView::changementOnglet);
    connect(&m_gestion, &GestionState::selectionsChange, this, &EnsemblesView::actualiserBoutons);
    connect(&m_gestion, &GestionState::idsAffichesChange, this, [this](const QString &o) {
        if (o == onglet())
            actualiserBoutons();
    });
    connect(&m_store, &EnsemblesStore::cacheChange, this, &EnsemblesView::actualiser);
    if (m_auth)
        connect(m_auth, &AuthViewModel::societeChange, this, &EnsemblesView::actualiser);

    // First fill. It must stay last, as it writes to the title, the tree, the empty label and the
    // buttons, which all have to exist.
    actualiser();
}

qint64 EnsemblesView::societe() const
{
    return m_auth && m_auth->societe() ? m_auth->societe()->id : 0;
}

QString EnsemblesView::onglet() const
{
    return m_gestion.ongletActif();
}

QList<Ensemble> EnsemblesView::ensembles() const
{
    return m_store.ensembles(societe(), onglet());
}

QSet<qint64> EnsemblesView::idsSelection() const
{
    const auto &s = m_gestion.selections();
    return onglet() == u"Répertoire" ? s.repertoire : s.liste;
}

QSet<qint64> EnsemblesView::idsAffiches() const
{
    // "Répertoire" included: its shown contacts are read from the same map as the lists'.
    const QList<qint64> ids = m_gestion.idsAffiches().value(onglet());
    return QSet<qint64>(ids.cbegin(), ids.cend());
}

void EnsemblesView::setChoisis(const QSet<QUuid> &choisis)
{
    m_choisis = choisis;
    actualiser();
}

// Goes through the list rather than the ticks, because a QSet has no order and combiner() depends
// on which set comes first. A ticked id without a set in the current list is passed over.
QList<Ensemble> EnsemblesView::coches() const
{
    QList<Ensemble> l;
    for (const Ensemble &e : ensembles())
        if (m_choisis.contains(e.id))
            l.append(e);
    return l;
}

// setText() moves the cursor to the end, so an equal text is left alone. It does not emit
// textEdited either, so m_nomEdite has to be set here by hand.
void EnsemblesView::setNomEdite(const QString &nom)
{
    m_nomEdite = nom;
    if (m_champNom && m_champNom->text() != nom)
        m_champNom->setText(nom);
}

void EnsemblesView::memoriser(const QSet<qint64> &ids, const QString &prefixe)
{
    if (ids.isEmpty())
        return;
    // The number is the size of the list plus one, not a running count: with two sets stored, the
    // next is « Sélection 3 ». The row appears through the store's cacheChange, not by a call from
    // here.
    QList<Ensemble> l = ensembles();
    l.append(Ensemble::nouveau(prefixe + u' ' + QString::number(l.size() + 1), ids));
    m_store.enregistrer(l, societe(), onglet());
}

// The field is made by actualiser() when it meets the row whose id is m_enEdition, so both members
// are set first. m_champNom stays null if the set is not in the list, hence the test.
void EnsemblesView::commencerRenommage(const Ensemble &ensemble)
{
    m_enEdition = ensemble.id;
    m_nomEdite = ensemble.nom;
    actualiser();
    if (m_champNom) {
        m_champNom->setFocus();
        m_champNom->selectAll();
    }
}

void EnsemblesView::renommer(const QUuid &id)
{
    const QString nom = Normalisation::sansBlancsUnicode(m_nomEdite).toString();
    // Left before the store redraws the list, so the field is not made again.
    m_enEdition.reset();
    // A blank name writes nothing and the set keeps its own. The actualiser() at the end then
    // takes the field away, as no store signal comes in that case.
    if (!nom.isEmpty()) {
        QList<Ensemble> l = ensembles();
        const auto it =
            std::find_if(l.begin(), l.end(), [&](const Ensemble &e) { return e.id == id; });
        if (it != l.end())
            it->nom = nom;
        m_store.enregistrer(l, societe(), onglet());
    }
    actualiser();
}

// ids may be m_choisis itself, passed by reference from the delete button. The sets must therefore
// be removed before subtract(), which would empty ids in that case and leave nothing to remove.
void EnsemblesView::supprimer(const QSet<QUuid> &ids)
{
    QList<Ensemble> l = ensembles();
    l.removeIf([&](const Ensemble &e) { return ids.contains(e.id); });
    m_choisis.subtract(ids);
    m_store.enregistrer(l, societe(), onglet());
    actualiser();
}

// The sets are taken in list order, not in the order they were ticked, which matters for a
// subtraction: A {1, 2, 3} above B {2, 5} gives a set « A − B » with {1, 3}. An empty result is
// stored like another, and the ticks stay as they are.
void EnsemblesView::combiner(EnsemblesStore::Operation operation)
{
    const QList<Ensemble> c = coches();
    if (c.size() < 2)
        return;
    QStringList noms;
    for (const Ensemble &e : c)
        noms.append(e.nom);
    const QString joint = u' ' + EnsemblesStore::valeurBrute(operation) + u' ';
    QList<Ensemble> l = ensembles();
    l.append(Ensemble::nouveau(noms.join(joint), EnsemblesStore::combinaison(c, operation)));
    m_store.enregistrer(l, societe(), onglet());
}

void EnsemblesView::afficher(const QList<Ensemble> &ensembles)
{
    QSet<qint64> u;
    for (const Ensemble &e : ensembles)
        u.unite(e.ids);
    m_gestion.definirReduction(onglet(), u);
}

// The lambdas hold copies of the sets and ids, as they run after this method has returned. The
// view is the menu's parent and deletes it at the latest with itself.
QMenu *EnsemblesView::menuContextuel(const QSet<QUuid> &ids)
{
    auto *menu = new QMenu(this);
    QList<Ensemble> s;
    for (const Ensemble &e : ensembles())
        if (ids.contains(e.id))
            s.append(e);
    if (s.isEmpty())
        return menu;
    connect(menu->addAction(QStringLiteral("Afficher")), &QAction::triggered, this,
            [this, s] { afficher(s); });
    if (s.size() == 1)
        connect(menu->addAction(QStringLiteral("Renommer")), &QAction::triggered, this,
                [this, e = s.first()] { commencerRenommage(e); });
    connect(menu->addAction(QStringLiteral("Supprimer")), &QAction::triggered, this,
            [this, ids] { supprimer(ids); });
    return menu;
}

void EnsemblesView::doubleClic(const QSet<QUuid> &ids)
{
    if (ids.size() != 1)
        return;
    for (const Ensemble &e : ensembles()) {
        if (e.id == *ids.cbegin()) {
            commencerRenommage(e);
            return;
        }
    }
}

// expandedTo() takes the larger of each dimension: a content hint of 500 × 200 gives 500 × 320.
QSize EnsemblesView::minimumSizeHint() const
{
    return QWidget::minimumSizeHint().expandedTo(QSize(420, 320));
}

void EnsemblesView::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused child does not use come here; Escape closes the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        window()->close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The ticks and the renaming name sets of the tab that was left, so they are dropped before the
// list of the new tab is drawn.
void EnsemblesView::changementOnglet()
{
    m_choisis.clear();
    m_enEdition.reset();
    actualiser();
}

void EnsemblesView::ouvrirMenu(const QPoint &position)
{
    // The menu acts on the selected rows when opened on one of them, else on the row under
    // the mouse; on no row, on nothing.
    QSet<QUuid> ids;
    if (QTreeWidgetItem *item = m_liste->itemAt(position)) {
        if (item->isSelected())
            ids = m_choisis;
        else
            ids.insert(item->data(0, roleId).toUuid());
    }
    // popup() returns at once, so the menu frees itself when it closes. An empty one is never
    // shown and never closes, so it is deleted by hand.
    QMenu *menu = menuContextuel(ids);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_liste->viewport()->mapToGlobal(position));
}

// Rebuilds m_choisis from the rows the user selected. Changes made by actualiser() itself are left
// out: while it restores two ticked rows, the first one selected would reduce m_choisis to itself,
// and the second would no longer be found in it.
void EnsemblesView::selectionModifiee()
{
    if (m_majEnCours)
        return;
    m_choisis.clear();
    for (QTreeWidgetItem *item : m_liste->selectedItems())
        m_choisis.insert(item->data(0, roleId).toUuid());
    actualiserBoutons();
}

void EnsemblesView::actualiser()
{
    m_titre->setText(QStringLiteral("Sélections mémorisées — ") + nomOnglet(onglet()));

    const QList<Ensemble> liste = ensembles();
    m_majEnCours = true;
    // The view deletes the former name field later: it may be the sender of this change.
    m_champNom = nullptr;
    m_liste->clear();
    const QBrush secondaire = palette().brush(QPalette::PlaceholderText);
    const QFont chiffres = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const Ensemble &e : liste) {
        auto *item = new QTreeWidgetItem(m_liste, {e.nom, QString::number(e.ids.size())});
        item->setData(0, roleId, e.id);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setForeground(1, secondaire);
        item->setFont(1, chiffres);
        item->setSelected(m_choisis.contains(e.id));
        if (m_enEdition == e.id) {
            // The field starts from m_nomEdite and not from the stored name, so a redraw in the
            // middle of a renaming keeps what was typed.
            auto *champ = new QLineEdit(m_nomEdite);
            champ->setObjectName(QStringLiteral("nom"));
            champ->setPlaceholderText(QStringLiteral("Nom"));
            connect(champ, &QLineEdit::textEdited, this,
                    [this](const QString &t) { m_nomEdite = t; });
            connect(champ, &QLineEdit::returnPressed, this, [this, id = e.id] { renommer(id); });
            m_liste->setItemWidget(item, 0, champ);
            m_champNom = champ;
        }
    }
    m_majEnCours = false;
    m_vide->setVisible(liste.isEmpty());
    actualiserBoutons();
}

// Counts the ticked sets that exist in the current list: « Afficher » needs one, the combinations
// two. The local name hides the method, hence this->coches().
void EnsemblesView::actualiserBoutons()
{
    const qsizetype coches = this->coches().size();
    m_memoriserSelection->setEnabled(!idsSelection().isEmpty());
    m_memoriserListe->setEnabled(!idsAffiches().isEmpty());
    m_afficher->setEnabled(coches > 0);
    for (auto *b : std::as_const(m_operations))
        b->setEnabled(coches >= 2);
    m_supprimer->setEnabled(!m_choisis.isEmpty());
}

#include "moc_EnsemblesView.cpp"
