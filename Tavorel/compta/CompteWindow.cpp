/*
 * Builds the two-page form of one account and ties it to the EtatCompte it creates, which holds
 * the values. An edit goes from a widget's signal through modifier, which hands the state a whole
 * changed CompteSaisie; whenever the state signals a change, actualiser writes its values back
 * into the widgets. actualiserEcritures redraws the movements page, and only when the movements'
 * version or the money format differs from the last drawing. The constructor builds both pages
 * before its first actualiser, which reads their widgets, while loading waits for the first show.
 */
#include "compta/CompteWindow.h"

#include "commun/TexteChamp.h"

#include "commun/CadreArrondi.h"
#include "commun/Icones.h"
#include "compta/ChampDateCompta.h"
#include "compta/FondOnglet.h"
#include "compta/ModeleEcritures.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ZoneTexte.h"
#include "infos/DonneesFicheView.h"
#include "listes/DelegueTextes.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/GestionState.h"

#include "TacheDetachee.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The layout comes back without a parent, and rows may be added to it in that condition: Qt gives
// their widgets a parent once the layout joins the page's own, at the end of construirePageCompte.
QFormLayout *grille()
{
    auto *g = new QFormLayout;
    g->setLabelAlignment(Qt::AlignRight);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(9);
    return g;
}

// A chooser of texts: "—" for none, the current value when the list lacks it, then the list.
void remplirChoix(QComboBox *choix, const QString &courant,
                  const QList<std::pair<QString, QString>> &elements)
{
    // Clearing and refilling moves the current index several times; with the signals blocked,
    // nobody hears of these passing values.
    const QSignalBlocker b(choix);
    choix->clear();
    choix->addItem(u"—"_s, QString());
    // The comparison is on the code, not the label. With a list holding only A and B, a current
    // value C is added just after the dash, so the account's value stays visible and selected
    // instead of silently turning into another one.
    const bool connu = std::any_of(elements.cbegin(), elements.cend(),
                                   [&](const auto &e) { return e.second == courant; });
    if (!courant.isEmpty() && !connu)
        choix->addItem(courant, courant);
    for (const auto &[libelle, code] : elements)
        choix->addItem(libelle, code);
    // An empty current value finds the dash, whose data is an empty text. Any other value is found
    // by now, either from the list or from the item added for it above.
    choix->setCurrentIndex(choix->findData(courant));
}

// For the lists that have no separate code: each text serves both as label and as stored value.
QList<std::pair<QString, QString>> memes(const QStringList &liste)
{
    QList<std::pair<QString, QString>> r;
    for (const QString &t : liste)
        r.append({t, t});
    return r;
}

// The page's tables: no row header, no grid, nothing edited in place.
void presenter(QTableView *t)
{
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFrameShape(QFrame::NoFrame);
    t->setShowGrid(false);
}

// Each pair is a column's title and width in pixels; a width of 0 or less leaves the header's
// default size. The table starts without rows, and actualiserEcritures sets their number.
QTableWidget *table(const QList<std::pair<QString, int>> &colonnes, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(colonnes.size()), parent);
    QStringList titres;
    for (int i = 0; i < colonnes.size(); ++i) {
        titres.append(colonnes.at(i).first);
        if (colonnes.at(i).second > 0)
            t->setColumnWidth(i, colonnes.at(i).second);
    }
    t->setHorizontalHeaderLabels(titres);
    presenter(t);
    return t;
}

// The item has no owner until setItem gives it to a table, which then deletes it.
QTableWidgetItem *cellule(const QString &t, Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *c = new QTableWidgetItem(t);
    c->setTextAlignment(alignement);
    return c;
}

// The pointer is taken by value so that it lives in the coroutine's own frame, since a reference
// could outlast the lambda that started the save. It is null if the state has already gone, and
// then nothing is saved.
QCoro::Task<> enregistrerEtFermer(QPointer<EtatCompte> etat)
{
    if (!etat)
        co_return;
    QCoro::Task<bool> tache = etat->enregistrer(true);
    co_await std::move(tache);
}

} // namespace

CompteWindow::CompteWindow(const FenetreCompte &fenetre, EtatCompte::Environnement env,
                           RepertoireViewModel *repertoire, QWidget *parent)
    : FenetreFiche({u"Compte"_s, u"Compte indisponible"_s,
                    u"Enregistrer les modifications du compte ?"_s, true, false},
                   parent),
      m_repertoire(repertoire)
{
    // A close function given by the caller is kept, and the frame's own is used otherwise. This
    // has to be settled here, because env is moved into the state just below.
    if (!env.fermer)
        env.fermer = fermeture();
    m_etat = new EtatCompte(fenetre, std::move(env), this);
    setMinimumHeight(560);
    new FondOnglet(this, u"Plan comptable"_s);
    QFont police = font();
    // The ratio enlarges the inherited font in proportion instead of fixing a size: 13 points
    // become 14, and 26 become 28.
    police.setPointSizeF(police.pointSizeF() * 14.0 / 13.0);
    setFont(police);

    Operations operations;
    operations.enregistrer = [this](bool fermer) { return m_etat->enregistrer(fermer); };
    // The id passed in goes unused: the state's charger takes none and works from the account the
    // state itself holds.
    operations.charger = [this](qint64) { lancerDetache(m_etat->charger()); };
    operations.voisins = [this] { return m_etat->voisins(); };
    operations.erreur = [this] { return m_etat->erreur(); };
    operations.visible = [this] { return m_etat->affiche(); };
    lier(*m_etat, std::move(operations));
    // The sheet follows the account installed: none before it is, nor for a new account.
    const QPointer<EtatCompte> etat(m_etat);
    m_infos = DonneesFicheView::bouton(
        u"Plan Comptable"_s, [etat] { return etat && etat->pret() ? etat->idCourant() : 0; },
        [etat] { return etat ? etat->origine().societe() : 0; }, this);
    barre()->definirActions(m_infos);
    // After a failed load the save stays within reach, to say why nothing can be saved.
    barre()->definirEnregistrer([etat] {
        if (etat && (etat->disponible() || etat->chargementEchoue()))
            etat->lancer(enregistrerEtFermer(etat));
    });

    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 10, 0, 0);
    colonne->setSpacing(0);
    m_choixPage = new QWidget;
    auto *rangPages = new QHBoxLayout(m_choixPage);
    rangPages->setContentsMargins(0, 0, 0, 0);
    rangPages->setSpacing(0);
    rangPages->addStretch();
    // The group makes the two checkable buttons exclusive, so that checking one in actualiser
    // releases the other.
    m_pagesBoutons = new QButtonGroup(this);
    // The button ids are also the indexes in m_pages, which follow the order of the addWidget
    // calls below, and the page numbers kept by the state. A page added or moved must keep all
    // three in step.
    for (const auto &[titre, n] : {std::pair{u"Compte"_s, 0}, std::pair{u"Écritures"_s, 1}}) {
        auto *b = new QPushButton(titre);
        b->setCheckable(true);
        b->setObjectName(n == 0 ? u"pageCompte"_s : u"pageEcritures"_s);
        m_pagesBoutons->addButton(b, n);
        rangPages->addWidget(b);
    }
    rangPages->addStretch();
    // A click only tells the state; the page itself is turned in actualiser. idClicked answers to
    // clicks and not to setChecked, so checking the button there does not come back here.
    connect(m_pagesBoutons, &QButtonGroup::idClicked, this, [this](int n) { m_etat->setPage(n); });
    colonne->addWidget(m_choixPage);
    m_pages = new QStackedWidget;
    m_pages->addWidget(construirePageCompte());
    m_pages->addWidget(construirePageEcritures());
    auto *defilement = new DefilementHorizontal(m_pages, 820, contenu);
    FondOnglet::transparent(defilement);
    colonne->addWidget(defilement, 1);
    disposer(contenu);

    // This searches the window's child tree, so it comes after the pages are built and placed. The
    // lists are refilled at each refresh, whereas Qt's default policy would size a chooser only
    // when first shown.
    for (QComboBox *choix : findChildren<QComboBox *>())
        choix->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // After the frame's own reading of the record (lier), so that the save button's state
    // below is the last word.
    connect(m_etat, &FicheEnCours::change, this, &CompteWindow::actualiser);
    // The journal chooser takes its list from comptaInit, which may arrive after the window opens;
    // without this connection it would offer no journals until some other change. The state may
    // have no gestion at all, hence the test.
    if (m_etat->gestion())
        connect(m_etat->gestion(), &GestionState::comptaInitChange, this, &CompteWindow::actualiser);
    // The chooser of third parties got the contacts known when it was built; this passes on later
    // snapshots, or an empty list when there is none.
    if (m_repertoire)
        connect(m_repertoire, &RepertoireViewModel::snapshotChange, this, [this] {
            m_tiers->setContacts(m_repertoire->snapshot() ? m_repertoire->snapshot()->contacts
                                                          : QList<Contact>{});
        });
    // The first fill, from the state as created, so that the widgets agree with it before any
    // change is signalled.
    actualiser();
}

CompteWindow::~CompteWindow()
{
    // A save on its way ends on the state, which goes once it has.
    EnregistrementsEnVol::shared().liberer(m_etat);
}

// Creates the form's widgets without values, then binds each editable one to its member of
// CompteSaisie. Values come later, from actualiser.
QWidget *CompteWindow::construirePageCompte()
{
    auto *page = new QWidget;
    auto *rangee = new QHBoxLayout(page);
    rangee->setContentsMargins(16, 16, 16, 16);
    rangee->setSpacing(28);
    auto *gauche = grille();
    m_numero = new QLineEdit;
    m_numero->setObjectName(u"compte"_s);
    m_numero->setFixedWidth(130);
    m_numero->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_numero->setToolTip(u"Un début de numéro (ex. 411) prend le numéro suivant de ce préfixe à "
                         u"l'enregistrement"_s);
    m_libelle = new QLineEdit;
    m_libelle->setObjectName(u"libelle"_s);
    m_libelle->setMinimumWidth(280);
    m_type = new QComboBox;
    m_type->setObjectName(u"type"_s);
    m_geographie = new QComboBox;
    m_geographie->setObjectName(u"geographie"_s);
    m_journal = new QComboBox;
    m_journal->setObjectName(u"journal"_s);
    // The rate stays a text while it is edited, so that half-typed input is kept as it stands; it
    // is read as a number only when CompteSaisie::champs prepares the save.
    m_taux = new QLineEdit;
    m_taux->setObjectName(u"taux"_s);
    m_taux->setFixedWidth(70);
    m_taux->setAlignment(Qt::AlignRight);
    auto *taux = new QHBoxLayout;
    taux->addWidget(m_taux);
    auto *tvaTexte = new QLabel(u"% (comptes de TVA)"_s);
    tvaTexte->setForegroundRole(QPalette::PlaceholderText);
    taux->addWidget(tvaTexte);
    taux->addStretch();
    m_devise = new QLineEdit;
    m_devise->setFixedWidth(90);
    // The third party is not bound through modifier like the other fields: choosing a contact or
    // removing it goes to the state's own methods.
    m_tiers = new ChoixClient(
        QString(), m_repertoire && m_repertoire->snapshot() ? m_repertoire->snapshot()->contacts : QList<Contact>{},
        [this](const Contact &c) { m_etat->choisirTiers(c); }, false, u"Nom du client"_s);
    m_tiers->setObjectName(u"tiers"_s);
    m_retirerTiers = new QToolButton;
    m_retirerTiers->setIcon(Icones::icone(u"xmark.circle"_s));
    m_retirerTiers->setAutoRaise(true);
    m_retirerTiers->setToolTip(u"Retirer le tiers"_s);
    connect(m_retirerTiers, &QToolButton::clicked, this, [this] { m_etat->retirerTiers(); });
    auto *tiers = new QHBoxLayout;
    tiers->addWidget(m_tiers);
    tiers->addWidget(m_retirerTiers);
    m_compteExpert = new QLineEdit;
    m_compteExpert->setFixedWidth(130);
    gauche->addRow(u"Compte :"_s, m_numero);
    gauche->addRow(u"Libellé :"_s, m_libelle);
    gauche->addRow(u"Type :"_s, m_type);
    gauche->addRow(u"Géographie :"_s, m_geographie);
    gauche->addRow(u"Journal :"_s, m_journal);
    gauche->addRow(u"Taux :"_s, taux);
    gauche->addRow(u"Devise :"_s, m_devise);
    gauche->addRow(u"Tiers :"_s, tiers);
    gauche->addRow(u"Compte expert-comptable :"_s, m_compteExpert);

    auto *droite = grille();
    m_validite = new ChampDateCompta(true);
    m_rapprochement = new ChampDateCompta(true);
    m_debut = new ChampDateCompta(true);
    m_fin = new ChampDateCompta(true);
    auto *periode = new QHBoxLayout;
    periode->addWidget(m_debut);
    periode->addWidget(new QLabel(u"au"_s));
    periode->addWidget(m_fin);
    periode->addStretch();
    m_inutilise = new QCheckBox(u"Inutilisé"_s);
    m_tvaEncaissement = new QCheckBox(u"TVA sur encaissement"_s);
    m_commentaires = new ZoneTexte(nullptr, 140);
    m_commentaires->setFixedWidth(320);
    droite->addRow(u"Date limite de validité :"_s, m_validite);
    droite->addRow(u"Date de rapprochement :"_s, m_rapprochement);
    droite->addRow(u"Actif du :"_s, periode);
    droite->addRow(QString(), m_inutilise);
    droite->addRow(QString(), m_tvaEncaissement);
    droite->addRow(u"Commentaires :"_s, m_commentaires);
    // Each column keeps its rows together at the top.
    for (QFormLayout *g : {gauche, droite}) {
        auto *colonne = new QVBoxLayout;
        colonne->addLayout(g);
        colonne->addStretch();
        rangee->addLayout(colonne);
    }
    rangee->addStretch();

    // One handler serves every text field, the member pointer telling it where to write: typing
    // "5,5" in the rate field puts that text in v.taux. The signal is textEdited, which Qt sends
    // for the user's typing and not for setText, so a refresh is not taken for an edit. Inside
    // this function the name hides the frame's lier used by the constructor.
    const auto lier = [this](QLineEdit *champ, QString CompteSaisie::*membre) {
        connect(champ, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
            modifier([&](CompteSaisie &v) { v.*membre = t; });
        });
    };
    lier(m_numero, &CompteSaisie::compte);
    lier(m_libelle, &CompteSaisie::libelle);
    lier(m_taux, &CompteSaisie::taux);
    lier(m_devise, &CompteSaisie::devise);
    lier(m_compteExpert, &CompteSaisie::compteExpert);
    // What is stored is the item's data, not its label: a journal shown as "VE — Ventes" gives
    // "VE", and the dash gives an empty text. activated is sent for the user's choices only, so
    // refilling the list changes nothing in the account.
    const auto lierChoix = [this](QComboBox *choix, QString CompteSaisie::*membre) {
        connect(choix, &QComboBox::activated, this, [this, choix, membre] {
            const QString t = choix->currentData().toString();
            modifier([&](CompteSaisie &v) { v.*membre = t; });
        });
    };
    lierChoix(m_type, &CompteSaisie::type);
    lierChoix(m_geographie, &CompteSaisie::geographie);
    lierChoix(m_journal, &CompteSaisie::journal);
    // The date travels as an optional, so a cleared field empties the member instead of leaving
    // the old date in it.
    const auto lierDate = [this](ChampDateCompta *champ, std::optional<QDate> CompteSaisie::*membre) {
        connect(champ, &ChampDateCompta::dateModifiee, this,
                [this, membre](const std::optional<QDate> &d) {
                    modifier([&](CompteSaisie &v) { v.*membre = d; });
                });
    };
    lierDate(m_validite, &CompteSaisie::validite);
    lierDate(m_rapprochement, &CompteSaisie::rapprochement);
    lierDate(m_debut, &CompteSaisie::debut);
    lierDate(m_fin, &CompteSaisie::fin);
    connect(m_inutilise, &QCheckBox::clicked, this,
            [this](bool c) { modifier([&](CompteSaisie &v) { v.inutilise = c; }); });
    connect(m_tvaEncaissement, &QCheckBox::clicked, this,
            [this](bool c) { modifier([&](CompteSaisie &v) { v.tvaEncaissement = c; }); });
    connect(m_commentaires, &ZoneTexte::texteChange, this, [this](const QString &t) {
        modifier([&](CompteSaisie &v) { v.commentaires = t; });
    });
    return page;
}

// Lays out the filters, the movements beside their balances per period, and the totals. The
// filters are only handed to the state, which supplies the filtered rows and sums that
// actualiserEcritures draws.
QWidget *CompteWindow::construirePageEcritures()
{
    auto *page = new QWidget;
    auto *colonne = new QVBoxLayout(page);
    colonne->setContentsMargins(12, 12, 12, 12);
    colonne->setSpacing(8);
    auto *filtres = new QHBoxLayout;
    filtres->setSpacing(12);
    m_annee = new QComboBox;
    m_annee->setObjectName(u"annee"_s);
    m_journalFiltre = new QComboBox;
    m_journalFiltre->setObjectName(u"journalFiltre"_s);
    filtres->addWidget(new QLabel(u"Année"_s));
    filtres->addWidget(m_annee);
    filtres->addWidget(new QLabel(u"Journal"_s));
    filtres->addWidget(m_journalFiltre);
    filtres->addStretch();
    m_attenteEcritures = new QLabel(u"…"_s);
    filtres->addWidget(m_attenteEcritures);
    auto *recharger = new QToolButton;
    recharger->setObjectName(u"recharger"_s);
    recharger->setIcon(Icones::icone(u"arrow.clockwise"_s));
    recharger->setAutoRaise(true);
    recharger->setToolTip(u"Recharger les écritures"_s);
    connect(recharger, &QToolButton::clicked, this, [this] { lancerDetache(m_etat->chargerEcritures()); });
    filtres->addWidget(recharger);
    colonne->addLayout(filtres);
    // The data of "Toutes" is 0, so year 0 means no filter by year. The journal filter below does
    // the same with an empty text for "Tous".
    connect(m_annee, &QComboBox::activated, this,
            [this] { m_etat->setAnnee(m_annee->currentData().toInt()); });
    connect(m_journalFiltre, &QComboBox::activated, this,
            [this] { m_etat->setJournalFiltre(m_journalFiltre->currentData().toString()); });

    auto *tables = new QHBoxLayout;
    tables->setSpacing(12);
    // A view over the page's movements: a change of filter resets it, no row is built.
    m_table = new QTableView(page);
    m_ecritures = new ModeleEcritures(this);
    m_table->setModel(m_ecritures);
    // Each cell's text laid out once: a filter repaints every visible row.
    m_table->setItemDelegate(new DelegueTextes(m_table, DelegueTextes::Selection::style));
    presenter(m_table);
    // One width for each column of ModeleEcritures, in the model's order. The loop runs to
    // nombreColonnes, so a column added to the model needs its entry here, or the read goes past
    // the array.
    const int largeurs[] = {70, 36, 90, 260, 90, 90, 30};
    for (int c = 0; c < ModeleEcritures::nombreColonnes; ++c)
        m_table->setColumnWidth(c, largeurs[c]);
    m_table->setObjectName(u"mouvements"_s);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // This column takes the width that the others leave, so its figure above does not hold once
    // the window is laid out.
    m_table->horizontalHeader()->setSectionResizeMode(ModeleEcritures::libelle,
                                                      QHeaderView::Stretch);
    // Opens from the whole selection, not just the row under the pointer. The ids are gathered in
    // a set, so one met twice counts once: rows with ids 12, 12 and 15 give 12 and 15.
    connect(m_table, &QTableView::doubleClicked, this, [this] {
        QSet<qint64> ids;
        for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
            ids.insert(i.data(ModeleEcritures::roleId).toLongLong());
        m_etat->ouvrirEcriture(ids);
    });
    tables->addWidget(new CadreArrondi(m_table, 6), 1);
    auto *evolution = new QVBoxLayout;
    evolution->setSpacing(6);
    auto *unite = new QHBoxLayout;
    unite->addWidget(new QLabel(u"Évolution"_s));
    m_unite = new QComboBox;
    m_unite->setObjectName(u"unite"_s);
    // The data is the value handed to setParMois. The order matters too, as actualiserEcritures
    // selects index 0 or 1 without searching for the data.
    m_unite->addItem(u"par an"_s, false);
    m_unite->addItem(u"par mois"_s, true);
    connect(m_unite, &QComboBox::activated, this,
            [this] { m_etat->setParMois(m_unite->currentData().toBool()); });
    unite->addWidget(m_unite);
    unite->addStretch();
    evolution->addLayout(unite);
    m_periodes = table({{u"Période"_s, 64}, {u"Débit"_s, 84}, {u"Crédit"_s, 84}, {u"Solde"_s, 90}},
                       page);
    m_periodes->setObjectName(u"periodes"_s);
    m_periodes->setItemDelegate(new DelegueTextes(m_periodes, DelegueTextes::Selection::style));
    m_periodes->setSelectionMode(QAbstractItemView::NoSelection);
    evolution->addWidget(new CadreArrondi(m_periodes, 6), 1);
    // A layout cannot be given a fixed width, so the balances are wrapped in a widget that can,
    // and the movements table gets all the rest.
    auto *droite = new QWidget;
    droite->setFixedWidth(360);
    droite->setLayout(evolution);
    tables->addWidget(droite);
    colonne->addLayout(tables, 1);

    auto *totaux = new QHBoxLayout;
    totaux->setSpacing(16);
    m_nombre = new QLabel;
    m_nombre->setForegroundRole(QPalette::PlaceholderText);
    m_totalDebit = new QLabel;
    m_totalCredit = new QLabel;
    m_solde = new QLabel;
    m_solde->setObjectName(u"solde"_s);
    totaux->addWidget(m_nombre);
    totaux->addStretch();
    totaux->addWidget(m_totalDebit);
    totaux->addWidget(m_totalCredit);
    totaux->addWidget(m_solde);
    colonne->addLayout(totaux);
    return page;
}

void CompteWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again after being hidden. The flag keeps
    // the initial load to the first one, so that coming back does not start it anew.
    if (!m_demarre) {
        m_demarre = true;
        lancerDetache(m_etat->chargementInitial());
    }
}

// Works on a copy, so the state receives one complete new value through setV instead of being
// altered member by member. f runs before this returns, which is why callers may capture their
// locals by reference.
void CompteWindow::modifier(const std::function<void(CompteSaisie &)> &f)
{
    CompteSaisie v = m_etat->v();
    f(v);
    m_etat->setV(v);
}

// Runs at each change of the state, including those caused by the user's own typing. The widgets
// must therefore be written without disturbing the one in use, and without signals that would come
// back through modifier.
void CompteWindow::actualiser()
{
    const EtatCompte &e = *m_etat;
    setWindowTitle(e.titre() + (e.modifiee() ? u" — Modifié"_s : QString()));
    // A new account can always be saved, once it is in place.
    barre()->definirEtat((e.disponible() && (e.modifiee() || e.idCourant() == 0)) ||
                             e.chargementEchoue(),
                         e.enregistrement());
    DonneesFicheView::actualiser(m_infos);
    // Id 0 stands for a new account, which has no movements to show: the page buttons are hidden
    // and the form is displayed whatever page the state remembers. With id 0 and page 1, index 0
    // is used.
    const bool existant = e.idCourant() != 0;
    m_choixPage->setVisible(existant);
    const int page = existant ? e.page() : 0;
    // The state's page has to be 0 or 1, the ids given in the constructor, because button()
    // returns null for an id it does not know.
    m_pagesBoutons->button(e.page())->setChecked(true);
    m_pages->setCurrentIndex(page);

    const CompteSaisie &v = e.v();
    remplacerTexte(m_numero, v.compte);
    remplacerTexte(m_libelle, v.libelle);
    remplirChoix(m_type, v.type, memes(e.types()));
    remplirChoix(m_geographie, v.geographie, memes(e.geographies()));
    // Until comptaInit is there the list stays empty, and the chooser offers the dash and the
    // account's own journal code, if it has one.
    QList<std::pair<QString, QString>> journaux;
    if (e.gestion() && e.gestion()->comptaInit())
        for (const auto &j : e.gestion()->comptaInit()->journaux)
            journaux.append({j.code + u" — "_s + j.libelle, j.code});
    remplirChoix(m_journal, v.journal, journaux);
    remplacerTexte(m_taux, v.taux);
    remplacerTexte(m_devise, v.devise);
    // Written only when different, so that a refresh caused by another field leaves the chooser's
    // text as it is. The comments below are treated the same way.
    if (m_tiers->nomCourant() != v.tiers)
        m_tiers->setNomCourant(v.tiers);
    m_retirerTiers->setVisible(v.idRepertoire != 0);
    remplacerTexte(m_compteExpert, v.compteExpert);
    // A field that has the focus and holds a date is left alone, so a refresh does not rewrite it
    // under the user's hands. One without the focus, or without a date, takes the state's value.
    for (auto [champ, date] : {std::pair{m_validite, v.validite}, std::pair{m_rapprochement, v.rapprochement},
                               std::pair{m_debut, v.debut}, std::pair{m_fin, v.fin}})
        if (!champ->hasFocus() || !champ->date())
            champ->setDate(date);
    // setChecked sends toggled but not clicked, and the handlers listen to clicked, so these two
    // lines do not come back as edits.
    m_inutilise->setChecked(v.inutilise);
    m_tvaEncaissement->setChecked(v.tvaEncaissement);
    if (m_commentaires->texte() != v.commentaires)
        m_commentaires->definirTexte(v.commentaires);
    // A keystroke in the form leaves the movements table alone: it follows only the movements,
    // their filters and the money format.
    std::pair<quint64, FormatMonnaie> dessin{e.versionEcritures(), e.format()};
    // The optional is empty at first, which makes it unequal to any pair: the first refresh draws
    // the page even if the version has not moved.
    if (m_ecrituresDessinees != dessin) {
        m_ecrituresDessinees = std::move(dessin);
        actualiserEcritures();
    }
}

// Redraws filters, rows, balances and totals from what the state has already filtered and summed;
// the only arithmetic done here is the final balance.
void CompteWindow::actualiserEcritures()
{
    const EtatCompte &e = *m_etat;
    const FormatMonnaie format = e.format();
    const EtatCompte::Ecritures &ecritures = e.ecritures();
    {
        const QSignalBlocker b(m_annee);
        m_annee->clear();
        m_annee->addItem(u"Toutes"_s, 0);
        for (int a : ecritures.annees)
            m_annee->addItem(QString::number(a), a);
        // findData gives -1 for a year not in the list, and max turns that into 0, the "Toutes"
        // item: year 2022 among 2023 and 2024 gives -1, then 0. The journal below follows the same
        // rule, so neither chooser is left blank.
        m_annee->setCurrentIndex(std::max(0, m_annee->findData(e.annee())));
    }
    {
        const QSignalBlocker b(m_journalFiltre);
        m_journalFiltre->clear();
        m_journalFiltre->addItem(u"Tous"_s, QString());
        for (const QString &j : ecritures.journaux)
            m_journalFiltre->addItem(j, j);
        m_journalFiltre->setCurrentIndex(std::max(0, m_journalFiltre->findData(e.journalFiltre())));
    }
    m_unite->setCurrentIndex(e.parMois() ? 1 : 0);
    m_attenteEcritures->setVisible(!e.mouvements());
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    m_ecritures->installer(ecritures.filtrees, format, palette().color(QPalette::PlaceholderText));
    const auto &periodes = ecritures.periodes;
    // Shrinking the count deletes the surplus rows with their items, and setItem deletes the item
    // it replaces, so nothing from the previous drawing remains.
    m_periodes->setRowCount(int(periodes.size()));
    for (int i = 0; i < periodes.size(); ++i) {
        const auto &p = periodes.at(i);
        m_periodes->setItem(i, 0, cellule(p.libelle));
        m_periodes->setItem(i, 1, cellule(format.texte(p.debit, true), droite));
        m_periodes->setItem(i, 2, cellule(format.texte(p.credit, true), droite));
        m_periodes->setItem(i, 3, cellule(format.texte(p.solde), droite));
    }
    const qsizetype n = ecritures.filtrees.size();
    // The plural starts at two: 0 and 1 give "écriture", 2 gives "écritures".
    m_nombre->setText(QString::number(n) + u" écriture"_s + (n >= 2 ? u"s"_s : QString()));
    m_totalDebit->setText(u"Total débit : "_s + format.texte(ecritures.totalDebit));
    m_totalCredit->setText(u"Total crédit : "_s + format.texte(ecritures.totalCredit));
    // Credit minus debit, so an account with more debits shows a negative balance: debits of 250
    // and credits of 100 give -150. The rounding is needed because a difference of doubles can
    // keep a tiny residue, as 0.3 - 0.1 is not exactly 0.2.
    const double solde = FormatMonnaie::arrondi(ecritures.totalCredit - ecritures.totalDebit);
    // The bold tag makes the label read its text as HTML, so the formatted amount is escaped to be
    // shown literally.
    m_solde->setText(u"Solde : <b>"_s + format.texte(solde).toHtmlEscaped() + u"</b>"_s);
}

#include "moc_CompteWindow.cpp"
