/*
 * Lays out the management screen: tab bar, search zone and the page of the active tab, with a
 * toolbar lent to the main window. The active tab lives in GestionState: a click writes it there,
 * and the change signal then updates the bar, the page, the popups and the background. A page is
 * rebuilt only when its identity, made from the tab and for some tabs the company, changes.
 * Showing and hiding the view also starts and stops the change watcher, when there is one.
 */
#include "gestion/GestionView.h"

#include "gestion/BoutonsSousOnglets.h"
#include "gestion/OngletsGestion.h"

#include "commun/Icones.h"
#include "commun/Notifications.h"
#include "commun/Raccourcis.h"
#include "commun/TexteSecondaire.h"
#include "listes/ColonneSpec.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"
#include "session/Preferences.h"


#include <QAction>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A plain line is drawn in the WindowText colour, so lowering that role's alpha to 15% is what
// makes it faint. The colour is computed once, at creation.
QFrame *separateur(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Plain);
    f->setFixedHeight(1);
    QPalette p = f->palette();
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(0.15);
    p.setColor(QPalette::WindowText, c);
    f->setPalette(p);
    return f;
}

// The page of a tab the application does not offer yet.
QWidget *pageBientot(const QString &onglet, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(u"bientot"_s);
    auto *l = new QVBoxLayout(w);
    auto *symbole = new QLabel(w);
    symbole->setPixmap(Icones::icone(u"hourglass"_s).pixmap(QSize(40, 40)));
    auto *titre = new QLabel(OngletsGestion::titre(onglet), w);
    titre->setObjectName(u"titreBientot"_s);
    titre->setTextFormat(Qt::PlainText);
    QFont f = titre->font();
    // Relative to the default font: 10 points become 15.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    titre->setFont(f);
    auto *texte = new QLabel(u"Bientôt disponible dans l'application"_s, w);
    texte->setObjectName(u"texteBientot"_s);
    rendreSecondaire(texte);
    l->addStretch();
    for (QLabel *label : {symbole, titre, texte})
        l->addWidget(label, 0, Qt::AlignHCenter);
    l->addStretch();
    return w;
}

} // namespace

GestionView::GestionView(AuthViewModel &auth, GestionState &gestion, Vues vues, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_gestion(gestion), m_vues(std::move(vues))
{
    setObjectName(u"gestionView"_s);
    m_pile = new QVBoxLayout(this);
    m_pile->setContentsMargins(0, 0, 0, 0);
    m_pile->setSpacing(0);

    m_onglets = new OngletsGestion(this);
    m_onglets->setCouleurs(Preferences::shared().couleurs());
    m_pile->addWidget(m_onglets);
    m_pile->addWidget(separateur(this));
    m_zone = new ZoneRecherche(gestion, &auth, m_vues.recherche, this);
    m_pile->addWidget(m_zone);
    m_pile->addWidget(separateur(this));

    m_barre = new BarreOutilsGestion(auth, gestion, m_vues.barre, this);
    // Hidden until showEvent() can place it on the main window; until then it is only a child of
    // this view.
    m_barre->hide();

    // Ctrl+A selects every row of the list; text fields keep their own select-all through
    // the shortcut override, so it reaches this action only from elsewhere in the window.
    m_toutSelectionner = new QAction(this);
    m_toutSelectionner->setObjectName(u"toutSelectionner"_s);
    m_toutSelectionner->setShortcut(Raccourcis::sequence(Commande::toutSelectionner));
    m_toutSelectionner->setShortcutContext(Qt::WindowShortcut);
    connect(m_toutSelectionner, &QAction::triggered, this,
            [] { Notifications::shared().poster(Notifications::toutSelectionner); });
    // The shortcut works only once the action belongs to a widget of the window.
    addAction(m_toutSelectionner);

    // The click does not touch the page directly. Going through the shared state means a tab set
    // from elsewhere, such as a menu, takes the same path.
    connect(m_onglets, &OngletsGestion::ongletChoisi, &gestion, &GestionState::setOngletActif);
    connect(&gestion, &GestionState::ongletActifChange, this, [this](const QString &onglet) {
        m_onglets->setActif(onglet);
        actualiserContenu();
        chargerPopups();
        update();
    });
    connect(&auth, &AuthViewModel::utilisateurChange, this, &GestionView::actualiserOnglets);
    // The content is rebuilt only if its identity contains the company, so the Répertoire page
    // survives this, but the popups are asked for again in every case.
    connect(&auth, &AuthViewModel::societeChange, this, [this] {
        actualiserContenu();
        chargerPopups();
    });
    connect(&Preferences::shared(), &Preferences::couleursChange, this, [this](bool c) {
        m_onglets->setCouleurs(c);
        update();
    });

    // The optional keeps "no user" apart from "a user with no tabs", which onglets() and
    // ongletVerifie() treat differently.
    m_ongletsUtilisateur =
        auth.utilisateur() ? std::optional(auth.utilisateur()->onglets) : std::nullopt;
    m_onglets->setOnglets(onglets());
    m_onglets->setActif(gestion.ongletActif());
    // The signals report only later changes, so the first page and popups are requested by hand.
    actualiserContenu();
    chargerPopups();

    if (m_vues.surveillance) {
        m_surveillance = new SurveillanceChangements(auth, gestion, *m_vues.surveillance, this);
        m_surveillance->definirSynchroniserRepertoire(m_vues.synchroniserRepertoire);
    }
}

GestionView::~GestionView()
{
    // The toolbar lives on the main window while the view shows; it goes with the view.
    delete m_barre;
}

// 0 stands for no company; chargerPopups() relies on it to skip loading.
qint64 GestionView::societe() const
{
    return m_auth.societe() ? m_auth.societe()->id : 0;
}

// Without a user only Répertoire is offered. A user whose list is empty gets an empty list, not
// this fallback.
QStringList GestionView::onglets() const
{
    return m_ongletsUtilisateur.value_or(QStringList{u"Répertoire"_s});
}

// The two named tabs are settled before the column table is consulted; any other tab is a list
// only if it has columns there.
GestionView::Contenu GestionView::contenuPour(const QString &onglet)
{
    if (onglet == u"Répertoire"_s)
        return Contenu::repertoire;
    if (onglet == u"Paniers"_s)
        return Contenu::paniers;
    if (!ColonneSpec::colonnesParOnglet().value(onglet).isEmpty())
        return Contenu::liste;
    return Contenu::bientot;
}

// The key that decides whether a page can be kept. For company 12, Paniers gives "Paniers-12" and
// a list tab X gives "12-X", so changing company rebuilds them; Répertoire and the placeholder
// pages carry no company and stay.
QString GestionView::identite(const QString &onglet, qint64 societe)
{
    switch (contenuPour(onglet)) {
    case Contenu::repertoire:
        return onglet;
    case Contenu::paniers:
        return u"Paniers-"_s + QString::number(societe);
    case Contenu::liste:
        return QString::number(societe) + u'-' + onglet;
    case Contenu::bientot:
        break;
    }
    return u"bientot-"_s + onglet;
}

// Keeps the active tab when no user is known, so a logout does not move it. Paniers is allowed
// through Commandes: with the tabs {Commandes}, Paniers stays, whereas with {Répertoire} it falls
// back to Répertoire.
QString GestionView::ongletVerifie(const QString &actif, const std::optional<QStringList> &onglets)
{
    if (!onglets || onglets->contains(actif))
        return actif;
    if (actif == u"Paniers"_s && onglets->contains(u"Commandes"_s))
        return actif;
    return u"Répertoire"_s;
}

void GestionView::actualiserOnglets()
{
    const auto &u = m_auth.utilisateur();
    std::optional<QStringList> nouveaux = u ? std::optional(u->onglets) : std::nullopt;
    if (nouveaux == m_ongletsUtilisateur)
        return;
    // Must be stored before setOngletActif() below: its signal can rebuild the page, which reads
    // onglets() again.
    m_ongletsUtilisateur = nouveaux;
    m_onglets->setOnglets(onglets());
    if (m_ligneInfo)
        m_ligneInfo->sousOnglets()->setOnglets(onglets());
    m_gestion.setOngletActif(ongletVerifie(m_gestion.ongletActif(), nouveaux));
}

void GestionView::actualiserContenu()
{
    const QString onglet = m_gestion.ongletActif();
    const QString id = identite(onglet, societe());
    // Same identity and a live page: keeping it preserves whatever state the page holds.
    if (id == m_identite && m_contenu)
        return;
    m_identite = id;
    // The old page goes before the new one is made, so two pages never share the layout; deleting
    // a widget also takes it out of its layout.
    delete m_contenu;

    QWidget *page = nullptr;
    const auto fabrique = [&]() -> QWidget * {
        switch (contenuPour(onglet)) {
        case Contenu::repertoire:
            return m_vues.repertoire ? m_vues.repertoire() : nullptr;
        case Contenu::paniers:
            return m_vues.paniers ? m_vues.paniers() : nullptr;
        case Contenu::liste:
            return m_vues.liste ? m_vues.liste(onglet) : nullptr;
        case Contenu::bientot:
            break;
        }
        return nullptr;
    };
    QWidget *vue = fabrique();
    // Covers both a tab without a page and a factory that is absent or returned null.
    if (!vue)
        vue = pageBientot(onglet, this);
    // Only Répertoire is wrapped, to put the information line under the list; other pages go into
    // the layout as they are.
    if (contenuPour(onglet) == Contenu::repertoire) {
        page = new QWidget(this);
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(vue, 1);
        l->addWidget(separateur(page));
        m_ligneInfo = new LigneInfo(m_gestion, new PiedListe(m_gestion, m_vues.fusion), page);
        m_ligneInfo->sousOnglets()->setOnglets(onglets());
        // Replays the last state received, which may have arrived before this line existed.
        m_ligneInfo->definir(m_etatRepertoire);
        l->addWidget(m_ligneInfo);
    } else {
        page = vue;
    }
    // A page that already has a name keeps it, such as "bientot" for the placeholder.
    page->setObjectName(page->objectName().isEmpty() ? u"contenu"_s : page->objectName());
    m_contenu = page;
    m_pile->addWidget(page, 1);
}

// Remembered even when no line is there to show it, so that the next Répertoire page starts from
// it.
void GestionView::definirEtatRepertoire(const EtatRepertoire &etat)
{
    m_etatRepertoire = etat;
    if (m_ligneInfo)
        m_ligneInfo->definir(etat);
}

void GestionView::chargerPopups()
{
    if (societe() != 0)
        m_gestion.chargerPopups(societe(), BarreOutilsGestion::tablePopups(m_gestion.ongletActif()));
}

// The gradient goes over the plain window colour and depends on the tab and the colour preference,
// which is why the slots for both call update().
void GestionView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.fillRect(rect(), ColonneSpec::degrade(m_gestion.ongletActif(),
                                            Preferences::shared().couleurs()));
}

void GestionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (auto *fenetre = qobject_cast<QMainWindow *>(window()); fenetre && m_barre) {
        // Adding the toolbar makes the main window its parent, so later shows only make it visible
        // again. If the top window is not a QMainWindow, the toolbar stays hidden.
        if (m_barre->parentWidget() != fenetre)
            fenetre->addToolBar(Qt::TopToolBarArea, m_barre);
        m_barre->show();
    }
    if (m_surveillance)
        m_surveillance->demarrer();
}

void GestionView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Another screen took the window's content (not the window itself going away).
    if (!event->spontaneous() && m_barre && window()->isVisible())
        m_barre->hide();
    if (!event->spontaneous() && m_surveillance)
        m_surveillance->arreter();
}

#include "moc_GestionView.cpp"
