/*
 * Enters a new payment, from a client or to a supplier, and allocates it to open pieces. The
 * achats flag given to the constructor decides which fields and blocks exist. Input goes to a
 * SaisieReglements, either through its own setters or through modifier; its change signal runs
 * actualiser, which redraws the form, the piece tables and the totals. The tables report ticks by
 * row, which the keys kept by remplirBloc turn back into pieces. The lists load on the first show,
 * not on construction.
 */
#include "reglements/ReglementWindow.h"

#include "commun/TexteChamp.h"
#include "commun/TexteEnClair.h"

#include "commun/IndicateurActivite.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FermetureEchap.h"
#include "gestion/OrigineFiche.h"
#include "listes/BarreTotaux.h"
#include "reglements/Confirmation.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"

#include "TacheDetachee.h"
#include "TextesCellules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using TexteEnClair::etiquette;

// The field has no parent until a layout takes it. Amounts ask for right alignment with droite.
QLineEdit *champ(int largeur, bool droite = false)
{
    auto *c = new QLineEdit;
    c->setFixedWidth(largeur);
    if (droite)
        c->setAlignment(Qt::AlignRight);
    return c;
}

// Refills a combo box and selects the entry whose data is valeur. A null box is accepted, because
// some boxes exist in only one of the two kinds of window. If no entry matches, findData returns
// -1 and nothing is selected. Signals are blocked since this runs at each refresh.
void choix(QComboBox *c, const QList<std::pair<QString, QString>> &entrees, const QString &valeur)
{
    if (!c)
        return;
    const QSignalBlocker b(c);
    c->clear();
    for (const auto &[t, v] : entrees)
        c->addItem(t, v);
    c->setCurrentIndex(c->findData(valeur));
}

QFrame *trait()
{
    auto *t = new QFrame;
    t->setFrameShape(QFrame::HLine);
    t->setFrameShadow(QFrame::Sunken);
    return t;
}

} // namespace

ReglementWindow::ReglementWindow(bool achats, SaisieReglements::Environnement environnement,
                                 QWidget *parent)
    : QWidget(parent)
{
    // A caller may supply its own merge question; otherwise one is asked over this window. The
    // guarded pointer lets the callback outlive the window without keeping a dangling address.
    if (!environnement.confirmerFusion)
        environnement.confirmerFusion = [fenetre = QPointer<QWidget>(this)](QString question) {
            return demanderFusion(fenetre, std::move(question));
        };
    // Created before the form because the date fields below take their first values from it.
    m_saisie = new SaisieReglements(achats, std::move(environnement), this);
    setWindowTitle(achats ? u"Paiements fournisseurs"_s : u"Réception de réglements"_s);
    setMinimumHeight(620);
    const QString mot = achats ? u"fournisseur"_s : u"client"_s;

    auto *formulaire = new QWidget;
    auto *colonne = new QVBoxLayout(formulaire);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(12);

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(10);
    grille->setVerticalSpacing(8);
    m_numeroPiece = champ(260);
    m_numeroPiece->setObjectName(u"numeroPiece"_s);
    m_numeroPiece->setPlaceholderText(achats ? u"N° de la facture d'achat puis Retour"_s
                                             : u"N° de facture ou de commande puis Retour"_s);
    m_numeroPiece->setToolTip(u"Retour : retrouve la pièce de ce numéro, affiche son "_s + mot +
                              u" et la coche"_s);
    m_recherchePiece = new IndicateurActivite(nullptr, 16);
    auto *rangNumero = new QHBoxLayout;
    rangNumero->addWidget(m_numeroPiece);
    rangNumero->addWidget(m_recherchePiece);
    rangNumero->addStretch();
    grille->addWidget(etiquette(achats ? u"N° de facture :"_s : u"N° de pièce :"_s), 0, 0);
    grille->addLayout(rangNumero, 0, 1, 1, 5);

    m_tiers = new ChoixClient(QString(), {}, [this](const Contact &c) { m_saisie->choisirTiers(c); },
                              false, achats ? u"Nom du fournisseur"_s : u"Nom du client"_s);
    m_tiers->setObjectName(u"tiers"_s);
    m_retirer = new QToolButton;
    m_retirer->setText(u"✕"_s);
    m_retirer->setAutoRaise(true);
    m_retirer->setToolTip(u"Retirer "_s + (achats ? u"le fournisseur"_s : u"le client"_s));
    m_date = new QDateEdit(m_saisie->f().date);
    m_date->setDisplayFormat(u"dd/MM/yyyy"_s);
    m_date->setCalendarPopup(true);
    m_date->setFixedWidth(120);
    m_auto = new QCheckBox(u"Saisie d'un montant particulier"_s);
    auto *rangTiers = new QHBoxLayout;
    rangTiers->addWidget(m_tiers, 1);
    rangTiers->addWidget(m_retirer);
    grille->addWidget(etiquette(achats ? u"Fournisseur :"_s : u"Client :"_s), 1, 0);
    grille->addLayout(rangTiers, 1, 1);
    grille->addWidget(etiquette(u"Date :"_s), 1, 2);
    grille->addWidget(m_date, 1, 3);
    grille->addWidget(m_auto, 1, 4, 1, 2);

    m_montant = champ(130, true);
    m_montant->setObjectName(u"montant"_s);
    m_mode = new QComboBox;
    m_mode->setObjectName(u"mode"_s);
    m_mode->setFixedWidth(160);
    m_numero = champ(140);
    grille->addWidget(etiquette(u"Montant :"_s), 2, 0);
    grille->addWidget(m_montant, 2, 1);
    grille->addWidget(etiquette(u"Mode :"_s), 2, 2);
    grille->addWidget(m_mode, 2, 3);
    grille->addWidget(etiquette(achats ? u"N° effet :"_s : u"N° chèque / effet :"_s), 2, 4);
    grille->addWidget(m_numero, 2, 5);
    // Each kind of window creates only its own fields. Code that later touches them has to allow
    // for those that are missing, as lier, choix and the tests on m_encaisser do.
    if (achats) {
        m_banqueFournisseur = new QComboBox;
        m_banqueFournisseur->setFixedWidth(200);
        grille->addWidget(etiquette(u"Banque :"_s), 3, 0);
        grille->addWidget(m_banqueFournisseur, 3, 1);
    } else {
        m_frais = champ(130, true);
        m_payeur = champ(160);
        m_banqueClient = champ(140);
        m_departement = champ(60);
        grille->addWidget(etiquette(u"Frais :"_s), 3, 0);
        grille->addWidget(m_frais, 3, 1);
        grille->addWidget(etiquette(u"Payeur :"_s), 3, 2);
        grille->addWidget(m_payeur, 3, 3);
        grille->addWidget(etiquette(u"Banque :"_s), 3, 4);
        grille->addWidget(m_banqueClient, 3, 5);
        grille->addWidget(etiquette(u"Département :"_s), 4, 4);
        grille->addWidget(m_departement, 4, 5);
    }
    colonne->addLayout(grille);
    colonne->addWidget(trait());

    auto *entete = new QHBoxLayout;
    auto *titre = etiquette(achats ? u"Factures d'achats"_s : u"Factures"_s);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    m_recherche = champ(320);
    m_recherche->setPlaceholderText(u"N° de facture puis Retour (ou référence, montant)"_s);
    m_recherche->setToolTip(u"Retour : retrouve la "_s +
                            (achats ? u"facture d'achat"_s : u"facture ou la commande"_s) +
                            u" de ce numéro, choisit son "_s + mot + u" et la coche"_s);
    entete->addWidget(titre);
    entete->addStretch();
    entete->addWidget(m_recherche);
    colonne->addLayout(entete);
    // The invoices block exists in both kinds of window; the orders block further down is for
    // clients only. remplirBloc skips a block that has no table.
    m_factures = creerBloc(formulaire);
    m_factures.table.vue->setObjectName(u"factures"_s);
    colonne->addWidget(m_factures.table.vue, 1);
    colonne->addWidget(m_factures.totaux);
    if (!achats) {
        auto *titreCommandes = etiquette(u"Commandes"_s);
        titreCommandes->setFont(gras);
        colonne->addWidget(titreCommandes);
        m_commandes = creerBloc(formulaire);
        m_commandes.table.vue->setFixedHeight(150);
        colonne->addWidget(m_commandes.table.vue);
        colonne->addWidget(m_commandes.totaux);
    }
    colonne->addWidget(trait());

    auto *resume = new QHBoxLayout;
    resume->setSpacing(24);
    m_selection = etiquette(QString());
    m_ecart = etiquette(QString());
    m_soldeGlobal = etiquette(QString());
    m_credit = etiquette(QString());
    m_credit->setForegroundRole(QPalette::PlaceholderText);
    // Lets the summary labels grow with their amounts instead of cutting them, while the stretch
    // after them keeps them to the left.
    for (QLabel *l : {m_selection, m_ecart, m_soldeGlobal, m_credit}) {
        l->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        resume->addWidget(l);
    }
    resume->addStretch();
    colonne->addLayout(resume);
    // A widget rather than a bare layout, so that actualiser can hide the whole row at once when
    // there is no gap.
    m_rangEcart = new QWidget;
    auto *rangEcart = new QHBoxLayout(m_rangEcart);
    rangEcart->setContentsMargins(0, 0, 0, 0);
    m_solder = new QCheckBox;
    m_compteEcart = new QComboBox;
    m_compteEcart->setFixedWidth(320);
    m_note = etiquette(QString());
    m_note->setForegroundRole(QPalette::PlaceholderText);
    rangEcart->addWidget(m_solder);
    rangEcart->addWidget(m_compteEcart);
    rangEcart->addWidget(m_note);
    rangEcart->addStretch();
    colonne->addWidget(m_rangEcart);
    if (!achats) {
        auto *rangDepot = new QHBoxLayout;
        // This check box stands for the whole deposit row: the code below tests its pointer before
        // touching the date, the reference or the bank.
        m_encaisser = new QCheckBox(u"Encaissement direct le"_s);
        m_dateBanque = new QDateEdit(m_saisie->f().dateBanque);
        m_dateBanque->setDisplayFormat(u"dd/MM/yyyy"_s);
        m_dateBanque->setFixedWidth(120);
        m_remise = champ(140);
        m_remise->setPlaceholderText(u"automatique"_s);
        m_banque = new QComboBox;
        m_banque->setFixedWidth(200);
        rangDepot->addWidget(m_encaisser);
        rangDepot->addWidget(m_dateBanque);
        rangDepot->addWidget(etiquette(u"Réf. remise :"_s));
        rangDepot->addWidget(m_remise);
        rangDepot->addWidget(etiquette(u"Banque :"_s));
        rangDepot->addWidget(m_banque);
        rangDepot->addStretch();
        colonne->addLayout(rangDepot);
    }
    auto *rangStatut = new QHBoxLayout;
    m_statut = etiquette(QString());
    m_statut->setObjectName(u"statut"_s);
    m_activite = new IndicateurActivite(nullptr, 16);
    m_effacer = new QPushButton(u"Effacer"_s);
    m_enregistrer = new QPushButton(u"Enregistrer"_s);
    m_enregistrer->setObjectName(u"enregistrer"_s);
    m_enregistrer->setDefault(true);
    // The platform's save shortcut goes through the button, so it is inactive whenever the button
    // is disabled.
    m_enregistrer->setShortcut(QKeySequence::Save);
    rangStatut->addWidget(m_statut, 1);
    rangStatut->addWidget(m_activite);
    rangStatut->addWidget(m_effacer);
    rangStatut->addWidget(m_enregistrer);
    colonne->addLayout(rangStatut);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(m_saisie->origine().bandeau(this));
    racine->addWidget(new DefilementHorizontal(formulaire, 860, this));
    new FermetureEchap(this);
    // Registers the form as what actualiser freezes during a save. The banner was added to the
    // root layout beside it and is not part of it.
    m_formulaire.ajouter(formulaire);

    // A lookup changes the tiers: not while a payment is on its way.
    const auto chercher = [this](QLineEdit *champ) {
        if (!m_saisie->enregistrementEnCours())
            lancerDetache(m_saisie->chercherPiece(champ->text()));
    };
    connect(m_numeroPiece, &QLineEdit::returnPressed, this,
            [chercher, this] { chercher(m_numeroPiece); });
    connect(m_recherche, &QLineEdit::returnPressed, this,
            [chercher, this] { chercher(m_recherche); });
    // This field does two jobs: each change filters the tables, and Return looks the piece up.
    // textChanged, unlike textEdited, also fires on clear(), so the filter goes away when the
    // field is emptied by the code below.
    connect(m_recherche, &QLineEdit::textChanged, m_saisie, &SaisieReglements::setRecherche);
    connect(m_retirer, &QToolButton::clicked, m_saisie, &SaisieReglements::retirerTiers);
    // clicked and textEdited come from the user alone, so the values written by actualiser do not
    // return to the state as input.
    connect(m_auto, &QCheckBox::clicked, m_saisie, &SaisieReglements::setAutoSaisie);
    connect(m_montant, &QLineEdit::textEdited, m_saisie, &SaisieReglements::setMontant);
    connect(m_date, &QDateEdit::dateChanged, this,
            [this](QDate d) { modifier([&](auto &f) { f.date = d; }); });
    connect(m_mode, &QComboBox::activated, this, [this] {
        const QString m = m_mode->currentData().toString();
        modifier([&](auto &f) { f.mode = m; });
    });
    connect(m_numero, &QLineEdit::textEdited, this,
            [this](const QString &t) { modifier([&](auto &f) { f.numero = t; }); });
    // Connects a text field to its member of the input. Fields absent from this kind of window are
    // null and are skipped, which lets one list of calls serve both kinds.
    const auto lier = [this](QLineEdit *c, QString SaisieReglements::Saisie::*membre) {
        if (c)
            connect(c, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
                modifier([&](auto &f) { f.*membre = t; });
            });
    };
    lier(m_frais, &SaisieReglements::Saisie::frais);
    lier(m_payeur, &SaisieReglements::Saisie::payeur);
    lier(m_banqueClient, &SaisieReglements::Saisie::banqueClient);
    lier(m_departement, &SaisieReglements::Saisie::departement);
    lier(m_remise, &SaisieReglements::Saisie::remise);
    // Both boxes write the same banque member. Only one of them exists in a given window, so they
    // cannot contradict each other.
    for (QComboBox *c : {m_banque, m_banqueFournisseur})
        if (c)
            connect(c, &QComboBox::activated, this, [this, c] {
                const QString b = c->currentData().toString();
                modifier([&](auto &f) { f.banque = b; });
            });
    if (m_encaisser) {
        connect(m_encaisser, &QCheckBox::clicked, this,
                [this](bool e) { modifier([&](auto &f) { f.encaisser = e; }); });
        connect(m_dateBanque, &QDateEdit::dateChanged, this,
                [this](QDate d) { modifier([&](auto &f) { f.dateBanque = d; }); });
    }
    connect(m_solder, &QCheckBox::clicked, this,
            [this](bool s) { modifier([&](auto &f) { f.solder = s; }); });
    // The data holds the account alone, while the visible text also carries its label; the account
    // is what is stored.
    connect(m_compteEcart, &QComboBox::activated, this, [this] {
        const QString c = m_compteEcart->currentData().toString();
        modifier([&](auto &f) { f.compteEcart = c; });
    });
    connect(m_effacer, &QPushButton::clicked, m_saisie, &SaisieReglements::effacer);
    connect(m_enregistrer, &QPushButton::clicked, this, [this] {
        // Asked again at the click, because the button's enabled state only reflects the last
        // refresh.
        if (m_saisie->enregistrable())
            m_saisie->lancer(m_saisie->enregistrer(false));
    });
    // These two texts are not members of the edited input, so no refresh would empty them; they
    // are cleared here when the state reports that it was reset.
    connect(m_saisie, &SaisieReglements::efface, this, [this] {
        m_numeroPiece->clear();
        m_recherche->clear();
    });
    connect(m_saisie, &SaisieReglements::change, this, &ReglementWindow::actualiser);
    // Fills the form once by hand, since no change has been signalled yet.
    actualiser();
}

// Builds one table with its totals bar and its empty notice. The caller must store the result in
// m_factures or m_commandes before any tick arrives, because the handler below looks the block up
// there.
ReglementWindow::BlocPieces ReglementWindow::creerBloc(QWidget *parent)
{
    BlocPieces b;
    b.table = TableReglements::creer({{QString(), 24, Qt::AlignCenter},
                                      {u"N°"_s, 70},
                                      {u"Date"_s, 70, Qt::AlignCenter},
                                      {u"Référence"_s, 0},
                                      {u"HT"_s, 100, Qt::AlignRight | Qt::AlignVCenter},
                                      {u"TTC"_s, 100, Qt::AlignRight | Qt::AlignVCenter},
                                      {u"Solde"_s, 100, Qt::AlignRight | Qt::AlignVCenter}},
                                     parent);
    b.totaux = new BarreTotaux(b.table.vue, parent);
    b.totaux->setFixedHeight(28);
    // Lies over the table's viewport outside any layout, and stays hidden until remplirBloc
    // decides that there is really nothing to settle.
    b.vide = new QLabel(u"Aucune pièce à solder"_s, b.table.vue->viewport());
    b.vide->setForegroundRole(QPalette::PlaceholderText);
    b.vide->hide();
    TableReglements::Modele *modele = b.table.modele;
    // The local b is returned by value, so the handler must not refer to it. It captures the
    // model's address instead and uses it to find the stored block, reading the keys as they are
    // at the time of the tick.
    connect(modele, &TableReglements::Modele::cocheChangee, this,
            [this, modele](int ligne, bool coche) {
                const BlocPieces &bloc =
                    modele == m_factures.table.modele ? m_factures : m_commandes;
                // A row without a key is ignored instead of being read past the end of the list.
                if (ligne < bloc.cles.size())
                    m_saisie->cocher(bloc.cles.at(ligne), coche);
            });
    return b;
}

// Shows the given pieces in a block and sums them. The list received is already filtered, so the
// totals bar covers the pieces on screen, not the whole account.
void ReglementWindow::remplirBloc(BlocPieces &bloc, const QList<SaisieReglements::Piece> &pieces)
{
    if (!bloc.table.vue)
        return;
    const FormatMonnaie format = m_saisie->format();
    QList<QStringList> lignes;
    QList<std::optional<bool>> coches;
    // Keys, text rows and ticks are filled in the same loop and must stay parallel: position 3 in
    // each is the same piece. Skipping a piece in only one of them would make a tick fall on
    // another piece.
    bloc.cles.clear();
    double ht = 0, ttc = 0, solde = 0;
    for (const auto &p : pieces) {
        bloc.cles.append(p.cle);
        lignes.append({QString(), p.numero, TextesCellules::dateCourte(p.date), p.ref,
                       format.texte(p.ht), format.texte(p.ttc), format.texte(p.solde)});
        // Ticks are looked up by key, so a piece hidden by the filter comes back with its tick
        // when the filter is removed.
        coches.append(m_saisie->coches().contains(p.cle));
        ht += p.ht;
        ttc += p.ttc;
        solde += p.solde;
    }
    TableReglements::remplir(bloc.table, lignes, coches);
    // Adding doubles leaves tiny remainders, as 0.1 + 0.2 gives 0.30000000000000004, so the sums
    // are rounded before being formatted.
    bloc.totaux->setValeurs({{u"HT"_s, format.texte(FormatMonnaie::arrondi(ht))},
                             {u"TTC"_s, format.texte(FormatMonnaie::arrondi(ttc))},
                             {u"Solde"_s, format.texte(FormatMonnaie::arrondi(solde))}});
    // Shown only once a client or supplier is chosen and no work is in progress; otherwise it
    // would announce an empty list before the pieces have arrived. A filter that matches nothing
    // shows it too.
    const bool vide = m_saisie->tiers() && pieces.isEmpty() && !m_saisie->enCours();
    bloc.vide->setVisible(vide);
    bloc.vide->adjustSize();
    // Centred by hand after adjustSize has fixed its size: a label 160 wide in a viewport 700 wide
    // starts at x = 270.
    bloc.vide->move((bloc.table.vue->viewport()->width() - bloc.vide->width()) / 2,
                    (bloc.table.vue->viewport()->height() - bloc.vide->height()) / 2);
}

// Done in the body, before the base destructor deletes this window's remaining children, m_saisie
// being created as one of them.
ReglementWindow::~ReglementWindow()
{
    // A payment still on its way ends on a live state.
    EnregistrementsEnVol::shared().liberer(m_saisie);
}

void ReglementWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events repeat each time the window reappears; the lists and the active clients or
    // suppliers are requested for the first one only.
    if (m_demarre)
        return;
    m_demarre = true;
    lancerDetache(m_saisie->chargerListes());
    lancerDetache(m_saisie->chargerTiersActifs());
    // The focus is set a little after the show event rather than during it. The field is the
    // timer's context object, so nothing is called if it is destroyed in the meantime. qOverload<>
    // picks the setFocus that takes no argument.
    QTimer::singleShot(150, m_numeroPiece, qOverload<>(&QWidget::setFocus));
}

// Applies one change to a copy of the whole input, then hands the copy to setF. The state thus
// receives a complete value and its other members are kept. The function passed in must not keep
// the reference, which points to a local.
void ReglementWindow::modifier(const std::function<void(SaisieReglements::Saisie &)> &f)
{
    SaisieReglements::Saisie s = m_saisie->f();
    f(s);
    m_saisie->setF(s);
}

// Redraws everything from the state after each change. Writes that could pass for user input are
// made under a signal blocker or on widgets whose user-only signals are connected.
void ReglementWindow::actualiser()
{
    const SaisieReglements &s = *m_saisie;
    const FormatMonnaie format = s.format();
    const SaisieReglements::Saisie &f = s.f();
    // The form stays as it was sent while the payment is on its way.
    m_formulaire.figer(s.enregistrementEnCours());
    m_tiers->setContacts(s.tiersProposes());
    m_tiers->setNomCourant(s.tiers() ? s.tiers()->nom : QString());
    m_retirer->setEnabled(s.tiers().has_value());
    m_retirer->setVisible(s.tiers().has_value());
    m_recherchePiece->setVisible(s.enCours());
    {
        const QSignalBlocker b(m_auto);
        m_auto->setChecked(s.autoSaisie());
    }
    remplacerTexte(m_montant, f.montant);
    remplacerTexte(m_numero, f.numero);
    remplacerTexte(m_frais, f.frais);
    remplacerTexte(m_payeur, f.payeur);
    remplacerTexte(m_banqueClient, f.banqueClient);
    remplacerTexte(m_departement, f.departement);
    remplacerTexte(m_remise, f.remise);
    // Both lists start with a blank entry whose data is empty, so an input without mode or bank
    // selects it instead of leaving the box without a current item.
    QList<std::pair<QString, QString>> modes{{u" "_s, QString()}}, banques{{u" "_s, QString()}};
    // The lists arrive after the window is shown. Until then the boxes offer the blank entry
    // alone, and the refresh that follows the load completes them.
    if (s.listes()) {
        for (const QString &m : s.listes()->modes)
            modes.append({m, m});
        for (const auto &c : s.listes()->banques)
            banques.append({c.libelle, c.libelle});
    }
    choix(m_mode, modes, f.mode);
    choix(m_banque, banques, f.banque);
    choix(m_banqueFournisseur, banques, f.banque);
    if (m_encaisser) {
        const QSignalBlocker b(m_encaisser);
        m_encaisser->setChecked(f.encaisser);
        // The date, the reference and the bank have a meaning only for a direct deposit. They are
        // disabled rather than emptied, so unticking the box does not lose what was entered.
        m_dateBanque->setEnabled(f.encaisser);
        m_remise->setEnabled(f.encaisser);
        m_banque->setEnabled(f.encaisser);
    }
    remplirBloc(m_factures, s.piecesFiltrees(s.factures()));
    remplirBloc(m_commandes, s.piecesFiltrees(s.commandes()));

    const double ecart = s.ecart();
    // Adds up the unfiltered invoices and orders, ticked or not, so typing in the search field
    // does not move this balance. With balances of 100 and 50 and an amount of 120, the result is
    // 150 - 120 = 30.
    double global = 0;
    for (const auto *liste : {&s.factures(), &s.commandes()})
        for (const auto &p : *liste)
            global += p.solde;
    // An empty or unreadable amount counts as 0, and the line then shows the balance before the
    // payment.
    global -= format.montant(f.montant.trimmed()).value_or(0);
    m_selection->setText(u"Sélection : "_s + format.texte(s.totalCoche()));
    m_ecart->setText(u"Écart : "_s + format.texte(ecart));
    m_ecart->setForegroundRole(ecart != 0 ? QPalette::WindowText : QPalette::PlaceholderText);
    m_soldeGlobal->setText(u"Solde global après le réglement : "_s +
                           format.texte(FormatMonnaie::arrondi(global)));
    m_credit->setText(u"Crédit non affecté : "_s + format.texte(s.credit()));
    m_credit->setVisible(s.credit() != 0);
    m_rangEcart->setVisible(ecart != 0);
    // The sign chooses the wording: above 0 the payment falls short of the ticked pieces, below 0
    // it exceeds them. At exactly 0 the row is hidden, so the text does not matter.
    m_solder->setText(ecart > 0 ? u"Solder l'écart par le compte :"_s
                                : u"Solder le trop-perçu par le compte :"_s);
    {
        const QSignalBlocker b(m_solder);
        m_solder->setChecked(f.solder);
    }
    QList<std::pair<QString, QString>> comptes;
    for (const auto &c : s.comptesEcart())
        comptes.append({c.libelle + u" ("_s + c.compte + u')', c.compte});
    choix(m_compteEcart, comptes, f.compteEcart);
    // The account and the note exclude each other: ticking the box enables the account, and
    // leaving it unticked shows what becomes of the gap instead.
    m_compteEcart->setEnabled(f.solder);
    m_note->setVisible(!f.solder);
    // The shortfall is tested first because its note is the same for both kinds of window; only an
    // excess reads differently for a supplier and for a client.
    m_note->setText(ecart > 0       ? u"Réglement partiel : la dernière pièce cochée garde un solde."_s
                    : s.achats() ? u"Le trop-payé n'est affecté à aucun achat."_s
                                 : u"Le trop-perçu reste en acompte sur le client."_s);
    m_activite->setVisible(s.enCours());
    m_enregistrer->setEnabled(s.enregistrable());
    // An error takes precedence over a success message when both are present. Each branch that
    // sets a text also sets its colour, so a message never inherits the red of an earlier error.
    if (s.erreur()) {
        m_statut->setText(*s.erreur());
        m_statut->setStyleSheet(u"color: #c0392b"_s);
    } else if (s.message()) {
        m_statut->setText(*s.message());
        m_statut->setStyleSheet(u"color: #1e8449"_s);
    } else {
        m_statut->clear();
    }
}

#include "moc_ReglementWindow.cpp"
