/*
 * Shows one tab's list as a table with its toolbars, totals and footer. EtatListeOnglet holds the
 * rows, sort, selection and loading state: its signals update the widgets, and the user's clicks
 * go back to it, with a flag that stops the selection from echoing. The column layout travels
 * apart: header changes start a short timer, after which they are stored for the tab. The
 * constructor builds the widgets, connects the signals, then fills the view once by hand, and the
 * first showing starts the loading. Shared notifications drive selection, deletion, duplication
 * and printing in the active tab.
 */
#include "onglets/ListeOngletView.h"
#include "onglets/NiveauRappel.h"
#include "onglets/AttacheRemise.h"
#include "onglets/BandeauAnciennete.h"
#include "onglets/OrdreRemises.h"

#include "onglets/LargeursColonne.h"
#include "onglets/LibellesCodes.h"
#include "onglets/OuvertureLigne.h"
#include "onglets/PipelineOnglet.h"
#include "onglets/SectionsRedaction.h"
#include "onglets/SoldesAnciennete.h"
#include "onglets/StocksAffiches.h"

#include "commun/Alerte.h"
#include "commun/FenetresValeurs.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Notifications.h"
#include "commun/Raccourcis.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteMenu.h"
#include "commun/TexteSecondaire.h"
#include "compta/PiedCompta.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/BoutonsSousOnglets.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/LigneInfo.h"
#include "gestion/SpinnerGestion.h"
#include "gestion/VueIconeEtat.h"
#include "listes/DelegueGrille.h"
#include "listes/BarreTotaux.h"
#include "listes/ColonnesStore.h"
#include "listes/ColonneSpec.h"
#include "listes/GrilleTable.h"
#include "listes/ListeService.h"
#include "listes/ModeleListe.h"
#include "listes/Suppression.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"
#include "session/Preferences.h"

#include "FormatMonnaie.h"
#include "PingService.h"
#include "TacheDetachee.h"
#include "UrlServeur.h"
#include "TextesCellules.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One footer button. The window name goes to RegistreFenetres when the button is clicked. The tab
// list must hold at least one name, because construirePied() reads its first entry.
struct BoutonPied
{
    QString libelle;
    QString symbole;
    QString fenetre;
    QString aide;
    QStringList onglets;
};

// The order here is the order of the buttons in the footer. The end of a help text also has an
// effect: construirePied() gives the list's payment shortcut to a button whose help ends with
// "(Ctrl+R)", so rewording that ending removes the shortcut.
const QList<BoutonPied> &definitionsPied()
{
    static const QList<BoutonPied> b = {
        {u"Banque"_s, u"banknote"_s, u"banque"_s,
         u"Mouvements bancaires, affectations et justificatifs"_s, {u"Comptabilité"_s}},
        {u"Trésorerie"_s, u"chart.bar.xaxis"_s, u"tresorerie"_s,
         u"Trésorerie mensuelle : clients, charges et soldes"_s, {u"Comptabilité"_s}},
        {u"Réglement"_s, u"eurosign.circle"_s, u"reglements"_s,
         u"Réception de réglements : affecter un réglement client aux factures et commandes "
         u"(Ctrl+R)"_s,
         {u"Factures"_s}},
        {u"Encaissement"_s, u"building.columns"_s, u"encaissement"_s,
         u"Encaissement : remise en banque des réglements, bordereau de remise"_s,
         {u"Factures"_s}},
        {u"Rappels"_s, u"bell"_s, u"rappels"_s,
         u"Rappels de factures : échéances, rappels, mises en demeure"_s, {u"Factures"_s}},
        {u"Tableau de bord"_s, u"gauge.with.dots.needle.33percent"_s, u"tableau-bord"_s,
         u"Tableau de bord : commandes, factures, réglements et comptabilité de la période"_s,
         {u"Factures"_s}},
        {u"Paiement"_s, u"eurosign.circle"_s, u"paiements"_s,
         u"Paiements fournisseurs : régler les factures d'achats (Ctrl+R)"_s, {u"Achats"_s}},
        {u"Statistiques"_s, u"chart.bar.xaxis"_s, u"statistiques"_s,
         u"Statistiques de gestion : évolution, répartition, palmarès, géographie"_s,
         {u"Factures"_s}},
    };
    return b;
}

// The status column: the row's pictures drawn over the grid's cell, their help under the mouse.
class DelegueEtat : public DelegueGrille
{
public:
    DelegueEtat(QString onglet, std::function<QDate()> aujourdhui, QObject *parent)
        : DelegueGrille(parent), m_onglet(std::move(onglet)), m_aujourdhui(std::move(aujourdhui))
    {}

    // The base class paints first, so the pictures land on top of the cell's background. The text
    // below them is empty because celluleParticuliere() returns an empty cell for this column.
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        DelegueGrille::paint(p, option, index);
        // The same painter goes on to other cells: whatever the pictures change in it is undone
        // here.
        p->save();
        VueIconeEtat::peindre(*p, option.rect, elements(index));
        p->restore();
    }

    bool helpEvent(QHelpEvent *e, QAbstractItemView *vue, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (e->type() != QEvent::ToolTip)
            return DelegueGrille::helpEvent(e, vue, option, index);
        // The help depends on the picture under the mouse, so the position is given relative to
        // the cell's left edge: a mouse at x = 130 in a cell that starts at 100 is looked up at
        // 30.
        const QString aide =
            VueIconeEtat::aide(elements(index), option.rect, e->pos().x() - option.rect.left());
        if (aide.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(e->globalPos(), aide.toHtmlEscaped(), vue);
        // Reported as handled even without a text, so the tooltip of the neighbouring picture does
        // not linger and the base class adds none of its own.
        return true;
    }

private:
    // Works out a row's pictures anew at each call, for painting and for the help alike, so the
    // two agree on what is in the cell.
    QList<VueIconeEtat::Element> elements(const QModelIndex &index) const
    {
        const auto *modele = qobject_cast<const ModeleListe *>(index.model());
        if (!modele)
            return {};
        // The row on screen is not the row of the snapshot once the list is sorted or filtered;
        // the model translates one into the other. A negative result means there is no row to
        // read, hence no picture.
        const qsizetype ligne = modele->ligneSnapshot(index.row());
        if (ligne < 0)
            return {};
        // The day comes from the environment's function when there is one, otherwise from the
        // system clock.
        return VueIconeEtat::contenu(m_onglet, modele->snapshot().lignes.ligne(ligne),
                                     m_aujourdhui ? m_aujourdhui() : QDate::currentDate());
    }

    QString m_onglet;
    std::function<QDate()> m_aujourdhui;
};

} // namespace

// The order of the steps matters: the state comes first because the widgets and connections read
// it, and the table must have its model before its selection model is connected. The signals
// report later changes only, so the end of the constructor calls the update methods itself.
ListeOngletView::ListeOngletView(const QString &onglet, Environnement environnement,
                                 QWidget *parent)
    : QWidget(parent), m_onglet(onglet), m_env(std::move(environnement))
{
    setObjectName(u"listeOnglet"_s);
    m_etat = new EtatListeOnglet(onglet, m_env.etat, this);

    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    // m_ordre stays unset for the other tabs. The code that uses the order bar is reached through
    // connections made only when m_ordre exists.
    if (onglet == u"Remises"_s) {
        m_ordre = new OrdreRemises(m_etat, this);
        construireBarreOrdre();
        pile->addWidget(m_barreOrdre);
    }
    m_barreSections = new QWidget(this);
    m_barreSections->setObjectName(u"barreSections"_s);
    m_barreThemes = new QWidget(this);
    m_barreThemes->setObjectName(u"barreThemes"_s);
    for (QWidget *barre : {m_barreSections, m_barreThemes}) {
        auto *l = new QHBoxLayout(barre);
        l->setContentsMargins(10, 4, 10, 4);
        pile->addWidget(barre);
        barre->hide();
    }
    m_table = new QTableView(this);
    QFont f = m_table->font();
    // The product comes to 11.25 points. The totals bar below takes nine tenths of it, 10.125
    // points.
    f.setPointSizeF(15 * 0.75 * 4 / 3 * 0.75);
    m_table->setFont(f);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->installEventFilter(this);
    m_modele = new ModeleListe(this);
    m_table->setModel(m_modele);
    m_stocks = new StocksAffiches(this);
    // The model asks this function for a cell before using its ordinary text. The function reads
    // live state such as value lists and stocks, so a change there needs rafraichirColonnes() to
    // show.
    m_modele->setCelluleParticuliere([this](const ListeSnapshot &s, qsizetype l,
                                            const ColonneSpec &c) {
        return celluleParticuliere(s, l, c);
    });
    // Groups the writes of the layout: each start() begins the 300 ms again, so dragging a column
    // border stores once, after the last movement, and not at each pixel.
    m_memorisation = new QTimer(this);
    m_memorisation->setSingleShot(true);
    m_memorisation->setInterval(300);
    connect(m_memorisation, &QTimer::timeout, this, &ListeOngletView::memoriserPersonnalisation);
    // Second half of the stock display: a cell without a known stock asks for it and stays empty,
    // and this refresh makes the column read it when it arrives.
    connect(m_stocks, &StocksAffiches::stocksChange, this,
            [this] { m_modele->rafraichirColonnes({cleStock}); });
    m_grille = new GrilleTable(m_table, ColonneSpec::couleur(onglet, Preferences::shared().couleurs()));
    m_grille->setIcones(ColonneSpec::symbolesBooleens());
    QHeaderView *entete = m_table->horizontalHeader();
    entete->setSectionsMovable(true);
    entete->setSectionsClickable(true);
    entete->setSortIndicatorShown(true);
    entete->setHighlightSections(false);
    pile->addWidget(m_table, 1);

    m_totaux = new BarreTotaux(m_table, this);
    // Totals of a whole list outgrow the cells they sum: a smaller size keeps them in their column.
    QFont petite = f;
    petite.setPointSizeF(f.pointSizeF() * 0.9);
    m_totaux->setFont(petite);
    m_totaux->setFixedHeight(QFontMetrics(petite).height() + 8);
    pile->addWidget(m_totaux);
    if (onglet == u"Commandes"_s) {
        m_anciennete = new BandeauAnciennete(this);
        pile->addWidget(m_anciennete);
    } else if (onglet == u"Comptabilité"_s && m_etat->gestion()) {
        m_piedCompta = new PiedCompta(*m_etat->gestion(), m_env.etat.auth, this);
        pile->addWidget(m_piedCompta);
    }

    auto *pied = new QWidget(this);
    pied->setObjectName(u"piedListe"_s);
    construirePied(pied);
    pile->addWidget(pied);

    // The overlay is a child of the viewport and belongs to no layout of the table, so its size is
    // set by hand. It lets mouse events through: the table below stays usable while a message is
    // shown.
    m_superposition = new QWidget(m_table->viewport());
    m_superposition->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *centre = new QVBoxLayout(m_superposition);
    centre->setSpacing(10);
    m_titre = new QLabel(m_superposition);
    m_description = new QLabel(m_superposition);
    for (QLabel *l : {m_titre, m_description}) {
        l->setAlignment(Qt::AlignCenter);
        // An error's text is shown in these labels as it is received; plain text keeps any markup
        // in it from being interpreted.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        centre->addWidget(l);
    }
    QFont grand = m_titre->font();
    grand.setBold(true);
    grand.setPointSizeF(grand.pointSizeF() * 1.3);
    m_titre->setFont(grand);
    rendreSecondaire(m_description);

    // Both signals lead to the same method, which compares snapshot versions: when the two come
    // for one change, the second call only renews the displayed rows.
    connect(m_etat, &EtatListeOnglet::lignesChange, this, &ListeOngletView::lignesChange);
    connect(m_etat, &EtatListeOnglet::snapshotChange, this, &ListeOngletView::lignesChange);
    connect(m_etat, &EtatListeOnglet::selectionChange, this, &ListeOngletView::selectionVersTable);
    connect(m_etat, &EtatListeOnglet::triChange, this, &ListeOngletView::triVersEntete);
    connect(m_etat, &EtatListeOnglet::chargementChange, this, [this] {
        actualiserSuperposition();
        actualiserPied();
    });
    connect(m_etat, &EtatListeOnglet::erreurChange, this,
            &ListeOngletView::actualiserSuperposition);
    connect(m_etat, &EtatListeOnglet::sectionsChange, this, &ListeOngletView::actualiserSections);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListeOngletView::selectionDepuisTable);
    // The status column shows pictures drawn from the row and has no sort; a click there is
    // ignored. The sort itself is changed in the state, and triVersEntete() then moves the arrow.
    connect(entete, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < m_modele->columnCount() &&
            m_colonnes.at(section).spec.cle != ColonnesOnglet::cleEtat)
            m_etat->trierPar(m_modele->colonnes().at(section).cle);
    });
    // The header limits every column alike: each column's own limits are kept here, whatever
    // resized it (the user, a stored layout).
    connect(entete, &QHeaderView::sectionResized, this, [this](int logique, int, int taille) {
        // Hiding a column makes the header report a size of 0, which must be neither limited nor
        // stored as a width. The m_bornage test ends the nested call that the correction below
        // causes.
        if (m_bornage || logique >= m_colonnes.size() || taille == 0 ||
            m_table->isColumnHidden(logique))
            return;
        // With limits of 40 and 200, a drag to 260 gives 200: the section is resized again, the
        // nested signal returns at once, and the layout is then marked as changed a single time.
        const int bornee = int(std::lround(m_colonnes.at(logique).largeurs.borner(taille)));
        if (bornee != taille) {
            m_bornage = true;
            m_table->horizontalHeader()->resizeSection(logique, bornee);
            m_bornage = false;
        }
        personnalisationModifiee();
    });
    connect(entete, &QHeaderView::sectionMoved, this, &ListeOngletView::personnalisationModifiee);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        ouvrir({m_modele->id(index.row())});
    });
    connect(m_table, &QTableView::customContextMenuRequested, this,
            &ListeOngletView::menuContextuel);
    GestionState *g = m_etat->gestion();
    // The signal names a server table. Only the one behind this tab changes its columns; the
    // others are left to their own views.
    connect(g, &GestionState::sousChampsChange, this, [this](const QString &table) {
        if (table == ColonneSpec::tablesServeur().value(m_onglet))
            colonnesChange();
    });

    connect(&PingService::shared(), &PingService::reponseChange, this,
            &ListeOngletView::actualiserPied);
    Notifications &n = Notifications::shared();
    // Unlike the notifications below, this one does not test whether the tab is active: a view
    // reloads its list even when another tab is in front.
    connect(&n, &Notifications::synchroniserListeRecue, this,
            [this](bool complet) { lancerDetache(m_etat->charger(complet)); });
    connect(&n, &Notifications::toutSelectionnerRecue, this, [this] {
        if (!m_etat->actif())
            return;
        // Takes the displayed rows, not the whole list: with 12 rows left by a filter out of 340,
        // 12 are selected.
        QSet<qint64> ids;
        for (const qint64 id : m_etat->idsAffiches())
            ids.insert(id);
        m_etat->setSelection(ids);
    });
    connect(&n, &Notifications::reduireSelectionRecue, this, [this] {
        if (m_etat->actif() && !m_etat->selection().isEmpty())
            m_etat->gestion()->definirReduction(m_onglet, m_etat->selection());
    });
    // The notifications are shared by the open views, so the active test keeps the deletion to the
    // tab in front. The ids are read when the notification arrives; a later change of selection
    // does not alter what was asked.
    connect(&n, &Notifications::supprimerSelectionRecue, this, [this] {
        if (m_etat->actif())
            EnregistrementsEnVol::shared().lancer(this, supprimer(idsSelectionnes()));
    });
    connect(&n, &Notifications::dupliquerSelectionRecue, this, [this] {
        if (m_etat->actif())
            EnregistrementsEnVol::shared().lancer(this, dupliquer(idsSelectionnes()));
    });
    connect(&n, &Notifications::imprimerSelectionRecue, this,
            [this](const QString &genre, const QString &modele, bool choisi) {
                // A tab without a server table has nothing to print under, and the print function
                // of the environment is optional: in both cases the request is dropped.
                const QString table = ColonneSpec::tablesServeur().value(m_onglet);
                if (m_etat->actif() && !table.isEmpty() && m_env.imprimer)
                    m_env.imprimer(table, m_etat->fichesImpression(m_etat->selection()), genre,
                                   modele, choisi, this);
            });

    // Rows of this tab can be dragged to change their order. The model only hands over the dragged
    // data and the drop position; m_ordre decides what the move does.
    if (m_ordre) {
        m_table->setDragEnabled(true);
        m_table->setAcceptDrops(true);
        m_table->setDropIndicatorShown(true);
        m_table->setDragDropMode(QAbstractItemView::DragDrop);
        m_table->setDragDropOverwriteMode(false);
        // With a move action the table would itself remove the dragged rows after the drop.
        // Copying leaves the rows alone, and the new order comes back through the state.
        m_table->setDefaultDropAction(Qt::CopyAction);
        m_modele->setGlissement({[this](qint64 id) { return m_ordre->charge(id); },
                                 [this](int position, const QStringList &textes) {
                                     m_ordre->deposer(position, textes);
                                 }});
        // The bar's buttons depend on the rows, the selection, the sort and the loading together,
        // so a change in one of the four brings them up to date.
        for (auto signal : {&EtatListeOnglet::lignesChange, &EtatListeOnglet::selectionChange,
                            &EtatListeOnglet::triChange, &EtatListeOnglet::chargementChange})
            connect(m_etat, signal, this, &ListeOngletView::actualiserBarreOrdre);
        connect(m_ordre, &OrdreRemises::changement, this, &ListeOngletView::actualiserBarreOrdre);
        actualiserBarreOrdre();
    }
    // The columns come first: the sort arrow, the rows and the selection are all placed by column
    // index and would find no column before this call.
    colonnesChange();
    triVersEntete();
    lignesChange();
    actualiserSections();
    ColonnesStore::attacherMenu(m_table, m_grille->disposition());
    // Looked up after attacherMenu(). If the table has no such menu, the column check boxes are
    // simply not offered.
    if (auto *menuEntete = m_table->findChild<MenuEntete *>()) {
        // One check box per titled column, then the layout entry the grid puts there.
        connect(menuEntete->menu(), &QMenu::aboutToShow, this, [this, menuEntete] {
            QMenu *m = menuEntete->menu();
            // Null when the menu is empty, in which case insertAction() and insertSeparator()
            // append at the end.
            QAction *premiere = m->actions().value(0);
            for (int i = 0; i < m_modele->columnCount(); ++i) {
                const QString titre = ModeleListe::titreEntete(m_modele->colonnes().at(i));
                // A column without a title, having no name to show in the menu, cannot be hidden
                // or shown from here.
                if (titre.isEmpty())
                    continue;
                auto *a = new QAction(texteMenu(titre), m);
                a->setCheckable(true);
                a->setChecked(!m_table->isColumnHidden(i));
                // The change is announced explicitly: hiding reports a size of 0, which the resize
                // handler ignores, so the new visibility would otherwise not be stored.
                connect(a, &QAction::toggled, this, [this, i](bool visible) {
                    m_table->setColumnHidden(i, !visible);
                    personnalisationModifiee();
                });
                m->insertAction(premiere, a);
            }
            m->insertSeparator(premiere);
        });
    }
}

ListeOngletView::~ListeOngletView() = default;

// Starts the loading at the first showing only. A tab that is built but never shown does not call
// afficher(), and coming back to a tab does not call it again.
void ListeOngletView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_premierAffichage)
        return;
    m_premierAffichage = false;
    lancerDetache(m_etat->afficher());
}

// Rebuilds the columns when the tab's set of fields changes: the former layout is stored, the
// model gets its new columns, then the stored widths, order and visibility are applied. It must
// run to the end, because a new model layout starts without delegate, widths or sort arrow of its
// own.
void ListeOngletView::colonnesChange()
{
    // A pending change belongs to the former columns: stored before they go.
    if (m_memorisation->isActive()) {
        m_memorisation->stop();
        memoriserPersonnalisation();
    }
    m_colonnes = ColonnesOnglet::colonnes(m_onglet, m_etat->sousChampsOnglet());
    QList<ColonneSpec> specs;
    for (const ColonnesOnglet::Colonne &c : std::as_const(m_colonnes))
        specs.append(c.spec);
    // Replacing the columns makes the header send signals too. The flag keeps
    // personnalisationModifiee() from taking them for changes made by the user and storing them.
    m_application = true;
    m_modele->setColonnes(specs);
    m_application = false;
    m_table->horizontalHeader()->setMinimumSectionSize(20);
    // Delegates are set by column index: without this, the status delegate would stay on column 0
    // even if another column now stands there.
    for (int i = 0; i < m_modele->columnCount(); ++i)
        m_table->setItemDelegateForColumn(i, nullptr);
    if (!m_colonnes.isEmpty() && m_colonnes.first().spec.cle == ColonnesOnglet::cleEtat) {
        // The view does not take ownership of a delegate; with m_table as its parent it lives as
        // long as the table. It takes over the grid's tint so that its cells look like the others.
        auto *etat = new DelegueEtat(m_onglet, m_env.etat.aujourdhui, m_table);
        etat->setTeinte(m_grille->delegue()->teinte());
        m_table->setItemDelegateForColumn(0, etat);
    }
    m_personnalisation = ColonnesOnglet::personnalisation(m_onglet);
    appliquerPersonnalisation();
    // The layout stored with "Mémoriser la présentation", applied once the columns are in place.
    m_grille->setDisposition(u"Gestion."_s + m_onglet);
    triVersEntete();
}

// Returns the index in m_colonnes, which is the model's column and not the place on screen, or -1
// when the tab has no such column.
int ListeOngletView::colonneDe(const QString &cle) const
{
    for (int i = 0; i < m_colonnes.size(); ++i)
        if (m_colonnes.at(i).spec.cle == cle)
            return i;
    return -1;
}

// Puts widths, visibility and order on the header in two passes. Both flags are up meanwhile, so
// neither the limiting nor the storing reacts to the method's own changes.
void ListeOngletView::appliquerPersonnalisation()
{
    const PersonnalisationColonnes p =
        ColonnesOnglet::affichee(m_personnalisation, m_colonnes, m_compact);
    QHeaderView *entete = m_table->horizontalHeader();
    m_application = true;
    m_bornage = true;
    for (int i = 0; i < m_colonnes.size(); ++i) {
        const ColonnesOnglet::Colonne &c = m_colonnes.at(i);
        const auto perso = p.colonne(c.id);
        // A stored width of 0 or less counts as none and gives the column's ideal width. Either
        // value still goes through the column's limits, since these can differ from those in force
        // when it was stored.
        const double largeur = perso && perso->largeur > 0 ? perso->largeur : c.largeurs.ideal;
        // The column is shown while its width is set, then hidden if need be: that way the header
        // remembers this width as the one to restore when the column is shown again.
        m_table->setColumnHidden(i, false);
        m_table->setColumnWidth(i, int(std::lround(c.largeurs.borner(largeur))));
        m_table->setColumnHidden(i, perso ? !perso->visible : !c.visibleParDefaut);
    }
    // Places the listed columns from the left, one after the other. For columns A, B, C and a list
    // C, A: C goes to place 0, A to place 1, and B is pushed to the end. An id that no longer
    // exists matches nothing and uses up no place.
    int position = 0;
    for (const PersonnalisationColonnes::Colonne &pc : p.colonnes) {
        for (int i = 0; i < m_colonnes.size(); ++i) {
            if (m_colonnes.at(i).id != pc.cle)
                continue;
            entete->moveSection(entete->visualIndex(i), position++);
            break;
        }
    }
    m_bornage = false;
    m_application = false;
}

// Entry point for any layout change. The flags separate the user's changes from those this class
// makes itself.
void ListeOngletView::personnalisationModifiee()
{
    if (!m_application && !m_bornage)
        m_memorisation->start();
}

// Reads the layout back from the header and stores it. It pairs the header's sections with
// m_colonnes, so it must run before m_colonnes is replaced and before m_compact changes.
void ListeOngletView::memoriserPersonnalisation()
{
    const QHeaderView *entete = m_table->horizontalHeader();
    // Hidden columns at the width they had when hidden.
    const ColonnesStore::Disposition largeurs = ColonnesStore::dispositionDe(m_table);
    PersonnalisationColonnes lue;
    for (int v = 0; v < entete->count() && v < m_colonnes.size(); ++v) {
        // v is the place on screen and i the column's index. Entries are added from left to right,
        // so the order of the list is itself the stored order; the widths are read by place, the
        // identity and visibility by index.
        const int i = entete->logicalIndex(v);
        lue.colonnes.append(
            {m_colonnes.at(i).id, largeurs.value(v).largeur, !m_table->isColumnHidden(i)});
    }
    // The former personalisation and the compact state go in with the reading, because what is on
    // screen may be the compact form of the layout rather than the full one.
    m_personnalisation =
        ColonnesOnglet::aStocker(lue, m_personnalisation, m_colonnes, m_compact);
    ColonnesOnglet::enregistrer(m_personnalisation, m_onglet);
}

// Called at each resize of the table, but does something only when the width crosses the compact
// limit.
void ListeOngletView::mesurerLargeur()
{
    const bool compact = ColonnesOnglet::compact(m_table->width());
    if (compact == m_compact)
        return;
    // A change still waiting was made under the former display. Stored after the switch, it would
    // be filed under the wrong one.
    if (m_memorisation->isActive()) {
        m_memorisation->stop();
        memoriserPersonnalisation();
    }
    m_compact = compact;
    appliquerPersonnalisation();
}

// Three kinds of answer: no value leaves the cell to its ordinary text, an empty Cellule shows a
// blank, and a filled one replaces the content with a text or a picture.
std::optional<ModeleListe::Cellule>
ListeOngletView::celluleParticuliere(const ListeSnapshot &s, qsizetype l, const ColonneSpec &c)
{
    using Cellule = ModeleListe::Cellule;
    if (c.cle == ColonnesOnglet::cleEtat)
        return Cellule{}; // drawn by its delegate
    if (m_onglet == u"Remises"_s && (c.cle == u"Panier"_s || c.cle == u"Cumulable"_s)) {
        // Only a true boolean counts: a text "Oui" or a number leaves the rule cumulable.
        const auto vrai = [&](const QString &cle) {
            const auto v = s.lignes.valeur(l, s.lignes.colonne(cle));
            return v && v->estBooleen() && v->booleen();
        };
        if (c.cle == u"Panier"_s)
            return vrai(u"Panier"_s)
                       ? Cellule{{}, u"cart.fill"_s, {}, false, u"Panier global"_s}
                       : Cellule{};
        // The "Cumulable" column shows the reverse of another field, "Non cumulable": true gives
        // the red sign, while false, a missing value or another type gives the green check mark.
        return vrai(u"Non cumulable"_s)
                   ? Cellule{{}, u"circle.slash"_s, QColor(Qt::red), true, u"Non cumulable"_s}
                   : Cellule{{}, u"checkmark"_s, QColor(0, 160, 0), true, u"Cumulable"_s};
    }
    if (c.cle == cleStock) {
        // A cell on screen asks for its product's stock; one request carries those asked together.
        const qint64 id = s.lignes.id(l);
        // The answer does not wait: the cell is blank on the first pass, the stock is requested,
        // and stocksChange later makes the column ask again, this time finding the text.
        if (const auto t = m_stocks->texte(id))
            return Cellule::deTexte(*t);
        m_stocks->demander({id});
        return Cellule{};
    }
    if (!LibellesCodes::concerne(m_onglet, c.cle))
        return std::nullopt;
    // Copies just the columns the label lookup reads, not the whole row, since this runs for each
    // cell displayed. A column without a value is left out.
    LigneBrute ligne;
    for (const QString &cle : LibellesCodes::colonnesLues())
        if (const auto v = s.lignes.valeur(l, s.lignes.colonne(cle)))
            ligne.colonnes.insert(cle, *v);
    if (auto t = LibellesCodes::libelle(m_onglet, c.cle, ligne, m_etat->gestion()->listesFiltres()))
        return Cellule::deTexte(*t);
    return std::nullopt;
}

// Takes the view as a guarded pointer and its own copy of the rows, because the fetch can outlast
// the view and the list that was shown when it began.
QCoro::Task<> ListeOngletView::chargerLibelles(QPointer<ListeOngletView> vue, qint64 societe,
                                               QList<LigneBrute> lignes)
{
    GestionState *gestion = vue->m_etat->gestion();
    const QString onglet = vue->m_onglet;
    QCoro::Task<bool> charge = LibellesCodes::chargerListes(*gestion, societe, onglet, lignes);
    const bool nouvelles = co_await std::move(charge);
    // Without new lists the labels on screen would come out the same, so the columns are left as
    // they are.
    if (vue && nouvelles)
        vue->m_modele->rafraichirColonnes(LibellesCodes::colonnesLues());
}

// Brings the table and the strips below it up to date. A new snapshot version hands the whole data
// to the model; the same version means that only the choice or order of the rows changed, and the
// model gets just those.
void ListeOngletView::lignesChange()
{
    const std::optional<ListeSnapshot> &s = m_etat->snapshot();
    if (m_versionAffichee != m_etat->versionSnapshot()) {
        m_versionAffichee = m_etat->versionSnapshot();
        // Set before the model shows the rows: displayed cells ask for stocks, and these must
        // belong to the current server and company.
        m_stocks->setPortee(serveurCourant().cle(), m_etat->societeAffichee());
        // The value lists the rows' family, category and theme codes need, read once each.
        if (s && m_etat->gestion() && LibellesCodes::concerneOnglet(m_onglet)) {
            // Only the first-level code names the lists to read: one row per distinct code.
            const QString cle = m_onglet == u"Produits"_s ? u"Famille"_s : u"Catégorie"_s;
            // Duplicates are dropped here, so 3000 products in 12 families give 12 one-column rows
            // to chargerListes(), which then needs the family list and at most 12 sub-family
            // lists.
            const int colonne = s->lignes.colonne(cle);
            QList<LigneBrute> codes;
            QSet<QString> vus;
            for (qsizetype l = 0; l < s->lignes.taille(); ++l) {
                const auto v = s->lignes.valeur(l, colonne);
                if (!v || vus.contains(v->texte()))
                    continue;
                vus.insert(v->texte());
                LigneBrute ligne;
                ligne.colonnes.insert(cle, *v);
                codes.append(ligne);
            }
            lancerDetache(chargerLibelles(this, m_etat->societeAffichee(), codes));
        }
        // Without a snapshot an empty one is shown, which clears rows left from before.
        m_modele->afficher(s ? *s : ListeSnapshot{}, m_etat->lignes());
    } else {
        m_modele->afficher(m_etat->lignes());
    }
    QHash<QString, QString> totaux;
    const QList<ColonneSpec> montants =
        PipelineOnglet::colonnesMontants(m_onglet, m_etat->sousChampsOnglet());
    const FormatMonnaie monnaie =
        m_env.etat.auth ? m_env.etat.auth->formatMonnaie() : FormatMonnaie::parDefaut();
    // The totals are filed under the header title, so the key must come from titreEntete(), the
    // same function that names the columns in the header menu.
    for (const ColonneSpec &c : montants)
        totaux.insert(ModeleListe::titreEntete(c), monnaie.texte(m_etat->totauxMontants().value(c.cle)));
    m_totaux->setValeurs(totaux);
    m_totaux->setVisible(!montants.isEmpty());
    // Stands in when there is no snapshot: the strips below then compute on an empty table. It is
    // a named variable because the reference on the next line must not outlive what it refers to.
    const TableLignes vide;
    const TableLignes &table = s ? s->lignes : vide;
    if (m_anciennete)
        m_anciennete->definir(
            SoldesAnciennete::calculer(table, m_etat->lignes(), m_etat->aujourdhui()), monnaie);
    if (m_piedCompta)
        m_piedCompta->definir(table, m_etat->lignes(), libelleCompte());
    // The state remembers ids, the table remembers rows. After a sort or a filter the same ids sit
    // elsewhere, so the selection is laid out again.
    selectionVersTable();
    actualiserSuperposition();
    actualiserPied();
}

QString ListeOngletView::libelleCompte() const
{
    if (m_onglet != u"Comptabilité"_s || !m_etat->gestion())
        return {};
    return SoldesAnciennete::libelleCompte(m_etat->gestion()->compta().compte, m_etat->snapshot());
}

// Shows the first sort key alone, even when the list is sorted by several. If that key has no
// column, or there is no sort, section -1 removes the arrow.
void ListeOngletView::triVersEntete()
{
    QHeaderView *entete = m_table->horizontalHeader();
    // Moving the arrow makes the header announce a changed indicator. The sort comes from the
    // state, so that announcement is held back.
    const QSignalBlocker bloque(entete);
    const QList<TriCle> &tri = m_etat->tri();
    for (int i = 0; !tri.isEmpty() && i < m_modele->columnCount(); ++i) {
        if (m_modele->colonnes().at(i).cle == tri.first().cle) {
            entete->setSortIndicator(i, tri.first().ordre == TriCle::Ordre::croissant
                                            ? Qt::AscendingOrder
                                            : Qt::DescendingOrder);
            return;
        }
    }
    entete->setSortIndicator(-1, Qt::AscendingOrder);
}

// State to table. The flag is shared with selectionDepuisTable(): selecting here makes the table
// signal a change, which would otherwise write the selection back to the state in the middle of
// the update.
void ListeOngletView::selectionVersTable()
{
    if (m_synchroSelection)
        return;
    m_synchroSelection = true;
    QItemSelection selection;
    const int derniere = m_modele->columnCount() - 1;
    // Rows are selected from the first to the last column, since selectedRows() counts a row only
    // when all its columns are selected.
    for (const int rang : m_modele->rangsDe(m_etat->selection()))
        selection.select(m_modele->index(rang, 0), m_modele->index(rang, derniere));
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_synchroSelection = false;
}

// Table to state, with the same flag in the other direction: the state's own signal does not touch
// the table while the user is selecting.
void ListeOngletView::selectionDepuisTable()
{
    if (m_synchroSelection)
        return;
    m_synchroSelection = true;
    QSet<qint64> ids;
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        ids.insert(m_modele->id(i.row()));
    m_etat->setSelection(ids);
    m_synchroSelection = false;
}

// Gives the selection in the order of the rows on screen, which the set of ids does not have: with
// rows 7, 3, 9 displayed and 9 and 7 selected, the result is 7, 9. Selected ids that are not
// displayed are left out.
QList<qint64> ListeOngletView::idsSelectionnes() const
{
    QList<qint64> ids;
    for (const qint64 id : m_etat->idsAffiches())
        if (m_etat->selection().contains(id))
            ids.append(id);
    return ids;
}

// One tab has a longer name in this message: "Détail" gives "Chargement de Détail facturé…".
QString ListeOngletView::texteChargement(const QString &onglet)
{
    return u"Chargement de "_s % (onglet == u"Détail"_s ? u"Détail facturé"_s : onglet) %
           QChar(0x2026);
}

// 12 of 12 gives "12 fiches", 12 of 340 gives "12 fiches affichées sur 340". The locale writes the
// numbers, including any separator of thousands.
QString ListeOngletView::texteCompte(qsizetype affiches, qsizetype total)
{
    const QLocale locale;
    if (affiches == total)
        return locale.toString(affiches) % u" fiches"_s;
    return locale.toString(affiches) % u" fiches affichées sur "_s % locale.toString(total);
}

QString ListeOngletView::texteCompte() const
{
    return m_compte->text();
}

// Chooses one message by priority: an error wins even over rows already there, then the first
// loading, then an empty result. A reload with a snapshot present shows nothing, so the rows stay
// readable.
void ListeOngletView::actualiserSuperposition()
{
    QString titre;
    QString description;
    if (const auto &e = m_etat->erreur()) {
        titre = u"Indisponible"_s;
        description = *e;
    } else if (!m_etat->snapshot() && m_etat->chargement()) {
        titre = texteChargement(m_onglet);
        description =
            u"Premier chargement complet, ensuite seules les modifications sont transférées."_s;
    } else if (m_etat->snapshot() && m_etat->lignes().empty()) {
        titre = u"Aucun résultat"_s;
    }
    m_titre->setText(titre);
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    m_superposition->setVisible(!titre.isEmpty());
    m_superposition->setGeometry(m_table->viewport()->rect());
}

QString ListeOngletView::superposition() const
{
    // isHidden() tells whether the overlay itself was hidden; isVisible() would also be false
    // while the whole tab is not on screen.
    if (m_superposition->isHidden())
        return {};
    return QStringList{m_titre->text(), m_description->text()}.join(u'\n').trimmed();
}

// Rebuilds both rows of buttons from scratch, as the themes depend on the chosen section. The
// checked button always follows the state, not the click.
void ListeOngletView::actualiserSections()
{
    if (m_onglet != u"Rédactionnels"_s)
        return;
    const auto remplir = [this](QWidget *barre, const QList<SectionsRedaction::Section> &paires,
                                const QString &choisie, bool themes) {
        auto *l = static_cast<QHBoxLayout *>(barre->layout());
        // The layout also holds the final stretch, which has no widget; deleting null does
        // nothing.
        while (QLayoutItem *item = l->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto &[id, titre] : paires) {
            auto *b = new QPushButton(titre, barre);
            b->setCheckable(true);
            b->setChecked(id == choisie);
            const QString code = id;
            connect(b, &QPushButton::clicked, this, [this, code, themes] {
                if (themes)
                    m_etat->choisirTheme(code);
                else
                    m_etat->choisirSection(code);
            });
            l->addWidget(b);
        }
        l->addStretch(1);
        barre->setVisible(!paires.isEmpty());
    };
    GestionState &g = *m_etat->gestion();
    remplir(m_barreSections, SectionsRedaction::sections(g), m_etat->sectionRedaction(), false);
    QList<SectionsRedaction::Section> themes;
    for (const auto &t : SectionsRedaction::themes(g, m_etat->sectionRedaction()))
        themes.append({t.code, t.libelle});
    // Without a chosen theme the first one appears checked. With no theme at all the text is empty
    // and the bar is hidden.
    const QString theme =
        m_etat->themeChoisi().value_or(themes.isEmpty() ? QString() : themes.first().first);
    remplir(m_barreThemes, themes, theme, true);
}

// The object names given here are how actualiserBarreOrdre() finds the buttons and the activity
// indicator again; it uses the result without a test, so a name must be changed in both places.
void ListeOngletView::construireBarreOrdre()
{
    m_barreOrdre = new QWidget(this);
    m_barreOrdre->setObjectName(u"barreOrdre"_s);
    auto *l = new QHBoxLayout(m_barreOrdre);
    l->setContentsMargins(10, 4, 10, 4);
    // A button group is exclusive by default: checking one of the two segments unchecks the other.
    auto *groupe = new QButtonGroup(m_barreOrdre);
    auto *segments = new QWidget(m_barreOrdre);
    segments->setAccessibleName(u"Remises"_s);
    auto *ls = new QHBoxLayout(segments);
    ls->setContentsMargins(0, 0, 0, 0);
    ls->setSpacing(0);
    for (const auto &[texte, archivees] : {std::pair{u"Actives"_s, false}, {u"Archivées"_s, true}}) {
        auto *b = new QPushButton(texte, segments);
        b->setObjectName(archivees ? u"archivees"_s : u"actives"_s);
        b->setCheckable(true);
        b->setChecked(!archivees);
        groupe->addButton(b);
        ls->addWidget(b);
        const bool a = archivees;
        connect(b, &QPushButton::clicked, this, [this, a] { m_etat->setRemisesArchivees(a); });
    }
    l->addWidget(segments);
    for (const bool descendre : {false, true}) {
        auto *b = new QPushButton(Icones::icone(descendre ? u"arrow.down"_s : u"arrow.up"_s),
                                  QString(), m_barreOrdre);
        b->setObjectName(descendre ? u"descendre"_s : u"monter"_s);
        b->setToolTip(descendre ? u"Descendre les remises sélectionnées"_s
                                : u"Monter les remises sélectionnées"_s);
        b->setAccessibleName(b->toolTip());
        connect(b, &QPushButton::clicked, this,
                [this, descendre] { m_ordre->deplacerSelection(descendre); });
        l->addWidget(b);
    }
    auto *priorites = new QPushButton(u"Dans l'ordre des priorités"_s, m_barreOrdre);
    priorites->setObjectName(u"ordrePriorites"_s);
    connect(priorites, &QPushButton::clicked, this,
            [this] { m_etat->setTri(OrdreRemises::triParDefaut()); });
    l->addWidget(priorites);
    auto *indicateur = new IndicateurActivite(m_barreOrdre, 16);
    indicateur->setObjectName(u"ordreEnCours"_s);
    l->addWidget(indicateur);
    l->addStretch(1);
}

// Needs m_ordre and the bar. The archived list has no arrows, and an arrow is enabled when the
// order can be changed and the selection has a neighbour on that side, so the first row cannot go
// up.
void ListeOngletView::actualiserBarreOrdre()
{
    const bool archivees = m_etat->contexte().remisesArchivees;
    const bool modifiable = m_ordre->modifiable();
    for (const bool descendre : {false, true}) {
        auto *b = m_barreOrdre->findChild<QPushButton *>(descendre ? u"descendre"_s : u"monter"_s);
        b->setVisible(!archivees);
        b->setEnabled(modifiable && m_ordre->voisin(descendre).has_value());
    }
    m_barreOrdre->findChild<QPushButton *>(u"ordrePriorites"_s)
        ->setVisible(m_etat->tri() != OrdreRemises::triParDefaut());
    m_barreOrdre->findChild<QWidget *>(u"ordreEnCours"_s)->setVisible(m_ordre->enCours());
    // The flag lets one alert through at a time: updates keep coming while it is open and would
    // each open another.
    if (m_ordre->erreur() && !m_alerteOrdre)
        lancerDetache(signalerErreurOrdre());
}

// The alert waits for the user, who may close the tab meanwhile; the members are touched again
// only if the view is still there. The error is kept until the alert is answered, then cleared so
// that the next update does not show it again.
QCoro::Task<> ListeOngletView::signalerErreurOrdre()
{
    QPointer<ListeOngletView> moi(this);
    m_alerteOrdre = true;
    Alerte::Question q;
    q.titre = u"Ordre des remises"_s;
    q.message = *m_ordre->erreur();
    QCoro::Task<int> alerte = Alerte::demander(q, window());
    co_await std::move(alerte);
    if (!moi)
        co_return;
    m_alerteOrdre = false;
    m_ordre->effacerErreur();
}

// Filled once, at construction: which buttons exist depends on the tab and on the user known at
// that moment.
void ListeOngletView::construirePied(QWidget *pied)
{
    auto *l = new QHBoxLayout(pied);
    l->setContentsMargins(10, 10, 10, 10);
    l->setSpacing(12);
    pied->setMinimumHeight(42);
    m_compte = new QLabel(pied);
    m_compte->setObjectName(u"compte"_s);
    m_synchro = new QLabel(pied);
    m_synchro->setObjectName(u"synchro"_s);
    rendreSecondaire(m_synchro);
    l->addWidget(m_compte);
    l->addWidget(m_synchro);
    l->addStretch(1);
    m_spinner = new SpinnerGestion(pied);
    l->addWidget(m_spinner);
    const AuthViewModel *auth = m_env.etat.auth;
    for (const BoutonPied &b : definitionsPied()) {
        if (!b.onglets.contains(m_onglet))
            continue;
        // The accounting buttons go away only for a known user whose right equals false. Without a
        // session or a user they are shown.
        if (b.onglets.first() == u"Comptabilité"_s && auth && auth->utilisateur() &&
            auth->utilisateur()->comptabiliteSociete == false)
            continue;
        auto *bouton = new QPushButton(Icones::icone(b.symbole), b.libelle, pied);
        bouton->setToolTip(b.aide.toHtmlEscaped());
        const QString fenetre = b.fenetre;
        connect(bouton, &QPushButton::clicked, this,
                [fenetre] { RegistreFenetres::shared().ouvrir(fenetre); });
        // The help text itself decides who gets the shortcut. The two buttons concerned are on
        // different tabs, so one view has at most one of them.
        if (b.aide.endsWith(u"(Ctrl+R)"_s)) {
            bouton->setShortcut(Raccourcis::sequence(Commande::reglementListe));
            bouton->setObjectName(u"reglementListe"_s);
        }
        l->addWidget(bouton);
        m_boutons.append(bouton);
    }
    if (m_onglet == u"Rédactionnels"_s) {
        auto *bouton = new QPushButton(Icones::icone(u"safari"_s), u"Back-office"_s, pied);
        bouton->setObjectName(u"backOffice"_s);
        bouton->setToolTip(u"Ouvrir les rédactionnels dans le back-office du site"_s);
        // The server's address is read at the click, not when the button is built.
        connect(bouton, &QPushButton::clicked, this,
                [] { QDesktopServices::openUrl(adresseBackOffice(urlServeur())); });
        l->addWidget(bouton);
        m_boutons.append(bouton);
    }
    if (GestionState *g = m_etat->gestion()) {
        auto *sousOnglets = new BoutonsSousOnglets(*g, pied);
        const AuthViewModel *a = m_env.etat.auth;
        sousOnglets->setOnglets(a && a->utilisateur() ? a->utilisateur()->onglets : QStringList());
        l->addWidget(sousOnglets);
    }
}

QUrl ListeOngletView::adresseBackOffice(const QUrl &serveur)
{
    // The server's base ends with the application's folder: the site root is one level up.
    QUrl u = serveur;
    QString chemin = u.path();
    if (chemin.endsWith(u'/'))
        chemin.chop(1);
    // Cuts after the last slash: "/gestion/app/" loses its final slash, then "app", leaving
    // "/gestion/", and the result is "/gestion/admin/redactionnels".
    chemin = chemin.left(chemin.lastIndexOf(u'/') + 1);
    u.setPath(chemin + u"admin/redactionnels"_s);
    return u;
}

// Runs when the rows or the loading state change and at each answer of the ping service. Without a
// snapshot the total is 0, and the synchronisation text is hidden when it is empty.
void ListeOngletView::actualiserPied()
{
    const auto &s = m_etat->snapshot();
    m_compte->setText(texteCompte(qsizetype(m_etat->lignes().size()), s ? s->lignes.taille() : 0));
    const QString synchro = LigneInfo::texteSynchronisation(
        s && s->dateSynchro.isValid() ? std::optional(s->dateSynchro) : std::nullopt);
    m_synchro->setVisible(!synchro.isEmpty());
    m_synchro->setText(synchro);
    m_spinner->definir(m_etat->chargement(), m_onglet);
}

// A double click passes the single row under the mouse, the Enter key the whole selection.
void ListeOngletView::ouvrir(const QList<qint64> &ids)
{
    OuvertureLigne::ouvrir(m_onglet, m_etat->snapshot(), ids, RegistreFenetres::shared());
}

// Return and Enter are consumed here, so the table does not act on them as well. A resize is only
// observed and goes on to the table.
bool ListeOngletView::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_table && event->type() == QEvent::KeyPress) {
        const auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            ouvrir(idsSelectionnes());
            return true;
        }
    }
    if (objet == m_table && event->type() == QEvent::Resize) {
        // The filter is installed before the constructor creates the overlay, so an event can come
        // while there is none.
        if (m_superposition)
            m_superposition->setGeometry(m_table->viewport()->rect());
        mesurerLargeur();
    }
    return QWidget::eventFilter(objet, event);
}

#include "moc_ListeOngletView.cpp"
