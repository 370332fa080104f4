/*
 * Builds the statistics window and keeps it in step with StatistiquesEtat. Controls do not change
 * the display themselves: they call a setter of the state, whose change() signal runs
 * rafraichir(), which reads the whole state again. Since change() comes often, for the busy flag
 * alone for instance, each page remembers the data and options it was last built from and is
 * rebuilt only when they differ. Several indexes double as enum values (tab, period, page), so the
 * order in which widgets are added is part of the logic.
 */
#include "stats/StatistiquesWindow.h"

#include "commun/ChoixSegmente.h"
#include "commun/IndicateurActivite.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/FermetureEchap.h"
#include "stats/CarteDepartements.h"
#include "stats/GraphiqueStats.h"
#include "stats/ModeleTableauStats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Onglet = StatistiquesEtat::Onglet;
using StatsCalculs::Forme;

namespace {

QLabel *texteSecondaire(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setTextFormat(Qt::PlainText);
    l->setForegroundRole(QPalette::PlaceholderText);
    l->setContentsMargins(16, 16, 16, 16);
    return l;
}

QTableView *vueTableau(ModeleTableauStats *modele, QWidget *parent)
{
    auto *v = new QTableView(parent);
    v->setModel(modele);
    // A view does not take ownership of its delegate; the parent given here is what deletes it.
    v->setItemDelegate(new DelegueTableauStats(v));
    v->setShowGrid(false);
    // Without selection, cells are drawn with the Text colour, the one the delegate tints, and not
    // with the highlight's.
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setFocusPolicy(Qt::NoFocus);
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for the rows, taken from the font, so rows are not measured one by one.
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The label column takes the room left; it exists once a table is set.
    QObject::connect(modele, &QAbstractItemModel::modelReset, v, [v] {
        if (v->model()->columnCount() > 0)
            v->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    });
    // The bar's room is always reserved, so the columns keep their width whether or not the rows
    // overflow.
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideRight);
    return v;
}

QComboBox *choixAvecTitre(const QString &titre, int largeur, QBoxLayout *rangee, QWidget *parent)
{
    if (!titre.isEmpty())
        rangee->addWidget(new QLabel(titre, parent));
    auto *c = new QComboBox(parent);
    c->setMinimumWidth(largeur);
    rangee->addWidget(c);
    return c;
}

// Rebuilds the list and selects the entry whose id is `courant`. Ids are stored as item data,
// which the handlers read back with itemData(), so the text shown can differ from the value sent.
// The blocker silences the index changes that clearing and refilling cause.
void remplir(QComboBox *c, const QList<StatsReponse::Choix> &choix, const QString &courant)
{
    const QSignalBlocker bloque(c);
    c->clear();
    for (const auto &ch : choix)
        c->addItem(ch.libelle, ch.id);
    // An id that is not in the list gives -1, which leaves the box with nothing selected, as
    // happens with an empty list.
    c->setCurrentIndex(c->findData(courant));
}

// For plain lists the text is its own id: "Mois" is shown, stored and handed back as "Mois".
void remplir(QComboBox *c, const QStringList &textes, const QString &courant)
{
    QList<StatsReponse::Choix> choix;
    for (const QString &t : textes)
        choix.append({t, t});
    remplir(c, choix, courant);
}

} // namespace

// One page made of a chart and its table, used for both evolution and repartition. The pointers
// are Qt children, deleted by their parents and not by this struct. `formes` gives the chart form
// for each segment of `forme`, by position.
struct StatistiquesWindow::PageSerie
{
    QWidget *page;
    QComboBox *choix;
    ChoixSegmente *forme;
    QList<Forme> formes;
    QStackedWidget *etat;
    GraphiqueStats *graphique;
    ModeleTableauStats *modele;
    QTableView *vue;
    // What the chart and table were last built from.
    std::optional<StatsReponse::Serie> serie;
    // Form, previous year, quantities and title: the options that alter the page while the series
    // stays the same. Empty until the first refresh, so that one always goes through.
    std::optional<std::tuple<Forme, bool, bool, QString>> cle;
};

// Keeps the whole reply and not just its result, because the title also needs the d1 and d2
// bounds.
struct StatistiquesWindow::PagePalmares
{
    QWidget *page;
    QComboBox *choix;
    QStackedWidget *etat;
    QLabel *titre;
    ModeleTableauStats *modele;
    QTableView *vue;
    std::optional<StatsReponse> reponse;
    std::optional<std::pair<bool, QString>> cle;
};

// Has no stack of states as the other pages do: the map and table stay in view even without
// figures. `donnees` is optional so that "never built" differs from "built from an empty list".
struct StatistiquesWindow::PageGeo
{
    QWidget *page;
    CarteDepartements *carte;
    ModeleTableauStats *modele;
    QTableView *vue;
    std::optional<QList<StatsReponse::Departement>> donnees;
    bool n1 = false;
};

// Creates the widgets, then the connections, then fills them from the state and starts loading.
// Widgets made without a parent get one when they are added to a stack or a layout.
StatistiquesWindow::StatistiquesWindow(AuthViewModel *auth, QWidget *parent)
    : QWidget(parent), m_etat(new StatistiquesEtat(auth, this))
{
    setWindowTitle(u"Statistiques de gestion"_s);
    setMinimumHeight(640);
    new FermetureEchap(this);

    auto *formulaire = new QWidget;
    auto *colonne = new QVBoxLayout(formulaire);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(10);

    auto *entete = new QHBoxLayout;
    entete->setSpacing(10);
    auto *titre = new QLabel(u"Statistiques de gestion"_s, formulaire);
    QFont grand = titre->font();
    grand.setPointSizeF(grand.pointSizeF() * 1.45);
    grand.setBold(true);
    titre->setFont(grand);
    entete->addWidget(titre);
    entete->addSpacing(12);
    m_base = choixAvecTitre(u"Base"_s, 180, entete, formulaire);
    m_periode = choixAvecTitre(u"Période"_s, 110, entete, formulaire);
    // The entries follow the order of StatsCalculs::Periode, since the index is cast to it. The
    // pages of m_choixPeriode follow it too: "Trimestre" is entry 2, Periode(2) and page 2, the
    // quarter box. Page 0 is blank because "Toutes" has nothing to choose.
    for (const QString &p : {u"Toutes"_s, u"Année"_s, u"Trimestre"_s, u"Mois"_s})
        m_periode->addItem(p);
    m_choixPeriode = new QStackedWidget(formulaire);
    m_choixPeriode->addWidget(new QWidget);
    m_annees = new QComboBox;
    m_trimestres = new QComboBox;
    m_mois = new QComboBox;
    m_annees->setMinimumWidth(90);
    m_trimestres->setMinimumWidth(190);
    m_mois->setMinimumWidth(160);
    m_choixPeriode->addWidget(m_annees);
    m_choixPeriode->addWidget(m_trimestres);
    m_choixPeriode->addWidget(m_mois);
    // A stack's size hint covers its largest page, so with a fixed size the controls to its right
    // do not move when the period changes.
    m_choixPeriode->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    entete->addWidget(m_choixPeriode);
    m_valeur = new ChoixSegmente({u"C.A. HT"_s, u"Qtés"_s}, formulaire);
    m_valeur->setFixedWidth(130);
    entete->addWidget(m_valeur);
    m_n1 = new QCheckBox(u"Comparatif N-1"_s, formulaire);
    entete->addWidget(m_n1);
    entete->addStretch();
    colonne->addLayout(entete);

    QStringList libelles;
    // The labels are in the order of `onglets`, which the indexChange handler indexes to get the
    // tab back.
    for (Onglet o : StatistiquesEtat::onglets)
        libelles.append(StatistiquesEtat::libelle(o));
    m_onglets = new ChoixSegmente(libelles, formulaire);
    m_onglets->setMaximumWidth(520);
    colonne->addWidget(m_onglets);
    auto *trait = new QFrame(formulaire);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Plain);
    trait->setForegroundRole(QPalette::Mid);
    colonne->addWidget(trait);

    m_contenu = new QWidget(formulaire);
    auto *contenu = new QVBoxLayout(m_contenu);
    contenu->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(m_contenu);
    contenu->addWidget(m_pages);
    colonne->addWidget(m_contenu, 1);

    // Builds a page and appends it to m_pages at once, so the order of the calls sets the page
    // numbers. rafraichir() picks a page by int(Onglet): evolution must come first, then
    // repartition, palmares and geographie.
    const auto pageSerie = [this](const QString &titreChoix, int largeur, const QStringList &formes,
                                  QList<Forme> valeurs) {
        auto p = std::make_unique<PageSerie>();
        p->page = new QWidget;
        auto *c = new QVBoxLayout(p->page);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(8);
        auto *rangee = new QHBoxLayout;
        p->choix = choixAvecTitre(titreChoix, largeur, rangee, p->page);
        p->forme = new ChoixSegmente(formes, p->page);
        p->forme->setFixedWidth(formes.size() > 2 ? 300 : 200);
        rangee->addWidget(p->forme);
        rangee->addStretch();
        c->addLayout(rangee);
        p->formes = std::move(valeurs);
        p->etat = new QStackedWidget(p->page);
        // The three pages of `etat` are chosen by number in rafraichirSerie(): 0 blank while there
        // is no reply, 1 the message for an empty reply, 2 the chart and table.
        p->etat->addWidget(new QWidget);
        p->etat->addWidget(texteSecondaire(u"Aucune donnée pour cette période."_s, p->page));
        auto *donnees = new QWidget;
        auto *r = new QHBoxLayout(donnees);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(16);
        p->graphique = new GraphiqueStats(donnees);
        r->addWidget(p->graphique, 1);
        p->modele = new ModeleTableauStats(donnees);
        p->vue = vueTableau(p->modele, donnees);
        p->vue->setFixedWidth(340);
        r->addWidget(p->vue);
        p->etat->addWidget(donnees);
        c->addWidget(p->etat, 1);
        m_pages->addWidget(p->page);
        return p;
    };
    m_evolution = pageSerie(u"Périodicité"_s, 140, {u"Barres"_s, u"Courbe"_s},
                            {Forme::barres, Forme::courbe});
    // The list of forms must match the labels one for one: segment 1, "Anneau", selects
    // Forme::anneau.
    m_repartition = pageSerie(u"par critère"_s, 180, {u"Camembert"_s, u"Anneau"_s, u"Barres"_s},
                              {Forme::camembert, Forme::anneau, Forme::barres});
    remplir(m_evolution->choix, StatistiquesEtat::periodicites, m_etat->periodicite());

    m_palmares = std::make_unique<PagePalmares>();
    {
        auto *p = m_palmares.get();
        p->page = new QWidget;
        auto *c = new QVBoxLayout(p->page);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(8);
        auto *rangee = new QHBoxLayout;
        p->choix = choixAvecTitre(u"par critère"_s, 180, rangee, p->page);
        rangee->addStretch();
        c->addLayout(rangee);
        p->etat = new QStackedWidget(p->page);
        // Same numbering as for the series pages: 0 blank, 1 the message, 2 the title and table.
        p->etat->addWidget(new QWidget);
        p->etat->addWidget(texteSecondaire(u"Aucune donnée pour cette période."_s, p->page));
        auto *donnees = new QWidget;
        auto *d = new QVBoxLayout(donnees);
        d->setContentsMargins(0, 0, 0, 0);
        p->titre = new QLabel(donnees);
        p->titre->setTextFormat(Qt::PlainText);
        QFont f = p->titre->font();
        f.setBold(true);
        p->titre->setFont(f);
        d->addWidget(p->titre);
        p->modele = new ModeleTableauStats(donnees);
        p->vue = vueTableau(p->modele, donnees);
        d->addWidget(p->vue, 1);
        p->etat->addWidget(donnees);
        c->addWidget(p->etat, 1);
        m_pages->addWidget(p->page);
    }
    m_geo = std::make_unique<PageGeo>();
    {
        auto *p = m_geo.get();
        p->page = new QWidget;
        auto *r = new QHBoxLayout(p->page);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(16);
        p->carte = new CarteDepartements(p->page);
        r->addWidget(p->carte, 1);
        p->modele = new ModeleTableauStats(p->page);
        p->vue = vueTableau(p->modele, p->page);
        p->vue->setFixedWidth(340);
        r->addWidget(p->vue);
        m_pages->addWidget(p->page);
    }

    // The veil is a child of m_contenu but in no layout, so that it can lie over the pages;
    // placerVoile() must size it by hand. It leaves the header uncovered, and a choice can still
    // be changed while a tab loads.
    m_voile = new QWidget(m_contenu);
    // Without this a plain child widget paints no background, and the translucent colour set below
    // would not show.
    m_voile->setAutoFillBackground(true);
    {
        QPalette pal = m_voile->palette();
        QColor fond = pal.color(QPalette::Window);
        // At 0.7 the former figures still show faintly through the veil during a reload.
        fond.setAlphaF(0.7f);
        pal.setColor(QPalette::Window, fond);
        m_voile->setPalette(pal);
        auto *v = new QVBoxLayout(m_voile);
        v->setSpacing(8);
        v->addStretch();
        v->addWidget(new IndicateurActivite(m_voile), 0, Qt::AlignHCenter);
        auto *t = new QLabel(u"Calcul et affichage en cours…"_s, m_voile);
        t->setForegroundRole(QPalette::PlaceholderText);
        v->addWidget(t, 0, Qt::AlignHCenter);
        v->addStretch();
    }
    m_voile->hide();

    m_erreur = new QLabel(formulaire);
    // The message comes from outside this class; as plain text, a "<" in it is shown and not read
    // as markup.
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    m_erreur->setStyleSheet(u"color: #d7261e;"_s);
    m_erreur->hide();
    colonne->addWidget(m_erreur);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new DefilementHorizontal(formulaire, 980, this));

    // `activated` fires on a choice made by the user and not on setCurrentIndex(), so refilling
    // the boxes during a refresh does not come back here as a new choice.
    connect(m_base, &QComboBox::activated, this,
            [this](int i) { m_etat->setType(m_base->itemData(i).toString()); });
    connect(m_periode, &QComboBox::activated, this,
            [this](int i) { m_etat->setPeriode(StatsCalculs::Periode(i)); });
    connect(m_annees, &QComboBox::activated, this,
            [this](int i) { m_etat->setAnnee(m_annees->itemData(i).toString()); });
    connect(m_trimestres, &QComboBox::activated, this,
            [this](int i) { m_etat->setTrimestre(m_trimestres->itemData(i).toString()); });
    connect(m_mois, &QComboBox::activated, this,
            [this](int i) { m_etat->setMois(m_mois->itemData(i).toString()); });
    // Segment 1 is "Qtés", segment 0 the amount; rafraichirEntete() uses the same mapping the
    // other way.
    connect(m_valeur, &ChoixSegmente::indexChange, this,
            [this](int i) { m_etat->setQuantites(i == 1); });
    connect(m_n1, &QCheckBox::toggled, m_etat, &StatistiquesEtat::setN1);
    connect(m_onglets, &ChoixSegmente::indexChange, this,
            [this](int i) { m_etat->setOnglet(StatistiquesEtat::onglets[size_t(i)]); });
    connect(m_evolution->choix, &QComboBox::activated, this,
            [this](int i) { m_etat->setPeriodicite(m_evolution->choix->itemData(i).toString()); });
    connect(m_repartition->choix, &QComboBox::activated, this, [this](int i) {
        m_etat->setCritereRepartition(m_repartition->choix->itemData(i).toString());
    });
    connect(m_palmares->choix, &QComboBox::activated, this, [this](int i) {
        m_etat->setCriterePalmares(m_palmares->choix->itemData(i).toString());
    });
    connect(m_evolution->forme, &ChoixSegmente::indexChange, this,
            [this](int i) { m_etat->setGraphiqueEvolution(m_evolution->formes[i]); });
    connect(m_repartition->forme, &ChoixSegmente::indexChange, this,
            [this](int i) { m_etat->setGraphiqueRepartition(m_repartition->formes[i]); });
    // Connected before ouvrir(), which may emit change() at once.
    connect(m_etat, &StatistiquesEtat::change, this, &StatistiquesWindow::rafraichir);

    // Shows the initial state before a reply has come: blank pages and default choices.
    rafraichir();
    m_etat->ouvrir();
}

// Defined here because the page structs are complete only in this file, and destroying the
// pointers that own them needs their full definition.
StatistiquesWindow::~StatistiquesWindow() = default;

// Null for palmares and geographie, which have no chart of this type: callers must test the
// result.
GraphiqueStats *StatistiquesWindow::graphique(Onglet onglet) const
{
    if (onglet == Onglet::evolution)
        return m_evolution->graphique;
    if (onglet == Onglet::repartition)
        return m_repartition->graphique;
    return nullptr;
}

QTableView *StatistiquesWindow::tableau(Onglet onglet) const
{
    switch (onglet) {
    case Onglet::evolution:
        return m_evolution->vue;
    case Onglet::repartition:
        return m_repartition->vue;
    case Onglet::palmares:
        return m_palmares->vue;
    case Onglet::geographie:
        return m_geo->vue;
    }
    return nullptr;
}

CarteDepartements *StatistiquesWindow::carte() const
{
    return m_geo->carte;
}

void StatistiquesWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placerVoile();
}

void StatistiquesWindow::placerVoile()
{
    // Covers the content area exactly, then goes above its siblings so that the pages do not hide
    // it. To be called again whenever that area changes size while the veil is shown.
    m_voile->setGeometry(m_contenu->rect());
    m_voile->raise();
}

// Writes the state's choices into the controls. It runs at each change(), so it must not set off
// the setters again.
void StatistiquesWindow::rafraichirEntete()
{
    const StatistiquesEtat &e = *m_etat;
    remplir(m_base, e.choixTypes(), e.type());
    {
        const QSignalBlocker bloque(m_periode);
        m_periode->setCurrentIndex(int(e.periode()));
    }
    // Shows the box that goes with the period, by the same number as the entry selected above.
    m_choixPeriode->setCurrentIndex(int(e.periode()));
    // An empty reply stands in until the choices arrive, which empties the three period boxes.
    // Being const, it has the same type as the other branch, so `init` refers to either one
    // without a copy.
    const StatsReponse vide;
    const StatsReponse &init = e.choix() ? *e.choix() : vide;
    remplir(m_annees, init.annees, e.annee());
    remplir(m_trimestres, init.trimestres, e.trimestre());
    remplir(m_mois, init.mois, e.mois());
    m_valeur->setIndex(e.quantites() ? 1 : 0);
    {
        // Unlike `activated`, `toggled` also fires on setChecked(); without the blocker, setN1()
        // would be called from inside the refresh.
        const QSignalBlocker bloque(m_n1);
        m_n1->setChecked(e.n1());
    }
    m_onglets->setIndex(int(e.onglet()));
    remplir(m_evolution->choix, StatistiquesEtat::periodicites, e.periodicite());
    remplir(m_repartition->choix, e.criteres(), e.critereRepartition());
    remplir(m_palmares->choix, e.criteres(), e.criterePalmares());
    // A form's segment depends on the page: Forme::barres is index 0 here and index 2 for the
    // repartition.
    m_evolution->forme->setIndex(int(m_evolution->formes.indexOf(e.graphiqueEvolution())));
    m_repartition->forme->setIndex(int(m_repartition->formes.indexOf(e.graphiqueRepartition())));
}

// Brings a chart page up to date from its series. `titre` is the periodicity or the criterion, and
// it goes to the table.
void StatistiquesWindow::rafraichirSerie(PageSerie &page,
                                         const std::optional<StatsReponse::Serie> &serie,
                                         Forme forme, const QString &titre)
{
    const StatistiquesEtat &e = *m_etat;
    const auto cle = std::make_tuple(forme, e.n1(), e.quantites(), titre);
    // A load emits change() twice, when it starts and when it ends. At the start the series and
    // options are usually the same, so the page is left alone; giving the chart its data again
    // would also drop what the pointer is on. At the first call both series are empty but the key
    // is unset, so the page still gets its state.
    if (page.serie == serie && page.cle == cle)
        return;
    page.serie = serie;
    page.cle = cle;
    if (!serie) {
        page.etat->setCurrentIndex(0);
        return;
    }
    // A reply without labels is not the same as no reply: the message shows here, a blank page
    // above.
    if (serie->libelles.isEmpty()) {
        page.etat->setCurrentIndex(1);
        return;
    }
    page.etat->setCurrentIndex(2);
    // The chart keeps this function and calls it later, possibly once the state is destroyed along
    // with the window. The weak pointer then turns the call into an empty text instead of a read
    // of freed memory.
    const QPointer<StatistiquesEtat> etat(m_etat);
    const auto texte = [etat](double v) { return etat ? etat->texte(v) : QString(); };
    GraphiqueStats::Donnees d;
    d.libelles = serie->libelles;
    d.courant = TableauStats::courant(*serie, e.quantites());
    // Left unset without the comparison: an absent previous year is told apart from one whose
    // values are zero.
    if (e.n1())
        d.avant = TableauStats::avant(*serie, e.quantites());
    d.nomCourant = e.quantites() ? u"Qté vendue"_s : u"C.A. HT"_s;
    d.forme = forme;
    d.quantites = e.quantites();
    d.format = texte;
    page.graphique->definir(std::move(d));
    // The table gets the same formatter as the chart, so a value reads the same in both.
    page.modele->definir(TableauStats::serie(*serie, titre, e.quantites(), e.n1(), texte));
}

void StatistiquesWindow::rafraichirPalmares()
{
    const StatistiquesEtat &e = *m_etat;
    PagePalmares &p = *m_palmares;
    const auto cle = std::make_pair(e.n1(), e.criterePalmares());
    // Quantities are not part of this key because they are not passed to the ranking table:
    // switching the unit leaves this page as it is.
    if (p.reponse == e.palmares() && p.cle == cle)
        return;
    p.reponse = e.palmares();
    p.cle = cle;
    // Either no reply has been received, or it holds no result; both leave the page blank.
    if (!p.reponse || !p.reponse->resultat) {
        p.etat->setCurrentIndex(0);
        return;
    }
    TableauStats t = TableauStats::palmares(*p.reponse->resultat, e.criterePalmares(), e.n1(),
                                            e.format());
    // Emptiness is judged on the rows built, not on the reply, so the table is made before the
    // page is chosen.
    if (t.lignes.isEmpty()) {
        p.etat->setCurrentIndex(1);
        return;
    }
    p.titre->setText(u"Palmarès des ventes de la période du "_s + p.reponse->d1 + u" au "_s +
                     p.reponse->d2 + u" par "_s + e.criterePalmares());
    p.modele->definir(std::move(t));
    p.etat->setCurrentIndex(2);
}

void StatistiquesWindow::rafraichirGeographie()
{
    const StatistiquesEtat &e = *m_etat;
    PageGeo &p = *m_geo;
    // `donnees` starts unset and so differs even from an empty list: the first call always builds
    // the table and map, later ones only when the list or the comparison changes.
    if (p.donnees == e.geographie() && p.n1 == e.n1())
        return;
    p.donnees = e.geographie();
    p.n1 = e.n1();
    const StatsCalculs::Geographie g = StatsCalculs::geographie(e.geographie());
    p.modele->definir(TableauStats::geographie(g, e.n1(), e.format()));
    // The comparison needs a wider table; the map, which has the stretch in this row, gives up
    // those 180 pixels.
    p.vue->setFixedWidth(e.n1() ? 520 : 340);
    p.carte->definir(StatsCalculs::chiffresCarte(e.geographie(), e.n1()), e.format());
}

// The one place where the state reaches the screen. All four pages are visited, not just the one
// shown, so a tab is already up to date when it is switched to; the keys kept by the pages make
// the unchanged ones cheap.
void StatistiquesWindow::rafraichir()
{
    const StatistiquesEtat &e = *m_etat;
    rafraichirEntete();
    m_pages->setCurrentIndex(int(e.onglet()));
    rafraichirSerie(*m_evolution, e.evolution(), e.graphiqueEvolution(), e.periodicite());
    rafraichirSerie(*m_repartition, e.repartition(), e.graphiqueRepartition(),
                    e.critereRepartition());
    rafraichirPalmares();
    rafraichirGeographie();
    m_voile->setVisible(e.chargement());
    // The veil is in no layout, so its geometry may be out of date when it appears and is set
    // again here.
    if (e.chargement())
        placerVoile();
    // The label takes no room in the layout while hidden, so the pages get that height back once
    // the error is cleared.
    m_erreur->setVisible(e.erreur().has_value());
    m_erreur->setText(e.erreur().value_or(QString()));
}

#include "moc_StatistiquesWindow.cpp"
