#include "produits/FenetreProduitVue.h"

#include "commun/TexteSecondaire.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureFiche.h"
#include "gestion/OrigineFiche.h"
#include "commun/Alerte.h"
#include "commun/FinDialogue.h"
#include "commun/Icones.h"
#include "gestion/ZoneTexte.h"
#include "impression/ApercuServeur.h"
#include "impression/ImpressionService.h"
#include "listes/MenuIcone.h"
#include "listes/MenuModelesDoc.h"
#include "infos/EncadreInfos.h"
#include "infos/InfosEdition.h"
#include "listes/Suppression.h"
#include "produits/CompositionProduit.h"
#include "produits/DescriptifProduit.h"
#include "produits/DetailStockView.h"
#include "produits/Encadre.h"
#include "produits/ProduitsAssocies.h"
#include "produits/TableauTexte.h"
#include "produits/EditeurTarifAchat.h"
#include "produits/TarifsAchats.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RepertoireViewModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A box layout on `w` flush with its edges; a negative spacing keeps the style's.
template <typename Boite>
Boite *sansMarges(QWidget *w, int espacement = -1)
{
    auto *b = new Boite(w);
    b->setContentsMargins(0, 0, 0, 0);
    if (espacement >= 0)
        b->setSpacing(espacement);
    return b;
}

// A label column of fixed width, its text followed by " :" and aligned on the field.
QWidget *ligneLibellee(const QString &libelle, int largeur, QWidget *contenu, QWidget *parent)
{
    auto *ligne = new QWidget(parent);
    auto *h = sansMarges<QHBoxLayout>(ligne, 8);
    auto *l = new QLabel(libelle.isEmpty() ? QString() : libelle + u" :"_s, ligne);
    l->setTextFormat(Qt::PlainText);
    l->setFixedWidth(largeur);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rendreSecondaire(l);
    h->addWidget(l);
    // A field of fixed width keeps to the left; the others take the row.
    if (contenu->maximumWidth() < QWIDGETSIZE_MAX) {
        h->addWidget(contenu);
        h->addStretch(1);
    } else {
        h->addWidget(contenu, 1);
    }
    return ligne;
}

// Drops the widgets that live under `racine` (about to go) from a map of them.
template <typename W>
void oublierSous(QHash<QString, W *> &widgets, const QWidget *racine)
{
    for (auto it = widgets.begin(); it != widgets.end();) {
        if (racine->isAncestorOf(it.value()))
            it = widgets.erase(it);
        else
            ++it;
    }
}

QCoro::Task<> rien()
{
    co_return;
}

QLabel *secondaire(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setTextFormat(Qt::PlainText);
    rendreSecondaire(l);
    return l;
}

} // namespace

FenetreProduitVue::FenetreProduitVue(FenetreProduit fenetre, ProduitWindow::Environnement environnement,
                                     QWidget *parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_garde = new ControleurFermetureFiche(this);
    if (!environnement.fermerFenetre)
        environnement.fermerFenetre = [this] { close(); };
    if (!environnement.confirmerDepart)
        environnement.confirmerDepart = [this] { return demanderDepart(); };
    if (!environnement.confirmerSuppression)
        environnement.confirmerSuppression = [this](QString libelle) {
            return Suppression::confirmer(1, std::move(libelle), this);
        };
    m_repertoire = environnement.repertoire;
    m_etat = new ProduitWindow(fenetre, std::move(environnement), this);

    m_garde->modifiee = [this] { return m_etat->modifiee(); };
    m_garde->enregistrement = [this] { return m_etat->enregistrement; };
    m_garde->enregistrer = [this] { return m_etat->enregistrer(false); };
    m_garde->fermer = [this] {
        m_etat->fermer(m_etat->modifiee());
        close();
    };

    m_barre = new BarreOutilsFiche(u"Produit"_s, this);
    m_barre->definirNavigation(true, false);
    m_barre->definirEnregistrer([this] { m_etat->enregistrer(true); });
    auto *impression = new QWidget;
    auto *rangImpression = sansMarges<QHBoxLayout>(impression);
    // Shift held at the choice asks for the print dialog first.
    const auto menuModeles = [this](const QString &titre, bool imprimerPDF) {
        MenuIcone m;
        m.titre = imprimerPDF ? u"Imprimer"_s : u"Aperçu"_s;
        m.icone = imprimerPDF ? u"imprimer"_s : u"apercu"_s;
        m.hauteur = 17;
        const auto lancer = [this, imprimerPDF](const QString &entree) {
            imprimer(entree, imprimerPDF, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
        };
        m.action = [this, lancer] {
            if (!m_etat->popups.impressionsWP.isEmpty())
                lancer(u"📄 "_s + m_etat->popups.impressionsWP.first());
        };
        m.contenu = [this, titre, imprimerPDF, lancer](QMenu &menu) {
            MenuModelesDoc d;
            d.titre = titre;
            d.quatreD = m_etat->popups.entreesImpression(!imprimerPDF);
            d.action = lancer;
            d.remplir(menu);
        };
        return m.creer();
    };
    m_apercu = menuModeles(u"d'aperçu"_s, false);
    m_imprimer = menuModeles(u"d'impression"_s, true);
    rangImpression->addWidget(m_apercu);
    rangImpression->addWidget(m_imprimer);
    m_barre->definirImpression(impression);
    addToolBar(m_barre);

    m_faces = new QStackedWidget(this);
    auto *chargement = new QLabel(u"Chargement…"_s, m_faces);
    chargement->setAlignment(Qt::AlignCenter);
    m_faces->addWidget(chargement);
    auto *indispo = new QWidget(m_faces);
    auto *vi = new QVBoxLayout(indispo);
    vi->addStretch();
    auto *titre = new QLabel(u"Produit indisponible"_s, indispo);
    QFont ft = titre->font();
    ft.setPointSizeF(ft.pointSizeF() * 1.4);
    ft.setBold(true);
    titre->setFont(ft);
    titre->setAlignment(Qt::AlignCenter);
    vi->addWidget(titre);
    m_indisponible = secondaire(QString(), indispo);
    m_indisponible->setAlignment(Qt::AlignCenter);
    m_indisponible->setWordWrap(true);
    vi->addWidget(m_indisponible);
    vi->addStretch();
    m_faces->addWidget(indispo);
    m_faces->addWidget(construireFiche());
    setCentralWidget(m_faces);
    new FermetureFiche(*m_garde, m_faces);
    setMinimumHeight(700);

    connect(m_etat, &ProduitWindow::change, this, &FenetreProduitVue::actualiser);
    if (m_etat->origine())
        connect(m_etat->origine(), &OrigineFiche::validiteChange, this, &FenetreProduitVue::actualiser);
    actualiser();
}

FenetreProduitVue::~FenetreProduitVue() = default;

int FenetreProduitVue::face() const
{
    return m_faces->currentIndex();
}

void FenetreProduitVue::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (std::exchange(m_demarre, true))
        return;
    m_etat->chargementInitial();
}

QWidget *FenetreProduitVue::construireFiche()
{
    auto *defilement = new QScrollArea(m_faces);
    m_defilement = defilement;
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(defilement);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(14);
    if (m_etat->origine()) {
        m_bandeau = m_etat->origine()->bandeau(page);
        v->addWidget(m_bandeau);
    }
    v->addWidget(blocGeneral());
    m_onglets = new QTabBar(page);
    m_onglets->setExpanding(false);
    m_onglets->setAccessibleName(u"Onglet"_s);
    m_onglets->addTab(u"Détail"_s);
    // A short window scrolls its page rather than squeezing the tab bar away.
    m_onglets->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_onglets->setMinimumHeight(m_onglets->sizeHint().height());
    connect(m_onglets, &QTabBar::currentChanged, this, [this](int i) {
        if (i < 0)
            return;
        m_etat->onglet = m_onglets->tabText(i);
        actualiserOnglet();
    });
    v->addWidget(m_onglets);
    m_contenuOnglet = new QVBoxLayout;
    m_contenuOnglet->setContentsMargins(0, 0, 0, 0);
    v->addLayout(m_contenuOnglet);
    m_erreur = Encadre::texteErreur(page);
    v->addWidget(m_erreur);
    v->addStretch();
    defilement->setWidget(page);
    return defilement;
}

QWidget *FenetreProduitVue::libellee(const QString &libelle, int largeur, QWidget *contenu)
{
    QWidget *l = ligneLibellee(libelle, largeur, contenu, nullptr);
    if (!libelle.isEmpty())
        m_lignes.insert(libelle, l);
    return l;
}

QLineEdit *FenetreProduitVue::ligneEdition(const QString &colonne, int largeur, bool droite)
{
    auto *e = new QLineEdit;
    if (largeur > 0)
        e->setFixedWidth(largeur);
    if (droite)
        e->setAlignment(Qt::AlignRight);
    e->setAccessibleName(colonne);
    // Only the user's typing writes back: a value installed by the program is not an edit.
    connect(e, &QLineEdit::textEdited, this, [this, colonne](const QString &t) { m_etat->ecrire(colonne, t); });
    m_champs.insert(colonne, e);
    return e;
}

QCheckBox *FenetreProduitVue::caseColonne(const QString &colonne, const QString &titre)
{
    auto *c = new QCheckBox(titre);
    connect(c, &QCheckBox::clicked, this,
            [this, colonne](bool coche) { m_etat->ecrire(colonne, coche ? u"1"_s : u"0"_s); });
    m_cases.insert(colonne, c);
    return c;
}

QWidget *FenetreProduitVue::blocGeneral()
{
    auto *bloc = new QWidget;
    auto *h = sansMarges<QHBoxLayout>(bloc, 24);
    auto *gauche = new QWidget(bloc);
    gauche->setMinimumWidth(500);
    auto *g = sansMarges<QVBoxLayout>(gauche, 8);
    auto *reference = new QWidget(gauche);
    auto *hr = sansMarges<QHBoxLayout>(reference);
    hr->addWidget(ligneEdition(u"Référence"_s, 160));
    hr->addWidget(secondaire(u"Code barre :"_s, reference));
    hr->addWidget(ligneEdition(u"Code Barre"_s, 130));
    hr->addWidget(secondaire(u"Ordre :"_s, reference));
    hr->addWidget(ligneEdition(u"Ordre"_s, 50));
    hr->addStretch();
    g->addWidget(libellee(u"Référence"_s, 90, reference));
    g->addWidget(libellee(u"Désignation"_s, 90, ligneEdition(u"Désignation"_s)));
    g->addWidget(libellee(u"Résumé"_s, 90, ligneEdition(u"Résumé"_s)));
    m_collection = new QLabel;
    m_collection->setTextFormat(Qt::PlainText);
    g->addWidget(libellee(u"Collection"_s, 90, m_collection));
    m_titre = new QLabel;
    m_titre->setTextFormat(Qt::PlainText);
    g->addWidget(libellee(u"Titre"_s, 90, m_titre));
    g->addWidget(ligneLibellee(QString(), 90, ligneStock(), gauche));
    QWidget *occasion = ligneLibellee(QString(), 90, ligneOccasion(), gauche);
    m_lignes.insert(u"Occasion"_s, occasion);
    g->addWidget(occasion);
    h->addWidget(gauche, 1);

    auto *droite = new QWidget(bloc);
    droite->setFixedWidth(260);
    auto *grille = new QGridLayout(droite);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(14);
    grille->setVerticalSpacing(6);
    const QList<std::pair<QString, QString>> paires = {
        {u"Online"_s, u"Vente en ligne"_s}, {u"En avant"_s, u"Nous consulter"_s},
        {u"Sans port"_s, u"Hors catalogue"_s}, {u"Location"_s, u"Sérialisation"_s}};
    int r = 0;
    for (const auto &[a, b] : paires) {
        grille->addWidget(caseColonne(a, a), r, 0);
        grille->addWidget(caseColonne(b, b), r, 1);
        ++r;
    }
    grille->addWidget(caseColonne(u"Prestation"_s, u"Prestation"_s), r++, 0, 1, 2);
    grille->addWidget(caseColonne(u"Achats"_s, u"Achats"_s), r++, 0, 1, 2);
    grille->addWidget(caseColonne(u"DB-TVAFrance"_s, u"TVA France"_s), r++, 0, 1, 2);
    h->addWidget(droite, 0, Qt::AlignTop);
    return bloc;
}

QWidget *FenetreProduitVue::ligneStock()
{
    auto *w = new QWidget;
    auto *h = sansMarges<QHBoxLayout>(w, 6);
    h->addWidget(caseColonne(u"Gestion de stock"_s, u"Gestion de stock"_s));
    m_detailsStock = new QWidget(w);
    auto *d = sansMarges<QHBoxLayout>(m_detailsStock, 6);
    d->addSpacing(10);
    d->addWidget(secondaire(u"Stock :"_s, m_detailsStock));
    m_stockValeur = new QLabel(m_detailsStock);
    m_stockValeur->setFixedWidth(50);
    m_stockValeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d->addWidget(m_stockValeur);
    m_boutonStock = new QToolButton(m_detailsStock);
    m_boutonStock->setIcon(Icones::icone(u"list.bullet.indent"_s));
    m_boutonStock->setAutoRaise(true);
    m_boutonStock->setToolTip(u"Détail du stock"_s);
    m_boutonStock->setAccessibleName(u"Détail du stock"_s);
    connect(m_boutonStock, &QToolButton::clicked, this, &FenetreProduitVue::ouvrirDetailStock);
    d->addWidget(m_boutonStock);
    d->addSpacing(10);
    d->addWidget(secondaire(u"Disponibilité :"_s, m_detailsStock));
    d->addWidget(ligneEdition(u"Disponibilité"_s, 160));
    d->addWidget(creerMenuChoix(u"Disponibilité"_s, [this] {
        return m_etat->reponse ? m_etat->reponse->disponibilites : QStringList();
    }));
    // Without stock management the details keep their place, unseen.
    QSizePolicy sp = m_detailsStock->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    m_detailsStock->setSizePolicy(sp);
    h->addWidget(m_detailsStock);
    h->addStretch(1);
    return w;
}

QWidget *FenetreProduitVue::ligneOccasion()
{
    auto *w = new QWidget;
    auto *h = sansMarges<QHBoxLayout>(w, 6);
    m_caseOccasion = new QCheckBox(u"Occasion"_s, w);
    connect(m_caseOccasion, &QCheckBox::clicked, this, [this](bool coche) {
        const QString actuel = m_etat->valeur(u"Occasion"_s);
        m_etat->ecrire(u"Occasion"_s, !coche ? QString() : actuel.isEmpty() ? u"Reconditionné"_s : actuel);
    });
    h->addWidget(m_caseOccasion);
    m_typeOccasion = new QWidget(w);
    auto *t = sansMarges<QHBoxLayout>(m_typeOccasion, 6);
    t->addSpacing(10);
    t->addWidget(secondaire(u"Type :"_s, m_typeOccasion));
    t->addWidget(ligneEdition(u"Occasion"_s, 160));
    t->addWidget(creerMenuChoix(u"Occasion"_s, [this] {
        return m_etat->reponse ? m_etat->reponse->typesOccasion : QStringList();
    }));
    h->addWidget(m_typeOccasion);
    h->addStretch(1);
    return w;
}

QToolButton *FenetreProduitVue::creerMenuChoix(const QString &colonne, std::function<QStringList()> choix)
{
    auto *b = new QToolButton;
    b->setIcon(Icones::icone(u"chevron.down"_s));
    b->setAutoRaise(true);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setStyleSheet(u"QToolButton::menu-indicator { image: none; }"_s);
    b->setFixedWidth(24);
    b->setAccessibleName(colonne);
    b->setMenu(new QMenu(b));
    m_menus.append({b, colonne, std::move(choix)});
    return b;
}

QToolButton *FenetreProduitVue::menuChoix(const QString &colonne) const
{
    for (const MenuColonne &m : m_menus)
        if (m.bouton && m.colonne == colonne)
            return m.bouton;
    return nullptr;
}

QWidget *FenetreProduitVue::ligne(const QString &libelle) const
{
    QWidget *l = m_lignes.value(libelle);
    return l && !l->isHidden() ? l : nullptr;
}

void FenetreProduitVue::ouvrirDetailStock()
{
    const ProduitWindow &e = *m_etat;
    if (!e.reponse || !e.reponse->produit || m_feuilleStock)
        return;
    const LigneBrute &p = *e.reponse->produit;
    m_feuilleStock = new DetailStockView(e.origine() ? e.origine()->valeur() : Origine{}, p.id(),
                                         p.texte(u"Référence"_s) + u" — "_s + p.texte(u"Désignation"_s), this);
    m_feuilleStock->setAttribute(Qt::WA_DeleteOnClose);
    m_feuilleStock->setWindowModality(Qt::WindowModal);
    m_feuilleStock->open();
}

QWidget *FenetreProduitVue::ongletDetail()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 12);
    auto *blocs = new QHBoxLayout;
    blocs->setSpacing(30);
    blocs->addWidget(blocPrix(), 0, Qt::AlignTop);
    blocs->addWidget(blocClassement(), 0, Qt::AlignTop);
    blocs->addStretch(1);
    g->addLayout(blocs);
    QPointer<ProduitWindow> etat(m_etat);
    // Not a coroutine lambda: the list may go before the reload ends, its captures with it.
    m_tarifsAchats = new TarifsAchats(m_etat->origine(), m_etat->monnaie(),
                                      [etat] { return etat ? etat->rechargerAchats() : rien(); });
    if (m_repertoire && m_repertoire->snapshot())
        m_tarifsAchats->definirContacts(m_repertoire->snapshot()->contacts);
    g->addWidget(m_tarifsAchats);
    g->addWidget(Encadre::titreSection(u"Descriptif complet"_s, w));
    m_descriptif = new DescriptifProduit(m_etat, w);
    // Rows added or removed above it move its top: its height follows.
    m_descriptif->installEventFilter(this);
    w->installEventFilter(this);
    g->addWidget(m_descriptif);
    return w;
}

QWidget *FenetreProduitVue::blocPrix()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 8);
    g->addWidget(libellee(u"Prix de vente HT"_s, 130, ligneEdition(u"Prix Vente HT"_s, 110, true)));
    g->addWidget(libellee(u"Prix de vente TTC"_s, 130, ligneEdition(u"Prix Vente TTC"_s, 110, true)));
    g->addWidget(libellee(u"Poids"_s, 130, ligneEdition(u"Poids"_s, 70, true)));
    m_choixTVA = new QComboBox;
    m_choixTVA->setFixedWidth(120);
    m_choixTVA->setAccessibleName(u"TVA"_s);
    connect(m_choixTVA, &QComboBox::activated, this, [this](int i) {
        m_etat->changerCodeTVA(m_choixTVA->itemData(i).toLongLong());
    });
    g->addWidget(libellee(u"Taux de TVA"_s, 130, m_choixTVA));
    g->addWidget(libellee(u"Ecotaxe"_s, 130, ligneEdition(u"Ecotaxe"_s, 90, true)));
    auto *limites = new QWidget;
    auto *hl = sansMarges<QHBoxLayout>(limites);
    hl->addWidget(ligneEdition(u"Stock minimum"_s, 60, true));
    hl->addWidget(new QLabel(u"/"_s, limites));
    hl->addWidget(ligneEdition(u"Stock maximum"_s, 60, true));
    limites->setFixedWidth(limites->sizeHint().width());
    g->addWidget(libellee(u"Stock min/max"_s, 130, limites));
    auto *devise = new QWidget;
    auto *hd = sansMarges<QHBoxLayout>(devise);
    hd->addWidget(ligneEdition(u"Prix Vente Devise"_s, 90, true));
    hd->addWidget(ligneEdition(u"Devise"_s, 40));
    devise->setFixedWidth(devise->sizeHint().width());
    g->addWidget(libellee(u"Prix en devise"_s, 130, devise));
    g->addStretch(1);
    return w;
}

QWidget *FenetreProduitVue::blocClassement()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 8);
    QList<Contact> contacts;
    if (m_repertoire && m_repertoire->snapshot())
        contacts = m_repertoire->snapshot()->contacts;
    QPointer<ProduitWindow> etat(m_etat);
    m_fabricant = new ChoixClient(m_etat->nomFabricant(), contacts,
                                  [etat](const Contact &c) {
                                      if (etat)
                                          etat->choisirFabricant(c.id, c.nom);
                                  },
                                  false, u"Nom du client"_s);
    m_fabricant->setFixedWidth(260);
    g->addWidget(libellee(u"Fabricant"_s, 130, m_fabricant));
    m_choixFamille = new QComboBox;
    m_choixFamille->setFixedWidth(260);
    m_choixFamille->setAccessibleName(u"Famille"_s);
    connect(m_choixFamille, &QComboBox::activated, this,
            [this](int i) { m_etat->changerFamille(m_choixFamille->itemData(i).toLongLong()); });
    g->addWidget(libellee(u"Famille"_s, 130, m_choixFamille));
    m_choixSousFamille = new QComboBox;
    m_choixSousFamille->setFixedWidth(260);
    m_choixSousFamille->setAccessibleName(u"Sous-famille"_s);
    connect(m_choixSousFamille, &QComboBox::activated, this, [this](int i) {
        m_etat->ecrire(u"Sous famille"_s, QString::number(m_choixSousFamille->itemData(i).toLongLong()));
    });
    g->addWidget(libellee(u"Sous-famille"_s, 130, m_choixSousFamille));
    g->addWidget(libellee(u"Divers"_s, 130, ligneEdition(u"Divers"_s, 260)));
    const auto double_ = [this](const QString &a, int la, const QString &texte, const QString &b, int lb,
                                bool droite) {
        auto *r = new QWidget;
        auto *h = sansMarges<QHBoxLayout>(r);
        QLineEdit *premier = ligneEdition(a, la);
        premier->setPlaceholderText(u"JJ/MM/AAAA"_s);
        h->addWidget(premier);
        h->addSpacing(10);
        h->addWidget(secondaire(texte, r));
        h->addWidget(ligneEdition(b, lb, droite));
        r->setFixedWidth(r->sizeHint().width());
        return r;
    };
    g->addWidget(libellee(u"Date de création"_s, 130,
                          double_(u"Date Création"_s, 100, u"Conditionnement :"_s, u"Conditionnement"_s, 60, true)));
    g->addWidget(libellee(u"Nouveauté jusqu'au"_s, 130,
                          double_(u"Nouveauté"_s, 100, u"Unité :"_s, u"Unité"_s, 100, false)));
    auto *config = new QWidget;
    auto *hc = sansMarges<QHBoxLayout>(config);
    hc->addWidget(ligneEdition(u"Configuration"_s, 100));
    hc->addSpacing(10);
    hc->addWidget(secondaire(u"Option :"_s, config));
    hc->addWidget(ligneEdition(u"Option Configuration"_s, 130));
    hc->addWidget(creerMenuChoix(u"Option Configuration"_s, [this] { return m_etat->listeOptions(); }));
    auto *liste = new QPushButton(u"Liste…"_s, config);
    liste->setToolTip(u"Modifier la liste des options de configuration"_s);
    connect(liste, &QPushButton::clicked, this, &FenetreProduitVue::ouvrirOptions);
    hc->addWidget(liste);
    config->setFixedWidth(config->sizeHint().width());
    g->addWidget(libellee(u"Configuration"_s, 130, config));
    g->addWidget(libellee(u"Regroupement"_s, 130, ligneEdition(u"Regroupement"_s, 260)));
    g->addStretch(1);
    return w;
}

void FenetreProduitVue::ouvrirOptions()
{
    if (m_feuilleOptions)
        return;
    auto *d = new QDialog(this);
    m_feuilleOptions = d;
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->setWindowTitle(u"Options de configuration"_s);
    auto *v = new QVBoxLayout(d);
    auto *titre = new QLabel(u"Options de configuration"_s, d);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    v->addWidget(titre);
    v->addWidget(secondaire(u"Une option par ligne."_s, d));
    auto *texte = new QPlainTextEdit(m_etat->listeOptions().join(u'\n'), d);
    texte->setFixedSize(320, 220);
    v->addWidget(texte);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto *annuler = new QPushButton(u"Annuler"_s, d);
    connect(annuler, &QPushButton::clicked, d, &QDialog::reject);
    boutons->addWidget(annuler);
    auto *enregistrer = new QPushButton(u"Enregistrer"_s, d);
    enregistrer->setDefault(true);
    QPointer<QDialog> garde(d);
    connect(enregistrer, &QPushButton::clicked, d, [this, garde, texte]() -> QCoro::Task<> {
        const QString t = texte->toPlainText();
        const bool ok = co_await m_etat->enregistrerOptions(t);
        // On failure the sheet stays open, the window's error line saying why.
        if (ok && garde)
            garde->accept();
    });
    boutons->addWidget(enregistrer);
    v->addLayout(boutons);
    d->open();
}

QWidget *FenetreProduitVue::ongletVariances()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 12);
    auto *haut = new QHBoxLayout;
    haut->setSpacing(24);
    m_composition = new CompositionProduit(m_etat);
    haut->addWidget(new Encadre(u"Composition"_s, {}, m_composition), 0, Qt::AlignTop);
    const QStringList variances{u"Information"_s, u"Valeurs"_s};
    auto *boiteVariances = new Encadre(
        u"Variances"_s, [this] { m_etat->ajouterLigne(u"Variances"_s, 2); },
        new TableauTexte(m_etat, u"Variances"_s, variances));
    boiteVariances->setMinimumWidth(320);
    haut->addWidget(boiteVariances, 1, Qt::AlignTop);
    g->addLayout(haut);

    auto *bas = new QHBoxLayout;
    bas->setSpacing(24);
    auto *supports = new QWidget;
    auto *vs = sansMarges<QVBoxLayout>(supports, 6);
    vs->addWidget(new TableauTexte(m_etat, u"Supports"_s, {u"Marque"_s, u"Modèle"_s}));
    m_menuVehicules = new QToolButton(supports);
    m_menuVehicules->setText(u"Ajouter un véhicule"_s);
    m_menuVehicules->setPopupMode(QToolButton::InstantPopup);
    m_menuVehicules->setFixedWidth(220);
    auto *menu = new QMenu(m_menuVehicules);
    if (m_etat->reponse) {
        for (const ProduitReponse::Vehicule &vh : m_etat->reponse->vehicules) {
            QString titre = vh.marque + u' ' + vh.modele;
            menu->addAction(titre.replace(u'&', u"&&"_s), this,
                            [this, vh] { m_etat->ajouterVehicule(vh.marque, vh.modele); });
        }
    }
    m_menuVehicules->setMenu(menu);
    m_menuVehicules->setEnabled(!menu->isEmpty());
    vs->addWidget(m_menuVehicules);
    auto *boiteSupports =
        new Encadre(u"Supports"_s, [this] { m_etat->ajouterLigne(u"Supports"_s, 2); }, supports);
    boiteSupports->setMinimumWidth(320);
    bas->addWidget(boiteSupports, 1, Qt::AlignTop);
    m_associes = new ProduitsAssocies(m_etat);
    bas->addWidget(new Encadre(u"Produits associés"_s, {}, m_associes), 0, Qt::AlignTop);
    g->addLayout(bas);
    return w;
}

QWidget *FenetreProduitVue::ongletComptabilite()
{
    auto *w = new QWidget;
    w->setMaximumWidth(700);
    auto *g = sansMarges<QVBoxLayout>(w, 8);
    m_comptes.clear();
    const auto rang = [this, g](const QString &libelle, const QString &cle, const QStringList &comptes) {
        auto *menu = new QComboBox;
        menu->setFixedWidth(510);
        menu->setAccessibleName(libelle);
        menu->addItem(u" "_s, QString());
        for (const QString &c : comptes) {
            const QString numero = ProduitWindow::numeroCompte(c);
            if (!numero.isEmpty())
                menu->addItem(c, numero);
        }
        connect(menu, &QComboBox::activated, this, [this, menu, cle](int i) {
            m_etat->changerCle(u"Comptes"_s, cle, menu->itemData(i).toString());
        });
        m_comptes.append({menu, cle});
        g->addWidget(ligneLibellee(libelle, 70, menu, nullptr));
    };
    const QStringList ventes = m_etat->reponse ? m_etat->reponse->comptesVentes : QStringList();
    const QStringList achats = m_etat->reponse ? m_etat->reponse->comptesAchats : QStringList();
    auto *entete = new QHBoxLayout;
    entete->addWidget(Encadre::titreSection(u"Comptes de vente"_s, w));
    entete->addStretch(1);
    entete->addWidget(caseColonne(u"Retenue"_s, u"Retenue"_s));
    g->addLayout(entete);
    rang(u"France"_s, u"Vente"_s, ventes);
    rang(u"Export"_s, u"Vente Export"_s, ventes);
    rang(u"CEE"_s, u"Vente CEE"_s, ventes);
    g->addSpacing(10);
    g->addWidget(Encadre::titreSection(u"Comptes d'achats"_s, w));
    rang(u"France"_s, u"Achat"_s, achats);
    // The import row keeps the key the server has always used for it.
    rang(u"Import"_s, u"Achat Export"_s, achats);
    rang(u"CEE"_s, u"Achat CEE"_s, achats);
    return w;
}

QWidget *FenetreProduitVue::ongletInfos()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 8);
    g->addWidget(new EncadreInfos(m_etat->infosEdition(), EncadreInfos::Options{}, w));
    g->addSpacing(8);
    m_zones.clear();
    const auto zone = [this, g, w](const QString &titre, const QString &cle, int hauteur) {
        g->addWidget(Encadre::titreSection(titre, w));
        auto *z = new ZoneTexte(w, hauteur);
        z->setAccessibleName(cle);
        z->definirTexte(m_etat->texteMultiligne(cle));
        connect(z, &ZoneTexte::texteChange, this, [this, cle](const QString &t) { m_etat->ecrireMultiligne(cle, t); });
        m_zones.append({z, cle});
        g->addWidget(z);
    };
    zone(u"Mots-clés"_s, u"Mots Clés"_s, 90);
    zone(u"Description"_s, u"Description"_s, 120);
    return w;
}

QWidget *FenetreProduitVue::ongletTarifs()
{
    auto *w = new QWidget;
    auto *h = sansMarges<QHBoxLayout>(w, 40);
    auto *quantites = new Encadre(u"Tarifs selon quantité"_s, [this] { m_etat->ajouterLigne(u"Tarifs"_s, 2); },
                                  new TableauTexte(m_etat, u"Tarifs"_s, {u"Quantité"_s, u"Prix Vente HT"_s}));
    quantites->setFixedWidth(320);
    h->addWidget(quantites, 0, Qt::AlignTop);
    auto *types = new QWidget(w);
    auto *v = sansMarges<QVBoxLayout>(types, 6);
    v->addWidget(Encadre::titreSection(u"Tarifs par type de client"_s, types));
    m_tarifsTypes.clear();
    const QStringList noms = m_etat->reponse ? m_etat->reponse->tarifTypes.mid(0, 6) : QStringList();
    for (const QString &type : noms) {
        auto *e = new QLineEdit;
        e->setFixedWidth(90);
        e->setAlignment(Qt::AlignRight);
        e->setAccessibleName(type);
        e->setText(m_etat->texteTarifType(type));
        // Committed on Return or when the field is left: "0" on the way to "0,50" would
        // otherwise remove the line while it is being typed. Until then the state holds it.
        connect(e, &QLineEdit::textEdited, this,
                [this, type](const QString &t) { m_etat->saisirTarifType(type, t); });
        connect(e, &QLineEdit::editingFinished, this, [this, e, type] {
            if (!e->isModified())
                return;
            e->setModified(false);
            m_etat->validerTarifType(type, e->text());
        });
        m_tarifsTypes.append({e, type});
        v->addWidget(ligneLibellee(type, 120, e, types));
    }
    h->addWidget(types, 0, Qt::AlignTop);
    h->addStretch(1);
    return w;
}

QWidget *FenetreProduitVue::ongletMedias()
{
    auto *w = new QWidget;
    auto *h = sansMarges<QHBoxLayout>(w, 16);
    auto *gauche = new QWidget(w);
    auto *g = sansMarges<QVBoxLayout>(gauche, 6);
    VueMedias &m = m_medias;
    m.nomAffiche.clear();
    m.nomDemande.clear();
    m.liste = new QListWidget(gauche);
    m.liste->setFixedSize(260, 240);
    connect(m.liste, &QListWidget::currentRowChanged, this, [this](int i) { m_etat->choisirMedia(std::max(0, i)); });
    g->addWidget(m.liste);
    auto *boutons = new QHBoxLayout;
    m.ajouter = new QPushButton(Icones::icone(u"plus"_s), u"Ajouter…"_s, gauche);
    connect(m.ajouter, &QPushButton::clicked, this, &FenetreProduitVue::choisirFichiers);
    boutons->addWidget(m.ajouter);
    m.retirer = new QPushButton(Icones::icone(u"minus.circle"_s), u"Retirer"_s, gauche);
    connect(m.retirer, &QPushButton::clicked, this, [this] { retirerMedia(m_etat->mediaChoisiNom()); });
    boutons->addWidget(m.retirer);
    m.progression = new QLabel(gauche);
    boutons->addWidget(m.progression);
    m.annuler = new QPushButton(u"Annuler"_s, gauche);
    connect(m.annuler, &QPushButton::clicked, this, [this] { m_etat->annulerEnvois(); });
    boutons->addWidget(m.annuler);
    boutons->addStretch(1);
    g->addLayout(boutons);
    g->addWidget(secondaire(u"Commentaires :"_s, gauche));
    m.commentaire = new QLineEdit(gauche);
    m.commentaire->setFixedWidth(260);
    m.commentaire->setAccessibleName(u"Commentaires"_s);
    connect(m.commentaire, &QLineEdit::textEdited, this, [this](const QString &t) { m_etat->ecrireCommentaireMedia(t); });
    g->addWidget(m.commentaire);
    auto *aide = secondaire(u"Glissez des images (JPEG, PNG, GIF) ou des PDF sur l'aperçu pour les ajouter."_s, gauche);
    aide->setWordWrap(true);
    aide->setFixedWidth(260);
    g->addWidget(aide);
    g->addStretch(1);
    h->addWidget(gauche, 0, Qt::AlignTop);

    auto *droite = new QWidget(w);
    auto *d = sansMarges<QVBoxLayout>(droite, 6);
    m.zone = new ZoneApercuMedia(droite);
    m.zone->deposer = [this](const QStringList &fichiers) { m_etat->envoyerFichiers(fichiers); };
    d->addWidget(m.zone, 1);
    auto *nav = new QHBoxLayout;
    m.precedent = new QToolButton(droite);
    m.precedent->setIcon(Icones::icone(u"chevron.left"_s));
    m.precedent->setAccessibleName(u"Média précédent"_s);
    connect(m.precedent, &QToolButton::clicked, this, [this] { m_etat->choisirMedia(m_etat->mediaChoisi - 1); });
    nav->addWidget(m.precedent);
    m.compteur = new QLabel(droite);
    nav->addWidget(m.compteur);
    m.suivant = new QToolButton(droite);
    m.suivant->setIcon(Icones::icone(u"chevron.right"_s));
    m.suivant->setAccessibleName(u"Média suivant"_s);
    connect(m.suivant, &QToolButton::clicked, this, [this] { m_etat->choisirMedia(m_etat->mediaChoisi + 1); });
    nav->addWidget(m.suivant);
    nav->addStretch(1);
    m.taille = secondaire(QString(), droite);
    nav->addWidget(m.taille);
    d->addLayout(nav);
    h->addWidget(droite, 1);
    w->setMinimumHeight(440);
    return w;
}

void FenetreProduitVue::actualiserMedias()
{
    VueMedias &m = m_medias;
    if (!m.liste)
        return;
    const ProduitWindow &e = *m_etat;
    const QList<QStringList> lignes = e.lignesMedias();
    {
        const QSignalBlocker bloque(m.liste);
        bool memes = m.liste->count() == lignes.size();
        for (int i = 0; memes && i < lignes.size(); ++i)
            memes = m.liste->item(i)->text() == lignes.at(i).value(0);
        if (!memes) {
            m.liste->clear();
            for (const QStringList &l : lignes) {
                const QString nom = l.value(0);
                m.liste->addItem(new QListWidgetItem(
                    Icones::icone(nom.toLower().endsWith(".pdf"_L1) ? u"doc.text"_s : u"mountain.2.fill"_s), nom));
            }
        }
        m.liste->setCurrentRow(e.mediaChoisi < lignes.size() ? e.mediaChoisi : -1);
    }
    const QString nom = e.mediaChoisiNom();
    const bool choisi = !nom.isEmpty();
    m.ajouter->setEnabled(!e.depotEnCours);
    m.retirer->setEnabled(choisi && !e.depotEnCours);
    m.progression->setVisible(e.depotEnCours);
    m.progression->setText(e.morceauxTotal > 0 ? QString::number(e.morceauEnvoye + 1) + u'/' + QString::number(e.morceauxTotal)
                                               : u"…"_s);
    m.annuler->setVisible(e.depotEnCours);
    m.commentaire->setEnabled(choisi);
    if (m.commentaire->text() != e.commentaireMedia())
        m.commentaire->setText(e.commentaireMedia());
    const int n = int(lignes.size());
    m.precedent->setEnabled(e.mediaChoisi >= 1);
    m.suivant->setEnabled(e.mediaChoisi < n - 1);
    m.compteur->setText(n > 0 ? QString::number(e.mediaChoisi + 1) + u'/' + QString::number(n) : QString());

    const auto apercu = e.apercu(nom);
    const QByteArray octets = apercu && apercu->data ? QByteArray::fromBase64(apercu->data->toLatin1()) : QByteArray();
    if (apercu && apercu->data && !octets.isEmpty()) {
        if (apercu->type == u"pdf"_s)
            m.zone->montrerPDF(octets);
        else if (m.nomAffiche != nom)
            m.zone->montrerImage(octets);
    } else if (choisi && e.apercuEnCours == nom) {
        m.zone->montrerChargement();
    } else if (choisi) {
        m.zone->montrerTexte(e.erreurApercu.value_or(QString()));
    } else {
        m.zone->montrerTexte(u"Pas de média"_s);
    }
    m.nomAffiche = apercu && apercu->data ? nom : QString();
    m.taille->setText(apercu && apercu->taille && *apercu->taille > 0
                          ? u"Taille du document : "_s
                                + QLocale(QLocale::French, QLocale::France)
                                      .formattedDataSize(qint64(*apercu->taille), 1, QLocale::DataSizeSIFormat)
                          : QString());
    if (m.depotAvant && !e.depotEnCours)
        m.nomDemande.clear();
    m.depotAvant = e.depotEnCours;
    if (choisi && !apercu && e.apercuEnCours != nom && m.nomDemande != nom) {
        m.nomDemande = nom;
        m_etat->chargerApercu(nom);
    }
}

void FenetreProduitVue::choisirFichiers()
{
    auto *d = new QFileDialog(this, u"Sélectionnez des images (JPEG, PNG, GIF) ou des PDF"_s);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setFileMode(QFileDialog::ExistingFiles);
    // Both letter cases: some file systems keep ".JPG".
    d->setNameFilter(u"Images et PDF (*.jpg *.jpeg *.png *.gif *.pdf *.JPG *.JPEG *.PNG *.GIF *.PDF)"_s);
    d->setWindowModality(Qt::WindowModal);
    connect(d, &QFileDialog::filesSelected, this, [this](const QStringList &f) { m_etat->envoyerFichiers(f); });
    d->open();
}

QCoro::Task<> FenetreProduitVue::retirerMedia(QString nom)
{
    if (nom.isEmpty())
        co_return;
    QPointer<ProduitWindow> etat(m_etat);
    Alerte::Question q;
    q.titre = u"Supprimer l'image "_s + nom;
    q.boutons = {u"Supprimer"_s, u"Annuler"_s};
    q.destructifs = {u"Supprimer"_s};
    const int choix = co_await Alerte::demander(std::move(q), this);
    if (etat && choix == 0)
        co_await etat->effacerMedia(nom);
}

QLineEdit *FenetreProduitVue::champTarifType(const QString &type) const
{
    for (const auto &[e, t] : m_tarifsTypes)
        if (e && t == type)
            return e;
    return nullptr;
}

TarifsAchats *FenetreProduitVue::tarifsAchats() const
{
    return m_tarifsAchats;
}

QComboBox *FenetreProduitVue::choixCompte(const QString &cle) const
{
    for (const auto &[m, c] : m_comptes)
        if (m && c == cle)
            return m;
    return nullptr;
}

QWidget *FenetreProduitVue::ongletRecherche()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 14);
    m_recherche = new QLabel(w);
    m_recherche->setTextFormat(Qt::PlainText);
    m_recherche->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_recherche->setWordWrap(true);
    m_recherche->setAutoFillBackground(true);
    m_recherche->setBackgroundRole(QPalette::Base);
    m_recherche->setContentsMargins(8, 8, 8, 8);
    m_recherche->setAccessibleName(u"Recherche"_s);
    g->addWidget(m_recherche);
    auto *histo = new QWidget(w);
    auto *h = sansMarges<QVBoxLayout>(histo, 6);
    h->addWidget(Encadre::titreSection(u"Historique"_s, histo));
    h->addWidget(ongletListe({{u"Date"_s, u"Date"_s}, {u"Texte"_s, u"Évènement"_s}},
                             m_etat->reponse ? m_etat->reponse->historique : QList<LigneBrute>()));
    g->addWidget(histo);
    return w;
}

QString FenetreProduitVue::celluleListe(const QString &cle, const LigneBrute &ligne, const FormatMonnaie &monnaie)
{
    if (cle.startsWith("Prix"_L1)) {
        const auto v = ligne.valeur(cle);
        return monnaie.texte(v && v->estNombre() ? v->nombre() : 0, false);
    }
    if (cle == "Date"_L1) {
        const QString texte = ligne.texte(cle);
        if (texte.size() < 10 || texte.startsWith("0000"_L1))
            return {};
        const QDate d = QDate::fromString(texte.left(10), u"yyyy-MM-dd"_s);
        return d.isValid() ? d.toString(u"dd/MM/yy"_s) : QString();
    }
    return ligne.texte(cle);
}

QWidget *FenetreProduitVue::ongletListe(const QList<std::pair<QString, QString>> &colonnes,
                                        const QList<LigneBrute> &lignes)
{
    auto *t = new QTableWidget(int(lignes.size()), int(colonnes.size()));
    QStringList titres;
    for (const auto &c : colonnes)
        titres.append(c.second);
    t->setHorizontalHeaderLabels(titres);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setWordWrap(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const FormatMonnaie monnaie = m_etat->monnaie();
    for (int i = 0; i < lignes.size(); ++i)
        for (int j = 0; j < colonnes.size(); ++j)
            t->setItem(i, j, new QTableWidgetItem(celluleListe(colonnes.at(j).first, lignes.at(i), monnaie)));
    t->setMinimumHeight(90);
    t->setMaximumHeight(150);
    if (lignes.isEmpty()) {
        auto *vide = secondaire(u"Aucune ligne"_s, nullptr);
        vide->setAlignment(Qt::AlignCenter);
        (new QVBoxLayout(t->viewport()))->addWidget(vide);
    }
    return t;
}

void FenetreProduitVue::actualiserOnglet()
{
    const QString onglet = m_etat->onglet;
    if (onglet == m_ongletAffiche && m_ongletCourant)
        return;
    if (m_ongletCourant) {
        // Its fields leave the map with it.
        oublierSous(m_champs, m_ongletCourant);
        oublierSous(m_cases, m_ongletCourant);
        m_ongletCourant->hide();
        m_ongletCourant->deleteLater();
        m_ongletCourant = nullptr;
    }
    m_ongletAffiche = onglet;
    QWidget *contenu = nullptr;
    if (onglet == u"Détail"_s) {
        contenu = ongletDetail();
    } else if (onglet == "Variances"_L1) {
        contenu = ongletVariances();
    } else if (onglet == u"Comptabilité"_s) {
        contenu = ongletComptabilite();
    } else if (onglet == "Infos"_L1) {
        contenu = ongletInfos();
    } else if (onglet == "Promotions"_L1) {
        contenu = ongletTarifs();
    } else if (onglet == u"Médias"_s) {
        contenu = ongletMedias();
    } else if (onglet == "Recherche"_L1) {
        contenu = ongletRecherche();
    } else if (onglet == "Auteurs"_L1 && m_etat->reponse) {
        contenu = ongletListe({{u"Nom"_s, u"Auteur"_s}, {u"Commentaires"_s, u"Commentaires"_s}},
                              m_etat->reponse->auteurs);
    } else {
        contenu = secondaire(u"Onglet « "_s + onglet + u" » : bientôt disponible."_s, nullptr);
    }
    m_ongletCourant = contenu;
    m_contenuOnglet->addWidget(contenu);
    actualiser();
    // The description's top is known once the new tab is laid out.
    QTimer::singleShot(0, this, &FenetreProduitVue::ajusterDescriptif);
}

void FenetreProduitVue::actualiser()
{
    const ProduitWindow &e = *m_etat;
    if (e.reponse && e.reponse->produit)
        m_faces->setCurrentIndex(2);
    else if (e.erreur)
        m_faces->setCurrentIndex(1);
    else
        m_faces->setCurrentIndex(0);
    m_indisponible->setText(e.erreur.value_or(QString()));
    setWindowTitle(e.modifiee() ? e.titreFenetre() + u" — Modifié"_s : e.titreFenetre());
    m_barre->definirEtat(e.modifiee(), e.enregistrement);
    const auto [precedent, suivant] = e.voisins();
    BarreOutilsFiche::Deplacements d;
    if (precedent)
        d.precedent = [this, id = *precedent] { m_etat->allerA(id); };
    if (suivant)
        d.suivant = [this, id = *suivant] { m_etat->allerA(id); };
    m_barre->definirDeplacements(d);

    const QStringList onglets = e.onglets();
    bool memes = m_onglets->count() == onglets.size();
    for (int i = 0; memes && i < onglets.size(); ++i)
        memes = m_onglets->tabText(i) == onglets.at(i);
    if (!memes) {
        const QSignalBlocker bloque(m_onglets);
        while (m_onglets->count() > 0)
            m_onglets->removeTab(0);
        for (const QString &o : onglets)
            m_onglets->addTab(o);
    }
    {
        const QSignalBlocker bloque(m_onglets);
        m_onglets->setCurrentIndex(int(onglets.indexOf(e.onglet)));
    }
    if (e.onglet != m_ongletAffiche || !m_ongletCourant) {
        actualiserOnglet();
        return;
    }

    for (auto it = m_champs.begin(); it != m_champs.end(); ++it) {
        QLineEdit *champ = it.value();
        const QString texte = e.valeur(it.key());
        if (champ->text() != texte)
            champ->setText(texte);
        const bool invalide = e.champsInvalides.contains(it.key());
        if (champ->property("invalide").toBool() != invalide) {
            champ->setProperty("invalide", invalide);
            champ->setStyleSheet(invalide ? u"QLineEdit { border: 1px solid #d72626; }"_s : QString());
        }
    }
    for (auto it = m_cases.begin(); it != m_cases.end(); ++it)
        it.value()->setChecked(e.valeur(it.key()) == u"1"_s);
    actualiserChoix();
    m_erreur->setText(e.erreur.value_or(QString()));
    m_erreur->setVisible(e.erreur.has_value());
    ajusterDescriptif();
}

void FenetreProduitVue::ajusterDescriptif()
{
    if (!m_descriptif || !m_defilement || !m_defilement->widget())
        return;
    const int haut = m_descriptif->mapTo(m_defilement->widget(), QPoint(0, 0)).y();
    m_descriptif->definirHauteur(ProduitWindow::hauteurDescriptif(m_defilement->viewport()->height(), haut,
                                                                  m_etat->erreur.has_value()));
}

bool FenetreProduitVue::eventFilter(QObject *objet, QEvent *event)
{
    if (event->type() == QEvent::Move && m_descriptif
        && (objet == m_descriptif || objet == m_descriptif->parentWidget()))
        ajusterDescriptif();
    return QMainWindow::eventFilter(objet, event);
}

void FenetreProduitVue::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    ajusterDescriptif();
}

void FenetreProduitVue::actualiserChoix()
{
    const ProduitWindow &e = *m_etat;
    const std::optional<ProduitReponse> &r = e.reponse;

    // General block: rows that depend on the reply and on the edited values.
    m_lignes.value(u"Collection"_s)->setVisible(r && r->gestionAuteurs);
    m_collection->setText(r ? r->collection : QString());
    m_lignes.value(u"Titre"_s)->setVisible(r && r->titres);
    m_titre->setText(r ? r->titre : QString());
    const QString occasion = e.valeur(u"Occasion"_s);
    m_lignes.value(u"Occasion"_s)->setVisible(r && r->occasions && e.valeur(u"Online"_s) != u"1"_s);
    m_caseOccasion->setChecked(!occasion.isEmpty());
    m_typeOccasion->setVisible(!occasion.isEmpty());
    const bool stockGere = e.valeur(u"Gestion de stock"_s) == u"1"_s;
    m_detailsStock->setVisible(stockGere);
    m_detailsStock->setEnabled(stockGere);
    m_stockValeur->setText(r ? QLocale(QLocale::French).toString(r->stock) : QString());

    // Choice menus, rebuilt only when their choices changed.
    for (qsizetype i = 0; i < m_menus.size();) {
        MenuColonne &m = m_menus[i];
        if (!m.bouton) {
            m_menus.removeAt(i);
            continue;
        }
        const QStringList choix = m.choix();
        if (m.bouton->property("choix").toStringList() != choix || m.bouton->menu()->isEmpty() != choix.isEmpty()) {
            m.bouton->setProperty("choix", choix);
            QMenu *menu = m.bouton->menu();
            menu->clear();
            for (const QString &c : choix) {
                QString titre = c;
                menu->addAction(titre.replace(u'&', u"&&"_s), this,
                                [this, colonne = m.colonne, c] { m_etat->ecrire(colonne, c); });
            }
        }
        m.bouton->setEnabled(!choix.isEmpty());
        ++i;
    }

    // Detail tab.
    if (m_choixTVA) {
        const QSignalBlocker bloque(m_choixTVA);
        const QList<ProduitReponse::TVA> tvas = r ? r->tvas : QList<ProduitReponse::TVA>();
        bool memes = m_choixTVA->count() == tvas.size();
        for (int i = 0; memes && i < tvas.size(); ++i)
            memes = m_choixTVA->itemData(i).toLongLong() == tvas.at(i).code
                    && m_choixTVA->itemText(i) == tvas.at(i).libelle;
        if (!memes) {
            m_choixTVA->clear();
            for (const ProduitReponse::TVA &t : tvas)
                m_choixTVA->addItem(t.libelle, t.code);
        }
        m_choixTVA->setCurrentIndex(m_choixTVA->findData(e.entier(u"Code TVA"_s)));
    }
    if (m_lignes.value(u"Stock min/max"_s))
        m_lignes.value(u"Stock min/max"_s)->setVisible(stockGere);
    const auto remplir = [](QComboBox *menu, const QList<std::pair<qint64, QString>> &elements, qint64 choisi) {
        const QSignalBlocker bloque(menu);
        bool memes = menu->count() == elements.size();
        for (int i = 0; memes && i < elements.size(); ++i)
            memes = menu->itemData(i).toLongLong() == elements.at(i).first && menu->itemText(i) == elements.at(i).second;
        if (!memes) {
            menu->clear();
            for (const auto &[id, nom] : elements)
                menu->addItem(nom, id);
        }
        menu->setCurrentIndex(menu->findData(choisi));
    };
    if (m_choixFamille) {
        QList<std::pair<qint64, QString>> familles{{0, u" "_s}};
        if (r)
            for (const ProduitReponse::Famille &f : r->familles)
                familles.append({f.id, f.nom});
        remplir(m_choixFamille, familles, e.entier(u"Famille"_s));
    }
    if (m_choixSousFamille) {
        const QList<ProduitReponse::Element> sous = e.sousFamilles();
        QList<std::pair<qint64, QString>> elements{{0, u" "_s}};
        for (const ProduitReponse::Element &s : sous)
            elements.append({s.id, s.nom});
        remplir(m_choixSousFamille, elements, e.entier(u"Sous famille"_s));
        m_lignes.value(u"Sous-famille"_s)->setVisible(!sous.isEmpty());
    }
    actualiserMedias();
    if (m_tarifsAchats) {
        // A service has no supplier.
        m_tarifsAchats->setVisible(e.valeur(u"Prestation"_s) != u"1"_s);
        m_tarifsAchats->definirProduit(e.idCourant);
        m_tarifsAchats->definirLignes(e.achats());
    }
    if (m_fabricant && m_fabricant->nomCourant() != e.nomFabricant())
        m_fabricant->setNomCourant(e.nomFabricant());
    for (const auto &[menu, cle] : m_comptes) {
        if (!menu)
            continue;
        const QSignalBlocker bloque(menu);
        menu->setCurrentIndex(menu->findData(e.valeurCle(u"Comptes"_s, cle)));
    }
    for (const auto &[champ, type] : m_tarifsTypes)
        if (champ && champ->text() != e.texteTarifType(type))
            champ->setText(e.texteTarifType(type));
    for (const auto &[zone, cle] : m_zones)
        if (zone)
            zone->definirTexte(e.texteMultiligne(cle));
    if (m_recherche)
        m_recherche->setText(r && r->produit ? r->produit->texte(u"Recherche"_s) : QString());
}

QCoro::Task<> FenetreProduitVue::imprimer(QString entree, bool imprimerPDF, bool panneau)
{
    ProduitWindow &e = *m_etat;
    const QString marque = u"📄 "_s;
    if (!entree.startsWith(marque) || !e.reponse || !e.reponse->produit)
        co_return;
    if (e.origine() && !e.origine()->autoriser())
        co_return;
    const LigneBrute p = *e.reponse->produit;
    const QString reference = p.texte(u"Référence"_s);
    const QString nom = ImpressionService::nomPDF(u"Produits"_s, reference.isEmpty() ? p.code() : reference,
                                                  p.texte(u"Désignation"_s));
    e.impressionEnCours = true;
    Q_EMIT e.change();
    QPointer<ProduitWindow> etat(m_etat);
    co_await ApercuServeur::lancer(e.societe(), u"Produits"_s, p.code(), entree.mid(marque.size()), imprimerPDF,
                                   nom, panneau, this);
    if (!etat)
        co_return;
    etat->impressionEnCours = false;
    Q_EMIT etat->change();
}

QCoro::Task<ProduitWindow::Environnement::Choix> FenetreProduitVue::demanderDepart()
{
    using Choix = ProduitWindow::Environnement::Choix;
    QPointer<QMessageBox> boite = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                                  ControleurFermetureFiche::texteQuestion,
                                                  QMessageBox::NoButton, this);
    boite->setInformativeText(ControleurFermetureFiche::texteInformatif);
    boite->setTextFormat(Qt::PlainText);
    QPushButton *enregistrer = boite->addButton(u"Enregistrer"_s, QMessageBox::AcceptRole);
    QPushButton *abandonner = boite->addButton(u"Ne pas enregistrer"_s, QMessageBox::DestructiveRole);
    boite->addButton(u"Annuler"_s, QMessageBox::RejectRole);
    boite->setDefaultButton(enregistrer);
    boite->setWindowModality(Qt::WindowModal);
    boite->open();
    // Resumed from the event loop, the box still there to read its answer.
    co_await FinDialogue(boite.data());
    if (!boite)
        co_return Choix::annuler;
    QAbstractButton *clique = boite->clickedButton();
    boite->deleteLater();
    if (clique == enregistrer)
        co_return Choix::enregistrer;
    if (clique == abandonner)
        co_return Choix::nePasEnregistrer;
    co_return Choix::annuler;
}

#include "moc_FenetreProduitVue.cpp"
