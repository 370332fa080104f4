/*
 * Builds the header of a document window as one of two layouts, chosen once from estAchat(), and
 * keeps it in step with a DevisSaisie held by reference, which must outlive the view. Edits leave
 * through signals that Qt emits for user actions alone, and go to editer or straight to a method
 * of the state. The state comes back through actualiser, which refills the widgets. A field that
 * the kind of document lacks keeps a null pointer, so actualiser mostly tests pointers rather than
 * the kind. Where there is a carrier panel, placerTransport moves it within the grid according to
 * the width last given to offrirLargeur.
 */
#include "documents/EnteteDevisVue.h"

#include "commun/Alerte.h"
#include "commun/Icone4D.h"
#include "commun/Icones.h"
#include "commun/Raccourcis.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteMenu.h"
#include "documents/PieceOriginaleAchat.h"
#include "documents/SuiviGeodis.h"
#include "documents/TransportGeodis.h"
#include "documents/VueDevis.h"
#include "gestion/BoutonAere.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "impression/ImpressionService.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace VueDevis;

EnteteDevisVue::EnteteDevisVue(DevisSaisie &saisie, RepertoireViewModel *repertoire,
                               QWidget *parent)
    : QWidget(parent), m_saisie(saisie), m_repertoire(repertoire)
{
    setObjectName(u"enteteDevis"_s);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    // Just one of the two headers is built, and estAchat() is not looked at again to rebuild it:
    // the members of the other layout stay null as long as the view lives.
    pile->addWidget(m_saisie.estAchat() ? construireEnteteAchat() : construireEnteteVente());
    if (m_saisie.estAchat()) {
        // The purchase's scanned original goes under its header.
        m_placePiece = new QVBoxLayout;
        // The layout starts empty; actualiser puts the scanned original in it once ligneDocument()
        // returns a row.
        pile->addLayout(m_placePiece);
    }
}

bool EnteteDevisVue::eventFilter(QObject *objet, QEvent *event)
{
    // A label has no click signal, so construireEnteteVente installs this filter on m_numero. On
    // macOS Qt reports the Command key as ControlModifier, which is why the tooltip's ⌘ matches
    // this test.
    if (objet == m_numero && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->modifiers().testFlag(Qt::ControlModifier) &&
        !m_saisie.estAchat())
        Q_EMIT changementNumeroDemande();
    // The click is not consumed: the event still goes on to the label after the signal.
    return QWidget::eventFilter(objet, event);
}

void EnteteDevisVue::editer(const std::function<void(EnteteDevis &)> &edition)
{
    // The widget already shows what the user typed, so when modifier() returns false the fields
    // are refilled from the state. Callers capture their text by reference (&t), so an edition
    // must run before modifier() returns and must not be kept.
    if (!m_saisie.modifier(edition))
        actualiser();
}

// The two columns of a header, 24 apart: the left one at least 500 wide. A carrier panel goes
// in a third column, or under the right one (placerTransport).
std::pair<QVBoxLayout *, QVBoxLayout *> EnteteDevisVue::colonnesEntete(QWidget *entete)
{
    m_grille = new QGridLayout(entete);
    m_grille->setHorizontalSpacing(24);
    m_grille->setVerticalSpacing(8);
    m_grille->setContentsMargins(14, 0, 14, 14);
    auto *gauche = new QVBoxLayout;
    m_droite = new QVBoxLayout;
    gauche->setSpacing(8);
    m_droite->setSpacing(8);
    // The left column sits in a widget of its own because a box layout has no settable minimum
    // width; largeurEnLigne reads that minimum back from it.
    m_cadreGauche = new QWidget(entete);
    m_cadreGauche->setLayout(gauche);
    m_cadreGauche->setMinimumWidth(500);
    // The left frame spans both rows while the right column takes row 0 alone. That leaves two
    // free cells for the carrier panel: (0, 2) beside the columns and (1, 1) under the right one.
    m_grille->addWidget(m_cadreGauche, 0, 0, 2, 1, Qt::AlignTop);
    m_grille->addLayout(m_droite, 0, 1);
    m_grille->setColumnStretch(0, 1);
    m_grille->setColumnStretch(1, 1);
    // Row 1 takes the spare height, so row 0 stays as tall as the right column needs and a panel
    // in row 1 sits close under it.
    m_grille->setRowStretch(1, 1);
    return {gauche, m_droite};
}

// Adds up the minimum widths of the three parts, whatever the present placement, so the answer
// does not change when the panel moves. With margins of 14 + 14 and two gaps of 24 the fixed part
// is 76; a left frame of 500, a right column of 300 and a panel of 250 give 1126. m_geodis must
// not be null here; placerTransport tests it first.
int EnteteDevisVue::largeurEnLigne() const
{
    const auto minimum = [](const QWidget *w) {
        // setMinimumWidth does not show in minimumSizeHint, so both are read; with the hint alone
        // the 500 of the left frame could be lost.
        return std::max(w->minimumWidth(), w->minimumSizeHint().width());
    };
    const QMargins m = m_grille->contentsMargins();
    return m.left() + m.right() + 2 * m_grille->horizontalSpacing() + minimum(m_cadreGauche) +
           m_droite->minimumSize().width() + minimum(m_geodis);
}

void EnteteDevisVue::offrirLargeur(int largeur)
{
    // The width is kept because placerTransport also runs when the panel is created. Until a first
    // width is offered it is the largest int, which places the panel in the third column.
    m_largeurOfferte = largeur;
    placerTransport();
}

void EnteteDevisVue::placerTransport()
{
    if (!m_geodis)
        return;
    // A hidden panel counts as fitting, since it takes no room. isVisibleTo(this) looks at the
    // panel's own hidden state, so it also answers correctly before the window is shown.
    const bool enLigne = !m_geodis->isVisibleTo(this) || m_largeurOfferte >= largeurEnLigne();
    // m_transportEnLigne starts true, so the flag alone would skip the very first placement;
    // indexOf is negative until the panel is in the grid, and lets that one through.
    if (enLigne == m_transportEnLigne && m_grille->indexOf(m_geodis) >= 0)
        return;
    m_transportEnLigne = enLigne;
    // The panel must leave its old cell before it is added to the new one. removeWidget takes it
    // out of the layout without deleting it or changing its parent.
    m_grille->removeWidget(m_geodis);
    if (enLigne)
        m_grille->addWidget(m_geodis, 0, 2, Qt::AlignTop);
    else
        m_grille->addWidget(m_geodis, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    // The header's own minimum follows at once: the window frames it with that.
    m_grille->parentWidget()->updateGeometry();
}

// The small button that opens the client's (or supplier's) record.
QToolButton *EnteteDevisVue::boutonFiche(const QString &aide, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(u"ouvrirClient"_s);
    b->setIcon(Icone4D::icone(u"modifier-petit"_s));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setToolTip(aide);
    BoutonAere::appliquer(b);
    // The client's id is the document's company's: nothing opens once the session left it.
    connect(b, &QToolButton::clicked, this, [this] {
        // The client is read at the click, not when the button is built, so the button follows a
        // change of client. An id of 0 or less means no client, the same test actualiser uses to
        // hide the button.
        if (m_saisie.entete().idClient > 0 && m_saisie.origine().autoriser())
            RegistreFenetres::shared().ouvrir(FenetreFicheContact{m_saisie.entete().idClient});
    });
    return b;
}

QLineEdit *EnteteDevisVue::champDate(QWidget *parent)
{
    auto *date = new QLineEdit(parent);
    date->setObjectName(u"date"_s);
    date->setPlaceholderText(u"JJ/MM/AAAA"_s);
    date->setFixedWidth(120);
    // textEdited is not emitted by setText, so a refill from actualiser does not come back as an
    // edit. The text goes into the state as typed, with no check of the date here; the other text
    // fields work the same way.
    connect(date, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.date = t; }); });
    return date;
}

// Builds the rows of a sales document; genre() decides which ones exist. An invoice ("Factures"),
// for instance, gets the "Facturer" box, the representative, the payment method with its delay,
// the due date and the "Formation" row, but no title, no status and no carrier panel.
QWidget *EnteteDevisVue::construireEnteteVente()
{
    auto *entete = new QWidget(this);
    auto [gauche, droite] = colonnesEntete(entete);
    const QString genre = m_saisie.genre();

    auto *ligneClient = ligneChamp(gauche, u"Client"_s, true);
    // choixClient also stores the picker in m_client, which actualiser needs.
    ligneClient->addWidget(choixClient(u"Nom du client"_s, entete));
    m_ouvrirClient = boutonFiche(u"Ouvrir la fiche du client"_s, entete);
    ligneClient->addWidget(m_ouvrirClient);
    ligneClient->addStretch();
    auto *ligneAdresse = ligneChamp(gauche, QString(), true);
    m_adresseClient = texte(QString(), entete, u"adresseClient"_s);
    m_adresseClient->setWordWrap(true);
    ligneAdresse->addWidget(m_adresseClient, 1);

    m_date = champDate(entete);
    auto *ligneDate = ligneChamp(gauche, u"Date"_s, true);
    ligneDate->addWidget(m_date);
    ligneDate->addStretch();

    auto *ligneNumero = ligneChamp(gauche, u"N°"_s, true);
    m_numero = texte(QString(), entete, u"numero"_s);
    m_numero->setToolTip(Raccourcis::adapterTexte(u"⌘-clic pour changer la date et le numéro"_s));
    m_numero->installEventFilter(this);
    ligneNumero->addWidget(m_numero);
    ligneNumero->addSpacing(16);
    m_archive = new QCheckBox(m_saisie.modele().archive, entete);
    m_archive->setObjectName(u"archive"_s);
    // clicked comes from the user and not from setChecked, so the box can be set from the state
    // without sending an edit.
    connect(m_archive, &QCheckBox::clicked, this,
            [this](bool v) { editer([v](EnteteDevis &e) { e.archive = v; }); });
    ligneNumero->addWidget(m_archive);
    if (genre == u"Devis"_s || genre == u"Factures"_s) {
        m_numeroter = new QCheckBox(genre == u"Devis"_s ? u"Numéroter"_s : u"Facturer"_s, entete);
        m_numeroter->setObjectName(u"numeroter"_s);
        m_numeroter->setToolTip(
            u"Attribue le numéro suivant à l'enregistrement (décocher le retire)"_s);
        // Numbering is no field of EnteteDevis, so it does not go through editer: the state keeps
        // the request, and actualiser reads it back with numerotationDemandee().
        connect(m_numeroter, &QCheckBox::clicked, this,
                [this](bool v) { m_saisie.changerCaseNumeroter(v); });
        ligneNumero->addSpacing(12);
        ligneNumero->addWidget(m_numeroter);
    }
    ligneNumero->addStretch();

    auto *ligneIdentifiant = ligneChamp(gauche, u"Identifiant"_s, true);
    // A delivery's identifier is typed by the user and stored in the state; for the other kinds it
    // is a label that shows the "Identifiant" column of the document's row.
    if (genre == u"Livraisons"_s) {
        m_identifiant = new QLineEdit(entete);
        m_identifiant->setObjectName(u"identifiant"_s);
        m_identifiant->setFixedWidth(200);
        connect(m_identifiant, &QLineEdit::textEdited, this,
                [this](const QString &t) { editer([&t](EnteteDevis &e) { e.identifiant = t; }); });
        ligneIdentifiant->addWidget(m_identifiant);
    } else {
        m_texteIdentifiant = texte(QString(), entete, u"texteIdentifiant"_s);
        ligneIdentifiant->addWidget(m_texteIdentifiant);
    }
    ligneIdentifiant->addStretch();
    gauche->addStretch();

    m_reference = new QLineEdit(entete);
    m_reference->setObjectName(u"reference"_s);
    connect(m_reference, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.referenceClient = t; }); });
    // The same field, referenceClient, serves both labels: on a delivery the "Mode de livraison"
    // that the user types is stored there.
    ligneChamp(droite, genre == u"Livraisons"_s ? u"Mode de livraison"_s : u"Référence client"_s,
               false)
        ->addWidget(m_reference, 1);
    if (genre == u"Devis"_s) {
        m_titre = new QLineEdit(entete);
        m_titre->setObjectName(u"titre"_s);
        connect(m_titre, &QLineEdit::textEdited, this,
                [this](const QString &t) { editer([&t](EnteteDevis &e) { e.titre = t; }); });
        ligneChamp(droite, u"Titre du devis"_s, false)->addWidget(m_titre, 1);
    }
    if (genre != u"Livraisons"_s) {
        m_representant = texte(QString(), entete, u"representant"_s);
        auto *l = ligneChamp(droite, u"Représentant"_s, false);
        l->addWidget(m_representant);
        l->addStretch();
    }
    // Builds a row inside a widget of its own, because a layout cannot be hidden: actualiser hides
    // the returned frame, and the caption goes with the value.
    const auto ligneCachable = [&](const QString &libelle, QLabel *valeur) {
        auto *cadre = new QWidget(entete);
        // The name is derived from the value's, so valeur must be named beforehand: "signeLe"
        // gives "ligne-signeLe".
        cadre->setObjectName(u"ligne-"_s + valeur->objectName());
        auto *colonne = new QVBoxLayout(cadre);
        colonne->setContentsMargins(0, 0, 0, 0);
        auto *l = ligneChamp(colonne, libelle, false);
        valeur->setParent(cadre);
        l->addWidget(valeur);
        l->addStretch();
        droite->addWidget(cadre);
        return cadre;
    };
    if (genre == u"Devis"_s) {
        m_etat = new QLineEdit(entete);
        m_etat->setObjectName(u"etat"_s);
        m_etat->setFixedWidth(200);
        connect(m_etat, &QLineEdit::textEdited, this,
                [this](const QString &t) { editer([&t](EnteteDevis &e) { e.etat = t; }); });
        auto *l = ligneChamp(droite, u"État"_s, false);
        l->addWidget(m_etat);
        l->addStretch();
        m_signeLe = texte(QString(), entete, u"signeLe"_s);
        m_ligneSigneLe = ligneCachable(u"Signé le"_s, m_signeLe);
    }
    if (genre == u"Factures"_s) {
        m_mode = new QComboBox(entete);
        m_mode->setObjectName(u"mode"_s);
        m_mode->setFixedWidth(200);
        // textActivated comes from a pick by the user, even of the item already shown, and not
        // from a refill of the list by actualiser.
        connect(m_mode, &QComboBox::textActivated, this,
                [this](const QString &t) { m_saisie.changerMode(t.trimmed()); });
        m_delai = new QComboBox(entete);
        m_delai->setObjectName(u"delai"_s);
        m_delai->setFixedWidth(180);
        connect(m_delai, &QComboBox::textActivated, this,
                [this](const QString &t) { m_saisie.changerDelai(t.trimmed()); });
        auto *l = ligneChamp(droite, u"Mode"_s, false);
        l->addWidget(m_mode);
        l->addWidget(texte(u"Délai :"_s, entete));
        l->addWidget(m_delai);
        l->addStretch();
        m_echeanceEntete = texte(QString(), entete, u"echeanceEntete"_s);
        auto *e = ligneChamp(droite, u"Échéance"_s, false);
        e->addWidget(m_echeanceEntete);
        e->addStretch();
        m_formation = texte(QString(), entete, u"formation"_s);
        m_ligneFormation = ligneCachable(u"Formation"_s, m_formation);
    }
    if (genre == u"Commandes"_s) {
        m_mode = new QComboBox(entete);
        m_mode->setObjectName(u"mode"_s);
        m_mode->setFixedWidth(220);
        // An order's method is its own: no default offered to the client.
        connect(m_mode, &QComboBox::textActivated, this, [this](const QString &t) {
            editer([m = t.trimmed()](EnteteDevis &e) { e.mode = m; });
        });
        m_infosPaiement = new QLineEdit(entete);
        m_infosPaiement->setObjectName(u"infosPaiement"_s);
        connect(m_infosPaiement, &QLineEdit::textEdited, this, [this](const QString &t) {
            editer([&t](EnteteDevis &e) { e.infosPaiement = t; });
        });
        auto *l = ligneChamp(droite, u"Paiement"_s, false);
        l->addWidget(m_mode);
        l->addWidget(texte(u"Précision :"_s, entete));
        l->addWidget(m_infosPaiement, 1);
        m_bloquee = texte(QString(), entete, u"bloquee"_s);
        m_bloquee->setStyleSheet(u"color: #c62828;"_s);
        m_ligneBloquee = ligneCachable(QString(), m_bloquee);
    }
    droite->addStretch();
    if (genre == u"Devis"_s || genre == u"Commandes"_s) {
        // The carrier of a quote or an order; a change of its shipment reloads the lines.
        QPointer<EnteteDevisVue> moi(this);
        // These callbacks are handed to another object and may run after the view is gone, so they
        // hold moi instead of this. Without the view the reload does nothing and occuper returns
        // an empty Occupation.
        SuiviGeodis::Environnement env;
        env.confirmer = [moi](QString message, QString info, QString bouton) -> QCoro::Task<bool> {
            Alerte::Question q{message, info, {bouton, u"Annuler"_s}, {}};
            // The answer is the index of the button: 0 is the confirming one, given first in the
            // list, and any other answer counts as a refusal.
            co_return co_await Alerte::demander(q, moi) == 0;
        };
        // The opener is copied from the environment when the panel is built; when there is none,
        // ImpressionService opens the PDF.
        env.ouvrirPDF = [moi, ouvrir = m_saisie.environnement().ouvrirPDF](
                            QByteArray pdf, QString dossier, QString nom) {
            if (ouvrir)
                ouvrir(pdf, dossier, nom);
            else
                ImpressionService::ouvrirPDF(pdf, dossier, nom, moi);
        };
        env.apresModification = [moi]() -> QCoro::Task<> {
            if (moi)
                co_await moi->m_saisie.rechargerLignesEnregistrees();
        };
        env.occuper = [moi]() -> FicheEnCours::Occupation {
            return moi ? moi->m_saisie.occuper() : FicheEnCours::Occupation();
        };
        auto *auth = m_saisie.environnement().auth;
        // Amounts use the currency format of the session when the environment has an auth, and the
        // default format otherwise.
        m_geodis =
            new TransportGeodis(new SuiviGeodis(genre, std::move(env)),
                                auth ? auth->formatMonnaie() : FormatMonnaie::parDefaut(), entete);
        // The panel is not in the grid until this call. colonnesEntete must have run first, since
        // it creates m_grille.
        placerTransport();
    }
    return entete;
}

// Builds the rows of a purchase. The number is a plain label in this layout: no event filter is
// installed, so a Ctrl+click on it does nothing. The type, the addressee and the representative
// are chosen through methods of the state rather than through editer.
QWidget *EnteteDevisVue::construireEnteteAchat()
{
    auto *entete = new QWidget(this);
    auto [gauche, droite] = colonnesEntete(entete);

    // The type: a label once chosen (or when there is no choice), else a picker whose pick
    // numbers the document after a confirmation.
    auto *ligneType = ligneChamp(gauche, u"Type"_s, true);
    m_libelleType = texte(QString(), entete, u"libelleType"_s);
    m_libelleType->setStyleSheet(u"font-weight: 600;"_s);
    ligneType->addWidget(m_libelleType);
    m_type = new QComboBox(entete);
    m_type->setObjectName(u"type"_s);
    m_type->setFixedWidth(220);
    connect(m_type, &QComboBox::activated, this, [this](int i) {
        const qint64 id = m_type->itemData(i).toLongLong();
        {
            const QSignalBlocker b(m_type);
            // A pick is only a request, so the list goes back to its empty first entry at once. If
            // the user declines, no type looks chosen; once the state has a type, actualiser hides
            // the list and shows the label instead.
            m_type->setCurrentIndex(0);
        }
        // The type numbers the purchase through its save: quitting waits for it.
        EnregistrementsEnVol::shared().lancer(&m_saisie, m_saisie.confirmerTypeAchat(id));
    });
    ligneType->addWidget(m_type);
    ligneType->addStretch();

    m_date = champDate(entete);
    auto *ligneDate = ligneChamp(gauche, u"Date"_s, true);
    ligneDate->addWidget(m_date);
    ligneDate->addSpacing(12);
    ligneDate->addWidget(texte(u"Numéro :"_s, entete));
    m_numero = texte(QString(), entete, u"numero"_s);
    ligneDate->addWidget(m_numero);
    ligneDate->addStretch();

    m_reference = new QLineEdit(entete);
    m_reference->setObjectName(u"reference"_s);
    connect(m_reference, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.referenceClient = t; }); });
    ligneChamp(gauche, u"Réf."_s, true)->addWidget(m_reference, 1);

    auto *ligneIdentifiant = ligneChamp(gauche, u"Identifiant"_s, true);
    m_texteIdentifiant = texte(QString(), entete, u"texteIdentifiant"_s);
    ligneIdentifiant->addWidget(m_texteIdentifiant);
    ligneIdentifiant->addSpacing(12);
    // "Accepté" and "Refusé" answer a supplier's quote ("TS"); each has its own column.
    for (const auto &[libelle, membre] : QList<QPair<QString, bool EnteteDevis::*>>{
             {u"Accepté"_s, &EnteteDevis::accepte}, {u"Refusé"_s, &EnteteDevis::refuse}}) {
        auto *c = new QCheckBox(libelle, entete);
        c->setObjectName(libelle);
        // The member pointer is copied into the handler because the list being looped over is gone
        // once the loop ends, long before a click.
        connect(c, &QCheckBox::clicked, this,
                [this, m = membre](bool v) { editer([m, v](EnteteDevis &e) { e.*m = v; }); });
        ligneIdentifiant->addWidget(c);
        // The order matters: actualiser takes index 0 as "Accepté" and index 1 as "Refusé".
        m_casesTS.append(c);
    }
    ligneIdentifiant->addStretch();
    gauche->addStretch();

    auto *ligneFournisseur = ligneChamp(droite, u"Fournisseur"_s, false);
    ligneFournisseur->addWidget(choixClient(u"Nom du fournisseur"_s, entete));
    m_ouvrirClient = boutonFiche(u"Ouvrir la fiche du fournisseur"_s, entete);
    ligneFournisseur->addWidget(m_ouvrirClient);
    ligneFournisseur->addStretch();

    m_adressee = new QLineEdit(entete);
    m_adressee->setObjectName(u"adressee"_s);
    // Free text goes in as an ordinary edit, while a contact picked from the menu beside it goes
    // through choisirAdressee with the whole contact.
    connect(m_adressee, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.adressee = t; }); });
    m_contactsFournisseur = new QToolButton(entete);
    m_contactsFournisseur->setObjectName(u"contactsFournisseur"_s);
    m_contactsFournisseur->setIcon(Icones::icone(u"chevron.down"_s));
    m_contactsFournisseur->setStyleSheet(u"QToolButton::menu-indicator { image: none; }"_s);
    m_contactsFournisseur->setFixedWidth(24);
    m_contactsFournisseur->setToolTip(u"Contacts du fournisseur"_s);
    m_contactsFournisseur->setPopupMode(QToolButton::InstantPopup);
    m_contactsFournisseur->setAutoRaise(true);
    // The menu must exist from the start, although empty: it is its aboutToShow signal that fills
    // it.
    m_contactsFournisseur->setMenu(new QMenu(m_contactsFournisseur));
    connect(m_contactsFournisseur->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu *menu = m_contactsFournisseur->menu();
        // The entries are rebuilt at each opening, so they follow the current supplier. clear()
        // deletes the old actions, and their connections with them.
        menu->clear();
        // Each action keeps its own copy of the contact, as the list may change before the click.
        for (const Contact &c : m_saisie.contactsFournisseur())
            connect(menu->addAction(texteMenu(c.nom)), &QAction::triggered, this,
                    [this, c] { m_saisie.choisirAdressee(c); });
    });
    auto *ligneAdressee = ligneChamp(droite, u"Adressée à"_s, false);
    ligneAdressee->addWidget(m_adressee, 1);
    ligneAdressee->addWidget(m_contactsFournisseur);

    m_titre = new QLineEdit(entete);
    m_titre->setObjectName(u"titre"_s);
    connect(m_titre, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.titre = t; }); });
    ligneChamp(droite, u"Titre"_s, false)->addWidget(m_titre, 1);

    QList<Contact> contacts;
    // With no directory, or one without a snapshot, the picker gets an empty list rather than
    // failing.
    if (m_repertoire && m_repertoire->snapshot())
        contacts = m_repertoire->snapshot()->contacts;
    QPointer<EnteteDevisVue> moi(this);
    // Unlike a sales document, where the representative is a label, a purchase lets the user
    // choose one; the choice goes to choisirRepresentant and actualiser shows the resulting name.
    m_choixRepresentant = new ChoixClient(
        QString(), contacts,
        [moi](const Contact &c) {
            if (moi)
                moi->m_saisie.choisirRepresentant(c);
        },
        false, u"Nom du client"_s, entete);
    m_choixRepresentant->setObjectName(u"choixRepresentant"_s);
    auto *ligneRepresentant = ligneChamp(droite, u"Représentant"_s, false);
    ligneRepresentant->addWidget(m_choixRepresentant);
    ligneRepresentant->addStretch();
    droite->addStretch();
    return entete;
}

// The client's (or supplier's) picker over the directory's contacts; a choice goes to the state.
ChoixClient *EnteteDevisVue::choixClient(const QString &invite, QWidget *parent)
{
    // The contacts are read once, when the picker is built; actualiser later changes the name
    // shown, not this list.
    QList<Contact> contacts;
    if (m_repertoire && m_repertoire->snapshot())
        contacts = m_repertoire->snapshot()->contacts;
    QPointer<EnteteDevisVue> moi(this);
    // Stores the picker in m_client as well as returning it, so it is to be called once per
    // header. The callback holds a QPointer and ignores a choice that comes after the view is
    // gone.
    m_client = new ChoixClient(
        QString(), contacts,
        [moi](const Contact &c) {
            if (moi)
                moi->m_saisie.choisirClient(c);
        },
        false, invite, parent);
    m_client->setObjectName(u"client"_s);
    // The font is copied and only its weight changed, which keeps the family and size the picker
    // already had.
    QFont police = m_client->font();
    police.setWeight(QFont::DemiBold);
    m_client->setFont(police);
    return m_client;
}

// Goes through the cases in order, and the first that fits wins. A purchase without a number is
// answered at once: a typeAchat of 0 gives "au choix du type", any other value "à
// l'enregistrement". A purchase that has its number goes on to the common cases.
QString EnteteDevisVue::texteNumero(const DevisSaisie &saisie)
{
    const auto ligne = saisie.ligneDocument();
    const QString numero = ligne ? ligne->texte(u"Numéro"_s) : QString();
    if (saisie.estAchat() && numero.isEmpty())
        return saisie.entete().typeAchat != 0 ? u"à l'enregistrement"_s : u"au choix du type"_s;
    // The request has three states: none, numbering asked (true) or removal asked (false). Removal
    // is tested before the number itself, so "D12" shows as "D12 (retiré à l'enregistrement)" and
    // not as plain "D12".
    const auto demande = saisie.numerotationDemandee();
    if (demande && !*demande)
        return numero + u" (retiré à l'enregistrement)"_s;
    // A number already given wins over a request to number.
    if (!numero.isEmpty())
        return numero;
    if (demande)
        return u"attribué à l'enregistrement"_s;
    // With neither number nor request, a quote may simply stay without one, while the other kinds
    // are said to get theirs at validation.
    return saisie.genre() == u"Devis"_s ? u"non numéroté"_s : u"attribué à la validation"_s;
}

// Tries three sources in turn: the name of the type with the chosen id, the type name in the
// response, then the title of the model. With types 1 and 2 in the list, a typeAchat of 2 gives
// the second one's name; a typeAchat of 7 falls to the response's name, or to the title when that
// is empty.
QString EnteteDevisVue::libelleTypeAchat(const DevisSaisie &saisie)
{
    const auto r = saisie.reponseCourante();
    if (r) {
        for (const TypeAchat &t : r->types)
            if (t.id == saisie.entete().typeAchat)
                return t.nom;
        if (!r->typeAchat.isEmpty())
            return r->typeAchat;
    }
    return saisie.modele().titre;
}

// Copies the state into the widgets that exist. It can run any number of times, and editer calls
// it after a refused edit, so it must not send edits back to the state.
void EnteteDevisVue::actualiser()
{
    DevisSaisie &s = m_saisie;
    const EnteteDevis &e = s.entete();
    const auto r = s.reponseCourante();
    // A document without a client (a new one) opens with the cursor in its client field.
    if (s.reponse() && !m_focusClientDonne && m_client) {
        // Set on the first pass that has a response, even when the document already has a client,
        // so that a later refresh does not pull the cursor away.
        m_focusClientDonne = true;
        // The focus waits for the next turn of the event loop. With m_client as the context
        // object, the call is dropped if the picker is destroyed before then.
        if (e.idClient <= 0)
            QTimer::singleShot(0, m_client, [c = m_client] { c->setFocus(Qt::OtherFocusReason); });
    }
    if (m_client) {
        m_client->setNomCourant(s.nomClient());
        // While the user is typing in the picker its text is left alone; the current name just
        // above is updated all the same.
        if (!m_client->hasFocus())
            m_client->setText(s.nomClient());
    }
    if (m_ouvrirClient)
        m_ouvrirClient->setVisible(e.idClient > 0);
    if (m_adresseClient) {
        // No value hides the line, while an address that is present but empty keeps it visible.
        const auto adresse = s.ligneAdresseClient();
        m_adresseClient->setText(adresse.value_or(QString()));
        m_adresseClient->setVisible(adresse.has_value());
    }
    const auto ligneDoc = s.ligneDocument();
    // A document without a row gives no date, which hides the rows that depend on one.
    const auto dateDe = [](const std::optional<LigneBrute> &l, const QString &colonne) {
        return l ? ChampsEntete::dateColonne(*l, colonne) : std::nullopt;
    };
    if (m_texteIdentifiant)
        m_texteIdentifiant->setText(ligneDoc ? ligneDoc->texte(u"Identifiant"_s) : QString());
    if (m_representant)
        m_representant->setText(s.texteRepresentant());
    if (m_ligneSigneLe) {
        const auto signe = dateDe(ligneDoc, u"Date Signature"_s);
        m_signeLe->setText(dateCourte(signe));
        m_ligneSigneLe->setVisible(signe.has_value());
    }
    if (m_ligneBloquee) {
        const auto bloquee = dateDe(ligneDoc, u"Date Bloquée"_s);
        m_bloquee->setText(u"Commande bloquée depuis le "_s + dateCourte(bloquee));
        m_ligneBloquee->setVisible(bloquee.has_value());
    }
    // The due date comes from calcule() when it holds a row, and from the document's own row
    // otherwise.
    if (m_echeanceEntete)
        m_echeanceEntete->setText(
            dateCourte(dateDe(s.calcule() ? s.calcule() : ligneDoc, u"Echéance"_s)));
    if (m_ligneFormation) {
        const QString formation = r ? r->formation : QString();
        m_formation->setText(formation);
        m_ligneFormation->setVisible(!formation.isEmpty());
    }
    if (s.alerteClient() && !m_alerteClientOuverte) {
        QPointer<EnteteDevisVue> moi(this);
        // actualiser can run again while the alert is open; without this flag each run would open
        // another one.
        m_alerteClientOuverte = true;
        Alerte::Question q{u"Client bloqué"_s, *s.alerteClient(), {u"OK"_s}, {}};
        // The view and the question are passed as parameters, not captured: the lambda is a
        // temporary that is gone after this statement, whereas a coroutine keeps its parameters
        // across co_await.
        [](QPointer<EnteteDevisVue> moi, Alerte::Question q) -> QCoro::Task<> {
            co_await Alerte::demander(q, moi);
            // The window may have been closed while the alert was open, so the view is tested
            // before its members are touched.
            if (!moi)
                co_return;
            moi->m_alerteClientOuverte = false;
            moi->m_saisie.effacerAlerteClient();
        }(moi, q);
    }
    // An id of 0 tells the tracking that the document has no row yet.
    if (m_geodis)
        m_geodis->suivi().definirDocument(s.origine().valeur(), ligneDoc ? ligneDoc->id() : 0);
    if (m_placePiece) {
        const QString cle =
            QString::number(s.societe()) + u'-' + QString::number(ligneDoc ? ligneDoc->id() : 0);
        // The key joins company and document, "3-120" for document 120 of company 3. The piece is
        // rebuilt, and its presence checked again, only when that key changes and not at each
        // refresh.
        if (ligneDoc && cle != m_clePiece) {
            m_clePiece = cle;
            // Deleting the old piece also takes it out of the layout; on the first pass the
            // pointer is null and nothing happens.
            delete m_piece;
            m_piece = new PieceOriginaleAchat(s.origine().valeur(), ligneDoc->id(), this);
            m_placePiece->addWidget(m_piece);
            m_piece->verifierPresence();
        }
    }
    // These fields are filled without a test, also when this kind of document lacks them, as with
    // m_etat on a purchase.
    remplirLigne(m_date, e.date);
    remplirLigne(m_reference, e.referenceClient);
    remplirLigne(m_titre, e.titre);
    remplirLigne(m_etat, e.etat);
    remplirLigne(m_identifiant, e.identifiant);
    remplirLigne(m_infosPaiement, e.infosPaiement);
    if (m_numero)
        m_numero->setText(texteNumero(s));
    if (m_numeroter) {
        // While an action holds the record (the unnumbering asked about) the box keeps what the
        // user clicked; its answer sets it.
        const auto demande = s.numerotationDemandee();
        // A pending request wins over the stored state: a numbered quote whose removal is asked
        // shows an unticked box before the save.
        if (!s.occupe())
            cocher(m_numeroter, demande ? *demande : s.estNumerote());
    }
    cocher(m_archive, e.archive);
    if (m_archive)
        m_archive->setEnabled(!s.brouillonNonValide());
    // The current method is passed along with the list, which is empty while there is no response.
    if (m_mode)
        remplirChoix(m_mode, r ? r->modes : QStringList(), e.mode);
    if (m_delai)
        remplirChoix(m_delai, r ? r->delais : QStringList(), e.delai);
    if (m_type) {
        const QList<TypeAchat> types = r ? r->types : QList<TypeAchat>();
        // The list shows only while no type is chosen and there are at least two to choose from;
        // with a single type, or once one is set, the label takes its place.
        const bool choix = e.typeAchat == 0 && types.size() >= 2;
        m_type->setVisible(choix);
        m_libelleType->setVisible(!choix);
        m_libelleType->setText(libelleTypeAchat(s));
        const QSignalBlocker b(m_type);
        m_type->clear();
        // The empty entry with id 0 must stay first: the pick handler goes back to index 0 to show
        // that nothing is chosen.
        m_type->addItem(QString(), 0);
        for (const TypeAchat &t : types)
            m_type->addItem(t.nom, t.id);
        m_type->setCurrentIndex(0);
    }
    if (!m_casesTS.isEmpty()) {
        const bool ts = ligneDoc && ligneDoc->texte(u"Identifiant"_s) == u"TS"_s;
        cocher(m_casesTS.at(0), e.accepte);
        cocher(m_casesTS.at(1), e.refuse);
        for (QCheckBox *c : std::as_const(m_casesTS))
            c->setVisible(ts);
        // "Accepté" is offered only on a record that has the column.
        m_casesTS.at(0)->setEnabled(s.colonneAccepte());
    }
    remplirLigne(m_adressee, e.adressee);
    // Without contacts the button is disabled, so it does not open an empty menu.
    if (m_contactsFournisseur)
        m_contactsFournisseur->setEnabled(!s.contactsFournisseur().isEmpty());
    // Here the focus test covers the current name as well as the text, so neither changes while
    // the user is in the field.
    if (m_choixRepresentant && !m_choixRepresentant->hasFocus()) {
        m_choixRepresentant->setNomCourant(s.texteRepresentant());
        m_choixRepresentant->setText(s.texteRepresentant());
    }
}
