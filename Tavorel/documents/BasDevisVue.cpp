/*
 * Builds the area under a document's lines and keeps it in step with the DevisSaisie it edits. The
 * constructor picks the blocks for the kind of document: a purchase gets terms, totals, tabs and
 * flags, a sales document gets tabs, totals and address panels. User edits go to m_saisie, either
 * through editer, which changes the header, or through a dedicated call such as changerMode. In
 * the other direction, actualiser reads m_saisie again and refills the widgets, testing the
 * optional ones because each kind of document builds only some of them.
 */
#include "documents/BasDevisVue.h"

#include "Horodatage.h"
#include "commun/Icone4D.h"
#include "commun/Icones.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteMenu.h"
#include "documents/AdressesDocument.h"
#include "documents/ListesBas.h"
#include "documents/TotauxAchat.h"
#include "documents/VueDevis.h"
#include "gestion/BoutonAere.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ZoneTexte.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace VueDevis;

// Only builds and connects the widgets; their contents come from actualiser. That method uses
// m_erreur without a test, so both layouts have to create it: construireConditionsAchat does for a
// purchase, construireOnglets for a sales document.
BasDevisVue::BasDevisVue(DevisSaisie &saisie, std::function<QWidget *(DevisSaisie &)> infos,
                         QWidget *parent)
    : QWidget(parent), m_saisie(saisie), m_infos(std::move(infos))
{
    setObjectName(u"basDevis"_s);
    QWidget *bas = this;
    auto *pile = new QVBoxLayout(bas);
    pile->setContentsMargins(14, 14, 14, 14);
    pile->setSpacing(12);
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(24);
    pile->addLayout(ligne);
    // Created before the tabs because construireOnglets places this same widget in its stack, on
    // either layout.
    m_commentaires = new ZoneTexte(bas, 96);
    m_commentaires->setObjectName(u"commentaires"_s);
    connect(m_commentaires, &ZoneTexte::texteChange, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.commentaires = t; }); });
    if (m_saisie.estAchat()) {
        auto *gauche = new QVBoxLayout;
        gauche->setSpacing(8);
        gauche->addWidget(construireConditionsAchat(bas));
        gauche->addStretch();
        ligne->addLayout(gauche, 1);
        ligne->addWidget(construireTotauxAchat(bas), 0, Qt::AlignTop);
        pile->addWidget(construireOnglets(bas));
        pile->addLayout(construireCasesAchat(bas));
        // A purchase stops here: it has neither the sales totals nor the address panels built
        // below.
        return;
    } else {
        ligne->addWidget(construireOnglets(bas), 1, Qt::AlignTop);
        // Only an order shows its payments in a block of their own; an invoice has them folded
        // inside its totals.
        if (m_saisie.genre() == u"Commandes"_s)
            ligne->addWidget(construireDetailReglements(bas), 0, Qt::AlignTop);
    }
    ligne->addWidget(construireTotauxVente(bas), 0, Qt::AlignTop);
    auto *adresses = new QHBoxLayout;
    adresses->setSpacing(24);
    adresses->addWidget(construirePanneauAdresse(u"Livraison"_s, bas), 1, Qt::AlignTop);
    // A delivery has no billing panel, so m_adresseFacturation is not set for it and actualiser
    // tests that pointer.
    if (m_saisie.genre() != u"Livraisons"_s)
        adresses->addWidget(construirePanneauAdresse(u"Facturation"_s, bas), 1, Qt::AlignTop);
    pile->addLayout(adresses);
}

// Single path for changes to the header. Callers capture the typed text by reference, so
// m_saisie.modifier has to run the edit before it returns. When it returns false, the widgets are
// refilled at once from what m_saisie holds; when it returns true, nothing is refreshed here.
void BasDevisVue::editer(const std::function<void(EnteteDevis &)> &edition)
{
    if (!m_saisie.modifier(edition))
        actualiser();
}

// A purchase's payment terms and the bank its automatic payment draws on.
QWidget *BasDevisVue::construireConditionsAchat(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(8);
    auto *conditions = new QHBoxLayout;
    conditions->setSpacing(6);
    m_mode = new QComboBox(cadre);
    m_mode->setObjectName(u"mode"_s);
    m_mode->setFixedWidth(180);
    // textActivated answers to the user's choice only, so selecting an entry from code does not
    // call changerMode.
    connect(m_mode, &QComboBox::textActivated, this,
            [this](const QString &t) { m_saisie.changerMode(t); });
    m_delai = new QComboBox(cadre);
    m_delai->setObjectName(u"delai"_s);
    m_delai->setFixedWidth(170);
    connect(m_delai, &QComboBox::textActivated, this,
            [this](const QString &t) { m_saisie.changerDelai(t); });
    m_echeance = new QLineEdit(cadre);
    m_echeance->setObjectName(u"echeance"_s);
    m_echeance->setPlaceholderText(u"JJ/MM/AAAA"_s);
    m_echeance->setFixedWidth(100);
    // The due date is passed on as typed, incomplete text included; this widget neither parses nor
    // checks it.
    connect(m_echeance, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_saisie.changerEcheance(t); });
    m_devise = new QComboBox(cadre);
    m_devise->setObjectName(u"devise"_s);
    m_devise->setFixedWidth(80);
    connect(m_devise, &QComboBox::textActivated, this,
            [this](const QString &t) { m_saisie.changerDevise(t); });
    conditions->addWidget(texte(u"Mode :"_s, cadre));
    conditions->addWidget(m_mode);
    conditions->addSpacing(8);
    conditions->addWidget(texte(u"Délai :"_s, cadre));
    conditions->addWidget(m_delai);
    conditions->addSpacing(8);
    conditions->addWidget(texte(u"Échéance :"_s, cadre));
    conditions->addWidget(m_echeance);
    conditions->addSpacing(8);
    conditions->addWidget(texte(u"Devise :"_s, cadre));
    conditions->addWidget(m_devise);
    conditions->addStretch();
    pile->addLayout(conditions);
    auto *banque = new QHBoxLayout;
    banque->setSpacing(6);
    m_banque = new QComboBox(cadre);
    m_banque->setObjectName(u"banque"_s);
    m_banque->setFixedWidth(300);
    // The list shows the bank's label but the document keeps its account, stored as item data. The
    // blank first entry carries an empty string, so choosing it clears the bank.
    connect(m_banque, &QComboBox::activated, this,
            [this](int i) { m_saisie.changerBanque(m_banque->itemData(i).toString()); });
    banque->addWidget(texte(u"Banque :"_s, cadre));
    banque->addWidget(m_banque);
    banque->addStretch();
    pile->addLayout(banque);
    // The payments made for the purchase, its automatic payment at their head.
    auto *titre = new QHBoxLayout;
    auto *libelle = texte(u"Réglements"_s, cadre);
    libelle->setStyleSheet(u"font-weight: 600;"_s);
    titre->addWidget(libelle);
    titre->addStretch();
    m_reglementAuto = new QPushButton(u"Réglement auto."_s, cadre);
    m_reglementAuto->setObjectName(u"reglementAuto"_s);
    // The click is only forwarded as a signal; this widget does not create the payment itself.
    connect(m_reglementAuto, &QPushButton::clicked, this, &BasDevisVue::reglementAutoDemande);
    titre->addWidget(m_reglementAuto);
    pile->addLayout(titre);
    auto *trait = new QFrame(cadre);
    trait->setFrameShape(QFrame::HLine);
    pile->addWidget(trait);
    // m_reglements also serves the order's payment block. The two builders never run for the same
    // document, so actualiser can fill the list without knowing which one made it.
    m_reglements = listeCourte(u"reglements"_s, u"Aucun règlement"_s, 3, cadre);
    m_reglements->setFixedWidth(360);
    pile->addWidget(m_reglements);
    pile->addWidget(ligneErreur(cadre));
    return cadre;
}

// The window's last failure, in red under the bottom area's first column.
QLabel *BasDevisVue::ligneErreur(QWidget *parent)
{
    // Starts hidden and empty; actualiser shows it only while m_saisie.erreur() holds a value.
    m_erreur = texte(QString(), parent, u"erreur"_s);
    m_erreur->setStyleSheet(u"color: #c62828;"_s);
    m_erreur->setWordWrap(true);
    m_erreur->hide();
    return m_erreur;
}

// A sales document's totals, margin and rate (none for a delivery), an invoice's payments
// folded under its balance, and the record's last change.
QWidget *BasDevisVue::construireTotauxVente(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    cadre->setObjectName(u"totauxVente"_s);
    cadre->setFixedWidth(280);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    const QString genre = m_saisie.genre();
    // rangeeMontant returns the row's layout, its caption and its amount label. Only the amount,
    // the third element, is needed here.
    const auto rangee = [&](const QString &libelle, const QString &nom, bool gras) {
        return std::get<2>(rangeeMontant(pile, cadre, libelle, nom, gras));
    };
    // For a delivery these labels are not created. actualiser therefore tests m_totalHT and
    // m_tvaVente, each standing for the group built with it.
    if (genre != u"Livraisons"_s) {
        m_totalHT = rangee(u"Total HT :"_s, u"totalHT"_s, false);
        m_tvaVente = rangee(u"TVA :"_s, u"tvaVente"_s, false);
        m_totalTTC = rangee(u"Total TTC :"_s, u"totalTTC"_s, true);
        m_marge = rangee(u"Marge :"_s, u"marge"_s, false);
        m_tauxMarge = texte(QString(), cadre, u"tauxMarge"_s);
        pile->addWidget(m_tauxMarge, 0, Qt::AlignRight);
    }
    // Only an invoice shows its balance (or the paid badge), its payments folded under it.
    if (genre == u"Factures"_s) {
        auto *solde = new QHBoxLayout;
        {
            m_plierReglements = new QToolButton(cadre);
            m_plierReglements->setObjectName(u"plierReglements"_s);
            m_plierReglements->setAutoRaise(true);
            m_plierReglements->setCheckable(true);
            // Folding is not stored in m_saisie: the button's checked state is the only record,
            // and actualiser derives the arrow, the tooltip and the list's visibility from it.
            connect(m_plierReglements, &QToolButton::toggled, this, [this] { actualiser(); });
            solde->addWidget(m_plierReglements);
        }
        m_libelleSolde = texte(u"Solde :"_s, cadre);
        solde->addWidget(m_libelleSolde);
        solde->addStretch();
        m_solde = texte(QString(), cadre, u"solde"_s);
        m_solde->setStyleSheet(u"font-weight: bold;"_s);
        // The badge shares the row with the caption and the amount; actualiser shows either the
        // badge or the other two, or none of them when there is no balance.
        m_badge = texte(QString(), cadre, u"badge"_s);
        m_badge->setStyleSheet(u"color: #2e7d32; font-weight: bold;"_s);
        solde->addWidget(m_solde);
        solde->addWidget(m_badge);
        pile->addLayout(solde);
        if (m_plierReglements) {
            m_reglementsFacture =
                listeCourte(u"reglementsFacture"_s, u"Aucun règlement"_s, 3, cadre);
            pile->addWidget(m_reglementsFacture);
        }
    }
    m_modifieLe = texte(QString(), cadre, u"modifieLe"_s);
    pile->addWidget(m_modifieLe, 0, Qt::AlignRight);
    return cadre;
}

// A purchase's totals: the server's amounts beside those its lines give, the VAT adjustment in
// cents, the euro amount of a foreign-currency purchase and the record's last change.
QWidget *BasDevisVue::construireTotauxAchat(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    cadre->setObjectName(u"totauxAchat"_s);
    cadre->setFixedWidth(330);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    // Returns the whole tuple this time, since the VAT row needs its layout and the deductions row
    // its caption.
    const auto rangee = [&](const QString &libelle, const QString &nom, bool gras) {
        return rangeeMontant(pile, cadre, libelle, nom, gras);
    };
    m_totalHT = std::get<2>(rangee(u"Montant HT :"_s, u"totalHT"_s, false));
    // The layout of the VAT row is kept so that the adjustment buttons can be appended to it
    // further down.
    QHBoxLayout *ligneTVA = nullptr;
    std::tie(ligneTVA, std::ignore, m_tvaAchat) = rangee(u"Montant TVA :"_s, u"tvaAchat"_s, false);
    // Each click moves the adjustment by one cent: from 2, "−" stores 1 and "+" stores 3. The two
    // slots below copy this lambda, which holds only the widget pointer, so it outlives the
    // method.
    const auto ajuster = [this](qint64 pas) {
        editer([pas](EnteteDevis &e) { e.ajustementTVA += pas; });
    };
    auto *moins = new QToolButton(cadre);
    moins->setObjectName(u"moinsTVA"_s);
    moins->setText(u"−"_s);
    moins->setAutoRaise(true);
    connect(moins, &QToolButton::clicked, this, [ajuster] { ajuster(-1); });
    m_ajustementTVA = texte(QString(), cadre, u"ajustementTVA"_s);
    m_ajustementTVA->setFixedWidth(24);
    m_ajustementTVA->setAlignment(Qt::AlignCenter);
    auto *plus = new QToolButton(cadre);
    plus->setObjectName(u"plusTVA"_s);
    plus->setText(u"+"_s);
    plus->setAutoRaise(true);
    connect(plus, &QToolButton::clicked, this, [ajuster] { ajuster(1); });
    ligneTVA->addWidget(moins);
    ligneTVA->addWidget(m_ajustementTVA);
    ligneTVA->addWidget(plus);
    // Two amounts including tax coexist. This one is computed from the local lines by TotauxAchat,
    // while m_totalTTC, under "Net à payer TTC", shows the "Montant TTC" column of the document's
    // amounts.
    m_ttcAchat = std::get<2>(rangee(u"Montant TTC :"_s, u"ttcAchat"_s, false));
    // The caption is kept as well as the amount, because both are hidden when nothing is withheld.
    std::tie(std::ignore, m_libelleRetenues, m_retenues) =
        rangee(u"Retenues :"_s, u"retenues"_s, false);
    m_totalTTC = std::get<2>(rangee(u"Net à payer TTC :"_s, u"totalTTC"_s, true));
    m_regle = std::get<2>(rangee(u"Réglé :"_s, u"regle"_s, false));
    m_soldeAchat = std::get<2>(rangee(u"Solde :"_s, u"soldeAchat"_s, true));
    // A widget of its own rather than a bare layout, so that actualiser can hide the caption and
    // the field in one call.
    m_ligneEuros = new QWidget(cadre);
    auto *euros = new QHBoxLayout(m_ligneEuros);
    euros->setContentsMargins(0, 0, 0, 0);
    euros->addWidget(texte(u"Montant TTC € :"_s, m_ligneEuros));
    euros->addStretch();
    m_montantEuros = new QLineEdit(m_ligneEuros);
    m_montantEuros->setObjectName(u"montantEuros"_s);
    m_montantEuros->setFixedWidth(110);
    m_montantEuros->setAlignment(Qt::AlignRight);
    // The amount stays text in the header, exactly as typed; no conversion to a number happens
    // here.
    connect(m_montantEuros, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.montantEuros = t; }); });
    euros->addWidget(m_montantEuros);
    pile->addWidget(m_ligneEuros);
    m_modifieLe = texte(QString(), cadre, u"modifieLe"_s);
    pile->addWidget(m_modifieLe);
    return cadre;
}

// A purchase's flags, then one button per document it comes from.
QHBoxLayout *BasDevisVue::construireCasesAchat(QWidget *parent)
{
    auto *drapeaux = new QHBoxLayout;
    drapeaux->setSpacing(14);
    // Pointers to members let one slot serve the three flags. Their order must stay that of the
    // array "valeurs" in actualiser, which matches boxes and values by position: swapping two
    // entries here alone would show each one's state on the other.
    const QList<QPair<QString, bool EnteteDevis::*>> liste{
        {u"Paiement Direct"_s, &EnteteDevis::paiementDirect},
        {u"Inter-entreprises"_s, &EnteteDevis::interEntreprise},
        {u"Prévisionnel"_s, &EnteteDevis::previsionnel}};
    for (const auto &[libelle, membre] : liste) {
        auto *c = new QCheckBox(libelle, parent);
        c->setObjectName(libelle);
        connect(c, &QCheckBox::clicked, this,
                [this, m = membre](bool v) { editer([m, v](EnteteDevis &e) { e.*m = v; }); });
        drapeaux->addWidget(c);
        m_drapeaux.append(c);
    }
    drapeaux->addStretch();
    // Left empty here; actualiser fills it with the origin buttons once a response brings them.
    m_origines = new QHBoxLayout;
    drapeaux->addLayout(m_origines);
    return drapeaux;
}

// Comments, information fields, an invoice's schedule and the history, one at a time; under
// them the server's line about the document, with a link to the invoice or order it names.
QWidget *BasDevisVue::construireOnglets(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    cadre->setMinimumWidth(300);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    auto *boutons = new QHBoxLayout;
    boutons->setSpacing(0);
    // The group unchecks the former tab when another is checked, so both buttons emit toggled on a
    // change.
    auto *groupe = new QButtonGroup(cadre);
    groupe->setExclusive(true);
    m_ongletsBas = new QStackedWidget(cadre);
    m_ongletsBas->setObjectName(u"ongletsBas"_s);
    // The document decides which tabs exist and in what order. m_echeancier and m_historique are
    // set only if their tab is in the list, hence the tests in actualiser.
    for (const QString &nom : m_saisie.ongletsBas()) {
        auto *b = new QToolButton(cadre);
        b->setObjectName(u"onglet-"_s + nom);
        b->setText(nom);
        b->setCheckable(true);
        // Checked before its slot is connected, so this does not switch the page: the stack starts
        // on the first widget added to it.
        b->setChecked(nom == u"Commentaires"_s);
        groupe->addButton(b);
        boutons->addWidget(b);
        QWidget *contenu = nullptr;
        if (nom == u"Infos"_s) {
            // m_infos may be an empty function or return null; either way a placeholder text takes
            // the page, so the stack never receives a null widget.
            contenu = m_infos ? m_infos(m_saisie) : nullptr;
            if (!contenu)
                contenu = texte(u"Infos : "_s + bientot(), cadre, u"infos"_s);
        } else if (nom == u"Échéancier"_s) {
            m_echeancier = listeCourte(u"echeancier"_s, u"Aucune échéance"_s, 4, cadre);
            contenu = m_echeancier;
        } else if (nom == u"Historique"_s) {
            m_historique = listeCourte(u"historique"_s, u"Aucun évènement"_s, 2, cadre);
            contenu = m_historique;
        } else {
            // Any name not handled above leads to the comment box. It is a single widget, which
            // the stack takes over from its first parent.
            contenu = m_commentaires;
        }
        m_ongletsBas->addWidget(contenu);
        // Only the button being checked switches the page; the one being unchecked emits toggled
        // too and is ignored. The page is captured by pointer, so the slot does not depend on tab
        // positions.
        connect(b, &QToolButton::toggled, this, [this, contenu](bool coche) {
            if (coche)
                m_ongletsBas->setCurrentWidget(contenu);
        });
    }
    boutons->addStretch();
    pile->addLayout(boutons);
    pile->addWidget(m_ongletsBas);
    auto *ligneInfos = new QHBoxLayout;
    ligneInfos->setSpacing(6);
    m_texteInfos = texte(QString(), cadre, u"texteInfos"_s);
    m_texteInfos->setWordWrap(true);
    m_lienDocument = new QToolButton(cadre);
    m_lienDocument->setObjectName(u"lienDocument"_s);
    m_lienDocument->setIcon(Icone4D::icone(u"modifier-petit"_s));
    m_lienDocument->setIconSize(QSize(16, 16));
    m_lienDocument->setAutoRaise(true);
    BoutonAere::appliquer(m_lienDocument);
    connect(m_lienDocument, &QToolButton::clicked, this, [this] {
        // The link is worked out again from the current response at the moment of the click, so it
        // follows a response newer than the one the button was shown for. Without a link or a
        // GestionState the click does nothing.
        const auto r = m_saisie.reponseCourante();
        const auto lien = ListesBas::documentLie(r ? r->infos : QString());
        auto *gestion = m_saisie.environnement().gestion;
        if (!lien || !gestion)
            return;
        gestion->setOngletActif(lien->first);
        gestion->setTexte(lien->second);
    });
    ligneInfos->addWidget(m_texteInfos, 1);
    ligneInfos->addWidget(m_lienDocument);
    pile->addLayout(ligneInfos);
    // A purchase already has its error line under the payment terms; a second call would replace
    // m_erreur and leave the first label without updates.
    if (!m_saisie.estAchat())
        pile->addWidget(ligneErreur(cadre));
    return cadre;
}

// An order's payments, its balance and the button that records a new one.
QWidget *BasDevisVue::construireDetailReglements(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    cadre->setObjectName(u"detailReglements"_s);
    cadre->setFixedWidth(330);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    auto *titre = new QHBoxLayout;
    auto *libelle = texte(u"Détail des règlements"_s, cadre);
    libelle->setStyleSheet(u"font-weight: 600;"_s);
    titre->addWidget(libelle);
    titre->addStretch();
    m_reglement = new QPushButton(cadre);
    m_reglement->setIcon(Icones::icone(u"plus"_s));
    m_reglement->setObjectName(u"nouveauReglement"_s);
    m_reglement->setToolTip(u"Nouveau règlement"_s);
    m_reglement->setFlat(true);
    // Only asks for a new payment through the signal; actualiser decides when the button can be
    // clicked.
    connect(m_reglement, &QPushButton::clicked, this, &BasDevisVue::nouveauReglementDemande);
    titre->addWidget(m_reglement);
    pile->addLayout(titre);
    auto *trait = new QFrame(cadre);
    trait->setFrameShape(QFrame::HLine);
    pile->addWidget(trait);
    m_reglements = listeCourte(u"reglements"_s, u"Aucun règlement"_s, 3, cadre);
    pile->addWidget(m_reglements);
    auto *solde = new QHBoxLayout;
    solde->addWidget(texte(u"Solde :"_s, cadre));
    solde->addStretch();
    // Distinct from m_solde, the invoice's balance: this label has no paid badge and shows a
    // formatted zero when no amounts are known.
    m_soldeReglements = texte(QString(), cadre, u"soldeReglements"_s);
    m_soldeReglements->setStyleSheet(u"font-weight: bold;"_s);
    solde->addWidget(m_soldeReglements);
    pile->addLayout(solde);
    return cadre;
}

// The delivery or billing address of the document, edited in its map; the menu copies the
// client's card or one of its other addresses.
QWidget *BasDevisVue::construirePanneauAdresse(const QString &titre, QWidget *parent)
{
    // Any title other than "Livraison" means billing. The flag selects the map of the header to
    // edit, while the title itself serves in object names and as the type given to the
    // appliquerAdresse calls.
    const bool livraison = titre == u"Livraison"_s;
    auto *cadre = new QWidget(parent);
    cadre->setObjectName(u"panneau"_s + titre);
    cadre->setMinimumWidth(300);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(5);
    auto *entete = new QHBoxLayout;
    entete->setSpacing(6);
    auto *libelle = texte(titre, cadre);
    libelle->setStyleSheet(u"font-weight: 600;"_s);
    entete->addWidget(libelle);
    auto *menu = new QToolButton(cadre);
    menu->setObjectName(u"menuAdresses"_s + titre);
    menu->setIcon(Icones::icone(u"arrow.down.doc"_s));
    menu->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0; }"_s);
    menu->setToolTip(u"Reprendre l'adresse de la fiche client ou d'une de ses adresses"_s);
    menu->setPopupMode(QToolButton::InstantPopup);
    menu->setAutoRaise(true);
    menu->setMenu(new QMenu(menu));
    // The menu is rebuilt each time it opens, so it reflects the card and addresses m_saisie holds
    // at that moment.
    connect(menu->menu(), &QMenu::aboutToShow, this, [this, menu, titre] {
        QMenu *m = menu->menu();
        m->clear();
        const auto fiche = m_saisie.ficheClient();
        // The separator goes in once, before the first other address, and only under a card. A
        // card and two addresses give card, separator, address, address; two addresses without a
        // card give no separator.
        bool premier = true;
        for (const auto &element : AdressesDocument::menu(fiche, m_saisie.adressesClient())) {
            if (element.ligne && premier && fiche)
                m->addSeparator();
            if (element.ligne)
                premier = false;
            QAction *a = m->addAction(texteMenu(element.libelle));
            // The item and the card are captured by copy, because the list being walked is gone by
            // the time an entry is chosen.
            connect(a, &QAction::triggered, this, [this, element, fiche, titre] {
                if (element.ligne)
                    m_saisie.appliquerAdresseLigne(*element.ligne, titre);
                else if (fiche)
                    m_saisie.appliquerAdresseFiche(*fiche, titre);
            });
        }
    });
    // Kept so that actualiser can enable or disable the menus of both panels together.
    m_menusAdresses.append(menu);
    entete->addWidget(menu);
    entete->addStretch();
    pile->addLayout(entete);
    auto *trait = new QFrame(cadre);
    trait->setFrameShape(QFrame::HLine);
    pile->addWidget(trait);
    // Creates one line field bound to one key of the panel's map. A width of 0 leaves the field
    // free to stretch; a positive one fixes it.
    const auto champ = [&](const QString &cle, const QString &invite, int largeur) {
        auto *e = new QLineEdit(cadre);
        // The panel's title makes the name unique, as both panels use the same keys:
        // "Livraison|CP" and "Facturation|CP".
        e->setObjectName(titre + u'|' + cle);
        e->setPlaceholderText(invite);
        if (largeur > 0)
            e->setFixedWidth(largeur);
        // The side and the key are copied into the slot, which outlives this method. operator[]
        // adds the key if the map does not have it yet.
        connect(e, &QLineEdit::textEdited, this, [this, livraison, cle](const QString &t) {
            editer([&](EnteteDevis &en) { (livraison ? en.livraison : en.facturation)[cle] = t; });
        });
        // Recorded with its side and key, so that actualiser can refill every line field in one
        // loop.
        m_champsAdresse.append({e, livraison, cle});
        return e;
    };
    const auto rangee = [&](std::initializer_list<QWidget *> champs) {
        auto *l = new QHBoxLayout;
        l->setSpacing(6);
        for (QWidget *w : champs)
            l->addWidget(w);
        pile->addLayout(l);
    };
    rangee({champ(u"Genre"_s, u"Genre"_s, 74), champ(u"Nom"_s, u"Nom"_s, 0)});
    pile->addWidget(champ(u"Contact"_s, u"Contact"_s, 0));
    // The street address can span several lines, so it uses a ZoneTexte. It is therefore not in
    // m_champsAdresse: its pointer is kept per side and refilled separately.
    auto *adresse = new ZoneTexte(cadre, 48);
    adresse->setObjectName(titre + u"|Adresse"_s);
    connect(adresse, &ZoneTexte::texteChange, this, [this, livraison](const QString &t) {
        editer([&](EnteteDevis &en) {
            (livraison ? en.livraison : en.facturation)[u"Adresse"_s] = t;
        });
    });
    (livraison ? m_adresseLivraison : m_adresseFacturation) = adresse;
    pile->addWidget(adresse);
    rangee({champ(u"CP"_s, u"CP"_s, 70), champ(u"Ville"_s, u"Ville"_s, 0),
            champ(u"Cedex"_s, u"Cedex"_s, 64)});
    pile->addWidget(champ(u"Pays"_s, u"Pays"_s, 0));
    // The keys on each side are those AdressesDocument::depuisFiche writes for that type: Divers
    // for a delivery, SIRET, Id TVA and PA for billing. A key renamed in one place only would
    // leave its field empty after a copy.
    if (livraison) {
        pile->addWidget(champ(u"Divers"_s, u"Étage, Digicode, Téléphone"_s, 0));
    } else {
        QLineEdit *pa = champ(u"PA"_s, u"N° PA"_s, 0);
        pa->setToolTip(
            u"N° de facturation électronique du client chez sa plateforme agréée (PA)"_s);
        rangee(
            {champ(u"SIRET"_s, u"SIRET"_s, 125), champ(u"Id TVA"_s, u"N° TVA intracom."_s, 0), pa});
    }
    return cadre;
}

// The balance is rounded before the comparison, so a tiny remainder of floating-point sums that
// rounds to zero still counts as paid. An unknown balance gives an empty text, the same as an
// unpaid one; actualiser uses that emptiness as its "not paid" test.
QString BasDevisVue::texteBadge(const DevisSaisie &saisie)
{
    const auto solde = saisie.solde();
    return solde && FormatMonnaie::arrondi(*solde) == 0 ? u"Réglée"_s : QString();
}

// Refills the area from m_saisie and can be called at any time after construction. Blocks the
// document does not have are skipped by testing their widgets, and data that has not arrived is
// shown as empty lists, blank texts or zeros.
void BasDevisVue::actualiser()
{
    DevisSaisie &s = m_saisie;
    m_erreur->setText(s.erreur().value_or(QString()));
    m_erreur->setVisible(s.erreur().has_value());
    const EnteteDevis &e = s.entete();
    const auto r = s.reponseCourante();
    const auto ligneDoc = s.ligneDocument();
    remplirLigne(m_echeance, e.echeance);
    remplirLigne(m_montantEuros, e.montantEuros);
    // Text is left alone while the user is in the box, since replacing it would disturb the
    // typing. It is also left alone when already equal, which avoids a needless reset.
    if (m_commentaires && !m_commentaires->hasFocus() &&
        m_commentaires->texte() != e.commentaires) {
        // Without the blocker, the refill could emit texteChange and come back through editer as
        // if the user had typed it.
        const QSignalBlocker b(m_commentaires);
        m_commentaires->definirTexte(e.commentaires);
    }
    if (m_devise) {
        const QSignalBlocker b(m_devise);
        const QStringList options = s.optionsDevises();
        // The entries are replaced only if they differ, in number or at some position. EUR, USD
        // against EUR, USD, GBP differs by count (2 and 3); EUR, USD against EUR, GBP differs at
        // index 1.
        if (m_devise->count() != options.size() || [&] {
                for (int i = 0; i < options.size(); ++i)
                    if (m_devise->itemText(i) != options.at(i))
                        return true;
                return false;
            }()) {
            m_devise->clear();
            m_devise->addItems(options);
        }
        // The list is not editable, so a currency missing from the options selects nothing new and
        // the current entry stays.
        m_devise->setCurrentText(s.deviseAffichee());
    }
    if (m_banque) {
        const QSignalBlocker b(m_banque);
        // Rebuilt on each refresh, with the blank entry first at index 0.
        m_banque->clear();
        m_banque->addItem(QString(), QString());
        for (const BanqueAchat &banque : r ? r->banques : QList<BanqueAchat>())
            m_banque->addItem(banque.libelle, banque.compte);
        // findData returns -1 for an account that is not among the banks, and max turns that into
        // 0, the blank entry. Only the display falls back: the header keeps its account.
        m_banque->setCurrentIndex(std::max(0, m_banque->findData(e.banque)));
    }
    // The list of boxes is empty for a sales document, so the loop does nothing there.
    for (int i = 0; i < m_drapeaux.size(); ++i) {
        const bool valeurs[] = {e.paiementDirect, e.interEntreprise, e.previsionnel};
        cocher(m_drapeaux.at(i), valeurs[i]);
    }
    // Without a session model, amounts are still formatted, with the default currency format.
    const FormatMonnaie monnaie = s.environnement().auth ? s.environnement().auth->formatMonnaie()
                                                         : FormatMonnaie::parDefaut();
    // The result of calcule() takes precedence over the document's row. When neither exists,
    // "montant" returns an empty text rather than a zero.
    const auto montants = s.calcule() ? s.calcule() : s.ligneDocument();
    const auto montant = [&](const QString &colonne) {
        return montants ? monnaie.texte(montants->nombre(colonne)) : QString();
    };
    // Both builders that create m_totalHT also create m_totalTTC, so one test covers the two.
    if (m_totalHT) {
        m_totalHT->setText(montant(u"Montant HT"_s));
        m_totalTTC->setText(montant(u"Montant TTC"_s));
    }
    // VAT is not read but deduced, as total including tax minus total before tax. With 1000 before
    // tax, 1200 with tax and a margin of 250, VAT is 200 and the rate 250 / 1000 * 100 = 25. A
    // zero total before tax hides the rate, which also avoids the division.
    if (m_tvaVente) {
        const double ht = montants ? montants->nombre(u"Montant HT"_s) : 0;
        const double ttc = montants ? montants->nombre(u"Montant TTC"_s) : 0;
        const double marge = montants ? montants->nombre(u"Marge"_s) : 0;
        m_tvaVente->setText(monnaie.texte(ttc - ht));
        m_marge->setText(monnaie.texte(marge));
        m_tauxMarge->setText(ht != 0 ? u"soit "_s + texteTaux(marge / ht * 100) + u" %"_s
                                     : QString());
        m_tauxMarge->setVisible(ht != 0);
    }
    // Three cases: no known balance shows nothing, a balance that rounds to zero shows the badge
    // alone, and any other shows the caption and the amount.
    if (m_solde) {
        const auto solde = s.solde();
        m_solde->setText(solde && texteBadge(s).isEmpty() ? monnaie.texte(*solde) : QString());
        m_libelleSolde->setVisible(solde && texteBadge(s).isEmpty());
        // isVisibleTo tells whether the caption would appear once its parent is shown. isVisible
        // would be false as long as the window itself is not on screen, and the amount would be
        // hidden wrongly.
        m_solde->setVisible(m_libelleSolde->isVisibleTo(m_libelleSolde->parentWidget()));
        m_badge->setText(texteBadge(s).isEmpty() ? QString() : texteBadge(s) + u" ✔"_s);
        m_badge->setVisible(!texteBadge(s).isEmpty());
    }
    if (m_plierReglements) {
        const bool ouverts = m_plierReglements->isChecked();
        m_plierReglements->setText(ouverts ? u"▾"_s : u"▸"_s);
        m_plierReglements->setToolTip(ouverts ? u"Masquer les règlements"_s
                                              : u"Afficher les règlements de la facture"_s);
        QList<QStringList> rangees;
        for (const LigneBrute &l : r ? r->reglements : QList<LigneBrute>())
            rangees.append(ListesBas::reglement(l, monnaie));
        // Filled even while folded, so the content is already there when the list is opened.
        remplirListe(m_reglementsFacture, rangees, 2);
        m_reglementsFacture->setVisible(ouverts);
    }
    if (m_modifieLe) {
        // With no row, or a stamp that cannot be read as a date, there is no value and the label
        // is hidden.
        const auto modification =
            ligneDoc ? Horodatage::date(ligneDoc->texte(u"Modification"_s)) : std::nullopt;
        // The server's stamp is Paris time; shown as such, whatever the locale.
        m_modifieLe->setText(
            modification
                ? u"Modifié le "_s +
                      modification->toTimeZone(Horodatage::zone()).toString(u"dd/MM/yy HH:mm"_s)
                : QString());
        m_modifieLe->setVisible(modification.has_value());
    }
    if (m_tvaAchat) {
        const auto r = s.reponseCourante();
        // Computed from the local lines, so VAT, total, deductions and paid amount follow the
        // entry as it is typed. The payments come from the last response, or count as none without
        // one.
        const TotauxAchat t = TotauxAchat::calculer(s.lignesLocales(), e.ajustementTVA,
                                                    r ? r->reglements : QList<LigneBrute>());
        m_tvaAchat->setText(monnaie.texte(t.tva));
        m_ttcAchat->setText(monnaie.texte(t.ttc));
        m_retenues->setText(monnaie.texte(t.retenues));
        // The amount and its caption follow the same test; a zero or negative sum hides the whole
        // row.
        m_retenues->setVisible(t.retenues > 0);
        m_libelleRetenues->setVisible(t.retenues > 0);
        m_regle->setText(monnaie.texte(t.regle));
        // Unlike the rows above, the balance is read from the document's amounts and is not
        // recomputed from the local lines.
        m_soldeAchat->setText(montant(u"Solde"_s));
        m_ajustementTVA->setText(QString::number(e.ajustementTVA));
        // An empty currency in the header means there is no foreign amount to convert, so the euro
        // field is hidden.
        m_ligneEuros->setVisible(!e.devise.isEmpty());
        // The documents the purchase comes from, each opening its own window.
        const QList<LigneBrute> origines = r ? r->origines : QList<LigneBrute>();
        // The buttons are rebuilt only when the origins change. Otherwise each refresh would
        // destroy and recreate them, even under the user's pointer.
        if (origines != m_originesAffichees) {
            m_originesAffichees = origines;
            // takeAt hands the item over to the caller, and deleting a layout item does not delete
            // its widget, so both are deleted here.
            while (QLayoutItem *item = m_origines->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const LigneBrute &o : origines) {
                // A row of type "Commande" numbered 1234 gives "Commande d'origine 1234".
                auto *b = new QPushButton(
                    o.texte(u"type"_s) + u" d'origine "_s + o.texte(u"Numéro"_s), this);
                b->setObjectName(u"origine"_s);
                // The id is the document's company's: nothing opens once the session left it.
                connect(b, &QPushButton::clicked, this, [this, id = o.id()] {
                    if (m_saisie.origine().autoriser())
                        RegistreFenetres::shared().ouvrir(
                            FenetreDevis{id, std::nullopt, u"Achats"_s});
                });
                m_origines->addWidget(b);
            }
        }
    }
    // Visibility and availability are separate: the button appears when the automatic payment is
    // offered, and is greyed while a draft is not validated or a payment is under way.
    if (m_reglementAuto) {
        m_reglementAuto->setVisible(s.reglementAutoOffert());
        m_reglementAuto->setEnabled(!s.brouillonNonValide() && !s.reglementEnCours());
    }
    // Off with the rest of the form while the record is not available (the frame's freeze).
    if (m_reglement)
        m_reglement->setEnabled(
            !s.reglementEnCours() && s.ligneDocument() &&
            ListesBas::reglementPossible(*s.ligneDocument(), s.calcule(), s.enregistrement()));
    // Covers both the purchase's list and the order's, whichever was built.
    if (m_reglements) {
        QList<QStringList> rangees;
        for (const LigneBrute &l : r ? r->reglements : QList<LigneBrute>())
            rangees.append(ListesBas::reglement(l, monnaie));
        remplirListe(m_reglements, rangees, 2);
    }
    // Without amounts this shows a formatted zero, where the "montant" helper would leave the
    // label blank.
    if (m_soldeReglements)
        m_soldeReglements->setText(montants ? monnaie.texte(montants->nombre(u"Solde"_s))
                                            : monnaie.texte(0));
    if (m_echeancier) {
        QList<QStringList> rangees;
        for (const LigneBrute &l : r ? r->echeancier : QList<LigneBrute>())
            rangees.append(ListesBas::echeance(l, monnaie));
        remplirListe(m_echeancier, rangees, 2);
    }
    if (m_historique) {
        QList<QStringList> rangees;
        for (const LigneBrute &l : r ? r->historique : QList<LigneBrute>())
            rangees.append(ListesBas::evenement(l));
        remplirListe(m_historique, rangees, 2);
    }
    if (m_texteInfos) {
        // No response counts as an empty line, which hides both the text and its link button.
        const QString infos = r ? r->infos : QString();
        m_texteInfos->setText(infos);
        m_texteInfos->setVisible(!infos.isEmpty());
        // The button depends on what documentLie finds in the text, so a line that names no
        // document is shown alone.
        const auto lien = ListesBas::documentLie(infos);
        m_lienDocument->setVisible(lien.has_value());
        if (lien)
            m_lienDocument->setToolTip(ListesBas::aideDocumentLie(*lien));
    }
    // value() gives an empty text for a missing key and does not add it to the map, so a field
    // whose key is absent is emptied.
    for (const ChampAdresse &c : m_champsAdresse)
        remplirLigne(c.champ, (c.livraison ? e.livraison : e.facturation).value(c.cle));
    // Either box may be missing, as on a purchase or a delivery. The focus and equality tests
    // follow the same rule as for the comments.
    for (ZoneTexte *z : {m_adresseLivraison, m_adresseFacturation})
        if (z) {
            const QString t =
                (z == m_adresseLivraison ? e.livraison : e.facturation).value(u"Adresse"_s);
            if (!z->hasFocus() && z->texte() != t) {
                const QSignalBlocker b(z);
                z->definirTexte(t);
            }
        }
    // Without a client card both menus are disabled, even if the client has other addresses.
    const bool avecFiche = s.ficheClient().has_value();
    for (QToolButton *m : m_menusAdresses)
        m->setEnabled(avecFiche);
}
