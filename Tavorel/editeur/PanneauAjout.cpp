/*
 * Builds the insertion pane once, then keeps it in step with the edition through three signals.
 * Clicks leave by two routes: block buttons and column ticks call the edition directly, while
 * formulas, fields and company tokens become placeholder text that goes through insererTexte. The
 * refresh slots run at any change of template or choice, so the costly parts, the buttons and the
 * company tree, are rebuilt only when a remembered key or copy of the data differs. The
 * constructor has to finish the widgets before the first refresh, which writes to them.
 */
#include "editeur/PanneauAjout.h"

#include "commun/Icones.h"
#include "editeur/ModeleEdition.h"
#include "etats/ModeleArbreEtat.h"
#include "etats/VueArbreEtat.h"
#include "listes/ColonneSpec.h"

#include <QApplication>
#include <QCollator>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Genre = ElementModele::Genre;

// The switch has no default, so a compiler can warn when a new kind is added without its icon; the
// empty string after it is for a value outside the enumeration.
QString symbole(Genre g)
{
    switch (g) {
    case Genre::texte: return u"textformat"_s;
    case Genre::image: return u"photo"_s;
    case Genre::cadre: return u"rectangle"_s;
    case Genre::trait: return u"minus"_s;
    case Genre::lignes: return u"tablecells"_s;
    case Genre::montants: return u"sum"_s;
    case Genre::tva: return u"percent"_s;
    case Genre::adresse: return u"person.crop.rectangle"_s;
    case Genre::rib: return u"building.columns"_s;
    case Genre::reglements: return u"creditcard"_s;
    }
    return {};
}

// The label on the palette button. The button's object name comes from ElementModele::brut
// instead, so a title can be reworded without changing the name the widget is found by.
QString titrePalette(Genre g)
{
    switch (g) {
    case Genre::texte: return u"Texte"_s;
    case Genre::image: return u"Image"_s;
    case Genre::cadre: return u"Cadre"_s;
    case Genre::trait: return u"Trait"_s;
    case Genre::lignes: return u"Lignes"_s;
    case Genre::montants: return u"Montants"_s;
    case Genre::tva: return u"TVA"_s;
    case Genre::adresse: return u"Adresse"_s;
    case Genre::rib: return u"RIB"_s;
    case Genre::reglements: return u"Règlements"_s;
    }
    return {};
}

// Plain text is forced because some titles carry a table's name, and QLabel would otherwise guess
// markup from it. Two callers pass an empty string and let actualiser fill the title in.
QLabel *titreSection(const QString &t, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(12);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setStyleSheet(u"color: palette(mid);"_s);
    return l;
}

// NoFocus is what lets insererTexte work: a button that took the focus on a click would replace
// the text editor as the window's focus widget, and the placeholder would go into a new block.
QPushButton *entree(const QString &texte, const QString &icone, QWidget *parent)
{
    auto *b = new QPushButton(Icones::icone(icone), texte, parent);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(u"QPushButton { text-align: left; padding: 3px 4px; }"_s);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

QFrame *ligne(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

PanneauAjout::PanneauAjout(ModeleEdition *edition, QWidget *parent)
    : QWidget(parent), m_edition(edition)
{
    setObjectName(u"panneauAjout"_s);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(10);
    m_cible = new QLabel(this);
    m_cible->setObjectName(u"cible"_s);
    m_cible->setTextFormat(Qt::PlainText);
    m_cible->setStyleSheet(u"color: palette(mid);"_s);
    v->addWidget(m_cible);
    m_palette = new QGridLayout;
    m_palette->setVerticalSpacing(6);
    v->addLayout(m_palette);
    v->addWidget(ligne(this));

    m_colonnes = new QWidget(this);
    auto *vc = new QVBoxLayout(m_colonnes);
    vc->setContentsMargins(0, 0, 0, 0);
    m_titreColonnes = titreSection(QString(), m_colonnes);
    vc->addWidget(m_titreColonnes);
    // A table without a lines table gives an empty base here; actualiser sets the real one when
    // the template's table has lines.
    const auto lignes = ModeleDoc::tableLignes(edition->modele().table);
    m_modeleLignes = new ModeleArbreEtat(&edition->arbreLignes(), lignes ? lignes->first : QString(), this);
    m_modeleLignes->definirCases(true);
    // Both callbacks keep the bare pointer to the edition, which must therefore outlive this pane
    // and its models.
    m_modeleLignes->coche = [edition](const QStringList &c) { return edition->colonneUtilisee(c); };
    m_modeleLignes->basculer = [edition](const QStringList &c, const QString &g) {
        edition->basculerColonne(c, g);
    };
    m_vueLignes = new VueArbreEtat(&edition->arbreLignes(), m_modeleLignes, m_colonnes);
    m_vueLignes->setObjectName(u"arbreLignes"_s);
    m_vueLignes->setFocusPolicy(Qt::NoFocus);
    m_vueLignes->setMinimumHeight(260);
    vc->addWidget(m_vueLignes);
    v->addWidget(m_colonnes);

    m_champs = new QWidget(this);
    auto *vf = new QVBoxLayout(m_champs);
    vf->setContentsMargins(0, 0, 0, 0);
    vf->addWidget(titreSection(u"Formules"_s, m_champs));
    m_formules = new QVBoxLayout;
    m_formules->setSpacing(0);
    vf->addLayout(m_formules);
    auto *page = entree(u"Page n / N"_s, u"function"_s, m_champs);
    page->setObjectName(u"pageN"_s);
    vf->addWidget(page);
    connect(page, &QPushButton::clicked, this, [this] { insererTexte(u"Page «#Page» / «#Pages»"_s); });
    vf->addWidget(ligne(m_champs));
    m_titreChamps = titreSection(QString(), m_champs);
    vf->addWidget(m_titreChamps);
    m_modeleArbre = new ModeleArbreEtat(&edition->arbre(), edition->modele().table, this);
    m_modeleArbre->definirCases(false);
    auto *vue = new VueArbreEtat(&edition->arbre(), m_modeleArbre, m_champs);
    vue->setObjectName(u"arbreChamps"_s);
    vue->setFocusPolicy(Qt::NoFocus);
    vue->setMinimumHeight(320);
    vf->addWidget(vue);
    connect(vue, &QTreeView::clicked, this, [this](const QModelIndex &i) {
        // A row's path becomes one placeholder, its names joined by ">": the path Client, Nom
        // inserts «Client>Nom». A row without a path inserts nothing.
        const QStringList chemin = i.data(ModeleArbreEtat::roleChemin).toStringList();
        if (!chemin.isEmpty())
            insererTexte(u"«"_s + chemin.join(u'>') + u"»"_s);
    });
    m_societe = new QTreeWidget(m_champs);
    m_societe->setObjectName(u"societe"_s);
    m_societe->setHeaderHidden(true);
    m_societe->setFocusPolicy(Qt::NoFocus);
    m_societe->setMinimumHeight(160);
    // Hidden until actualiserSociete finds company tokens; with no data at the start that method
    // returns early and relies on this state.
    m_societe->hide();
    vf->addWidget(m_societe);
    connect(m_societe, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // The second role marks the rows that stand for a token. The two heading rows lack it, and
        // a missing value reads as false, so a click on them inserts nothing.
        const QString jeton = item->data(0, Qt::UserRole).toString();
        if (item->data(0, Qt::UserRole + 1).toBool())
            insererTexte(u"«"_s + jeton + u"»"_s);
    });
    v->addWidget(m_champs);
    v->addStretch(1);

    connect(edition, &ModeleEdition::modeleChange, this, &PanneauAjout::actualiser);
    connect(edition, &ModeleEdition::choixChange, this, &PanneauAjout::actualiser);
    connect(edition, &ModeleEdition::donneesChange, this, &PanneauAjout::actualiserSociete);
    // The signals tell of later changes only, so the first fill is asked for here, once the
    // layouts and models exist.
    actualiser();
    actualiserSociete();
}

// focusWidget() is the child of this window that has, or would get back, the keyboard, so the
// caret is found even while another window is active. A read-only editor, another kind of widget
// or no focus at all leads to a new text block.
void PanneauAjout::insererTexte(const QString &texte)
{
    auto *editeur = qobject_cast<QTextEdit *>(window()->focusWidget());
    if (editeur && !editeur->isReadOnly() && editeur->window() == window()) {
        editeur->insertPlainText(texte);
        return;
    }
    m_edition->nouveauBlocTexte(texte);
}

void PanneauAjout::actualiser()
{
    m_cible->setText(u"Ajouter dans « "_s + ModeleEdition::libelleBande(m_edition->bandeActive()) + u" »"_s);
    actualiserPalette();
    const ModeleDoc &m = m_edition->modele();
    const ElementModele *e = m_edition->elementChoisi();
    const auto lignes = ModeleDoc::tableLignes(m.table);
    // The columns replace the fields only when the chosen block is the lines table and the
    // template's table has one; with nothing chosen the fields show.
    const bool colonnes = e && e->genre == Genre::lignes && lignes;
    m_colonnes->setVisible(colonnes);
    m_champs->setVisible(!colonnes);
    if (lignes) {
        m_titreColonnes->setText(u"Colonnes du tableau ("_s + ColonneSpec::ongletDeTable(lignes->first) + u")"_s);
        if (m_modeleLignes->base() != lignes->first)
            m_modeleLignes->definirBase(lignes->first);
        // Refreshed even when the base is unchanged, since adding or removing a column changes the
        // ticks without changing the table.
        m_modeleLignes->rafraichirCoches();
    }
    m_titreChamps->setText(u"Champs de "_s + ColonneSpec::ongletDeTable(m.table));
    if (m_modeleArbre->base() != m.table)
        m_modeleArbre->definirBase(m.table);
}

// The key is the table's name followed by the raw name of each offered kind. While it stays equal,
// a mere change of choice keeps the buttons as they are, including the one being clicked.
void PanneauAjout::actualiserPalette()
{
    const QList<Genre> genres = m_edition->palette();
    QString cle = m_edition->modele().table;
    for (Genre g : genres)
        cle += ElementModele::brut(g);
    if (cle == m_paletteFaite)
        return;
    m_paletteFaite = cle;
    while (QLayoutItem *i = m_palette->takeAt(0)) {
        // takeAt hands over the layout item but not the widget it holds, which still belongs to
        // its parent; without both deletes the old buttons would stay on screen.
        delete i->widget();
        delete i;
    }
    int n = 0;
    for (Genre g : genres) {
        auto *b = entree(titrePalette(g), symbole(g), this);
        b->setObjectName(u"palette-"_s + ElementModele::brut(g));
        connect(b, &QPushButton::clicked, this, [this, g] { m_edition->ajouterBloc(g); });
        // Two columns filled row by row: the third button, n = 2, goes to row 1, column 0.
        m_palette->addWidget(b, n / 2, n % 2);
        // A child created after its parent is visible stays hidden until it is shown.
        b->show();
        ++n;
    }
    while (QLayoutItem *i = m_formules->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    for (const FormuleModele &f : m_edition->formulesListees()) {
        auto *b = entree(f.libelle, u"function"_s, m_champs);
        // Copied for the handler, because f refers to a list that is gone once the loop ends.
        const QString libelle = f.libelle;
        connect(b, &QPushButton::clicked, this, [this, libelle] { insererTexte(u"«#"_s + libelle + u"»"_s); });
        m_formules->addWidget(b);
        b->show();
    }
}

// Drops four characters after "S:D-" and two otherwise: "S:D-Capital" gives "Capital" and
// "S:Ville" gives "Ville". The name is for display and sorting; the placeholder needs the whole
// token.
QString PanneauAjout::nomJeton(const QString &jeton)
{
    return jeton.mid(jeton.startsWith(u"S:D-"_s) ? 4 : 2);
}

QPair<QStringList, QStringList> PanneauAjout::jetonsSociete(const DonneesModele &donnees)
{
    QStringList directs;
    QStringList autres;
    bool premier = true;
    for (const DonneesModele::GroupeCles &g : donnees.clesSociete) {
        // The first "Champs" group gives the direct tokens in their own order. A later group of
        // that name is skipped rather than mixed with the others.
        if (g.groupe == u"Champs"_s) {
            if (premier)
                directs = g.jetons;
            premier = false;
            continue;
        }
        autres += g.jetons;
    }
    QCollator collator(QLocale(QLocale::French, QLocale::France));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // With the numeric mode "Taux 2" comes before "Taux 10". Tokens whose names compare equal,
    // such as one with and one without "D-", keep the order of the data.
    std::stable_sort(autres.begin(), autres.end(), [&](const QString &a, const QString &b) {
        return collator.compare(nomJeton(a), nomJeton(b)) < 0;
    });
    return {directs, autres};
}

// An unknown token or an empty value gives an empty string, hence no tooltip. The text is cut
// before it is converted, so the cut can't fall inside a tag or an escaped character.
QString PanneauAjout::bulleValeur(const DonneesModele &donnees, const QString &jeton)
{
    const auto v = donnees.valeurs.find(jeton);
    if (v == donnees.valeurs.cend() || v->texte().isEmpty())
        return QString();
    // A company's text, never markup: a tooltip would guess rich text from a tag in it.
    return Qt::convertFromPlainText(v->texte().left(200), Qt::WhiteSpaceNormal);
}

void PanneauAjout::actualiserSociete()
{
    const auto &donnees = m_edition->societeDonnees();
    // Compared whole with the copy last shown: a signal that brings the same data leaves the tree,
    // its open branches and its scroll position alone.
    if (donnees == m_societeFaite)
        return;
    m_societeFaite = donnees;
    m_societe->clear();
    m_societe->setVisible(donnees && !donnees->clesSociete.isEmpty());
    if (!donnees || donnees->clesSociete.isEmpty())
        return;
    const auto [directs, autres] = jetonsSociete(*donnees);
    const auto rangee = [&](QTreeWidgetItem *parent, const QString &jeton) {
        auto *item = new QTreeWidgetItem(parent, {nomJeton(jeton)});
        // The full token is kept beside the shortened name, because the prefix can't be recovered
        // from what the row shows.
        item->setData(0, Qt::UserRole, jeton);
        item->setData(0, Qt::UserRole + 1, true);
        item->setToolTip(0, bulleValeur(*donnees, jeton));
    };
    auto *racine = new QTreeWidgetItem(m_societe, {u"Société"_s});
    racine->setIcon(0, Icones::icone(u"link"_s));
    for (const QString &j : directs)
        rangee(racine, j);
    if (!autres.isEmpty()) {
        auto *infos = new QTreeWidgetItem(racine, {u"Infos et données"_s});
        for (const QString &j : autres)
            rangee(infos, j);
    }
}
