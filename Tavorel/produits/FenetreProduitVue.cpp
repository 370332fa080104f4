/*
 * Builds the product window and keeps its widgets in step with a `ProduitWindow` state, which
 * holds the record. User edits go to the state through `ecrire`; its `change` signal leads back to
 * `actualiser`, which picks the page, the tabs and the fields to show and passes the rest to
 * `actualiserChoix`. Widgets are registered by column or label in maps and lists as they are
 * built, and the refresh walks these. Since a refresh also sets widgets, it must not set off the
 * slots meant for the user. Loading starts at the first showing, and printing runs as a coroutine
 * that marks the state busy.
 */
#include "produits/FenetreProduitVue.h"

#include "FormatMonnaie.h"

#include "commun/Icones.h"
#include "commun/ValeursFocalisees.h"
#include "commun/VueIndisponible.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ZoneTexte.h"
#include "impression/ApercuServeur.h"
#include "impression/ImpressionService.h"
#include "infos/DonneesFicheView.h"
#include "listes/MenuIcone.h"
#include "listes/MenuModelesDoc.h"
#include "listes/Suppression.h"
#include "produits/DetailStockView.h"
#include "produits/Encadre.h"
#include "produits/MiseEnPageProduit.h"
#include "produits/TarifsAchats.h"
#include "repertoire/ChoixClient.h"

#include "TacheDetachee.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace MiseEnPageProduit;

namespace {

// The weak pointer is taken by value and so lives in the coroutine's frame. If the state is
// already gone the answer is false, as for a save that did not succeed.
QCoro::Task<bool> enregistrerProduit(QPointer<ProduitWindow> etat, bool fermer)
{
    if (!etat)
        co_return false;
    QCoro::Task<bool> tache = etat->enregistrer(fermer);
    co_return co_await std::move(tache);
}

} // namespace

FenetreProduitVue::FenetreProduitVue(FenetreProduit fenetre,
                                     ProduitWindow::Environnement environnement, QWidget *parent,
                                     DefilementHorizontal::Horloge ouverture)
    : FenetreFiche(Cadre{.titreBarre = u"Produit"_s,
                         .titreIndisponible = u"Produit indisponible"_s,
                         .question = ControleurFermetureFiche::texteQuestion},
                   parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The caller's own handlers are kept; the window supplies closing and the confirmation of a
    // deletion only where none was given.
    if (!environnement.fermerFenetre)
        environnement.fermerFenetre = fermeture();
    if (!environnement.confirmerSuppression)
        environnement.confirmerSuppression = [this](QString libelle) {
            return Suppression::confirmer(1, std::move(libelle), this);
        };
    // Read before the environment is moved into the state on the next line, after which its
    // members can no longer be relied on.
    m_repertoire = environnement.repertoire;
    m_etat = new ProduitWindow(fenetre, std::move(environnement), this);

    // The lambdas below outlive this constructor and may be called late, so they hold weak
    // pointers and check them before use.
    QPointer<ProduitWindow> etat(m_etat);
    QPointer<FenetreProduitVue> moi(this);
    Operations operations;
    operations.enregistrer = [etat](bool fermer) { return enregistrerProduit(etat, fermer); };
    operations.charger = [etat](qint64 id) {
        if (etat)
            lancerDetache(etat->aller(id));
    };
    // Another company's session loads no other product of its list.
    operations.voisins = [etat]() -> Voisins {
        if (!etat || (etat->origine() && !etat->origine()->valide()))
            return {};
        return etat->voisins();
    };
    lier(*m_etat, std::move(operations));
    // The close waits for a save, not for an upload: the file on its way ends with the state.
    controleur()->enregistrement = [etat] { return etat && etat->enregistrement; };
    // The state closes first and is told whether it has unsaved changes; the window is checked
    // separately because that call could have ended it.
    controleur()->fermer = [etat, moi] {
        if (etat)
            etat->fermer(etat->modifiee());
        if (moi)
            moi->close();
    };

    auto *impression = new QWidget;
    auto *rangImpression = sansMarges<QHBoxLayout>(impression);
    // Shift held at the choice asks for the print dialog first.
    const auto menuModeles = [this](const QString &titre, bool imprimerPDF) {
        MenuIcone m;
        m.titre = imprimerPDF ? u"Imprimer"_s : u"Aperçu"_s;
        m.icone = imprimerPDF ? u"imprimer"_s : u"apercu"_s;
        m.hauteur = 17;
        const auto lancer = [this, imprimerPDF](const QString &entree) {
            imprimer(entree, imprimerPDF,
                     QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
        };
        // The button itself prints with the default template, while its menu entries pass their
        // own title to `imprimer`.
        m.action = [this, imprimerPDF] { imprimerParDefaut(imprimerPDF); };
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
    barre()->definirImpression(impression);
    // The button's record id is 0 as long as the state is not ready, so a product still loading is
    // not taken for the current one.
    m_donnees = DonneesFicheView::bouton(
        u"Produits"_s, [this] { return m_etat->pret() ? m_etat->idCourant : 0; },
        [this] { return m_etat->societe(); }, this);
    barre()->definirActions(m_donnees);

    // The order of insertion fixes the page numbers that `actualiser` sets: 0 for loading, 1 for
    // unavailable, 2 for the record.
    m_faces = new QStackedWidget;
    auto *chargement = new QLabel(u"Chargement…"_s, m_faces);
    chargement->setAlignment(Qt::AlignCenter);
    m_faces->addWidget(chargement);
    m_indisponible = new VueIndisponible(m_faces);
    m_indisponible->setObjectName(u"indisponible"_s);
    m_faces->addWidget(m_indisponible);
    m_faces->addWidget(construireFiche());
    // The record is laid out 1000 wide: the window widens while it opens, then scrolls sideways.
    m_defilementHorizontal =
        new DefilementHorizontal(m_faces, largeurContenu, this, std::move(ouverture));
    // The band is the page's own (under the general block's margins): the frame lays out the
    // toolbar over the faces.
    auto *racine = sansMarges<QVBoxLayout>(this);
    racine->addWidget(barre());
    racine->addWidget(m_defilementHorizontal, 1);
    ajouterAuFormulaire(m_faces);
    setMinimumHeight(700);

    // Connected once all the widgets exist, because `actualiser` uses them without checking; the
    // call at the end of the constructor gives them their first content.
    connect(m_etat, &ProduitWindow::change, this, &FenetreProduitVue::actualiser);
    // Leaving the origin or coming back: the line, the title and the neighbours follow.
    if (m_etat->origine())
        connect(m_etat->origine(), &OrigineFiche::validiteChange, this, [this] {
            actualiserCadre();
            actualiser();
        });
    actualiser();
}

// The signal is cut first, so that a late `change` cannot run `actualiser` on a window half
// destroyed. The state was created as a child of the window, hence its handover here, before the
// base destructor deletes the children that remain.
FenetreProduitVue::~FenetreProduitVue()
{
    // An action still on its way ends on the state, which outlives the window until then.
    disconnect(m_etat, nullptr, this, nullptr);
    m_etat->oublierFenetre();
    EnregistrementsEnVol::shared().liberer(m_etat);
}

int FenetreProduitVue::face() const
{
    return m_faces->currentIndex();
}

void FenetreProduitVue::showEvent(QShowEvent *event)
{
    FenetreFiche::showEvent(event);
    // Loading is asked for at the first showing; hiding and showing the window again does not
    // fetch the record anew.
    if (std::exchange(m_demarre, true))
        return;
    m_etat->chargementInitial();
}

// Stacks the band, the general block, the tab bar, the place for the tab's content and the error
// line in a scrolling page. `m_contenuOnglet` is empty at this point; the content is put in when a
// tab is chosen.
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
    // The tab's text, not its index, is stored in the state, since the list of tabs can change. An
    // index of -1, given when the bar has no tab left, is ignored.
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

// Registers the row under its label so that `ligne` and `actualiserChoix` can find it. An empty
// label is not registered, as several rows have none and would replace each other.
QWidget *FenetreProduitVue::libellee(const QString &libelle, int largeur, QWidget *contenu)
{
    QWidget *l = ligneLibellee(libelle, largeur, contenu, nullptr);
    if (!libelle.isEmpty())
        m_lignes.insert(libelle, l);
    return l;
}

// A width of 0 or less lets the field stretch. Registering it in `m_champs` is enough for
// `actualiser` to fill it and mark it invalid, so a new field needs no code there.
QLineEdit *FenetreProduitVue::ligneEdition(const QString &colonne, int largeur, bool droite)
{
    auto *e = new QLineEdit;
    if (largeur > 0)
        e->setFixedWidth(largeur);
    if (droite)
        e->setAlignment(Qt::AlignRight);
    e->setAccessibleName(colonne);
    // Only the user's typing writes back: a value installed by the program is not an edit.
    connect(e, &QLineEdit::textEdited, this,
            [this, colonne](const QString &t) { m_etat->ecrire(colonne, t); });
    m_champs.insert(colonne, e);
    return e;
}

// `clicked` is used because `setChecked` in `actualiser` does not emit it, whereas `toggled` would
// write the value back. The column holds "1" or "0" as text.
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
    // This row has no label and so `libellee` could not register it; it is entered by hand under
    // the name by which `actualiserChoix` shows or hides it.
    m_lignes.insert(u"Occasion"_s, occasion);
    g->addWidget(occasion);
    h->addWidget(gauche, 1);

    auto *droite = new QWidget(bloc);
    droite->setFixedWidth(260);
    auto *grille = new QGridLayout(droite);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(14);
    grille->setVerticalSpacing(6);
    const QList<std::pair<QString, QString>> paires = {{u"Online"_s, u"Vente en ligne"_s},
                                                       {u"En avant"_s, u"Nous consulter"_s},
                                                       {u"Sans port"_s, u"Hors catalogue"_s},
                                                       {u"Location"_s, u"Sérialisation"_s}};
    int r = 0;
    // The first text of a pair goes in the left column and the second in the right; each is both
    // the column written and the title shown.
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
    // The choices are read from the state's reply at each refresh, not when the menu is made: no
    // reply has arrived yet at that time.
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
    // Unticking writes an empty text. Ticking keeps a type already there and otherwise writes
    // "Reconditionné", because an empty value would make the next refresh untick the box.
    connect(m_caseOccasion, &QCheckBox::clicked, this, [this](bool coche) {
        const QString actuel = m_etat->valeur(u"Occasion"_s);
        m_etat->ecrire(u"Occasion"_s, !coche             ? QString()
                                      : actuel.isEmpty() ? u"Reconditionné"_s
                                                         : actuel);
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

// The menu starts empty and is filled by `actualiserChoix` from the function kept in `m_menus`.
// Choosing an entry writes it to the column, so the field beside the button follows through the
// state.
QToolButton *FenetreProduitVue::creerMenuChoix(const QString &colonne,
                                               std::function<QStringList()> choix)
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
    // Entries whose button has been deleted stay in the list until the next refresh, so the
    // pointer is tested before the column.
    for (const MenuColonne &m : m_menus)
        if (m.bouton && m.colonne == colonne)
            return m.bouton;
    return nullptr;
}

QWidget *FenetreProduitVue::ligne(const QString &libelle) const
{
    QWidget *l = m_lignes.value(libelle);
    // `isHidden` reports a row hidden on purpose. `isVisible` would also be false for a row merely
    // lying in a window not shown yet.
    return l && !l->isHidden() ? l : nullptr;
}

void FenetreProduitVue::ouvrirDetailStock()
{
    const ProduitWindow &e = *m_etat;
    // Nothing opens without a product, nor while the stock sheet is already there.
    if (!e.reponse || !e.reponse->produit || m_feuilleStock)
        return;
    const LigneBrute &p = *e.reponse->produit;
    // The sheet takes the window's origin and the id of the loaded record, and its title comes
    // from the stored reference and name rather than from unsaved typing.
    m_feuilleStock =
        new DetailStockView(e.origine() ? e.origine()->valeur() : Origine{}, p.id(),
                            p.texte(u"Référence"_s) + u" — "_s + p.texte(u"Désignation"_s), this);
    m_feuilleStock->setAttribute(Qt::WA_DeleteOnClose);
    m_feuilleStock->setWindowModality(Qt::WindowModal);
    m_feuilleStock->open();
}

void FenetreProduitVue::actualiser()
{
    const ProduitWindow &e = *m_etat;
    // A loaded product wins over an error: the record stays on screen and the error goes to the
    // line under it. The unavailable page appears only when there is an error and no product.
    if (e.reponse && e.reponse->produit)
        m_faces->setCurrentIndex(2);
    else if (e.erreur)
        m_faces->setCurrentIndex(1);
    else
        m_faces->setCurrentIndex(0);
    m_indisponible->definir(u"exclamationmark.triangle"_s, u"Produit indisponible"_s,
                            e.erreur.value_or(QString()));
    setWindowTitle(e.modifiee() ? e.titreFenetre() + u" — Modifié"_s : e.titreFenetre());
    DonneesFicheView::actualiser(m_donnees);
    QPointer<FenetreProduitVue> moi(this);
    // Nothing to print from the loading page, nor from the former product while a move loads.
    const bool peutImprimer = e.pret() && e.titreImpressionParDefaut() && !e.impressionEnCours;
    m_apercu->setEnabled(e.pret() && !e.impressionEnCours);
    m_imprimer->setEnabled(e.pret() && !e.impressionEnCours);
    // The menu's print waits for the record as the toolbar's does.
    const auto imprimerSi = [&](bool imprimerPDF) {
        // An empty function is published when printing is not possible, and the lambda otherwise
        // holds a weak pointer because the menu may call it later.
        return peutImprimer && e.disponible() ? std::function<void()>([moi, imprimerPDF] {
            if (moi)
                moi->imprimerParDefaut(imprimerPDF);
        })
                                              : std::function<void()>();
    };
    ValeursFenetre::de(this)->publierImpression(imprimerSi(false), imprimerSi(true), {});

    const QStringList onglets = e.onglets();
    // The bar is rebuilt only when the names or their order differ; in the usual refresh it is
    // left untouched.
    bool memes = m_onglets->count() == onglets.size();
    for (int i = 0; memes && i < onglets.size(); ++i)
        memes = m_onglets->tabText(i) == onglets.at(i);
    if (!memes) {
        // Removing and adding tabs moves the current index. Unblocked, each step would write a
        // passing tab into the state and build its content.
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
    // The state's tab is not the one displayed, or no content exists yet: `actualiserOnglet` takes
    // over and this pass stops before the fields are refreshed.
    if (e.onglet != m_ongletAffiche || !m_ongletCourant) {
        actualiserOnglet();
        return;
    }

    for (auto it = m_champs.begin(); it != m_champs.end(); ++it) {
        QLineEdit *champ = it.value();
        const QString texte = e.valeur(it.key());
        // `setText` sends the cursor to the end and clears the undo history, so a field that
        // already shows the value is skipped. This matters while the user types, when the text
        // comes back from the state unchanged.
        if (champ->text() != texte)
            champ->setText(texte);
        const bool invalide = e.champsInvalides.contains(it.key());
        // The last mark applied is kept as a property of the field, and the style sheet, costly to
        // set, changes only when the mark does.
        if (champ->property("invalide").toBool() != invalide) {
            champ->setProperty("invalide", invalide);
            champ->setStyleSheet(invalide ? u"QLineEdit { border: 1px solid #d72626; }"_s
                                          : QString());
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
    // The top is measured in the page and not in the visible area, so scrolling does not alter the
    // height given to the description.
    const int haut = m_descriptif->mapTo(m_defilement->widget(), QPoint(0, 0)).y();
    m_descriptif->definirHauteur(ProduitWindow::hauteurDescriptif(
        m_defilement->viewport()->height(), haut, m_etat->erreur.has_value()));
}

bool FenetreProduitVue::eventFilter(QObject *objet, QEvent *event)
{
    // A move of the parent shifts the description in the page without sending it a move event of
    // its own, so both are watched. The event is not consumed and goes on to the base class.
    if (event->type() == QEvent::Move && m_descriptif &&
        (objet == m_descriptif || objet == m_descriptif->parentWidget()))
        ajusterDescriptif();
    return FenetreFiche::eventFilter(objet, event);
}

void FenetreProduitVue::resizeEvent(QResizeEvent *event)
{
    FenetreFiche::resizeEvent(event);
    // A new window height changes the visible area on which the description's height depends, even
    // when nothing in the page moves.
    ajusterDescriptif();
}

// Refreshes what depends on the reply or on several values at once. The general block always
// exists and is used directly; the widgets of the tabs may be absent and are tested first.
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
    // The second-hand row needs the reply to allow it and the product not to be sold online: with
    // "Online" at "1" it is hidden whatever the reply says.
    m_lignes.value(u"Occasion"_s)->setVisible(r && r->occasions && e.valeur(u"Online"_s) != u"1"_s);
    m_caseOccasion->setChecked(!occasion.isEmpty());
    m_typeOccasion->setVisible(!occasion.isEmpty());
    const bool stockGere = e.valeur(u"Gestion de stock"_s) == u"1"_s;
    m_detailsStock->setVisible(stockGere);
    m_detailsStock->setEnabled(stockGere);
    m_stockValeur->setText(r ? FormatMonnaie::quantite(r->stock) : QString());

    // Choice menus, rebuilt only when their choices changed.
    for (qsizetype i = 0; i < m_menus.size();) {
        MenuColonne &m = m_menus[i];
        if (!m.bouton) {
            m_menus.removeAt(i);
            continue;
        }
        const QStringList choix = m.choix();
        // The choices last installed are kept as a property of the button. The second test
        // compares the menu itself with the list, so a menu that is empty when it should not be,
        // or the reverse, is rebuilt too.
        if (m.bouton->property("choix").toStringList() != choix ||
            m.bouton->menu()->isEmpty() != choix.isEmpty()) {
            m.bouton->setProperty("choix", choix);
            QMenu *menu = m.bouton->menu();
            menu->clear();
            for (const QString &c : choix) {
                QString titre = c;
                // Qt reads a single "&" in a menu title as a shortcut mark, so "A&B" is passed as
                // "A&&B" to show as "A&B". The value written to the column is the untouched `c`.
                menu->addAction(titre.replace(u'&', u"&&"_s), this,
                                [this, colonne = m.colonne, c] { m_etat->ecrire(colonne, c); });
            }
        }
        m.bouton->setEnabled(!choix.isEmpty());
        ++i;
    }

    // Detail tab.
    if (m_choixTVA) {
        // Refilling and selecting would emit the box's signals as if the user had chosen; they are
        // blocked until the end of this block.
        const QSignalBlocker bloque(m_choixTVA);
        const QList<ProduitReponse::TVA> tvas = r ? r->tvas : QList<ProduitReponse::TVA>();
        bool memes = m_choixTVA->count() == tvas.size();
        for (int i = 0; memes && i < tvas.size(); ++i)
            memes = m_choixTVA->itemData(i).toLongLong() == tvas.at(i).code &&
                    m_choixTVA->itemText(i) == tvas.at(i).libelle;
        if (!memes) {
            m_choixTVA->clear();
            for (const ProduitReponse::TVA &t : tvas)
                m_choixTVA->addItem(t.libelle, t.code);
        }
        // A code missing from the list gives the index -1, and the box shows no choice rather than
        // a wrong one.
        m_choixTVA->setCurrentIndex(m_choixTVA->findData(e.entier(u"Code TVA"_s)));
    }
    if (m_lignes.value(u"Stock min/max"_s))
        m_lignes.value(u"Stock min/max"_s)->setVisible(stockGere);
    // Fills a box with pairs of id and name, only when one of them differs, and then selects by
    // id. The selection is set on each call, since the value can change while the list stays the
    // same.
    const auto remplir = [](QComboBox *menu, const QList<std::pair<qint64, QString>> &elements,
                            qint64 choisi) {
        const QSignalBlocker bloque(menu);
        bool memes = menu->count() == elements.size();
        for (int i = 0; memes && i < elements.size(); ++i)
            memes = menu->itemData(i).toLongLong() == elements.at(i).first &&
                    menu->itemText(i) == elements.at(i).second;
        if (!memes) {
            menu->clear();
            for (const auto &[id, nom] : elements)
                menu->addItem(nom, id);
        }
        menu->setCurrentIndex(menu->findData(choisi));
    };
    if (m_choixFamille) {
        // The blank entry with id 0 comes first, so a product without a family selects it and the
        // user can go back to none. The sub-family list below follows the same rule.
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
        // The sub-families depend on the family chosen; when it has none, the box holds just the
        // blank entry and its row is hidden.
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
    // The account menus, the price fields and the text zones are lists filled by the tabs; a
    // pointer that is null belongs to content no longer there and is passed over.
    for (const auto &[menu, cle] : m_comptes) {
        if (!menu)
            continue;
        const QSignalBlocker bloque(menu);
        menu->setCurrentIndex(menu->findData(e.valeurCle(u"Comptes"_s, cle)));
    }
    // As for the other fields, an equal text is not set again, which keeps the cursor in place
    // during typing.
    for (const auto &[champ, type] : m_tarifsTypes)
        if (champ && champ->text() != e.texteTarifType(type))
            champ->setText(e.texteTarifType(type));
    for (const auto &[zone, cle] : m_zones)
        if (zone)
            zone->definirTexte(e.texteMultiligne(cle));
    // This text comes from the record as received, not from the edited values, so it follows a
    // reload and not the typing.
    if (m_recherche)
        m_recherche->setText(r && r->produit ? r->produit->texte(u"Recherche"_s) : QString());
}

void FenetreProduitVue::imprimerParDefaut(bool imprimerPDF)
{
    // Without a default title nothing is printed. The Shift key is read at the moment of the call,
    // to ask for the print dialog.
    if (const auto titre = m_etat->titreImpressionParDefaut())
        imprimer(*titre, imprimerPDF,
                 QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
}

// The arguments are taken by value because the coroutine goes on after its caller has returned; a
// reference to a menu's text could be dead by then.
QCoro::Task<> FenetreProduitVue::imprimer(QString entree, bool imprimerPDF, bool panneau)
{
    ProduitWindow &e = *m_etat;
    const QString marque = u"📄 "_s;
    // Only entries that begin with the mark are templates to print; others are ignored. The mark
    // is cut off for the server: "📄 Fiche" is sent as "Fiche".
    if (!entree.startsWith(marque) || !e.reponse || !e.reponse->produit)
        co_return;
    if (e.origine() && !e.origine()->autoriser())
        co_return;
    // The record is copied because the state may load another product during the await, and the
    // name and code must remain those of the product printed.
    const LigneBrute p = *e.reponse->produit;
    const QString reference = p.texte(u"Référence"_s);
    // A product without a reference is named by its code, so the file name still tells which
    // product it is.
    const QString nom = ImpressionService::nomPDF(
        u"Produits"_s, reference.isEmpty() ? p.code() : reference, p.texte(u"Désignation"_s));
    // Set and announced before the await: the refresh that follows disables the print buttons,
    // which keeps a second print from starting from them.
    e.impressionEnCours = true;
    Q_EMIT e.change();
    QPointer<ProduitWindow> etat(m_etat);
    co_await ApercuServeur::lancer(e.societe(), u"Produits"_s, p.code(), entree.mid(marque.size()),
                                   imprimerPDF, nom, panneau, this);
    // The state can be destroyed during the await, so it is reached through the weak pointer and
    // no longer through `e`. If it is still there, the flag is cleared and the signal enables the
    // buttons again.
    if (!etat)
        co_return;
    etat->impressionEnCours = false;
    Q_EMIT etat->change();
}

#include "moc_FenetreProduitVue.cpp"
