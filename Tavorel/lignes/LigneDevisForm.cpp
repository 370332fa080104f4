/*
 * Lays out the rows of one document line and keeps them in step with its editor both ways. The
 * constructor picks the rows from the document's table; the builders record the text fields in
 * m_champs and the amount boxes in m_boites, so actualiser can refresh whichever layout was built.
 * What the user types goes to the editor through modifier, and the editor's change signal brings
 * its whole state back through actualiser. m_miseAJour is up during that return, so that widgets
 * set by code do not write to the editor again. The editor is a QPointer tested in the handlers: a
 * signal that comes after its end does nothing.
 */
#include "lignes/LigneDevisForm.h"

#include "lignes/NumerosSerieVue.h"
#include "lignes/TexteLigne.h"

#include "commun/Icones.h"
#include "commun/TexteSecondaire.h"
#include "gestion/OrigineFiche.h"
#include "impression/EditeurHTML.h"
#include "impression/EditeurTexte.h"
#include "listes/ColonneSpec.h"
#include "produits/CatalogueProduits.h"
#include "produits/ChoixProduit.h"
#include "produits/ListeSuggestionsProduits.h"
#include "produits/SuggestionsProduits.h"
#include "session/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Champ = LigneDevisEditeur::Champ;

namespace {

// Limited to QLineEdit so that a tooltip or context menu of the field does not take the red border
// too.
const QString styleInvalide = u"QLineEdit { border: 1px solid #d72626; }"_s;

// Right-aligned labels of one width make the contents of stacked rows start at the same place. The
// size hint uses the font inherited from the parent, so the form's font has to be set before any
// row is built.
QLabel *libelleRangee(const QString &texte, int largeur, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setTextFormat(Qt::PlainText);
    // The width asked, or the text's own when the font makes it longer: a label is never cut.
    l->setFixedWidth(std::max(largeur, l->sizeHint().width()));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rendreSecondaire(l);
    return l;
}

// Adding an element to the layout also moves it under the new widget, whatever parent it was
// created with. The final stretch keeps the elements to the left at their own width. No element
// may be null: m_series is passed here for deliveries and purchases, two tables for which it is
// created.
QWidget *horizontal(QWidget *parent, std::initializer_list<QWidget *> elements, int espace = 6)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(espace);
    for (QWidget *e : elements)
        h->addWidget(e);
    h->addStretch();
    return w;
}

// The stacked counterpart of horizontal: the final stretch keeps the rows at the top when a taller
// column stands beside them.
QWidget *vertical(QWidget *parent, const QList<QWidget *> &elements, int espace = 8)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(espace);
    for (QWidget *e : elements)
        v->addWidget(e);
    v->addStretch();
    return w;
}

} // namespace

// The editor must not be null here, unlike in the handlers. The table is read once, so a form
// keeps its layout for life even when its editor's line changes.
LigneDevisForm::LigneDevisForm(LigneDevisEditeur *editeur, QWidget *parent)
    : QWidget(parent), m_editeur(editeur)
{
    const ModeleVente &modele = editeur->modele();
    const QString table = modele.table;
    // Set before any child exists: libelleRangee measures its texts with this inherited font.
    QFont police = font();
    police.setPixelSize(15);
    setFont(police);
    setMinimumWidth(820);
    setMinimumHeight(table == u"Livraisons"_s ? 300 : table == u"Achats"_s ? 440 : 520);

    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(10);

    // Référence: the product chooser, the record button and the chosen product's name.
    m_choix = new ChoixProduit(editeur->monnaie(), this);
    m_choix->setFixedWidth(420);
    m_choix->setSociete(editeur->societe());
    m_choix->setFocusInitial(editeur->ligne().texte(u"Référence"_s).isEmpty());
    // Without the m_miseAJour test, a signal raised by setReference in actualiser would send the
    // editor its own text back as an edit.
    connect(m_choix, &ChoixProduit::referenceChange, this, [this](const QString &t) {
        if (!m_miseAJour && m_editeur)
            m_editeur->modifier(Champ::reference, t);
    });
    connect(m_choix, &ChoixProduit::produitChoisi, this, [this](const LigneBrute &p) {
        if (m_editeur)
            m_editeur->appliquerProduit(p);
    });
    m_ouvrirProduit = new QToolButton(this);
    m_ouvrirProduit->setAutoRaise(true);
    m_ouvrirProduit->setIcon(Icones::icone(u"arrow.up.forward.square"_s));
    m_ouvrirProduit->setToolTip(u"Ouvrir la fiche produit"_s);
    // The callback is read at the click, so the owner may set it after construction. The product's
    // id is tested again here, whatever state the button was left in.
    connect(m_ouvrirProduit, &QToolButton::clicked, this, [this] {
        if (m_editeur && m_editeur->idProduit() >= 1 && ouvrirProduit)
            ouvrirProduit(m_editeur->idProduit());
    });
    m_produit = new QLabel(this);
    m_produit->setTextFormat(Qt::PlainText);
    QFont gras = m_produit->font();
    gras.setWeight(QFont::DemiBold);
    m_produit->setFont(gras);
    colonne->addWidget(rangee(u"Référence :"_s, horizontal(this, {m_choix, m_ouvrirProduit, m_produit})));

    // Texte, with the product suggestions of what is typed.
    m_texte = new EditeurHTML(false, 90, this);
    connect(m_texte, &EditeurHTML::htmlChange, this, &LigneDevisForm::texteModifie);
    m_suggestions = new SuggestionsProduits(this);
    m_listeSuggestions = new ListeSuggestionsProduits(
        m_suggestions, editeur->monnaie(),
        [this](const LigneBrute &p) {
            if (m_editeur)
                m_editeur->appliquerProduit(p);
        },
        m_texte->texte(), ListeSuggestionsProduits::Clavier::ligneDocument);
    // Stocks are loaded when the list of ids differs, order included: [3, 5] followed by [5, 3]
    // loads again. m_idsStocks is stored before the call, so a signal raised by the loading itself
    // with the same ids stops at the test.
    connect(m_suggestions, &SuggestionsProduits::propositionsChange, this, [this] {
        QList<qint64> ids;
        for (const LigneBrute &l : m_suggestions->propositions())
            ids.append(l.id());
        if (ids == m_idsStocks || !m_editeur)
            return;
        m_idsStocks = ids;
        m_suggestions->chargerStocks(m_editeur->societe());
    });
    auto *rangeeTexte = rangee(u"Texte :"_s, m_texte);
    colonne->addWidget(rangeeTexte);

    // Chosen by exclusion, so quotes and orders have the promotion row, whereas the serial numbers
    // below are chosen by a list of tables and leave quotes out.
    const bool promotion = table != u"Factures"_s && table != u"Livraisons"_s && table != u"Achats"_s;
    if (promotion)
        colonne->addWidget(rangee(u"Code Promotion :"_s, horizontal(this, {nouveauChamp(Champ::codePromo, 140, false)})));

    const qint64 idLigne = editeur->ligne().id();
    const bool series = table != u"Devis"_s && (table == u"Commandes"_s || table == u"Factures"_s ||
                                                table == u"Livraisons"_s || table == u"Achats"_s);
    if (series) {
        m_series = new NumerosSerieVue(editeur->origine(), modele.tableLignes, idLigne, this);
        m_series->change = [this] {
            if (m_editeur)
                m_editeur->envoyerPage();
        };
    }
    // One branch runs per form, and a Champ is built once in it. A second field for the same Champ
    // would take the first one's place in m_champs, and the first would stop being refreshed.
    if (table == u"Achats"_s) {
        colonne->addWidget(horizontal(this, {lignesAchat(), m_series}, 24));
    } else if (table == u"Livraisons"_s) {
        colonne->addWidget(rangee(u"Quantité :"_s, horizontal(this, {nouveauChamp(Champ::quantite, 70, true)})));
        colonne->addWidget(horizontal(this, {m_series}));
    } else {
        // horizontal has already ended this row with a stretch, so the serial numbers land after
        // it, and the stretch added next leaves free width on their other side too. The cast holds
        // because horizontal builds a QHBoxLayout.
        QWidget *cote = horizontal(this, {colonneVentes(), colonneMontants()}, 24);
        if (m_series)
            cote->layout()->addWidget(m_series);
        static_cast<QHBoxLayout *>(cote->layout())->addStretch();
        colonne->addWidget(cote);
    }

    m_erreur = new QLabel(this);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    QPalette rouge = m_erreur->palette();
    rouge.setColor(QPalette::WindowText, QColor(0xd7, 0x26, 0x26));
    m_erreur->setPalette(rouge);
    colonne->addWidget(m_erreur);
    colonne->addStretch();

    // Connected once the widgets exist, since actualiser uses most of them without a null test.
    connect(editeur, &LigneDevisEditeur::change, this, &LigneDevisForm::actualiser);
    // The catalogue store is shared by the whole program and announces other companies too, hence
    // the filter on the editor's company.
    connect(&CatalogueProduits::shared(), &CatalogueProduits::catalogueChange, this,
            [this](qint64 societe) {
                if (m_editeur && societe == m_editeur->societe())
                    actualiserCatalogue();
            });
    // The signals tell of later changes, so the present state is read once by hand. The catalogue
    // goes first: the chooser has it when actualiser sets the reference.
    actualiserCatalogue();
    actualiser();
}

// The suggestions are a child, deleted later by the QObject base. Closing them here means that a
// signal they raise while closing still finds the form's members alive.
LigneDevisForm::~LigneDevisForm()
{
    if (m_suggestions)
        m_suggestions->fermer();
}

// The window colour goes under the gradient, so that any transparency in it shows that colour. The
// gradient depends on the editor's table, so nothing is painted once the editor is gone.
void LigneDevisForm::paintEvent(QPaintEvent *)
{
    if (!m_editeur)
        return;
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.fillRect(rect(), ColonneSpec::degrade(m_editeur->modele().table, Preferences::shared().couleurs()));
}

// The text editor takes the free width and has its label at the top, beside its first line. Other
// contents keep their own width, with the stretch after them.
QWidget *LigneDevisForm::rangee(const QString &libelle, QWidget *contenu, int largeurLibelle)
{
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    QLabel *l = libelleRangee(libelle, largeurLibelle, w);
    if (contenu == m_texte)
        h->addWidget(l, 0, Qt::AlignTop);
    else
        h->addWidget(l);
    h->addWidget(contenu, contenu == m_texte ? 1 : 0);
    if (contenu != m_texte)
        h->addStretch();
    return w;
}

// textEdited is raised by the user's typing and not by setText, so the refresh in actualiser
// cannot come back through here and no m_miseAJour test is needed. The two discounts in value are
// also submitted on Return, with rank 1 for remiseValeur and 2 for remise2Valeur.
QLineEdit *LigneDevisForm::nouveauChamp(Champ c, int largeur, bool nombre)
{
    auto *champ = new QLineEdit(this);
    champ->setFixedWidth(largeur);
    if (nombre)
        champ->setAlignment(Qt::AlignRight);
    m_champs.insert(c, champ);
    const bool enValeur = c == Champ::remiseValeur || c == Champ::remise2Valeur;
    connect(champ, &QLineEdit::textEdited, this, [this, c](const QString &t) {
        if (m_editeur)
            m_editeur->modifier(c, t);
    });
    if (enValeur)
        connect(champ, &QLineEdit::returnPressed, this, [this, c] {
            if (m_editeur)
                m_editeur->soumettreRemiseValeur(c == Champ::remiseValeur ? 1 : 2);
        });
    return champ;
}

// The sign is a separate label: the field holds the bare number, which is what the editor
// receives.
QWidget *LigneDevisForm::champAvecPourcent(QLineEdit *champ)
{
    auto *pourcent = new QLabel(u"%"_s, this);
    rendreSecondaire(pourcent);
    return horizontal(this, {champ, pourcent});
}

// The box is filed under its bare label: "Montant HT" is the key while the row shows "Montant HT
// :". actualiser and montant must use the same spelling to find it. An empty box holds one space,
// which keeps a line of text in it.
QWidget *LigneDevisForm::boite(const QString &libelle, bool gras)
{
    auto *valeur = new QLabel(u" "_s, this);
    valeur->setTextFormat(Qt::PlainText);
    valeur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valeur->setFixedWidth(120);
    valeur->setContentsMargins(6, 3, 6, 3);
    valeur->setAutoFillBackground(true);
    valeur->setBackgroundRole(QPalette::Base);
    valeur->setFrameShape(QFrame::StyledPanel);
    if (gras) {
        QFont f = valeur->font();
        f.setWeight(QFont::DemiBold);
        valeur->setFont(f);
    }
    m_boites.insert(libelle, valeur);
    return rangee(libelle + u" :"_s, valeur);
}

// The lone space of an empty box is given back as an empty string, which stays distinct from the
// nullopt of a missing box.
std::optional<QString> LigneDevisForm::montant(const QString &libelle) const
{
    const QLabel *l = m_boites.value(libelle);
    if (!l)
        return std::nullopt;
    return l->text() == u" "_s ? QString() : l->text();
}

// The two "en valeur" labels share a width of 70 and follow fields of the same size, so the value
// fields of both discounts line up.
QWidget *LigneDevisForm::colonneVentes()
{
    auto *taux = libelleRangee(u"Taux TVA :"_s, 90, this);
    auto *eco = libelleRangee(u"Ecotaxe :"_s, 50, this);
    auto *enValeur1 = libelleRangee(u"en valeur :"_s, 70, this);
    auto *enValeur2 = libelleRangee(u"en valeur :"_s, 70, this);
    return vertical(
        this,
        {rangee(u"Quantité :"_s,
                horizontal(this, {nouveauChamp(Champ::quantite, 70, true), taux,
                                  champAvecPourcent(nouveauChamp(Champ::tauxTVA, 60, true))})),
         rangee(u"Prix de vente HT :"_s,
                horizontal(this, {nouveauChamp(Champ::prixHT, 110, true), eco,
                                  nouveauChamp(Champ::ecotaxe, 70, true)})),
         rangee(u"Remise :"_s,
                horizontal(this, {champAvecPourcent(nouveauChamp(Champ::remise, 60, true)), enValeur1,
                                  nouveauChamp(Champ::remiseValeur, 100, true)})),
         rangee(u"Remise 2 :"_s,
                horizontal(this, {champAvecPourcent(nouveauChamp(Champ::remise2, 60, true)), enValeur2,
                                  nouveauChamp(Champ::remise2Valeur, 100, true)})),
         rangee(u"Intervenant :"_s, nouveauChamp(Champ::intervenant, 220, false)),
         rangee(u"Représentant :"_s, nouveauChamp(Champ::representant, 220, false))});
}

// Prix d'achat HT is the one row typed here; the boxes around it are written by actualiser.
QWidget *LigneDevisForm::colonneMontants()
{
    return vertical(this, {boite(u"Montant HT"_s, false), boite(u"Montant TVA"_s, false),
                           boite(u"Montant TTC"_s, true),
                           rangee(u"Prix d'achat HT :"_s, nouveauChamp(Champ::prixAchatSaisi, 120, true)),
                           boite(u"Marge HT"_s, false), boite(u"% marge"_s, false)});
}

// toggled is also raised by setChecked, so the check box needs the m_miseAJour test; activated
// comes from the user's choice alone, so the menu does without it. The editor receives the item's
// data, not the text shown. Both widgets stay null for the other tables.
QWidget *LigneDevisForm::lignesAchat()
{
    m_immobilisation = new QCheckBox(u"Immobilisation"_s, this);
    connect(m_immobilisation, &QCheckBox::toggled, this, [this](bool coche) {
        if (!m_miseAJour && m_editeur)
            m_editeur->setImmobilisation(coche);
    });
    m_comptes = new QComboBox(this);
    m_comptes->setFixedWidth(420);
    m_comptes->setAccessibleName(u"Compte Achat"_s);
    connect(m_comptes, &QComboBox::activated, this, [this](int i) {
        if (m_editeur)
            m_editeur->modifier(Champ::compteAchat, m_comptes->itemData(i).toString());
    });
    return vertical(this, {rangee(u" :"_s, m_immobilisation),
                           rangee(u"Quantité :"_s, nouveauChamp(Champ::quantite, 70, true)),
                           rangee(u"Prix d'achat HT :"_s, nouveauChamp(Champ::prixAchatSaisi, 110, true)),
                           rangee(u"Ecotaxe :"_s, nouveauChamp(Champ::ecotaxe, 110, true)),
                           boite(u"Montant HT"_s, false), boite(u"Montant TVA"_s, false),
                           boite(u"Montant TTC"_s, true), rangee(u"Compte Achat :"_s, m_comptes)});
}

// The edit goes to the editor first, whatever becomes of the suggestions. These are then kept for
// text that is really being typed: a text applied from the server, or equal to the stored one,
// empties them.
void LigneDevisForm::texteModifie(const QString &html)
{
    if (m_miseAJour || !m_editeur)
        return;
    m_editeur->modifier(Champ::texte, html);
    if (m_editeur->appliqueServeur()) {
        m_suggestions->vider();
        return;
    }
    // The stored text itself is not typing.
    QString serveur = html;
    // Stored texts separate lines with a carriage return and the widget with a line feed: "a\nb"
    // must become "a\rb" before the two can be compared.
    serveur.replace(u'\n', u'\r');
    const LigneBrute &reference =
        m_editeur->ligneServeur() ? *m_editeur->ligneServeur() : m_editeur->ligne();
    if (serveur == reference.texte(u"Texte"_s)) {
        m_suggestions->vider();
        return;
    }
    // Spaces at the ends do not count: " vis " has 3 characters and empties the list, "vis 6" has
    // 5 and is searched. A text of several lines, or of more than 60 characters, is taken as a
    // description rather than a search.
    const QString brut = TexteLigne::brut(html).trimmed();
    const auto catalogue = CatalogueProduits::shared().catalogue(m_editeur->societe());
    if (brut.size() >= 4 && brut.size() <= 60 && !brut.contains(u'\n') && catalogue)
        m_suggestions->filtrer(brut, *catalogue, false);
    else
        m_suggestions->vider();
}

void LigneDevisForm::actualiserCatalogue()
{
    if (m_editeur)
        m_choix->setCatalogue(CatalogueProduits::shared().catalogue(m_editeur->societe()));
}

// Rewrites the widgets from the editor. m_miseAJour goes up after the only early return and down
// on the last line: a return added in between would leave it up, and the text, the reference and
// the check box would stop reaching the editor.
void LigneDevisForm::actualiser()
{
    if (!m_editeur)
        return;
    const LigneDevisEditeur &e = *m_editeur;
    m_miseAJour = true;
    // setText moves the cursor to the end, so a field that already shows the right text is left
    // alone: someone typing in the middle of a number keeps their place.
    for (auto it = m_champs.cbegin(); it != m_champs.cend(); ++it) {
        QLineEdit *champ = it.value();
        const QString texte = e.texte(it.key());
        if (champ->text() != texte)
            champ->setText(texte);
        const bool invalide = e.champsIllisibles().contains(it.key());
        // The property remembers the last state, so the style sheet is replaced when validity
        // flips and not at each refresh. A field without the property yet reads as valid.
        if (champ->property("invalide").toBool() != invalide) {
            champ->setProperty("invalide", invalide);
            champ->setStyleSheet(invalide ? styleInvalide : QString());
        }
    }
    m_choix->setReference(e.texte(Champ::reference));
    if (m_texte->html() != e.texte(Champ::texte))
        m_texte->setHtml(e.texte(Champ::texte));
    // texteModifie returns at once during this refresh, so the suggestions must be emptied here
    // when the text came from the server.
    if (e.appliqueServeur())
        m_suggestions->vider();
    m_ouvrirProduit->setEnabled(e.idProduit() >= 1);
    m_produit->setText(e.produit());
    m_produit->setVisible(!e.produit().isEmpty());

    const FormatMonnaie &m = e.monnaie();
    // A box this layout lacks is skipped: a delivery has none of them, a purchase has no margin.
    const auto ecrire = [this](const QString &libelle, const QString &texte) {
        if (QLabel *l = m_boites.value(libelle))
            l->setText(texte.isEmpty() ? u" "_s : texte);
    };
    const double ht = e.montantHT();
    const double ttc = e.montantTTC();
    ecrire(u"Montant HT"_s, m.texte(ht, true));
    // The tax is the difference of the two totals: 120 with tax and 100 without show 20.
    ecrire(u"Montant TVA"_s, m.texte(ttc - ht, true));
    ecrire(u"Montant TTC"_s, m.texte(ttc, true));
    ecrire(u"Marge HT"_s, m.texte(e.marge(), true));
    ecrire(u"% marge"_s, NombresLigne::texteMarge(e.marge(), ht, m.locale));

    if (m_immobilisation)
        m_immobilisation->setChecked(e.immobilisation());
    if (m_comptes) {
        // Refilling the menu loses its current item, so the account is looked up again. One that
        // is not among the choices gives -1, which leaves the menu blank instead of showing
        // another account.
        m_comptes->clear();
        for (const auto &[texte, valeur] : e.choixComptes())
            m_comptes->addItem(texte, valeur);
        m_comptes->setCurrentIndex(m_comptes->findData(e.texte(Champ::compteAchat)));
    }
    m_erreur->setText(e.erreur().value_or(QString()));
    m_erreur->setVisible(e.erreur().has_value());
    // Repeated at each refresh because the editor's line can have a new id since the last one.
    if (m_series)
        m_series->setLigne(e.ligne().id());
    m_miseAJour = false;
}

#include "moc_LigneDevisForm.cpp"
