/*
 * Shows one carrier rate as a form bound to a TransportWindow, which holds the rate. Plain fields
 * are bound by member pointer; the carrier picker and the zone menu write through etat().modifier,
 * and functions registered with ajouter bring the state back to the widgets. The carriers come
 * from m_contacts, which has its own change signal because contacts can change without the rate
 * changing.
 */
#include "remises/TransportVue.h"

#include "remises/TransportWindow.h"

#include "commun/Icones.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/ContactsSociete.h"
#include "repertoire/RepertoireViewModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The final stretch takes the spare width, so the widgets stay packed on the left, `espace` apart.
QWidget *rang(const QList<QWidget *> &elements, int espace)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(espace);
    for (QWidget *e : elements)
        h->addWidget(e);
    h->addStretch();
    return w;
}

} // namespace

// m_contacts must exist before construireFormulaire runs, since the carrier picker calls
// transporteurs() while it is being built. As a child of this window, it is deleted with it.
TransportVue::TransportVue(const FenetreTransport &fenetre, Environnement environnement,
                           QWidget *parent)
    : FenetreListe({u"Transport"_s, u"Transport indisponible"_s,
                    u"Enregistrer les modifications du transport ?"_s},
                   new TransportWindow(fenetre, environnement.auth, environnement.gestion),
                   environnement, parent)
{
    // The carriers of the window's company, even once the session has moved elsewhere.
    m_contacts = new ContactsSociete(m_env.repertoire, etat().origine().societe(), this);
    setMinimumHeight(440);
    definirFormulaire(construireFormulaire(), 560);
}

TransportVue::~TransportVue() = default;

// Filters the contacts anew at each call, so the result follows m_contacts without a copy to keep
// up to date.
QList<Contact> TransportVue::transporteurs() const
{
    return TransportWindow::transporteurs(m_contacts->contacts());
}

QWidget *TransportVue::construireFormulaire()
{
    LiaisonsSaisie<TransportSaisie> &s = liaisons();
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    g->setContentsMargins(16, 16, 16, 16);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(9);
    g->setColumnStretch(1, 1);
    g->setRowStretch(9, 1);
    const auto ligne = [g](const QString &libelle, QWidget *cellule) {
        const int r = g->rowCount();
        auto *etiquette = new QLabel(libelle);
        // Down to the first line of the fields beside it.
        etiquette->setContentsMargins(0, 4, 0, 0);
        g->addWidget(etiquette, r, 0, Qt::AlignRight | Qt::AlignTop);
        g->addWidget(cellule, r, 1, Qt::AlignLeft | Qt::AlignTop);
    };
    // Returns the widgets instead of a finished row, so that the quantity line can append its
    // checkbox before calling rang.
    const auto fourchette = [&s](QString TransportSaisie::*min, QString TransportSaisie::*max) {
        return QList<QWidget *>{s.texte(min, 66, true), new QLabel(u"et"_s), s.texte(max, 66, true)};
    };

    QLineEdit *libelle = s.texte(&TransportSaisie::libelle, 364);
    libelle->setObjectName(u"libelle"_s);
    ligne(u"Libellé :"_s, libelle);

    // Gives an empty name for id 0 and for a carrier that is not in the current list, for instance
    // while contacts are still loading.
    const auto nom = [this](qint64 id) {
        for (const Contact &c : transporteurs())
            if (c.id == id)
                return c.nom;
        return QString();
    };
    // A pick writes only the carrier's id; the refresh function below derives the name from it.
    // The remove button writes 0 and is hidden as long as the id is 0.
    auto *transporteur = new ChoixClient(
        nom(etat().v().idTransporteur), transporteurs(),
        [this](const Contact &c) {
            etat().modifier([&](TransportSaisie &v) { v.idTransporteur = c.id; });
        },
        false, u"Nom du client"_s);
    transporteur->setObjectName(u"transporteur"_s);
    transporteur->setFixedWidth(340);
    auto *enlever = new QToolButton;
    enlever->setIcon(Icones::icone(u"xmark.circle.fill"_s));
    enlever->setToolTip(u"Enlever"_s);
    enlever->setAutoRaise(true);
    connect(enlever, &QToolButton::clicked, this,
            [this] { etat().modifier([](TransportSaisie &v) { v.idTransporteur = 0; }); });
    s.ajouter([this, transporteur, enlever, nom] {
        transporteur->setNomCourant(nom(etat().v().idTransporteur));
        enlever->setVisible(etat().v().idTransporteur > 0);
    });
    // The picker is the context object, so the connection ends with it and the lambda cannot run
    // on a deleted widget.
    connect(m_contacts, &ContactsSociete::change, transporteur,
            [this, transporteur] { transporteur->setContacts(transporteurs()); });
    ligne(u"Transporteur :"_s, rang({transporteur, enlever}, 6));

    QLineEdit *zone = s.texte(&TransportSaisie::zone, 260);
    zone->setObjectName(u"zone"_s);
    zone->setPlaceholderText(u"Toutes"_s);
    m_menuZones = new QToolButton;
    m_menuZones->setObjectName(u"zones"_s);
    m_menuZones->setIcon(Icones::icone(u"chevron.down"_s));
    m_menuZones->setToolTip(u"Zones déjà utilisées"_s);
    m_menuZones->setAutoRaise(true);
    m_menuZones->setPopupMode(QToolButton::InstantPopup);
    // The chevron icon already marks the button as a menu, so the arrow Qt would add is hidden.
    m_menuZones->setStyleSheet(u"QToolButton::menu-indicator { image: none; }"_s);
    auto *menu = new QMenu(m_menuZones);
    m_menuZones->setMenu(menu);
    // The menu is refilled each time it opens, so it offers the zones known at that moment;
    // clear() first removes the entries of the previous opening.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const auto choisir = [this](const QString &z) {
            etat().modifier([z](TransportSaisie &v) { v.zone = z; });
        };
        // "Toutes" is stored as an empty zone, for which the field shows its placeholder of the
        // same word.
        menu->addAction(u"Toutes"_s, this, [choisir] { choisir(QString()); });
        for (const QString &z : etat().zones()) {
            // A single & in a menu text marks a shortcut key and is not displayed. "Nord & Est" is
            // passed as "Nord && Est" and reads correctly, while the untouched `z` is what goes
            // into the rate; replace works in place, hence the copy.
            QString titre = z;
            menu->addAction(titre.replace(u'&', u"&&"_s), this, [choisir, z] { choisir(z); });
        }
    });
    // Without known zones the menu would offer nothing but "Toutes", so its button is hidden and
    // the zone is simply typed.
    s.ajouter([this] { m_menuZones->setVisible(!etat().zones().isEmpty()); });
    ligne(u"Zone :"_s, rang({zone, m_menuZones}, 6));

    ligne(u"Poids entre :"_s,
          rang(fourchette(&TransportSaisie::poidsMin, &TransportSaisie::poidsMax), 8));
    QList<QWidget *> quantite =
        fourchette(&TransportSaisie::quantiteMin, &TransportSaisie::quantiteMax);
    auto *conditionnee =
        s.coche(&TransportSaisie::quantiteConditionnee, u"Quantité conditionnée"_s);
    conditionnee->setContentsMargins(8, 0, 0, 0);
    quantite.append(conditionnee);
    ligne(u"Quantité entre :"_s, rang(quantite, 8));
    ligne(u"Montant entre :"_s,
          rang(fourchette(&TransportSaisie::montantMin, &TransportSaisie::montantMax), 8));
    ligne(u"Formule tarif :"_s, s.texte(&TransportSaisie::formule, 364));
    ligne(u"Commentaires :"_s, s.zone(&TransportSaisie::commentaires, 364, 3, 6));
    // The field and its hint share one cell, so the row's label stays level with the top of the
    // field.
    auto *refs = new QWidget;
    auto *v = new QVBoxLayout(refs);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(s.zone(&TransportSaisie::references, 364, 2, 6));
    auto *indication = new QLabel(u"Réf A,Réf B,Réf@…"_s);
    indication->setForegroundRole(QPalette::PlaceholderText);
    v->addWidget(indication);
    ligne(u"Réfs de produits :"_s, refs);
    return page;
}

#include "moc_TransportVue.cpp"
