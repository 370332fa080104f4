/*
 * Builds the edit window of one after-sales record and keeps its widgets in step with the record's
 * state. The constructor lays out the form through small factories, which wire a widget to a
 * member of the record and note the pair in a table. A user's edit goes to the state, whose change
 * signal brings control back to actualiser, and that method writes the record into the widgets.
 * Line fields, check boxes and lists listen to signals Qt sends for user actions only, so a
 * refresh does not count as an edit. The tables must be complete before the first refresh, which
 * ends the constructor.
 */
#include "agenda/SAVWindow.h"

#include "commun/Icones.h"
#include "compta/FondOnglet.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/ZoneTexte.h"
#include "repertoire/ChoixClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QGridLayout *grille()
{
    auto *g = new QGridLayout;
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(9);
    return g;
}

// A label cell: the word and " :", on the trailing edge.
void ligne(QGridLayout *g, const QString &mot, QWidget *contenu)
{
    // rowCount counts the rows so far, so each call adds its row below the last. An empty word
    // leaves column 0 blank, which lines the check boxes up with the fields above them.
    const int r = g->rowCount();
    if (!mot.isEmpty())
        g->addWidget(new QLabel(mot + u" :"_s), r, 0, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(contenu, r, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

QHBoxLayout *rangee(int espacement)
{
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(espacement);
    return h;
}

QWidget *contenant(QLayout *l)
{
    auto *w = new QWidget;
    w->setLayout(l);
    return w;
}

QLabel *legende(const QString &texte)
{
    auto *l = new QLabel(texte);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 12.0 / 14.0);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

} // namespace

SAVWindow::SAVWindow(const FenetreSAV &fenetre, SAVEtat::Environnement environnement,
                     QWidget *parent)
    : FenetreFicheOnglet(
          {u"SAV"_s, u"SAV indisponible"_s, u"Enregistrer les modifications du SAV ?"_s},
          new SAVEtat(fenetre, std::move(environnement)), parent)
{
    // 1. The product and the record.
    m_reference = new QLineEdit;
    m_reference->setObjectName(u"reference"_s);
    m_reference->setPlaceholderText(u"Référence puis Retour"_s);
    m_reference->setFixedWidth(150);
    m_designation = new QLabel;
    m_designation->setObjectName(u"designation"_s);
    // Catalogue text is shown literally; by default a label interprets text that looks like
    // markup.
    m_designation->setTextFormat(Qt::PlainText);
    m_designation->setFixedWidth(220);
    m_designation->setForegroundRole(QPalette::PlaceholderText);
    auto *produit = rangee(6);
    produit->addWidget(m_reference);
    produit->addWidget(m_designation);
    auto *g1 = grille();
    ligne(g1, u"N° de série"_s, champ(&SAVSaisie::serie, u"serie"_s, 300));
    ligne(g1, u"Produit"_s, contenant(produit));
    ligne(g1, u"Autre"_s, champ(&SAVSaisie::autre, u"autre"_s, 300, u"Produit hors catalogue"_s));
    m_garantie = new QCheckBox(u"Sous garantie"_s);
    m_garantie->setObjectName(u"garantie"_s);
    m_echange = new QCheckBox(u"Échange sur stock"_s);
    m_echange->setObjectName(u"echange"_s);
    auto *g2 = grille();
    ligne(g2, u"N° SAV"_s, champ(&SAVSaisie::numero, u"numero"_s, 100));
    ligne(g2, u"Date entrée"_s,
          champ(&SAVSaisie::dateEntree, u"dateEntree"_s, 100, u"JJ/MM/AAAA"_s));
    ligne(g2, u"Casier"_s, champ(&SAVSaisie::casier, u"casier"_s, 100));
    ligne(g2, {}, m_garantie);
    ligne(g2, {}, m_echange);
    auto *bloc1 = rangee(30);
    bloc1->addLayout(g1);
    bloc1->addLayout(g2);
    bloc1->addStretch();

    // 2. What came in with the device.
    auto *bloc2 = rangee(12);
    bloc2->addWidget(
        zoneTitree(u"Défauts annoncés"_s, zone(&SAVSaisie::defauts, u"defauts"_s, 80)));
    bloc2->addWidget(
        zoneTitree(u"Accessoires joints"_s, zone(&SAVSaisie::accessoires, u"accessoires"_s, 80)));
    bloc2->addWidget(
        zoneTitree(u"Diagnostic"_s, zone(&SAVSaisie::diagnostic, u"diagnostic"_s, 80)));

    // 3. The people.
    auto *g3 = grille();
    // The customer's picker goes through choisirClient and the contact person's takes its own list
    // of contacts; the other three use the defaults.
    ligne(g3, u"Client"_s, personne(&SAVSaisie::idClient, u"client"_s, true));
    ligne(g3, u"Interlocuteur"_s,
          personne(&SAVSaisie::idInterlocuteur, u"interlocuteur"_s, false, true));
    ligne(g3, u"Technicien"_s, personne(&SAVSaisie::idTechnicien, u"technicien"_s));
    auto *g4 = grille();
    ligne(g4, u"Entrée par"_s, personne(&SAVSaisie::idEntree, u"entree"_s));
    ligne(g4, u"Restitué par"_s, personne(&SAVSaisie::idRestitue, u"restitue"_s));
    auto *bloc3 = rangee(30);
    bloc3->addLayout(g3);
    bloc3->addLayout(g4, 0);
    // This grid has two rows against three in its neighbour; the alignment keeps them at the top
    // instead of spread over the height.
    bloc3->setAlignment(g4, Qt::AlignTop);
    bloc3->addStretch();

    // 5. The follow-up.
    m_statut = new QComboBox;
    m_statut->setObjectName(u"statut"_s);
    m_statut->setFixedWidth(220);
    m_typeMateriel = new QComboBox;
    m_typeMateriel->setObjectName(u"typeMateriel"_s);
    m_typeMateriel->setFixedWidth(200);
    auto *suivi = new QVBoxLayout;
    suivi->setSpacing(8);
    auto *titreSuivi = new QLabel(u"Suivi du traitement"_s);
    QFont gras = titreSuivi->font();
    gras.setBold(true);
    titreSuivi->setFont(gras);
    suivi->addWidget(titreSuivi);
    auto *g5 = grille();
    ligne(g5, u"Statut"_s, m_statut);
    ligne(g5, u"Date statut"_s,
          champ(&SAVSaisie::dateStatut, u"dateStatut"_s, 100, u"JJ/MM/AAAA"_s));
    suivi->addLayout(g5);
    suivi->addWidget(legende(u"Historique"_s));
    m_historique = new QVBoxLayout;
    m_historique->setSpacing(2);
    suivi->addLayout(m_historique);
    suivi->addStretch();
    auto *g6 = grille();
    ligne(g6, u"Type de matériel"_s, m_typeMateriel);
    ligne(g6, u"Infos logiciels"_s, champ(&SAVSaisie::infos, u"infos"_s, 200, u"Mots de passe…"_s));
    auto *bloc5 = rangee(30);
    bloc5->addLayout(suivi);
    bloc5->addLayout(g6);
    bloc5->setAlignment(g6, Qt::AlignTop);
    bloc5->addStretch();

    auto *formulaire = new QWidget;
    auto *blocs = new QVBoxLayout(formulaire);
    blocs->setContentsMargins(16, 16, 16, 16);
    blocs->setSpacing(14);
    blocs->addLayout(bloc1);
    blocs->addLayout(bloc2);
    blocs->addLayout(bloc3);
    blocs->addWidget(
        zoneTitree(u"Travaux effectués"_s, zone(&SAVSaisie::travaux, u"travaux"_s, 70)));
    blocs->addLayout(bloc5);
    blocs->addWidget(
        zoneTitree(u"Observations"_s, zone(&SAVSaisie::observations, u"observations"_s, 60)));
    blocs->addStretch();

    // Taller than the window, the form scrolls down; narrower, sideways.
    auto *vertical = new QScrollArea;
    vertical->setFrameShape(QFrame::NoFrame);
    vertical->setWidgetResizable(true);
    vertical->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vertical->setWidget(formulaire);
    auto *largeur = new DefilementHorizontal(vertical, 760);
    FondOnglet::transparent(vertical);
    FondOnglet::transparent(largeur);
    disposerFormulaire(largeur);
    setMinimumHeight(640);

    // The typed reference is held by the state apart from the record; Return, not typing, starts
    // the product lookup.
    connect(m_reference, &QLineEdit::textEdited, &etat(), &SAVEtat::setReferenceSaisie);
    connect(m_reference, &QLineEdit::returnPressed, &etat(), &SAVEtat::chercherReference);
    connect(m_garantie, &QCheckBox::clicked, this,
            [this](bool c) { modifier([&](SAVSaisie &v) { v.garantie = c; }); });
    connect(m_echange, &QCheckBox::clicked, this,
            [this](bool c) { modifier([&](SAVSaisie &v) { v.echange = c; }); });
    // A status goes through the state's own method instead of modifier, since its day and a
    // history line change with it.
    connect(m_statut, &QComboBox::activated, this,
            [this](int index) { etat().changerStatut(m_statut->itemData(index).toLongLong()); });
    connect(m_typeMateriel, &QComboBox::activated, this, [this](int index) {
        const qint64 type = m_typeMateriel->itemData(index).toLongLong();
        modifier([&](SAVSaisie &v) { v.typeMateriel = type; });
    });
    connect(&etat(), &FicheEnCours::change, this, &SAVWindow::actualiser);
    // The connection reports later changes only, so the first display is asked for directly.
    actualiser();
}

// The pointer to member names the text this field edits: the handler writes typed text through it,
// and actualiser reads the record back through the copy kept in m_champs. A field missing from
// that table would be editable but never filled from the record.
QLineEdit *SAVWindow::champ(QString SAVSaisie::*membre, const QString &nom, int largeur,
                            const QString &invite)
{
    auto *c = new QLineEdit;
    c->setObjectName(nom);
    c->setFixedWidth(largeur);
    c->setPlaceholderText(invite);
    connect(c, &QLineEdit::textEdited, this,
            [this, membre](const QString &t) { modifier([&](SAVSaisie &v) { v.*membre = t; }); });
    m_champs.append({c, membre});
    return c;
}

ZoneTexte *SAVWindow::zone(QString SAVSaisie::*membre, const QString &nom, int hauteur)
{
    auto *z = new ZoneTexte(nullptr, hauteur);
    z->setObjectName(nom);
    connect(z, &ZoneTexte::texteChange, this,
            [this, membre](const QString &t) { modifier([&](SAVSaisie &v) { v.*membre = t; }); });
    m_zones.append({z, membre});
    return z;
}

QWidget *SAVWindow::zoneTitree(const QString &titre, ZoneTexte *zone)
{
    auto *v = new QVBoxLayout;
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(legende(titre));
    v->addWidget(zone);
    return contenant(v);
}

// Builds a picker and its removal button for one person id, 0 meaning nobody. `client` sends the
// choice to choisirClient, so that the former customer's contact person goes too; `interlocuteur`
// only marks the entry, for actualiser to give that picker the customer's contacts.
QWidget *SAVWindow::personne(qint64 SAVSaisie::*membre, const QString &nom, bool client,
                             bool interlocuteur)
{
    auto *choix = new ChoixClient(
        QString(), {},
        [this, membre, client](const Contact &c) {
            if (client)
                etat().choisirClient(c.id);
            else
                modifier([&](SAVSaisie &v) { v.*membre = c.id; });
        },
        false, u"Nom"_s);
    choix->setObjectName(nom);
    choix->setFixedWidth(220);
    auto *enlever = new QToolButton;
    enlever->setObjectName(nom + u"Enlever"_s);
    enlever->setAutoRaise(true);
    enlever->setIcon(Icones::icone(u"xmark.circle.fill"_s));
    enlever->setToolTip(u"Enlever"_s);
    // Its room stays when it hides: the pickers of a grid keep one edge.
    QSizePolicy place = enlever->sizePolicy();
    place.setRetainSizeWhenHidden(true);
    enlever->setSizePolicy(place);
    connect(enlever, &QToolButton::clicked, this,
            [this, membre] { modifier([&](SAVSaisie &v) { v.*membre = 0; }); });
    m_personnes.append({membre, choix, enlever, interlocuteur});
    auto *h = rangee(6);
    h->addWidget(choix);
    h->addWidget(enlever);
    return contenant(h);
}

// Rebuilds the list only when its labels or values differ from the wanted ones, then selects the
// first item carrying `valeur`. Both option builders include the record's own value, so there is
// an item to find; without a match findData returns -1, which clears the selection.
void SAVWindow::remplirOptions(QComboBox *liste, const QList<SAVSaisie::Option> &options,
                               qint64 valeur)
{
    QList<SAVSaisie::Option> affichees;
    for (int i = 0; i < liste->count(); ++i)
        affichees.append({liste->itemText(i), liste->itemData(i).toLongLong()});
    if (affichees != options) {
        liste->clear();
        for (const SAVSaisie::Option &o : options)
            liste->addItem(o.libelle, o.valeur);
    }
    liste->setCurrentIndex(liste->findData(valeur));
}

void SAVWindow::modifier(const std::function<void(SAVSaisie &)> &f)
{
    etat().modifier(f);
}

// Runs on the state's change signal, possibly while the user is typing, which is why line fields,
// lists and history are compared before being rewritten.
void SAVWindow::actualiser()
{
    const SAVSaisie &v = etat().v();
    const QString sousTitre = etat().sousTitre();
    setWindowTitle(etat().titre() + (sousTitre.isEmpty() ? QString() : u" — "_s + sousTitre));

    // setText moves the cursor to the end, so a field already holding the text is left alone;
    // otherwise a correction in the middle of a word would lose its place.
    for (const auto &[champ, membre] : m_champs)
        if (champ->text() != v.*membre)
            champ->setText(v.*membre);
    for (const auto &[zone, membre] : m_zones)
        zone->definirTexte(v.*membre);
    if (m_reference->text() != etat().referenceSaisie())
        m_reference->setText(etat().referenceSaisie());
    m_designation->setText(etat().designation());
    m_garantie->setChecked(v.garantie);
    m_echange->setChecked(v.echange);

    // Copies of a QList share one buffer, so comparing address and size recognises an unchanged
    // directory without going through its contacts.
    const QList<Contact> contacts = etat().contacts();
    // The pickers index their list once: it changes with the directory or the customer only.
    const bool nouvelleListe = contacts.constData() != m_contactsAffiches.constData() ||
                               contacts.size() != m_contactsAffiches.size() ||
                               v.idClient != m_clientAffiche;
    // The kept copy also keeps that buffer alive, so a new list cannot turn up at the same address
    // and pass for the old one.
    m_contactsAffiches = contacts;
    m_clientAffiche = v.idClient;
    const QList<Contact> interlocuteurs =
        nouvelleListe ? etat().interlocuteurs() : QList<Contact>();
    for (const Personne &p : m_personnes) {
        const qint64 id = v.*(p.membre);
        const QString nom = etat().nomContact(id);
        if (nouvelleListe)
            p.choix->setContacts(p.interlocuteur ? interlocuteurs : contacts);
        // Either mismatch resets the picker, so search text left in it gives way to the name of
        // the person on the record.
        if (p.choix->nomCourant() != nom || p.choix->text() != nom)
            p.choix->setNomCourant(nom);
        p.enlever->setVisible(id >= 1);
    }

    // The options depend on the record as well as the server's list: a status 7 missing from the
    // list is added as "7", and disappears once another is chosen.
    remplirOptions(m_statut, SAVSaisie::optionsStatut(v.statut, etat().statuts()), v.statut);
    remplirOptions(m_typeMateriel,
                   SAVSaisie::optionsTypeMateriel(v.typeMateriel, etat().typesMateriel()),
                   v.typeMateriel);

    // The text test spares the rows a rebuild on unrelated changes. The count test covers the
    // first display of an empty history, when the texts may already match but the placeholder is
    // still to be made; afterwards the layout holds at least one widget.
    if (m_historiqueAffiche != v.historique || m_historique->count() == 0) {
        m_historiqueAffiche = v.historique;
        // takeAt only detaches an item, and deleting the item leaves its widget alive, so both are
        // deleted, the widget first while the item can still name it. A row's labels go with it as
        // its children.
        while (QLayoutItem *item = m_historique->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const QList<SAVSaisie::Entree> entrees = v.entreesHistorique();
        for (const SAVSaisie::Entree &e : entrees) {
            auto *date = new QLabel(e.date);
            date->setTextFormat(Qt::PlainText);
            date->setFixedWidth(80);
            auto *libelle = new QLabel(e.libelle);
            libelle->setTextFormat(Qt::PlainText);
            auto *h = rangee(6);
            h->addWidget(date);
            h->addWidget(libelle);
            h->addStretch();
            QWidget *rang = contenant(h);
            m_historique->addWidget(rang);
            // addWidget has given the row its parent by now; shown without one, it would open as a
            // window of its own. The call is explicit because a widget added to a window already
            // on screen starts hidden.
            rang->show();
        }
        // The placeholder also keeps the layout from being empty, which the count test above
        // relies on.
        if (entrees.isEmpty()) {
            auto *aucun = new QLabel(u"Aucun statut"_s);
            aucun->setForegroundRole(QPalette::PlaceholderText);
            m_historique->addWidget(aucun);
            aucun->show();
        }
    }
}

#include "moc_SAVWindow.cpp"
