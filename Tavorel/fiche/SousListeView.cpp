/*
 * Shows one sub-list of a contact's record (its events, addresses, quotes, payments and so on) in
 * a table whose columns depend on the kind held in m_quoi. The constructor builds the widgets and
 * starts charger(), which takes a preloaded reply or asks RepertoireService; installer() stores
 * the reply and afficher() redraws model, count and overlay from the members. Clicks, menu and
 * buttons are turned into sets of row ids, which ouvrir() and supprimerSelection() act on. Edited
 * addresses go through enregistrerAdresse(), which then starts charger() again. Coroutines outlive
 * the widget, so members are touched after a suspension only behind a QPointer test.
 */
#include "fiche/SousListeView.h"

#include "commun/Alerte.h"
#include "commun/CadreArrondi.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteEnClair.h"
#include "fiche/EditeurAdresse.h"
#include "gestion/EnregistrementsEnVol.h"
#include "infos/BoutonsListe.h"
#include "listes/ColonneSpec.h"
#include "listes/GrilleTable.h"
#include "listes/Suppression.h"
#include "repertoire/RepertoireService.h"
#include "session/Preferences.h"

#include "APIError.h"
#include "BrouillonService.h"
#include "FormatMonnaie.h"
#include "SessionCourante.h"
#include "TacheDetachee.h"
#include "TextesCellules.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The rows of a sub-list as the table reads them: each cell's text is made when it is drawn, so
// a long list installs at once and a scroll costs only the rows it shows.
class ModeleSousListe : public QAbstractTableModel
{
public:
    // The columns are fixed for the life of the model; installer() replaces only the rows and the
    // titles.
    ModeleSousListe(QList<SousListeView::Colonne> colonnes, QObject *parent)
        : QAbstractTableModel(parent), m_colonnes(std::move(colonnes))
    {
    }

    void installer(const QList<LigneBrute> &lignes, const QMap<qint64, QString> &titres)
    {
        // A full reset, since nothing relates the new rows to the old ones. It makes the view drop
        // its selection and its indexes, so ids rather than rows must be kept across a reload.
        beginResetModel();
        m_lignes = lignes;
        m_titres = titres;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: a valid parent is a cell, and a cell has no children.
        return parent.isValid() ? 0 : int(m_lignes.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_colonnes.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_lignes.size() || index.column() >= m_colonnes.size())
            return {};
        const SousListeView::Colonne &c = m_colonnes[index.column()];
        const LigneBrute &ligne = m_lignes[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return SousListeView::texteCellule(ligne, c, m_titres);
        // Only comments get a tooltip: their cell is cut to a single line, while the tooltip can
        // show the whole text.
        case Qt::ToolTipRole:
            return c.genre == u"commentaire"
                       ? QVariant(TexteEnClair::riche(SousListeView::texteCellule(ligne, c, m_titres)))
                       : QVariant();
        case Qt::TextAlignmentRole:
            // Amounts align right so that their digits line up; short values of even width are
            // centred; any other kind reads from the left.
            return QVariant::fromValue(c.genre == u"monnaie" || c.genre == u"solde"
                                           ? Qt::AlignRight | Qt::AlignVCenter
                                       : c.genre == u"date" || c.genre == u"duree" || c.genre == u"centre" ||
                                               c.genre == u"case"
                                           ? Qt::AlignCenter
                                           : Qt::AlignLeft | Qt::AlignVCenter);
        // The threshold of half a cent keeps rounding residue from counting as a debt: 12.50 is
        // coloured, while 0.004 and negative balances keep the default colour.
        case Qt::ForegroundRole:
            // A balance still due shows in orange.
            if (c.genre == u"solde" && ligne.nombre(c.cles.value(0)) > 0.005)
                return QColor(0xE6, 0x7E, 0x22);
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Row headers and the other roles fall back to the base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_colonnes.size())
            return m_colonnes[section].titre;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QList<SousListeView::Colonne> m_colonnes;
    QList<LigneBrute> m_lignes;
    // Title id to name, read only by the cells of the kind "titre".
    QMap<qint64, QString> m_titres;
};

// Without an origin, the private constructor asks SessionCourante for one from the company alone.
SousListeView::SousListeView(qint64 societe, qint64 contactId, QString quoi, QString titre,
                             std::optional<SousListeReponse> prechargee, QWidget *parent)
    : SousListeView(std::nullopt, societe, contactId, std::move(quoi), std::move(titre),
                    std::move(prechargee), parent)
{}

// The company is the origin's own, so the two cannot disagree.
SousListeView::SousListeView(Origine origine, qint64 contactId, QString quoi, QString titre,
                             std::optional<SousListeReponse> prechargee, QWidget *parent)
    : SousListeView(std::optional(origine), origine.societe, contactId, std::move(quoi),
                    std::move(titre), std::move(prechargee), parent)
{}

// Both public constructors end here. m_origine may still be empty afterwards, which is why
// charger() keeps a path by company number and the writing methods fall back on a default Origine.
SousListeView::SousListeView(std::optional<Origine> origine, qint64 societe, qint64 contactId,
                             QString quoi, QString titre,
                             std::optional<SousListeReponse> prechargee, QWidget *parent)
    : QWidget(parent), m_origine(SessionCourante::shared().origineOu(origine, societe)),
      m_societe(societe), m_contactId(contactId), m_quoi(std::move(quoi)),
      m_titre(std::move(titre)), m_prechargee(std::move(prechargee))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(8);
    auto *entete = new QHBoxLayout;
    auto *titreLabel = new QLabel(m_titre, this);
    QFont f = titreLabel->font();
    f.setWeight(QFont::DemiBold);
    titreLabel->setFont(f);
    entete->addWidget(titreLabel);
    entete->addStretch();
    m_compte = new QLabel(this);
    m_compte->setForegroundRole(QPalette::PlaceholderText);
    entete->addWidget(m_compte);
    // The document kinds get no add or delete buttons, so m_boutons has to be tested before use
    // further down.
    if (!sousListesDocuments.contains(m_quoi)) {
        const bool agenda = m_quoi == u"agenda", adresses = m_quoi == u"adresses";
        m_boutons = new BoutonsListe(
            agenda ? u"Nouvel événement pour cette fiche"_s
                   : adresses ? u"Nouvelle adresse"_s : u"Nouveau — bientôt disponible"_s,
            adresses ? u"Supprimer les adresses sélectionnées"_s : u"Supprimer — bientôt disponible"_s,
            this);
        // Delete starts disabled because nothing is selected yet; the selectionChanged handler
        // below switches it on for addresses.
        m_boutons->definirPossibles(agenda || adresses, false);
        m_boutons->ajouter = [this] { ajouter(); };
        m_boutons->supprimer = [this] {
            // Handed to EnregistrementsEnVol rather than simply detached, as is the deletion asked
            // from the context menu.
            EnregistrementsEnVol::shared().lancer(this, supprimerSelection());
        };
        entete->addSpacing(8);
        entete->addWidget(m_boutons);
    }
    v->addLayout(entete);

    const QList<Colonne> cols = colonnes(m_quoi);
    m_table = new QTableView;
    m_table->setObjectName(u"sousListe"_s);
    m_modele = new ModeleSousListe(cols, m_table);
    m_table->setModel(m_modele);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    const bool sansSelection = m_quoi == u"agenda" || m_quoi == u"cotisations" ||
                               m_quoi == u"abonnements" || m_quoi == u"commissionnements";
    // Kinds without selection still open by double-click or menu where they can, because cibles()
    // falls back to the row under the pointer.
    m_table->setSelectionMode(sansSelection ? QAbstractItemView::NoSelection
                                            : QAbstractItemView::ExtendedSelection);
    // Rows take the height of one line: no row is measured, however long the list.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    QHeaderView *colonnesTable = m_table->horizontalHeader();
    colonnesTable->setSectionsMovable(true);
    colonnesTable->setHighlightSections(false);
    for (int i = 0; i < cols.size(); ++i) {
        // A width of 0 in colonnes() means that the column takes the space left by the others.
        if (cols[i].largeur > 0)
            m_table->setColumnWidth(i, cols[i].largeur);
        else
            colonnesTable->setSectionResizeMode(i, QHeaderView::Stretch);
    }
    // The list look, and the layout the user stored for this kind of sub-list.
    m_grille = new GrilleTable(m_table, ColonneSpec::couleur(u"Répertoire"_s, Preferences::shared().couleurs()));
    // The layout key carries the kind, so each kind of sub-list keeps its own:
    // "Fiche.Répertoire.devis" is separate from "Fiche.Répertoire.achats".
    m_grille->setDisposition(u"Fiche.Répertoire."_s + m_quoi);
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { ouvrir(cibles(index.row())); });
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex index = m_table->indexAt(p);
        // On a row the menu acts on what cibles() gives; on the empty area below the rows, on the
        // current selection.
        QMenu *m = menu(index.isValid() ? cibles(index.row()) : selection(), this);
        m->setAttribute(Qt::WA_DeleteOnClose);
        // A menu never shown is never closed, so WA_DeleteOnClose would not free it: an empty one
        // is deleted here.
        if (m->isEmpty())
            delete m;
        else
            m->popup(m_table->viewport()->mapToGlobal(p));
    });
    // This connection must come after setModel(), which gives the table a new selection model; one
    // made earlier would listen to the old one.
    if (m_boutons)
        connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            m_boutons->definirPossibles(true, m_quoi == u"adresses" &&
                                                  m_table->selectionModel()->hasSelection());
        });
    v->addWidget(new CadreArrondi(m_table, 6, this), 1);
    // A child of the viewport, so that the message lies over the rows. No layout manages it:
    // afficher() sets its size.
    m_surimpression = new QLabel(m_table->viewport());
    m_surimpression->setAlignment(Qt::AlignCenter);
    m_surimpression->setForegroundRole(QPalette::PlaceholderText);
    m_surimpression->setWordWrap(true);
    // Started last: charger() runs at once up to its first suspension and calls afficher(), which
    // needs the model, the count and the overlay to exist.
    lancerDetache(charger());
}

// Each column gives its heading, the kind of cell that texteCellule() and the model switch on, the
// keys read from the row, and its width. The keys must match the field names of the rows exactly,
// accents included.
QList<SousListeView::Colonne> SousListeView::colonnes(const QString &quoi)
{
    using C = Colonne;
    if (quoi == u"agenda")
        return {C{u"Date"_s, u"date"_s, {u"Date"_s}, 70}, C{u"Heure"_s, u"duree"_s, {u"Heure Début"_s}, 50},
                C{u"Type"_s, u"texte"_s, {u"Type Contact"_s}, 100},
                C{u"Catégorie"_s, u"texte"_s, {u"Catégorie"_s}, 110},
                C{u"Commentaires"_s, u"commentaire"_s, {u"Commentaires"_s}, 0},
                C{u"Utilisateur"_s, u"texte"_s, {u"Utilisateur"_s}, 100}};
    if (quoi == u"adresses")
        return {C{u"Intitulé"_s, u"texte"_s, {u"Intitulé"_s}, 110}, C{u"Nom"_s, u"texte"_s, {u"Nom"_s}, 180},
                C{u"Adresse"_s, u"adresse"_s, {u"Adresse"_s}, 0},
                C{u"CP"_s, u"texte"_s, {u"Code Postal"_s}, 60}, C{u"Ville"_s, u"texte"_s, {u"Ville"_s}, 150},
                C{u"Pays"_s, u"texte"_s, {u"Pays"_s}, 100}};
    if (quoi == u"cotisations")
        return {C{u"Date"_s, u"date"_s, {u"Date Cotisation"_s}, 70},
                C{u"Période"_s, u"texte"_s, {u"Période"_s}, 160},
                C{u"Montant"_s, u"monnaie"_s, {u"Montant"_s}, 105}, C{u"Réglé"_s, u"case"_s, {u"Réglé"_s}, 50}};
    // The title column has two keys: the id looked up among the titles of the reply, then the
    // label shown when that id is not found.
    if (quoi == u"abonnements")
        return {C{u"Titre"_s, u"titre"_s, {u"Id Titre"_s, u"Libellé"_s}, 240},
                C{u"Libellé"_s, u"texte"_s, {u"Libellé"_s}, 0}, C{u"Début"_s, u"date"_s, {u"Date Début"_s}, 80},
                C{u"Fin"_s, u"date"_s, {u"Date Fin"_s}, 80}, C{u"Résilié"_s, u"case"_s, {u"Résiliation"_s}, 55}};
    if (quoi == u"livraisons")
        return {C{u"Date"_s, u"date"_s, {u"Date"_s}, 80}, C{u"Numéro"_s, u"centre"_s, {u"Numéro"_s}, 80},
                C{u"Mode de livraison"_s, u"texte"_s, {u"Mode Livraison"_s}, 200},
                C{u"Identifiant"_s, u"texte"_s, {u"Identifiant"_s}, 0}};
    // The four keys of the reference are tried in this order. Quotes show their state in the last
    // column where the other three kinds show the balance due.
    if (quoi == u"devis" || quoi == u"commandes" || quoi == u"factures" || quoi == u"achats")
        return {C{u"Date"_s, u"date"_s, {u"Date"_s}, 80}, C{u"Numéro"_s, u"centre"_s, {u"Numéro"_s}, 80},
                C{u"Référence"_s, u"reference"_s,
                  {u"Titre"_s, u"Référence Client"_s, u"Réf Client"_s, u"Référence"_s}, 0},
                C{u"Montant TTC"_s, u"monnaie"_s, {u"Montant TTC"_s}, 110},
                quoi == u"devis" ? C{u"État"_s, u"texte"_s, {u"Etat"_s}, 110}
                                 : C{u"Reste dû"_s, u"solde"_s, {u"Solde"_s}, 110}};
    if (quoi == u"reglements")
        return {C{u"Date"_s, u"date"_s, {u"Date"_s}, 80}, C{u"Mode"_s, u"texte"_s, {u"Mode"_s}, 130},
                C{u"N° effet"_s, u"texte"_s, {u"Numéro Effet"_s}, 0},
                C{u"Montant"_s, u"monnaie"_s, {u"Montant"_s}, 110}};
    // Any kind not named above gets these columns, so a new kind needs its own branch before this
    // line.
    return {C{u"Début"_s, u"date"_s, {u"Date Début"_s}, 80}, C{u"Fin"_s, u"date"_s, {u"Date Fin"_s}, 80},
            C{u"Objectif"_s, u"monnaie"_s, {u"Objectif"_s}, 105},
            C{u"Réalisé"_s, u"monnaie"_s, {u"Réalisé"_s}, 105}, C{u"Titres"_s, u"texte"_s, {u"Titres"_s}, 0},
            C{u"Familles"_s, u"texte"_s, {u"Familles"_s}, 0}};
}

QString SousListeView::cellule(const LigneBrute &ligne, const QString &cle)
{
    return ligne.texte(cle);
}

QString SousListeView::montant(double valeur)
{
    // Rounded by FormatMonnaie before formatting, so that amounts follow that rounding rule and
    // not the one of the locale formatter.
    return QLocale().toCurrencyString(FormatMonnaie::arrondi(valeur), u"€"_s);
}

// Turns one cell into text according to the column's kind; a kind not tested here is shown as
// plain text from its first key. Static and free of widget state, it is called by the model for
// display and for tooltips.
QString SousListeView::texteCellule(const LigneBrute &ligne, const Colonne &c,
                                   const QMap<qint64, QString> &titres)
{
    const QString cle = c.cles.value(0);
    if (c.genre == u"date") {
        const auto d = ligne.date(cle);
        return TextesCellules::texteDate(d ? std::optional(d->date()) : std::nullopt);
    }
    if (c.genre == u"duree")
        return ligne.duree(cle);
    if (c.genre == u"monnaie")
        return montant(ligne.nombre(cle));
    if (c.genre == u"case") {
        // Ticked only for a value that is a boolean and true: a missing value, a text or the
        // number 1 all show the empty box.
        const auto v = ligne.valeur(cle);
        return v && v->estBooleen() && v->booleen() ? u"☑"_s : u"☐"_s;
    }
    // Line breaks in these fields are carriage returns. Rows are one line high, so a comment gets
    // spaces instead, and an address commas: "12 rue Haute\rBât. B" reads "12 rue Haute, Bât. B".
    if (c.genre == u"commentaire")
        return cellule(ligne, cle).replace(u'\r', u' ');
    if (c.genre == u"adresse")
        return cellule(ligne, cle).replace(u"\r"_s, u", "_s);
    if (c.genre == u"titre") {
        const auto v = ligne.valeur(cle);
        // An id that is not a number becomes 0. The test is on the presence of the id and not on
        // its name, so a title known with an empty name shows blank and does not fall back to the
        // label.
        const qint64 id = v && v->estNombre() ? LigneBrute::entierTronque(v->nombre()) : 0;
        return titres.contains(id) ? titres.value(id) : cellule(ligne, c.cles.value(1));
    }
    if (c.genre == u"reference") {
        for (const QString &k : c.cles)
            if (const QString t = cellule(ligne, k); !t.isEmpty())
                return t;
        return {};
    }
    if (c.genre == u"solde") {
        const auto v = ligne.valeur(cle);
        // A settled balance shows nothing, unlike the kind "monnaie", where zero is written out as
        // an amount.
        return v && v->estNombre() && v->nombre() != 0 ? montant(v->nombre()) : QString();
    }
    return cellule(ligne, cle);
}

// Loads the list and ends with the signal charge, on success as on failure, except when the widget
// is gone or the token no longer holds. The former rows stay in place while the request runs; only
// the count changes to "…".
QCoro::Task<> SousListeView::charger()
{
    m_chargement = true;
    m_erreur.reset();
    afficher();
    // A preloaded reply is installed without any request or suspension.
    if (m_prechargee) {
        installer(*m_prechargee);
        co_return;
    }
    const TacheCle::Jeton jeton = m_tache.demarrer();
    QPointer<SousListeView> moi(this);
    try {
        QCoro::Task<SousListeReponse> lecture =
            m_origine ? RepertoireService::shared().sousListe(*m_origine, m_contactId, m_quoi)
                      : RepertoireService::shared().sousListe(m_societe, m_contactId, m_quoi);
        const SousListeReponse r = co_await std::move(lecture);
        // The widget is tested first, then the token: a reply that arrives too late must not
        // overwrite the state of the current load.
        if (!moi || !jeton)
            co_return;
        installer(r);
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        // m_lignes is left as it was, so the message is laid over whatever rows were already
        // shown.
        m_erreur = Alerte::messageEchec(std::current_exception());
        m_chargement = false;
        afficher();
        Q_EMIT charge();
    }
}

void SousListeView::installer(const SousListeReponse &r)
{
    // An error text counts only when the reply is not marked ok. The rows it carries are installed
    // in both cases.
    if (r.erreur && !r.ok)
        m_erreur = u"Erreur serveur : "_s + *r.erreur;
    m_lignes = r.fiches;
    m_titres.clear();
    for (const LigneBrute &t : r.titres) {
        const auto id = t.valeur(u"Id"_s);
        // The id is read exactly as texteCellule() reads the row's key, so that both sides agree.
        // When two titles share an id, the later one wins.
        m_titres.insert(id && id->estNombre() ? LigneBrute::entierTronque(id->nombre()) : 0,
                        t.texte(u"Nom"_s));
    }
    // Must be lowered before afficher(), which otherwise writes "…" in place of the count and
    // holds back "Aucun élément".
    m_chargement = false;
    afficher();
    Q_EMIT charge();
}

// Redraws everything from the members, so each change of state ends with a call to it. An error
// takes precedence over the empty-list message, and an empty list says nothing while it is still
// loading.
void SousListeView::afficher()
{
    // The model gets the same list in the same order as m_lignes: selection(), cibles() and
    // choisir() use a table row directly as an index into it.
    m_modele->installer(m_lignes, m_titres);
    m_compte->setText(m_chargement ? u"…"_s : QString::number(m_lignes.size()));
    m_surimpression->setText(m_erreur ? u"Indisponible\n"_s + *m_erreur
                             : !m_chargement && m_lignes.isEmpty() ? u"Aucun élément"_s
                                                                   : QString());
    // Sized again at each display, since the viewport may have changed since the last one.
    m_surimpression->resize(m_table->viewport()->size());
    m_surimpression->setVisible(!m_surimpression->text().isEmpty());
}

void SousListeView::ajouter()
{
    // Nothing is created once the session has left the origin of this list.
    if (SessionCourante::shared().quittee(m_origine))
        return;
    // A new event has id 0 and a fresh UUID, and carries the contact it belongs to. A new address
    // starts with an empty code, which is what makes enregistrerAdresse() create a draft.
    if (m_quoi == u"agenda")
        RegistreFenetres::shared().ouvrir(FenetreAgenda{0, QUuid::createUuid(), m_contactId});
    else if (m_quoi == u"adresses")
        editer(EditionAdresse{QUuid::createUuid(), QString(), {}, true, std::nullopt, false});
}

// The selection as row ids, which stay meaningful after a reload where row numbers may not.
QSet<qint64> SousListeView::selection() const
{
    QSet<qint64> ids;
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        if (i.row() < m_lignes.size())
            ids.insert(m_lignes[i.row()].id());
    return ids;
}

// Prepares the edition of the first row, in list order, whose id is among `ids`; with several ids
// the others are ignored. None when no row matches.
std::optional<EditionAdresse> SousListeView::editionAdresse(const QSet<qint64> &ids) const
{
    for (const LigneBrute &l : m_lignes)
        if (ids.contains(l.id())) {
            EditionAdresse e{QUuid::createUuid(), l.code(), {}, false, std::nullopt, false};
            // Carriage returns become line feeds for the editor's text fields;
            // enregistrerAdresse() turns them back before sending.
            for (const QString &cle : EditeurAdresse::cles)
                e.valeurs.insert(cle, l.texte(cle).replace(u'\r', u'\n'));
            return e;
        }
    return std::nullopt;
}

// Opens the address editor, modal to this window, and gives it the function that saves. The
// edition travels as a shared pointer, so the progress noted during a failed attempt is still
// there at the next one.
void SousListeView::editer(const EditionAdresse &edition)
{
    QPointer<SousListeView> moi(this);
    auto *editeur = new EditeurAdresse(
        edition,
        [moi](std::shared_ptr<EditionAdresse> e, QMap<QString, QString> v)
            -> QCoro::Task<std::optional<QString>> {
            // The captured pointer belongs to the lambda and not to the coroutine's frame, so it
            // is read only here, before the first suspension.
            if (!moi)
                co_return std::optional<QString>(u"Enregistrement impossible"_s);
            QCoro::Task<std::optional<QString>> t = moi->enregistrerAdresse(e, v);
            co_return co_await std::move(t);
        },
        window());
    editeur->setAttribute(Qt::WA_DeleteOnClose);
    editeur->setWindowModality(Qt::WindowModal);
    m_editeur = editeur;
    editeur->open();
}

// Saves an address and returns nothing on success, or the message to show on failure. A new
// address takes three steps: create a draft, validate it, write the fields; an existing one only
// the last. Each finished step is noted in `edition`: if validation fails after the draft was
// made, the next attempt skips the creation and validates the same draft instead of making a
// second one.
QCoro::Task<std::optional<QString>>
SousListeView::enregistrerAdresse(std::shared_ptr<EditionAdresse> edition, QMap<QString, QString> valeurs)
{
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
        it.value().replace(u'\n', u'\r');
    const QString table = u"Adresses"_s;
    QPointer<SousListeView> moi(this);
    // Copied before the first suspension: the later steps need it even if the widget is destroyed
    // meanwhile.
    const Origine origine = m_origine.value_or(Origine{});
    try {
        if (edition->code.isEmpty() && !edition->idBrouillon) {
            // The draft alone carries the contact's id, which ties the address to this record; the
            // final save sends just the edited fields.
            Formulaire champs = valeurs;
            champs.insert(u"Id Répertoire"_s, QString::number(m_contactId));
            QCoro::Task<BrouillonReponse> t =
                BrouillonService::shared().brouillon(origine, table, champs);
            const BrouillonReponse r = co_await std::move(t);
            if (!r.fiche)
                throw APIError::invalidResponse();
            // Kept at once: a later failure resumes with this draft.
            edition->idBrouillon = r.fiche->id();
            edition->code = r.fiche->code();
        }
        if (edition->idBrouillon && !edition->brouillonValide) {
            const std::optional<QString> code =
                edition->code.isEmpty() ? std::nullopt : std::optional(edition->code);
            QCoro::Task<BrouillonReponse> t =
                BrouillonService::shared().valider(origine, table, edition->idBrouillon, code);
            co_await std::move(t);
            // Set only once the call has returned without throwing, so a failed validation is
            // tried again.
            edition->brouillonValide = true;
        }
        QCoro::Task<QString> t =
            RepertoireService::shared().enregistrer(origine, table, edition->code, valeurs);
        co_await std::move(t);
    } catch (...) {
        co_return Alerte::messageEchec(std::current_exception());
    }
    // Only the reload depends on the widget: the address is saved by now, so success is returned
    // even if the view is gone. The reload is detached and the editor does not wait for it.
    if (moi)
        lancerDetache(moi->charger());
    co_return std::nullopt;
}

// Moves the selected addresses to the trash after a question, reports the failures, then loads the
// list again.
QCoro::Task<> SousListeView::supprimerSelection()
{
    const QSet<qint64> ids = selection();
    QStringList codes;
    // Rows without a code cannot be named to the server and are left out, of the question as well:
    // three rows selected, one without a code, ask about two addresses.
    for (const LigneBrute &l : m_lignes)
        if (ids.contains(l.id()) && !l.code().isEmpty())
            codes.append(l.code());
    if (codes.isEmpty())
        co_return;
    QPointer<SousListeView> moi(this);
    // Taken before the question: the addresses are this company's, whatever happens meanwhile.
    const Origine origine = m_origine.value_or(Origine{});
    QCoro::Task<bool> question = Suppression::confirmer(int(codes.size()), u"adresse"_s, window());
    if (!co_await std::move(question) || !moi)
        co_return;
    QCoro::Task<Suppression::Bilan> corbeille =
        Suppression::mettreALaCorbeille(origine, u"Adresses"_s, codes);
    const Suppression::Bilan bilan = co_await std::move(corbeille);
    // Failures are reported even when the widget was destroyed during the move, then without a
    // parent window.
    if (bilan.echecs > 0) {
        QCoro::Task<> rapport = Suppression::signalerEchecs(bilan, moi ? moi->window() : nullptr);
        co_await std::move(rapport);
    }
    if (!moi)
        co_return;
    // Cleared explicitly because a model reset drops the selection without emitting
    // selectionChanged, the signal that disables the delete button.
    m_table->clearSelection();
    QCoro::Task<> recharge = charger();
    co_await std::move(recharge);
}

// The rows an action on row `rang` applies to: the whole selection when the row is part of it,
// else that row alone. With ids 7 and 9 selected, a click on 9 gives both, a click on 12 gives
// only 12. Empty for a row out of range.
QSet<qint64> SousListeView::cibles(int rang) const
{
    if (rang < 0 || rang >= m_lignes.size())
        return {};
    const qint64 id = m_lignes[rang].id();
    const QSet<qint64> choisies = selection();
    return choisies.contains(id) ? choisies : QSet<qint64>{id};
}

// Builds the menu and leaves it to the caller to show or delete. It is empty for kinds with
// nothing to open, and for events and documents unless exactly one row is targeted.
QMenu *SousListeView::menu(const QSet<qint64> &ids, QWidget *parent)
{
    auto *m = new QMenu(parent);
    if (m_quoi == u"adresses") {
        m->addAction(u"Nouvelle adresse"_s, this, [this] { ajouter(); });
        if (ids.size() == 1)
            m->addAction(u"Modifier l'adresse"_s, this, [this, ids] { ouvrir(ids); });
        if (!ids.isEmpty())
            m->addAction(u"Supprimer"_s, this, [this, ids] {
                // supprimerSelection() reads the table's selection and not `ids`, so the targeted
                // rows have to be selected first.
                choisir(ids);
                EnregistrementsEnVol::shared().lancer(this, supprimerSelection());
            });
    } else if (ids.size() == 1 && (m_quoi == u"agenda" || sousListesDocuments.contains(m_quoi))) {
        m->addAction(m_quoi == u"agenda" ? u"Ouvrir l'événement"_s : u"Ouvrir"_s, this,
                     [this, ids] { ouvrir(ids); });
    }
    return m;
}

// Selects the rows with these ids and nothing else. Each range runs from the first to the last
// column, because selectedRows() returns only rows selected across all their columns.
void SousListeView::choisir(const QSet<qint64> &ids)
{
    QItemSelection choix;
    for (int r = 0; r < m_lignes.size(); ++r)
        if (ids.contains(m_lignes[r].id()))
            choix.select(m_modele->index(r, 0), m_modele->index(r, m_modele->columnCount() - 1));
    m_table->selectionModel()->select(choix, QItemSelectionModel::ClearAndSelect);
}

// Common end of the double-click and of the menu's open and edit actions. Addresses open in the
// editor, events each in their own window, documents one at a time.
void SousListeView::ouvrir(const QSet<qint64> &ids)
{
    if (ids.isEmpty() || SessionCourante::shared().quittee(m_origine))
        return;
    if (m_quoi == u"adresses") {
        if (const auto e = editionAdresse(ids))
            editer(*e);
        return;
    }
    if (m_quoi == u"agenda") {
        for (const qint64 id : ids)
            RegistreFenetres::shared().ouvrir(FenetreAgenda{id, std::nullopt, std::nullopt});
        return;
    }
    // A document opens alone: several rows targeted open none.
    if (ids.size() != 1)
        return;
    const qint64 id = *ids.cbegin();
    // Payments have their own window, so they are tested before the general document case, which
    // passes the title of this list along with the id. Other kinds open nothing.
    if (m_quoi == u"reglements")
        RegistreFenetres::shared().ouvrir(FenetreReglement{id});
    else if (sousListesDocuments.contains(m_quoi))
        RegistreFenetres::shared().ouvrir(FenetreDevis{id, std::nullopt, m_titre});
}

#include "moc_SousListeView.cpp"
