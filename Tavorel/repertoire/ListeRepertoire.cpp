/*
 * Shows the directory results of GestionState in a table and turns clicks, keys, menus and
 * notifications into actions on contacts. GestionState holds the results, selection, sort and
 * sub-fields; the table copies them and writes back what the user changes, with m_synchroSelection
 * and m_application stopping the echo of programmatic changes. Column layouts go through
 * ColonnesStore. What surrounds the list comes from the callbacks of Environnement, read in
 * actualiserEtat, which also starts the requests made once per company. Longer actions copy what
 * they need first, as the list may close meanwhile.
 */
#include "repertoire/ListeRepertoire.h"

#include "repertoire/FusionRepertoireView.h"
#include "repertoire/MotDePasseClientView.h"

#include "commun/Alerte.h"
#include "commun/FenetresValeurs.h"
#include "commun/Icones.h"
#include "commun/Notifications.h"
#include "commun/VueIndisponible.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteMenu.h"
#include "gestion/EnregistrementsEnVol.h"
#include "listes/ColonneSpec.h"
#include "listes/ColonnesRepertoire.h"
#include "listes/ColonnesStore.h"
#include "listes/DelegueGrille.h"
#include "listes/GrilleTable.h"
#include "listes/ListeService.h"
#include "listes/Suppression.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"
#include "session/Preferences.h"

#include "APIError.h"
#include "SessionCourante.h"
#include "TacheDetachee.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One key for several uses: the active tab is compared with it, sub-fields and column layouts are
// looked up under it, and deletions are sent with it.
const QString repertoire = u"Répertoire"_s;
const QString ecran = u"Gestion.Répertoire"_s;

// The name cell: indented for a person attached to a company (the selection still fills the
// whole cell).
class DelegueNom : public DelegueGrille
{
public:
    using DelegueGrille::DelegueGrille;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The indent is in pixels; zero or less leaves the cell to the ordinary painting.
        const int retrait = index.data(ModeleRepertoire::roleRetrait).toInt();
        if (retrait <= 0) {
            DelegueGrille::paint(p, option, index);
            return;
        }
        // The base delegate only paints the shifted rectangle, so the strip before it is filled
        // here. For a cell from 0 to 199 with an indent of 16, this covers 0 to 15 and the base
        // covers 16 to 199.
        if (option.state & QStyle::State_Selected)
            p->fillRect(QRect(option.rect.left(), option.rect.top(), retrait, option.rect.height()),
                        couleurSelection());
        QStyleOptionViewItem o = option;
        o.rect.adjust(retrait, 0, 0, 0);
        DelegueGrille::paint(p, o, index);
    }
};

} // namespace

ListeRepertoire::ListeRepertoire(Environnement environnement, QWidget *parent)
    : QWidget(parent), m_env(std::move(environnement))
{
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(this);
    QFont f = m_table->font();
    // Works out at 11.25: 15 × 0.75 is 11.25, × 4/3 is 15, × 0.75 is 11.25 again. At 96 dpi that
    // is 15 pixels.
    f.setPointSizeF(15 * 0.75 * 4 / 3 * 0.75); // 15 pt of the design at this platform's 96 dpi
    m_table->setFont(f);
    m_table->setAlternatingRowColors(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the table's Return key and resizes without a subclass of QTableView.
    m_table->installEventFilter(this);
    m_modele = new ModeleRepertoire(m_env.gestion, m_env.statut, this);
    m_modele->setCouleurs(Preferences::shared().couleurs());
    m_table->setModel(m_modele);
    // The grid puts its own header in place: the header is set up after it.
    m_grille = new GrilleTable(m_table, ColonneSpec::couleur(repertoire, Preferences::shared().couleurs()));
    m_grille->setDisposition(ecran);
    QHeaderView *entete = m_table->horizontalHeader();
    entete->setSectionsMovable(true);
    entete->setSectionsClickable(true);
    entete->setSortIndicatorShown(true);
    entete->setHighlightSections(false);
    auto *nom = new DelegueNom(m_table);
    // This delegate takes the place of the grid's own in the first column, so it needs the same
    // tint to match the others.
    nom->setTeinte(m_grille->delegue()->teinte());
    m_table->setItemDelegateForColumn(0, nom);
    pile->addWidget(m_table);

    // The overlay: a loading text, the unavailable directory, or no result.
    m_superposition = new VueIndisponible(m_table->viewport());
    // The overlay lies over the viewport; clicks must pass through it to reach the table.
    m_superposition->setAttribute(Qt::WA_TransparentForMouseEvents);

    GestionState *g = m_env.gestion;
    // New results put the same ids on other rows, so the selection is mapped again before the
    // overlay is worked out.
    connect(g, &GestionState::resultatsChange, this, [this] {
        selectionVersTable();
        actualiserEtat();
    });
    connect(g, &GestionState::selectionsChange, this, &ListeRepertoire::selectionVersTable);
    connect(g, &GestionState::triChange, this, &ListeRepertoire::triVersEntete);
    connect(g, &GestionState::sousChampsChange, this, [this](const QString &table) {
        if (table == repertoire)
            colonnesChange();
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListeRepertoire::selectionDepuisTable);
    // The table does not sort by itself: a click only changes the sort held by GestionState.
    connect(entete, &QHeaderView::sectionClicked, this, &ListeRepertoire::enteteClique);
    connect(entete, &QHeaderView::sectionResized, this, &ListeRepertoire::enregistrerPersonnalisation);
    connect(entete, &QHeaderView::sectionMoved, this, &ListeRepertoire::enregistrerPersonnalisation);
    // Opens from the shared selection, which selectionDepuisTable has already updated from the
    // first click.
    connect(m_table, &QTableView::doubleClicked, this, [this] {
        ouvrir(m_env.gestion->selections().repertoire);
    });
    connect(m_table, &QTableView::customContextMenuRequested, this, &ListeRepertoire::menuContextuel);
    if (auto *menuEntete = m_table->findChild<MenuEntete *>()) {
        // After the layout entry: one check box per column, the optional ones hidden at first.
        connect(menuEntete->menu(), &QMenu::aboutToShow, this, [this, menuEntete] {
            QMenu *m = menuEntete->menu();
            m->addSeparator();
            // Built when the menu opens, so the boxes show which columns are hidden at that
            // moment.
            for (int i = 0; i < m_modele->columnCount(); ++i) {
                QAction *a = m->addAction(texteMenu(m_modele->colonnes().at(i).titre));
                a->setCheckable(true);
                a->setChecked(!m_table->isColumnHidden(i));
                // The first column is listed but cannot be unticked.
                a->setEnabled(i != 0);
                // Connected after setChecked, otherwise ticking the box at its initial state would
                // already save a layout.
                connect(a, &QAction::toggled, this, [this, i](bool visible) {
                    m_table->setColumnHidden(i, !visible);
                    enregistrerPersonnalisation();
                });
            }
        });
    }

    Notifications &n = Notifications::shared();
    connect(&n, &Notifications::toutSelectionnerRecue, this, &ListeRepertoire::toutSelectionner);
    // The notification is shared by the whole application, so a list whose tab is not in front
    // must ignore it.
    connect(&n, &Notifications::supprimerSelectionRecue, this, [this] {
        if (actif())
            EnregistrementsEnVol::shared().lancer(
                this, supprimer(m_env.gestion->selections().repertoire));
    });
    connect(&n, &Notifications::imprimerSelectionRecue, this,
            [this](const QString &genre, const QString &modele) { imprimerSelection(genre, modele); });
    // The password sheet was opened with the id of the former company, so it does not stay open
    // across a change.
    if (m_env.auth)
        connect(m_env.auth, &AuthViewModel::societeChange, this, [this] {
            if (m_feuilleMotDePasse)
                m_feuilleMotDePasse->close();
        });

    // The signals only tell of later changes, so these calls bring the table to the state
    // GestionState already has.
    colonnesChange();
    triVersEntete();
    selectionVersTable();
    actualiserEtat();
}

ListeRepertoire::~ListeRepertoire() = default;

void ListeRepertoire::imprimerSelection(const QString &genre, const QString &modele)
{
    const std::optional<qint64> societe = m_env.societe ? m_env.societe() : std::nullopt;
    if (!actif() || !societe || !m_env.imprimer)
        return;
    const QSet<qint64> &choisis = m_env.gestion->selections().repertoire;
    // Gathered by walking the results, so the contacts come in displayed order, which a QSet would
    // not give. Selected ids that are not among the results are left out.
    QList<Contact> contacts;
    for (const Contact &c : m_env.gestion->resultats())
        if (choisis.contains(c.id))
            contacts.append(c);
    m_env.imprimer(genre, modele, *societe, contacts, this);
}

bool ListeRepertoire::actif() const
{
    return m_env.gestion->ongletActif() == repertoire;
}

void ListeRepertoire::colonnesChange()
{
    // Adding or removing columns makes the header emit resize signals; without the flag,
    // enregistrerPersonnalisation would save those temporary widths over the user's layout.
    m_application = true;
    m_modele->setColonnesSupplementaires(
        ColonnesRepertoire::colonnes(m_env.gestion->sousChamps().value(repertoire)));
    m_application = false;
    // The new columns have default widths and places, so the saved layout, the sort arrow and the
    // selected rows are all put back, in that order.
    appliquerPersonnalisation();
    triVersEntete();
    selectionVersTable();
}

void ListeRepertoire::appliquerPersonnalisation()
{
    m_application = true;
    const PersonnalisationColonnes p =
        PersonnalisationColonnes::pourContacts(repertoire, ColonnesStore::shared());
    QHeaderView *entete = m_table->horizontalHeader();
    const QList<ModeleRepertoire::Colonne> &colonnes = m_modele->colonnes();
    for (int i = 0; i < colonnes.size(); ++i) {
        const ModeleRepertoire::Colonne &c = colonnes.at(i);
        const auto perso = p.colonne(c.id);
        // A saved width of 0 counts as none: Qt reports 0 for a hidden column, so one saved while
        // hidden returns at its ideal width.
        double largeur = perso && perso->largeur > 0 ? perso->largeur : c.ideal;
        // The minimum is applied before the maximum, which therefore wins if they conflict. With
        // limits 60 and 300, a saved 20 becomes 60 and 500 becomes 300.
        largeur = std::max(largeur, c.minimum);
        if (c.maximum)
            largeur = std::min(largeur, *c.maximum);
        m_table->setColumnWidth(i, int(std::lround(largeur)));
        // The optional columns start hidden; the name column never hides.
        m_table->setColumnHidden(i, i > 0 && (perso ? !perso->visible : c.spec.has_value()));
    }
    // Saved columns are moved one after the other to the front. With A, B, C in the model and C, A
    // saved, C goes to 0, A to 1, and B ends at 2. A saved key without a column is skipped and
    // uses up no position.
    int position = 0;
    for (const PersonnalisationColonnes::Colonne &pc : p.colonnes) {
        for (int i = 0; i < colonnes.size(); ++i) {
            if (colonnes.at(i).id != pc.cle)
                continue;
            // The visual index is read at each step because the earlier moves have shifted it.
            entete->moveSection(entete->visualIndex(i), position++);
            break;
        }
    }
    entete->setMinimumSectionSize(34);
    m_application = false;
}

PersonnalisationColonnes ListeRepertoire::personnalisation() const
{
    PersonnalisationColonnes p;
    const QHeaderView *entete = m_table->horizontalHeader();
    // Walked by visual position: the order of the list is itself the record of the column order,
    // which appliquerPersonnalisation replays.
    for (int v = 0; v < entete->count(); ++v) {
        const int i = entete->logicalIndex(v);
        p.colonnes.append({m_modele->colonnes().at(i).id, double(m_table->columnWidth(i)),
                           !m_table->isColumnHidden(i)});
    }
    return p;
}

void ListeRepertoire::enregistrerPersonnalisation()
{
    // Resizes and moves made while a layout is being applied are not the user's, and saving them
    // would store a half-applied layout.
    if (m_application)
        return;
    PersonnalisationColonnes::enregistrerPourContacts(personnalisation(), repertoire,
                                                      ColonnesStore::shared());
}

void ListeRepertoire::triVersEntete()
{
    const QList<TriContact> &tri = m_env.gestion->tri();
    QHeaderView *entete = m_table->horizontalHeader();
    // Only the arrow is to change here; the header's signals are held back so that no listener
    // takes it for a user's action.
    const QSignalBlocker bloque(entete);
    if (tri.isEmpty()) {
        entete->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    // The arrow shows the first sort key alone; the following keys only separate equal rows and
    // have no mark.
    for (int i = 0; i < m_modele->columnCount(); ++i) {
        if (m_modele->colonnes().at(i).cleTri == tri.first().cle) {
            entete->setSortIndicator(i, tri.first().order == TriContact::Ordre::croissant
                                            ? Qt::AscendingOrder
                                            : Qt::DescendingOrder);
            return;
        }
    }
    // The first key belongs to no present column, for instance after its sub-field has gone: no
    // arrow rather than a stale one.
    entete->setSortIndicator(-1, Qt::AscendingOrder);
}

void ListeRepertoire::enteteClique(int section)
{
    if (section < 0 || section >= m_modele->columnCount())
        return;
    const QString cle = m_modele->colonnes().at(section).cleTri;
    QList<TriContact> tri = m_env.gestion->tri();
    // Clicking the leading column reverses it; another column becomes the leading key and the
    // former ones stay behind it. From A ascending, a click on B gives B ascending then A
    // ascending, and a second click on B gives B descending then A ascending.
    if (!tri.isEmpty() && tri.first().cle == cle) {
        tri.first().order = tri.first().order == TriContact::Ordre::croissant
                                ? TriContact::Ordre::decroissant
                                : TriContact::Ordre::croissant;
    } else {
        // Drops the key from its former place, so that it stands only once in the list.
        tri.removeIf([&](const TriContact &t) { return t.cle == cle; });
        tri.prepend(TriContact{cle, TriContact::Ordre::croissant});
    }
    m_env.gestion->setTri(tri);
    // Called directly so that the arrow follows the stored sort, whatever the header did with its
    // own indicator on the click.
    triVersEntete();
}

QList<int> ListeRepertoire::lignesSelectionnees() const
{
    const QSet<qint64> &ids = m_env.gestion->selections().repertoire;
    // The row numbers come out in ascending order, which selectionLignes relies on to find its
    // runs.
    QList<int> lignes;
    const QList<Contact> &r = m_env.gestion->resultats();
    for (int i = 0; i < r.size(); ++i)
        if (ids.contains(r.at(i).id))
            lignes.append(i);
    return lignes;
}

QItemSelection ListeRepertoire::selectionLignes(const QAbstractItemModel &modele, const QList<int> &lignes)
{
    // One range per run of consecutive rows: a range per row makes every later click on the
    // selection model walk them all.
    QItemSelection selection;
    // Rows 2, 3, 4, 7 give two ranges, 2 to 4 and 7 to 7, each from the first to the last column.
    // The rows must be ascending and exist in the model.
    const int derniere = modele.columnCount() - 1;
    for (qsizetype i = 0; i < lignes.size();) {
        qsizetype j = i;
        while (j + 1 < lignes.size() && lignes.at(j + 1) == lignes.at(j) + 1)
            ++j;
        selection.append(QItemSelectionRange(modele.index(lignes.at(i), 0),
                                             modele.index(lignes.at(j), derniere)));
        i = j + 1;
    }
    return selection;
}

void ListeRepertoire::selectionVersTable()
{
    if (m_synchroSelection)
        return;
    // Selected ids without a row here cannot be shown. Without the flag, selectionDepuisTable
    // would send the shorter set back and drop them from GestionState.
    m_synchroSelection = true;
    m_table->selectionModel()->select(selectionLignes(*m_modele, lignesSelectionnees()),
                                      QItemSelectionModel::ClearAndSelect);
    m_synchroSelection = false;
}

void ListeRepertoire::selectionDepuisTable()
{
    if (m_synchroSelection)
        return;
    // The flag works in the other direction here: the selectionsChange signal must not make
    // selectionVersTable rebuild the selection during the user's own gesture.
    m_synchroSelection = true;
    QSet<qint64> ids;
    const QList<Contact> &r = m_env.gestion->resultats();
    // Read by range: selectedRows() tests every row against every range.
    const int colonnes = m_modele->columnCount();
    for (const QItemSelectionRange &plage : m_table->selectionModel()->selection()) {
        // Skips a range that does not span every column, as it is not a selection of whole rows.
        if (plage.left() > 0 || plage.right() < colonnes - 1)
            continue;
        // Bounded by the results as well as by the range: with 8 results, a range of rows 5 to 9
        // yields rows 5, 6 and 7.
        for (int ligne = plage.top(); ligne <= std::min(plage.bottom(), int(r.size()) - 1); ++ligne)
            ids.insert(r.at(ligne).id);
    }
    m_env.gestion->selectionnerRepertoire(ids);
    m_synchroSelection = false;
}

std::optional<Contact> ListeRepertoire::contact(qint64 id) const
{
    // Looks only among the displayed results and returns a copy, which the menu actions can keep
    // after the results change.
    for (const Contact &c : m_env.gestion->resultats())
        if (c.id == id)
            return c;
    return std::nullopt;
}

void ListeRepertoire::toutSelectionner()
{
    if (!actif())
        return;
    // Takes the displayed results, not the whole directory behind them, so a filter limits what
    // gets selected.
    QSet<qint64> ids;
    for (const Contact &c : m_env.gestion->resultats())
        ids.insert(c.id);
    m_env.gestion->selectionnerRepertoire(ids);
}

QCoro::Task<> ListeRepertoire::supprimer(QSet<qint64> ids)
{
    // The ids come by value because the coroutine outlives the caller's set. It runs in three
    // stages, question, deletion and refresh, and the list may close in any of them.
    QPointer<ListeRepertoire> moi(this);
    // Only the records shown have a code to send: those are the ones counted and deleted.
    QSet<qint64> envoyes;
    QStringList codes;
    for (const Contact &c : m_env.gestion->resultats()) {
        if (ids.contains(c.id) && !envoyes.contains(c.id)) {
            envoyes.insert(c.id);
            codes.append(c.code);
        }
    }
    if (codes.isEmpty())
        co_return;
    // The codes are those of the company the list shows: they go under it or not at all,
    // whatever company the session holds when the answer comes.
    const std::optional<qint64> societe = m_env.societe ? m_env.societe() : std::nullopt;
    const std::optional<Origine> origine =
        SessionCourante::shared().origineDe(societe.value_or(0));
    if (!origine)
        co_return;
    // Copied before the first wait: the refresh after the deletion must not read m_env from a list
    // that may be gone.
    const Environnement env = m_env;
    QCoro::Task<bool> question = Suppression::confirmer(int(codes.size()), u"fiche"_s, window());
    const bool confirme = co_await std::move(question);
    // A list closed during the question cancels the deletion. Once the request has left, closing
    // the list no longer stops what follows.
    if (!confirme || !moi)
        co_return;
    QCoro::Task<Suppression::Bilan> corbeille =
        Suppression::mettreALaCorbeille(*origine, repertoire, codes);
    const Suppression::Bilan bilan = co_await std::move(corbeille);
    // The selection is emptied whatever the outcome, before any row is removed or reloaded.
    env.gestion->selectionnerRepertoire({});
    // With no failure, the rows are taken off at once and the reload follows. With one or more,
    // nothing is taken off locally and the reload shows which records remain.
    if (bilan.echecs == 0) {
        if (env.retirer) {
            QCoro::Task<> retrait = env.retirer(envoyes);
            co_await std::move(retrait);
        }
        if (env.synchroniser) {
            QCoro::Task<> synchro = env.synchroniser();
            co_await std::move(synchro);
        }
        co_return;
    }
    if (env.synchroniser) {
        QCoro::Task<> synchro = env.synchroniser();
        co_await std::move(synchro);
    }
    // Reported after the reload, on the list's window, or without a parent if the list has closed.
    QCoro::Task<> rapport = Suppression::signalerEchecs(bilan, moi ? moi->window() : nullptr);
    co_await std::move(rapport);
}

void ListeRepertoire::ouvrir(const QSet<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    // Opens a single window even for a larger selection; a QSet has no order, so which of the ids
    // comes first is not defined.
    RegistreFenetres::shared().ouvrir(FenetreFicheContact{*ids.cbegin()});
}

void ListeRepertoire::ouvrirParc(const Contact &contact)
{
    RegistreFenetres::shared().ouvrir(FenetreParc{contact.id, contact.nom});
}

void ListeRepertoire::copierAdresse(const Contact &contact)
{
    QApplication::clipboard()->setText(contact.adresseComplete());
}

void ListeRepertoire::fusionner(const QSet<qint64> &ids)
{
    QDialog *feuille = feuilleFusion(m_env, ids, window());
    // open() returns at once and no pointer is kept, so the sheet has to delete itself when
    // closed.
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    feuille->open();
}

QDialog *ListeRepertoire::feuilleFusion(const Environnement &env, const QSet<qint64> &ids,
                                        QWidget *parent)
{
    FusionRepertoire::Environnement e;
    // The callbacks capture copies and not the list, as a merge can end after the list has closed.
    // Displayed results come first and the whole directory after; the repeated ids this gives are
    // reduced to their first copy by FusionRepertoire::candidats.
    e.contacts = [env] {
        QList<Contact> l = env.gestion->resultats();
        if (env.contactsRepertoire)
            l.append(env.contactsRepertoire());
        return l;
    };
    // Without a session or a company the id is 0.
    e.societe = env.auth && env.auth->societe() ? env.auth->societe()->id : 0;
    e.synchroniser = env.synchroniser;
    // Held by QPointer because the merge may finish after the state object is destroyed; the
    // selection is then skipped.
    e.selectionner = [g = QPointer<GestionState>(env.gestion)](const QSet<qint64> &ids) {
        if (g)
            g->selectionnerRepertoire(ids);
    };
    // Keeps the window under the sheet and not the sheet itself, which is closed by the time the
    // result is shown. If that window has gone too, the box opens without a parent.
    e.signaler = [fenetre = QPointer<QWidget>(parent ? parent->window() : nullptr)](
                     const QString &titre, const QString &message) {
        auto *boite = new QMessageBox(fenetre);
        boite->setAttribute(Qt::WA_DeleteOnClose);
        Alerte::remplir(*boite, titre, message);
        boite->setStandardButtons(QMessageBox::Ok);
        boite->open();
    };
    return new FusionRepertoireView(ids, std::move(e), parent);
}

void ListeRepertoire::modifierMotDePasse(const Contact &contact)
{
    const qint64 societe = m_env.auth && m_env.auth->societe() ? m_env.auth->societe()->id : 0;
    auto *feuille = new MotDePasseClientView(contact, societe, window());
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    // Remembered so that a change of company can close the sheet.
    m_feuilleMotDePasse = feuille;
    feuille->open();
}

QMenu *ListeRepertoire::menu(const QSet<qint64> &ids, QWidget *parent)
{
    // The entries depend on the number of ids: none gives an empty menu, one gives deletion and
    // the entries for a single record, two or more give merge and deletion.
    auto *m = new QMenu(parent);
    const int n = int(ids.size());
    if (n >= 2) {
        QAction *a = m->addAction(u"Fusionner les "_s % QString::number(n) % u" fiches…"_s);
        // The actions capture the ids by value, so they apply to what the menu was opened on even
        // if the selection changes before the click.
        connect(a, &QAction::triggered, this, [this, ids] { fusionner(ids); });
    }
    if (n >= 1) {
        QAction *a = m->addAction(n == 1 ? u"Supprimer cette fiche"_s
                                         : u"Supprimer les "_s % QString::number(n) %
                                               u" fiches sélectionnées"_s);
        a->setIcon(Icones::icone(u"trash"_s));
        connect(a, &QAction::triggered, this,
                [this, ids] { EnregistrementsEnVol::shared().lancer(this, supprimer(ids)); });
        m->addSeparator();
    }
    if (n != 1)
        return m;
    const qint64 id = *ids.cbegin();
    QAction *ouvrirFiche = m->addAction(u"Ouvrir la fiche"_s);
    connect(ouvrirFiche, &QAction::triggered, this, [this, ids] { ouvrir(ids); });
    // A record that is no longer among the results keeps the entries above, which need only its
    // id; those below need its name, address or email.
    const std::optional<Contact> c = contact(id);
    if (!c)
        return m;
    connect(m->addAction(u"Modifier le mot de passe…"_s), &QAction::triggered, this,
            [this, c] { modifierMotDePasse(*c); });
    connect(m->addAction(u"Parc acheté…"_s), &QAction::triggered, this, [this, c] { ouvrirParc(*c); });
    const auto email = c->coordonnees().premierEmail();
    if (email) {
        // The entry appears only when the value yields a mailto link, so nothing else is handed to
        // the system to open.
        if (const auto url = email->url(); url && url->scheme() == u"mailto"_s) {
            QAction *a = m->addAction(texteMenu(u"Écrire à "_s % email->valeur));
            connect(a, &QAction::triggered, this, [u = *url] { QDesktopServices::openUrl(u); });
        }
    }
    connect(m->addAction(u"Copier l'adresse"_s), &QAction::triggered, this,
            [c] { copierAdresse(*c); });
    return m;
}

void ListeRepertoire::menuContextuel(const QPoint &position)
{
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid())
        return;
    const qint64 id = index.data(ModeleRepertoire::roleId).toLongLong();
    const QSet<qint64> &selection = m_env.gestion->selections().repertoire;
    // A click inside the selection acts on all of it, a click outside on that row alone: with 1
    // and 2 selected, clicking 2 gives both and clicking 5 gives only 5.
    const QSet<qint64> ids = selection.contains(id) ? selection : QSet<qint64>{id};
    QMenu *m = menu(ids, this);
    // popup() returns while the menu is still open, so the menu must free itself once closed.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(m_table->viewport()->mapToGlobal(position));
}

bool ListeRepertoire::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_table && event->type() == QEvent::KeyPress) {
        const auto *e = static_cast<QKeyEvent *>(event);
        // Covers both the main key and the one on the keypad; returning true keeps the table from
        // handling the key as well.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            ouvrir(m_env.gestion->selections().repertoire);
            return true;
        }
    }
    // The overlay is in no layout and must be resized by hand. The filter is installed before the
    // overlay is created, hence the test.
    if (objet == m_table && event->type() == QEvent::Resize && m_superposition)
        m_superposition->setGeometry(m_table->viewport()->rect());
    return QWidget::eventFilter(objet, event);
}

QString ListeRepertoire::superposition() const
{
    if (m_superposition->isHidden())
        return {};
    // Without a description the join leaves a trailing line break, which trimmed() takes off: the
    // result is just "Aucun résultat".
    return QStringList{m_superposition->titre(), m_superposition->description()}
        .join(u'\n')
        .trimmed();
}

void ListeRepertoire::actualiserEtat()
{
    // While the directory still holds the former company after a switch, nothing is counted.
    const std::optional<qint64> societe = m_env.societe ? m_env.societe() : std::nullopt;
    // True when there is no session to compare with, or when its company is the one the directory
    // holds. With the session on 7 and the list still on 5, it is false and the status request
    // waits.
    const bool enCours =
        !m_env.auth || (m_env.auth->societe() && m_env.auth->societe()->id == societe);
    if (societe && enCours && societe != m_societeStatuts && m_env.chargerStatuts) {
        // Recorded before the call, so another pass through here does not ask again for the same
        // company.
        m_societeStatuts = societe;
        m_env.chargerStatuts(*societe);
    }
    // A missing callback counts as a directory present, which leaves "Aucun résultat" as the only
    // possible overlay.
    const bool snapshot = m_env.snapshotPresent ? m_env.snapshotPresent() : true;
    const bool charge = m_env.synchronisationEnCours && m_env.synchronisationEnCours();
    const std::optional<QString> erreur =
        m_env.erreurSynchronisation ? m_env.erreurSynchronisation() : std::nullopt;
    QString symbole;
    QString titre;
    QString description;
    // Loading comes before an error, so a retry hides the former failure. Without a directory, and
    // with neither loading nor error, no overlay is shown. Once a directory is there, a failed
    // reload does not cover it.
    if (!snapshot && charge) {
        titre = u"Chargement du répertoire…"_s;
    } else if (!snapshot && erreur) {
        symbole = u"wifi.slash"_s;
        titre = u"Répertoire indisponible"_s;
        description = *erreur;
    } else if (snapshot && m_env.gestion->resultats().isEmpty()) {
        symbole = u"magnifyingglass"_s;
        titre = u"Aucun résultat"_s;
    }
    m_superposition->definir(symbole, titre, description);
    // The title decides: empty, the overlay is hidden and the table shows through.
    m_superposition->setVisible(!titre.isEmpty());
    m_superposition->setGeometry(m_table->viewport()->rect());

    // The free fields of the table, once per company.
    if (societe && societe != m_societeChargee && !m_env.gestion->sousChamps().contains(repertoire)) {
        // Set before the request starts, so the passes made while it is under way do not send a
        // second one.
        m_societeChargee = societe;
        lancerDetache(chargerSousChamps(*societe));
    }
}

QCoro::Task<> ListeRepertoire::chargerSousChamps(qint64 societe)
{
    QPointer<ListeRepertoire> moi(this);
    // A service given in the environment takes precedence over the shared one.
    ListeService &service = m_env.service ? *m_env.service : ListeService::shared();
    QList<SousChamp> champs;
    try {
        QCoro::Task<QList<SousChamp>> tache = service.champs(societe, repertoire);
        champs = co_await std::move(tache);
    } catch (const APIError &) {
        // Asked once per company: a failure leaves the directory without sub-columns.
        champs.clear();
    }
    if (!moi)
        co_return;
    // The company is read again because it may have changed during the wait. If 5 was asked and 7
    // is shown, the answer is dropped; the marker is reset only if it still says 5, so that a
    // request noted for 7 is not forgotten.
    const std::optional<qint64> courante = moi->m_env.societe ? moi->m_env.societe() : std::nullopt;
    if (courante != societe) {
        // Another company is shown now: its own fields are asked when the list next settles.
        if (moi->m_societeChargee == societe)
            moi->m_societeChargee.reset();
        co_return;
    }
    // Fields defined during the wait are kept, and this answer does not overwrite them.
    if (!moi->m_env.gestion->sousChamps().contains(repertoire))
        moi->m_env.gestion->definirSousChamps(repertoire, champs);
}

void ListeRepertoire::statutsChange()
{
    // Only the model is told; the results, selection and columns stay as they are.
    m_modele->statutsChange();
}

#include "moc_ListeRepertoire.cpp"
