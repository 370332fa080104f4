/*
 * Builds the carrier panel once, as titled rows over a shipment model, then shows, hides and
 * enables its widgets each time that model signals a change. A user's action starts a coroutine of
 * the model; the handlers do not touch the display, which follows when `change` brings the control
 * back to `actualiser()`. The carrier and product pickers share one handler, in which the widget's
 * name is also the key of the request. Actions that alter the shipment pass through `lancer`,
 * while opening the label is started directly.
 */
#include "documents/TransportGeodis.h"

#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "documents/SuiviGeodis.h"
#include "gestion/EnregistrementsEnVol.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A change of the shipment is a write of the document: quitting waits for it.
void lancer(SuiviGeodis *suivi, QCoro::Task<> tache)
{
    EnregistrementsEnVol::shared().lancer(suivi, std::move(tache));
}

// Plain text is forced so that a server message or a parcel number containing markup shows as it
// is, instead of being read by Qt as rich text.
QLabel *etiquette(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Fills a picker with `choix` (an empty one shown as a blank), `courant` selected.
void remplir(QComboBox *c, const QStringList &choix, const QString &courant)
{
    const QSignalBlocker b(c);
    c->clear();
    for (const QString &t : choix)
        c->addItem(t.isEmpty() ? u" "_s : t, t);
    // A `courant` missing from `choix` gives index -1, which leaves the picker without a
    // selection. The data of each item keeps the real string, so the blank shown for an empty
    // choice still sends an empty value.
    c->setCurrentIndex(int(choix.indexOf(courant)));
}

} // namespace

TransportGeodis::TransportGeodis(SuiviGeodis *suivi, FormatMonnaie monnaie, QWidget *parent)
    : QWidget(parent), m_suivi(suivi), m_monnaie(std::move(monnaie))
{
    setObjectName(u"transportGeodis"_s);
    // The panel takes the model as its child, so the model is deleted with it; this happens after
    // the destructor's body has run.
    m_suivi->setParent(this);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(8);

    auto *port = new QWidget(this);
    auto *lp = new QHBoxLayout(port);
    lp->setContentsMargins(0, 0, 0, 0);
    // A shipment field chosen in a list: the choice goes to the shipment under the field's key.
    const auto choix = [this](const QString &cle, QWidget *parent) {
        auto *c = new QComboBox(parent);
        c->setObjectName(cle);
        c->setFixedWidth(230);
        // `activated` comes from the user alone, not from `setCurrentIndex`, so the refill done by
        // `actualiser()` sends no request back to the server.
        connect(c, &QComboBox::activated, this, [this, c, cle](int i) {
            lancer(m_suivi, m_suivi->modifier(cle, c->itemData(i).toString()));
        });
        return c;
    };
    m_transporteur = choix(u"transporteur"_s, port);
    m_enCours = new IndicateurActivite(port, 16);
    m_enCours->setObjectName(u"geodisEnCours"_s);
    lp->addWidget(m_transporteur);
    lp->addWidget(m_enCours);
    lp->addStretch();
    m_lignePort = ligne(u"Port"_s, port, u"lignePort"_s);

    auto *colis = new QWidget(this);
    auto *lc = new QHBoxLayout(colis);
    lc->setContentsMargins(0, 0, 0, 0);
    m_colisGeodis = etiquette(QString(), colis);
    m_colisGeodis->setObjectName(u"colisGeodis"_s);
    m_colisGeodis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_colis = new QLineEdit(colis);
    m_colis->setObjectName(u"noColis"_s);
    m_colis->setFixedWidth(230);
    // Return and leaving the field both end the edit.
    connect(m_colis, &QLineEdit::textEdited, m_suivi, &SuiviGeodis::saisirNoColis);
    // Each keystroke is already with the model through `textEdited`, so the end of the edit just
    // asks it to validate what it holds. `setText` does not emit `textEdited`: a number written by
    // `actualiser()` is not taken for typing.
    connect(m_colis, &QLineEdit::editingFinished, this,
            [this] { lancer(m_suivi, m_suivi->validerSaisie()); });
    lc->addWidget(m_colisGeodis);
    lc->addWidget(m_colis);
    lc->addStretch();
    m_ligneColis = ligne(u"N° de colis"_s, colis, u"ligneColis"_s);

    auto *type = new QWidget(this);
    auto *lt = new QHBoxLayout(type);
    lt->setContentsMargins(0, 0, 0, 0);
    m_produit = choix(u"produit"_s, type);
    auto *libelleCout = etiquette(u"Coût :"_s, type);
    libelleCout->setStyleSheet(u"color: palette(mid);"_s);
    m_cout = etiquette(QString(), type);
    m_cout->setObjectName(u"cout"_s);
    lt->addWidget(m_produit);
    lt->addWidget(libelleCout);
    lt->addWidget(m_cout);
    lt->addStretch();
    m_ligneType = ligne(u"Type"_s, type, u"ligneType"_s);

    auto *boutons = new QWidget(this);
    auto *lb = new QHBoxLayout(boutons);
    lb->setContentsMargins(0, 0, 0, 0);
    const auto bouton = [&](const QString &texte, const QString &aide) {
        auto *b = new QPushButton(texte, boutons);
        b->setObjectName(texte);
        b->setToolTip(aide);
        lb->addWidget(b);
        return b;
    };
    const auto icone = [&](const QString &symbole, const QString &nom, const QString &aide) {
        auto *b = new QToolButton(boutons);
        b->setObjectName(nom);
        b->setIcon(Icones::icone(symbole));
        b->setToolTip(aide);
        b->setAutoRaise(true);
        lb->addWidget(b);
        return b;
    };
    m_calculer = bouton(u"Calculer"_s, u"Demander le tarif à Geodis (sans valider l'envoi)"_s);
    connect(m_calculer, &QPushButton::clicked, this,
            [this] { lancer(m_suivi, m_suivi->confirmer(u"calculer"_s)); });
    m_appliquer = bouton(u"Appliquer"_s, u"Reporter le coût dans la ligne « Frais de port »"_s);
    connect(m_appliquer, &QPushButton::clicked, this,
            [this] { lancer(m_suivi, m_suivi->modifier(u"appliquer"_s, QString())); });
    // For a quote these three buttons are not created and their pointers stay null; `actualiser()`
    // tests `m_valider` on behalf of all three, so they must be created together.
    if (m_suivi->estCommande()) {
        m_valider = bouton(u"Valider"_s, u"Enregistrer et valider l'envoi chez Geodis"_s);
        connect(m_valider, &QPushButton::clicked, this,
                [this] { lancer(m_suivi, m_suivi->confirmer(u"valider"_s)); });
        m_etiquette = icone(u"printer"_s, u"etiquette"_s, u"Ouvrir l'étiquette Geodis"_s);
        connect(m_etiquette, &QToolButton::clicked, this, [this] { m_suivi->ouvrirEtiquette(); });
        m_supprimer = icone(u"trash"_s, u"supprimerEnvoi"_s, u"Supprimer la demande d'envoi"_s);
        connect(m_supprimer, &QToolButton::clicked, this,
                [this] { lancer(m_suivi, m_suivi->supprimer()); });
    }
    lb->addStretch();
    m_ligneBoutons = ligne(QString(), boutons, u"ligneBoutons"_s);

    auto *indisponible = etiquette(u"Geodis n'est pas configuré pour cette société"_s, this);
    indisponible->setStyleSheet(u"color: palette(mid);"_s);
    m_ligneIndisponible = ligne(QString(), indisponible, u"ligneIndisponible"_s);

    m_message = etiquette(QString(), this);
    m_message->setObjectName(u"messageGeodis"_s);
    m_message->setStyleSheet(u"color: #c62828;"_s);
    m_message->setWordWrap(true);
    m_ligneMessage = ligne(QString(), m_message, u"ligneMessage"_s);
    pile->addStretch();

    connect(m_suivi, &SuiviGeodis::change, this, &TransportGeodis::actualiser);
    actualiser();
}

// Cuts the connections whose receiver is the panel, which is the one that validates; the link that
// passes keystrokes to the model has another receiver and stays.
TransportGeodis::~TransportGeodis()
{
    // The field loses the focus while the window closes: no save from a panel going away.
    disconnect(m_colis, nullptr, this, nullptr);
}

// One row: the title and " :" right-aligned in 95, then the content.
QWidget *TransportGeodis::ligne(const QString &titre, QWidget *contenu, const QString &nom)
{
    auto *rangee = new QWidget(this);
    rangee->setObjectName(nom);
    auto *l = new QHBoxLayout(rangee);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *libelle = etiquette(titre.isEmpty() ? QString() : titre + u" :"_s, rangee);
    libelle->setFixedWidth(95);
    libelle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    libelle->setStyleSheet(u"color: palette(mid);"_s);
    l->addWidget(libelle);
    // The content becomes a child of its row, so hiding the row hides title and content together.
    // Rows are stacked in the order of the calls, and the constructor must have set its vertical
    // layout before the first one.
    contenu->setParent(rangee);
    l->addWidget(contenu, 1);
    static_cast<QVBoxLayout *>(layout())->addWidget(rangee);
    return rangee;
}

// Rewrites the whole panel from the model's state. It keeps no state of its own beyond the two
// members about the parcel number, so it can run after any change.
void TransportGeodis::actualiser()
{
    const SuiviGeodis &s = *m_suivi;
    const GeodisEtat &e = s.etat();
    const bool occupe = s.enCours();
    const QStringList transporteurs = e.choixTransporteurs();
    const QString choisi = e.transporteurChoisi();
    remplir(m_transporteur, transporteurs, choisi);
    // A single carrier is no choice: the row appears from two on.
    m_lignePort->setVisible(transporteurs.size() >= 2);
    m_enCours->setVisible(occupe);

    m_ligneColis->setVisible(s.estCommande() && choisi != u"Aucun"_s);
    m_colisGeodis->setVisible(e.estGeodis());
    m_colis->setVisible(!e.estGeodis());
    m_colisGeodis->setText(e.noColis.isEmpty() ? u"—"_s : e.noColis);
    // The server's number replaces the field only when it changed, and not under the cursor;
    // another document's field starts empty and takes that document's first reply.
    if (s.commande() != m_colisCommande) {
        // The member starts at -1 while a model without a document reports 0, so the first call
        // already goes through this reset.
        m_colisCommande = s.commande();
        m_colisServeur.reset();
        const QSignalBlocker b(m_colis);
        m_colis->clear();
    }
    // The first reply is taken even under the cursor; later ones need a changed number and a field
    // without focus. With "A1" taken and "B2" typed since, a refresh that still says "A1" leaves
    // "B2" in place.
    if (s.lu() && (!m_colisServeur || (e.noColis != *m_colisServeur && !m_colis->hasFocus()))) {
        m_colisServeur = e.noColis;
        const QSignalBlocker b(m_colis);
        m_colis->setText(e.noColis);
    }

    m_ligneType->setVisible(e.estGeodis());
    m_ligneBoutons->setVisible(e.estGeodis());
    remplir(m_produit, e.choixProduits(), e.produit);
    m_cout->setText(m_monnaie.texte(e.cout));
    m_calculer->setEnabled(!occupe && !e.estValide() && e.disponible);
    m_appliquer->setEnabled(!occupe && e.cout != 0);
    if (m_valider) {
        m_valider->setEnabled(!occupe && !e.estValide() && e.disponible);
        m_etiquette->setVisible(e.etiquette);
        m_etiquette->setEnabled(!occupe);
        m_supprimer->setVisible(!e.estValide());
        // Deletion needs something to delete: a parcel number, a cost or a state text.
        m_supprimer->setEnabled(!occupe &&
                                !(e.noColis.isEmpty() && e.cout == 0 && e.etat.isEmpty()));
    }
    // A message takes the place of this notice, so the two are not shown together.
    m_ligneIndisponible->setVisible(e.estGeodis() && !e.disponible && !s.message());
    m_message->setText(s.message().value_or(QString()));
    m_message->setToolTip(s.message().value_or(QString()));
    m_ligneMessage->setVisible(s.message().has_value());

    // 470 wide with something to show (an order's parcel number alone included), no width at
    // all otherwise.
    const bool montre = s.aDuContenu() || m_ligneColis->isVisibleTo(this);
    // The parcel row is tested relative to the panel because `isVisible()` stays false inside a
    // hidden parent, and that row alone could then not bring the panel back.
    setFixedWidth(montre ? 470 : 0);
    setVisible(montre);
}
