/*
 * Shows one discount rule as a form and keeps its fields in step with a RemiseWindow, which holds
 * the rule and the product references. The constructor builds the form once: plain fields are
 * bound through liaisons() by member pointer, while pickers and menus write with etat().modifier
 * and register a function that copies the state back into them. demarrer then loads what comes
 * from outside the rule, the product catalogue and the family lists. Those coroutines can outlive
 * the window, so they hold QPointers and test them after waiting. A list that arrives emits
 * listesChange, since the rule itself has not changed.
 */
#include "remises/RemiseVue.h"

#include "remises/RemiseWindow.h"

#include "commun/Icones.h"
#include "produits/CatalogueProduits.h"
#include "produits/ChoixProduit.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/ContactsSociete.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/GestionState.h"

#include "LectureNombre.h"
#include "TacheDetachee.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Name of the top family list. A sub-family list has the same name with the family number
// appended, "Familles Produits12" for family 12, and these names are also the keys of m_listes.
const QString familles = u"Familles Produits"_s;

// Plain text keeps a designation that contains tags from being rendered as rich text, which QLabel
// would otherwise detect on its own.
QLabel *secondaire(const QString &texte)
{
    auto *l = new QLabel(texte);
    l->setForegroundRole(QPalette::PlaceholderText);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The controls of one cell, side by side, `espace` apart; a negative margin sets none.
QWidget *rang(std::initializer_list<std::pair<QWidget *, int>> elements, int espace = 8)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(espace);
    for (const auto &[e, marge] : elements) {
        // The margin comes on top of the layout's spacing: with `espace` 8, a margin of 16 puts
        // the widget 24 from its neighbour.
        if (marge > 0)
            h->addSpacing(marge);
        h->addWidget(e);
    }
    h->addStretch();
    return w;
}

QGridLayout *grille()
{
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(9);
    g->setColumnStretch(1, 1);
    return g;
}

// Appends a row under those the grid already has, so the order of the calls is the order on
// screen. An empty `mot` gives a blank label without a colon, and the cell still lines up with
// those above.
void ligne(QGridLayout *g, const QString &mot, QWidget *cellule)
{
    const int r = g->rowCount();
    auto *l = new QLabel(mot.isEmpty() ? QString() : mot + u" :"_s);
    g->addWidget(l, r, 0, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(cellule, r, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget *avecIndication(QWidget *champ, const QString &indication)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(champ);
    auto *i = secondaire(indication);
    QFont f = i->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    i->setFont(f);
    v->addWidget(i);
    return w;
}

// Hands over the catalogue the store already has, so that the pickers can work during the load,
// then asks the store again afterwards. The result of charger is not looked at: if the store still
// has nothing, the state is left as it was.
QCoro::Task<> chargerCatalogue(QPointer<RemiseWindow> etat, qint64 societe)
{
    CatalogueProduits &c = CatalogueProduits::shared();
    if (etat && c.catalogue(societe))
        etat->definirCatalogue(c.catalogue(societe));
    QCoro::Task<std::optional<QString>> t = c.charger(societe);
    co_await std::move(t);
    // The window may have been closed during the load, hence the second test of `etat`.
    if (etat && c.catalogue(societe))
        etat->definirCatalogue(c.catalogue(societe));
}

// The menu's entries: "Toutes", the stored value when the list lacks it, then the list.
void remplirMenu(QComboBox *menu, const QList<GestionState::ValeurListe> &valeurs, qint64 choix)
{
    QList<std::pair<QString, qint64>> entrees{{u"Toutes"_s, 0}};
    QList<std::pair<QString, qint64>> liste;
    bool present = false;
    for (const GestionState::ValeurListe &v : valeurs) {
        // An unreadable code becomes 0, the value of "Toutes". It does not count as a match on the
        // next line, and findData(0) still lands on "Toutes", which comes first.
        const qint64 n = LectureNombre::entier(v.code).value_or(0);
        present = present || (LectureNombre::entier(v.code) && n == choix);
        liste.append({v.libelle, n});
    }
    // Keeps a stored number visible while the list is loading or when it lacks that number: choice
    // 12 with a list of 3 and 7 gives "Toutes", "n° 12", then the two others, and index 1 is
    // selected. Without this entry the menu would show "Toutes" for a rule that does have a
    // family.
    if (choix >= 1 && !present)
        entrees.append({u"n° "_s + QString::number(choix), choix});
    entrees.append(liste);
    // An identical menu is left alone, since rebuilding it at each refresh would drop the current
    // item for nothing.
    bool pareil = menu->count() == entrees.size();
    for (int i = 0; pareil && i < menu->count(); ++i)
        pareil = menu->itemText(i) == entrees.at(i).first &&
                 menu->itemData(i).toLongLong() == entrees.at(i).second;
    if (!pareil) {
        menu->clear();
        for (const auto &[texte, valeur] : entrees)
            menu->addItem(texte, valeur);
    }
    // findData gives -1 for a number without an entry, such as a negative one; the menu then falls
    // back to "Toutes" at index 0.
    menu->setCurrentIndex(std::max(0, menu->findData(choix)));
}

} // namespace

// The form is built in the body, once the base holds the RemiseWindow and the bindings that
// construireFormulaire uses.
RemiseVue::RemiseVue(const FenetreRemise &fenetre, Environnement environnement, QWidget *parent)
    : FenetreListe({u"Remise"_s, u"Remise indisponible"_s,
                    u"Enregistrer les modifications de la remise ?"_s},
                   new RemiseWindow(fenetre, environnement.auth, environnement.gestion),
                   environnement, parent)
{
    setMinimumHeight(640);
    definirFormulaire(construireFormulaire(), 820);
}

RemiseVue::~RemiseVue() = default;

void RemiseVue::demarrer()
{
    FenetreFicheOnglet::demarrer();
    const qint64 societe = etat().origine().societe();
    if (societe >= 1)
        lancerDetache(chargerCatalogue(&etat(), societe));
    // The rule's family is known once it is installed, and changes with a move or a choice.
    connect(&etat(), &FicheEnCours::change, this, &RemiseVue::chargerFamillesDuChoix);
    // A connection does not replay a change emitted before it was made, so the first load is asked
    // for directly.
    chargerFamillesDuChoix();
}

// Runs on each change of the state, even one that has nothing to do with the family; the
// remembered pair filters those out. Only the last pair is kept, so families 3, 5, then 3 again
// start three loads.
void RemiseVue::chargerFamillesDuChoix()
{
    const qint64 societe = etat().origine().societe();
    const std::pair<qint64, qint64> cle{societe, etat().v().famille};
    if (societe < 1 || m_famillesDemandees == cle)
        return;
    // Set before the load starts, so that changes occurring while it runs do not start it again.
    m_famillesDemandees = cle;
    lancerDetache(chargerFamilles(cle.first, cle.second));
}

// Loads the top list, then the sub-family list if a family is chosen; family 0 needs only the
// first. Each list is announced as it comes, so the family menu fills without waiting for the
// second. A late answer for a family since left is stored under its own name and cannot show up as
// another's.
QCoro::Task<> RemiseVue::chargerFamilles(qint64 societe, qint64 famille)
{
    QPointer<RemiseVue> moi(this);
    QPointer<GestionState> gestion(m_env.gestion);
    QStringList noms{familles};
    if (famille >= 1)
        noms.append(familles + QString::number(famille));
    for (const QString &nom : std::as_const(noms)) {
        if (!gestion)
            co_return;
        // Read under the rule's company: the shared cache may hold another's by then.
        QCoro::Task<QList<GestionState::ValeurListe>> lecture =
            gestion->valeursListeDe(nom, true, societe);
        QList<GestionState::ValeurListe> valeurs = co_await std::move(lecture);
        // The widget may be gone after the wait; m_listes and the signal belong to it and must not
        // be touched before this test.
        if (!moi)
            co_return;
        m_listes.insert(nom, std::move(valeurs));
        Q_EMIT listesChange();
    }
}

// The grids and their cells have no parent widget until addLayout or setLayout attaches them to
// the page, which then owns them.
QWidget *RemiseVue::construireFormulaire()
{
    LiaisonsSaisie<RemiseSaisie> &s = liaisons();
    auto *page = new QWidget;
    auto *pile = new QVBoxLayout(page);
    pile->setContentsMargins(16, 16, 16, 16);
    pile->setSpacing(14);

    QGridLayout *regle = grille();
    QLineEdit *reference = s.texte(&RemiseSaisie::reference, 160);
    reference->setObjectName(u"reference"_s);
    QLineEdit *taux = s.texte(&RemiseSaisie::taux, 70, true);
    taux->setObjectName(u"taux"_s);
    ligne(regle, u"Référence"_s,
          rang({{reference, 0},
                {s.coche(&RemiseSaisie::nonCumulable, u"Non cumulable"_s), 8}}));
    ligne(regle, u"Libellé"_s, s.texte(&RemiseSaisie::libelle, 420));
    ligne(regle, u"Taux"_s,
          rang({{taux, 0}, {secondaire(u"%"_s), 0},
                {new QLabel(u"En valeur :"_s), 16},
                {s.texte(&RemiseSaisie::enValeur, 100, true), 0},
                {s.coche(&RemiseSaisie::surTTC, u"TTC"_s), 0}}));
    ligne(regle, QString(),
          rang({{s.coche(&RemiseSaisie::panier, u"Sur le panier global à partir de — Quantité :"_s), 0},
                {s.texte(&RemiseSaisie::formuleQuantite, 110), 0},
                {new QLabel(u"ou Montant :"_s), 0},
                {s.texte(&RemiseSaisie::formuleMontant, 110), 0}}));
    ligne(regle, QString(), s.coche(&RemiseSaisie::uniquementWeb, u"Uniquement Web"_s));
    ligne(regle, u"Produit offert"_s, choixProduit(true));
    ligne(regle, u"Entre le"_s,
          rang({{s.date(&RemiseSaisie::dateDebut), 0}, {new QLabel(u"et le :"_s), 0},
                {s.date(&RemiseSaisie::dateFin), 0},
                {new QLabel(u"Code promotion :"_s), 16},
                {s.texte(&RemiseSaisie::codePromotion, 160), 0},
                {s.coche(&RemiseSaisie::usageUnique, u"Usage unique"_s), 0}}));
    ligne(regle, u"Codes promotions"_s, s.zone(&RemiseSaisie::codesPromotions, 520, 1, 3));
    ligne(regle, u"Pour"_s,
          rang({{s.texte(&RemiseSaisie::nbCommandes, 50, true), 0},
                {new QLabel(u"achetés,"_s), 0},
                {s.texte(&RemiseSaisie::nbOfferts, 50, true), 0}, {new QLabel(u"offert"_s), 0},
                {s.coche(&RemiseSaisie::portOffert, u"Port offert"_s), 16}}));
    pile->addLayout(regle);

    auto *boite = new QGroupBox(u"Produits concernés"_s);
    QGridLayout *produits = grille();
    produits->setContentsMargins(6, 6, 6, 6);
    boite->setLayout(produits);
    ligne(produits, u"Produit"_s, choixProduit(false));
    ligne(produits, u"Famille"_s, choixFamille());
    ligne(produits, u"Fabricant"_s, choixContact(&RemiseSaisie::idFabricant));
    ligne(produits, u"Caractéristique"_s,
          rang({{s.texte(&RemiseSaisie::caracteristique, 300), 0},
                {s.coche(&RemiseSaisie::surStock, u"Sur stock uniquement"_s), 8}}));
    ligne(produits, u"Références"_s,
          avecIndication(s.zone(&RemiseSaisie::references, 520, 2, 6),
                         u"Réf1,Réf2,Réf3… : la remise ne s'applique qu'à ces produits (vide : tous)"_s));
    ligne(produits, u"Exceptions"_s,
          avecIndication(s.zone(&RemiseSaisie::exceptions, 520, 2, 6),
                         u"Réf1,Réf2,Réf3… : produits exclus de la remise"_s));
    pile->addWidget(boite);

    QGridLayout *client = grille();
    ligne(client, u"Client"_s, choixContact(&RemiseSaisie::idClient));
    ligne(client, u"Type de client"_s, s.texte(&RemiseSaisie::typeClient, 300));
    pile->addLayout(client);
    // Absorbs the spare height, so the three blocks stay together at the top.
    pile->addStretch();
    return page;
}

// Serves both product pickers: `offert` selects the reference shown and the id written. The
// reference is held in the state beside the rule, which stores only the id.
QWidget *RemiseVue::choixProduit(bool offert)
{
    auto *choix = new ChoixProduit(m_env.auth ? etat().format() : FormatMonnaie::parDefaut());
    choix->setObjectName(offert ? u"produitOffert"_s : u"produit"_s);
    choix->setFixedWidth(300);
    choix->setSociete(etat().origine().societe());
    auto *designation = secondaire(QString());
    // textEdited fires for typing only, so a refresh that fills the field does not come back as
    // user input.
    connect(choix->champ(), &QLineEdit::textEdited, this,
            [this, offert](const QString &t) { etat().referenceTapee(t, offert); });
    connect(choix, &ChoixProduit::produitChoisi, this,
            [this, offert](const LigneBrute &p) { etat().produitChoisi(p, offert); });
    liaisons().ajouter([this, choix, designation, offert] {
        choix->setCatalogue(etat().catalogue());
        const QString ref = offert ? etat().refOffert() : etat().refProduit();
        // Rewriting an unchanged text could disturb the cursor while the user types.
        if (choix->reference() != ref)
            choix->setReference(ref);
        designation->setText(etat().designation(ref));
    });
    return rang({{choix, 0}, {designation, 0}});
}

QWidget *RemiseVue::choixFamille()
{
    auto *famille = new QComboBox;
    famille->setObjectName(u"famille"_s);
    famille->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *etiquette = new QLabel(u"Sous-famille :"_s);
    auto *sousFamille = new QComboBox;
    sousFamille->setObjectName(u"sousFamille"_s);
    sousFamille->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated reports a user's choice only, so the setCurrentIndex of a refresh never writes to
    // the rule.
    connect(famille, &QComboBox::activated, this, [this, famille](int i) {
        const qint64 f = famille->itemData(i).toLongLong();
        // Picking the current family again must not clear the sub-family. From family 3 and
        // sub-family 12, picking 5 gives 5 and 0, while picking 3 keeps 12.
        if (f == etat().v().famille)
            return;
        etat().modifier([f](RemiseSaisie &v) {
            v.famille = f;
            v.sousFamille = 0;
        });
    });
    connect(sousFamille, &QComboBox::activated, this, [this, sousFamille](int i) {
        const qint64 f = sousFamille->itemData(i).toLongLong();
        etat().modifier([f](RemiseSaisie &v) { v.sousFamille = f; });
    });
    const auto actualiser = [this, famille, etiquette, sousFamille] {
        // A list not received yet reads as empty; remplirMenu then shows the stored number in its
        // place.
        const auto liste = [this](const QString &nom) { return m_listes.value(nom); };
        const RemiseSaisie &v = etat().v();
        remplirMenu(famille, liste(familles), v.famille);
        etiquette->setVisible(v.famille >= 1);
        sousFamille->setVisible(v.famille >= 1);
        if (v.famille >= 1)
            remplirMenu(sousFamille, liste(familles + QString::number(v.famille)), v.sousFamille);
    };
    liaisons().ajouter(actualiser);
    // The lists arrive without any change to the rule, so the menus need this second trigger.
    connect(this, &RemiseVue::listesChange, this, actualiser);
    return rang({{famille, 0}, {etiquette, 0}, {sousFamille, 0}});
}

// Serves the manufacturer and the customer, told apart by the member pointer `champ`. The rule
// stores the contact's id, from which the displayed name is looked up; 0 means no contact and is
// what the remove button writes.
QWidget *RemiseVue::choixContact(qint64 RemiseSaisie::*champ)
{
    // The window's company's customers, even once the session has moved elsewhere.
    auto *societe = new ContactsSociete(m_env.repertoire, etat().origine().societe(), this);
    const auto contacts = [societe] { return societe->contacts(); };
    const auto nom = [societe](qint64 id) { return societe->nom(id); };
    auto *choix = new ChoixClient(
        nom(etat().v().*champ), contacts(),
        [this, champ](const Contact &c) {
            etat().modifier([&](RemiseSaisie &v) { v.*champ = c.id; });
        },
        false, u"Nom du client"_s);
    choix->setFixedWidth(340);
    auto *enlever = new QToolButton;
    enlever->setIcon(Icones::icone(u"xmark.circle.fill"_s));
    enlever->setToolTip(u"Enlever"_s);
    enlever->setAutoRaise(true);
    connect(enlever, &QToolButton::clicked, this,
            [this, champ] { etat().modifier([&](RemiseSaisie &v) { v.*champ = 0; }); });
    liaisons().ajouter([this, choix, enlever, champ, nom] {
        choix->setNomCourant(nom(etat().v().*champ));
        enlever->setVisible(etat().v().*champ >= 1);
    });
    connect(societe, &ContactsSociete::change, choix,
            [choix, contacts] { choix->setContacts(contacts()); });
    return rang({{choix, 0}, {enlever, 0}}, 6);
}

#include "moc_RemiseVue.cpp"
