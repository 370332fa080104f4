/*
 * Decides which single screen the main window shows and swaps it in. Session signals, the
 * demonstration entry and exit, and the constructor all end in actualiser(), which asks ecran()
 * for the winner, replaces the stacked widget through creerVue() when that winner changed, then
 * runs the company and release-notes steps. Those later steps each compare with a remembered
 * value, so repeated signals cost nothing. Window size and toolbars are handled apart: m_accesseur
 * leads to configurerFenetre(), from actualiser() while visible and from showEvent() otherwise.
 */
#include "gestion/GestionRootView.h"

#include "session/ApparenceApplication.h"
#include "session/AuthViewModel.h"
#include "session/NouveautesView.h"
#include "session/GestionState.h"

#include "Reglages.h"
#include "TacheDetachee.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMetaEnum>

#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The login side's background: a diagonal gradient filling the screen.
class FondDegrade : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), ApparenceApplication::degradeConnexion(rect()));
    }
};

// A gradient with one panel centred on it, as large as the room allows up to its maximum size.
class FondCentre : public FondDegrade
{
public:
    // The panel becomes a child, so it is destroyed with the background.
    FondCentre(QWidget *panneau, QSize maximum) : m_panneau(panneau), m_maximum(maximum)
    {
        panneau->setParent(this);
    }

    // No layout manages the panel, so the hints must be forwarded by hand for the surrounding
    // stack to see them.
    QSize sizeHint() const override { return m_panneau->sizeHint(); }
    QSize minimumSizeHint() const override { return m_panneau->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The minimum is applied last and wins over both the maximum and the room. With a 440x560
        // maximum and a smaller minimum hint, a 560x700 area gives 440x560 placed at (60, 70), and
        // a 560x500 area gives 440x500.
        const QSize taille =
            m_maximum.boundedTo(size()).expandedTo(m_panneau->minimumSizeHint());
        m_panneau->setGeometry(
            QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, taille, rect()));
    }

private:
    QWidget *m_panneau;
    QSize m_maximum;
};

const QSize tailleConnexion(560, 740);
const QSize tailleGestion(1440, 900);

} // namespace

GestionRootView::GestionRootView(AuthViewModel &auth, GestionState &gestion, Vues vues,
                                 QWidget *parent)
    : QWidget(parent), m_auth(auth), m_gestion(gestion), m_vues(std::move(vues)),
      m_accesseur([this](QWidget *fenetre, const bool &connexion) {
          configurerFenetre(fenetre, connexion);
      })
{
    // The stack must exist before the actualiser() call that ends the constructor, which adds the
    // first screen to it.
    m_pile = new QStackedLayout(this);
    m_pile->setContentsMargins(0, 0, 0, 0);
    setBackgroundRole(QPalette::Window);

    connect(&m_auth, &AuthViewModel::isCheckingSessionChange, this, &GestionRootView::actualiser);
    connect(&m_auth, &AuthViewModel::doitChoisirSocieteChange, this, &GestionRootView::actualiser);
    connect(&m_auth, &AuthViewModel::societeChange, this, &GestionRootView::actualiser);
    connect(&m_auth, &AuthViewModel::utilisateurChange, this, &GestionRootView::actualiser);
    connect(&m_auth, &AuthViewModel::isAuthenticatedChange, this, [this](bool authentifie) {
        // A logout or a lost session leaves nothing of the session's contacts and searches behind.
        if (!authentifie) {
            // Both resets come before actualiser(), so the session's data is dropped before the
            // next screen is built.
            if (m_vues.reinitialiserRepertoire)
                m_vues.reinitialiserRepertoire();
            m_gestion.reinitialiser();
        }
        actualiser();
    });
    if (m_vues.suivreSessionPerdue)
        m_vues.suivreSessionPerdue(this, [this] { lancerDetache(m_auth.sessionExpiree()); });
    // Builds the first screen from the current session state. The widget is not visible yet, so
    // the window's layout waits for showEvent().
    actualiser();
}

GestionRootView::~GestionRootView() = default;

// The order of the tests is the precedence. A session still being checked wins even when
// authentifie is already true, and doitChoisirSociete counts only once authenticated: (false,
// false, false, true) gives connexion.
GestionRootView::Ecran GestionRootView::ecranPour(bool demonstration, bool verificationSession,
                                                  bool authentifie, bool doitChoisirSociete)
{
    if (demonstration)
        return Ecran::demonstration;
    if (verificationSession)
        return Ecran::ouvertureSession;
    if (authentifie)
        return doitChoisirSociete ? Ecran::choixSociete : Ecran::gestion;
    return Ecran::connexion;
}

GestionRootView::Ecran GestionRootView::ecran() const
{
    return ecranPour(m_demonstration.has_value(), m_auth.isCheckingSession(),
                     m_auth.isAuthenticated(), m_auth.doitChoisirSociete());
}

// The demonstration is left out on purpose of layout: it takes the management size and toolbars,
// and quitteALaFermeture() adds it back for closing.
bool GestionRootView::afficheConnexion() const
{
    const Ecran e = ecran();
    return e == Ecran::ouvertureSession || e == Ecran::connexion || e == Ecran::choixSociete;
}

void GestionRootView::ouvrirDemonstration(SocieteDemo societe)
{
    m_demonstration = societe;
    actualiser();
}

// Goes back to whatever the session flags call for now, which is the login form only if no session
// is open or being checked.
void GestionRootView::quitterDemonstration()
{
    m_demonstration.reset();
    actualiser();
}

QWidget *GestionRootView::vueCourante() const
{
    return m_vue;
}

void GestionRootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows, after a hide for instance, must not restore the session again.
    if (!m_restaurationLancee) {
        m_restaurationLancee = true;
        lancerDetache(m_auth.restaurerSession());
    }
    // Needed at each show because actualiser() skips the window while this widget is hidden.
    m_accesseur.transmettre(this, afficheConnexion());
}

// May be called at any time and any number of times: the view is rebuilt only when the winning
// screen differs from m_ecranAffiche.
void GestionRootView::actualiser()
{
    const Ecran e = ecran();
    const bool connexion = afficheConnexion();
    setMinimumSize(connexion ? QSize(560, 700) : QSize(780, 640));
    if (m_ecranAffiche != e) {
        m_ecranAffiche = e;
        // The old view may be the caller, as when the login form's callback opens a demonstration,
        // so it is hidden now and deleted only once control is back in the event loop.
        if (m_vue) {
            m_pile->removeWidget(m_vue);
            m_vue->hide();
            m_vue->deleteLater();
        }
        // Forgetting the checked tabs makes the next entry into the management view check the
        // release notes again, even for the same tabs.
        if (e != Ecran::gestion)
            m_ongletsVerifies.reset();
        m_vue = creerVue(e);
        m_pile->addWidget(m_vue);
        m_pile->setCurrentWidget(m_vue);
        // The demonstration shares the management layout, not its close.
        if (m_vues.fenetre && window() != this)
            m_vues.fenetre(window(), quitteALaFermeture());
        Q_EMIT ecranChange(e);
    }
    // Keyed on the session's company while the management view shows.
    const std::optional<qint64> societe =
        e == Ecran::gestion && m_auth.societe() ? std::optional(m_auth.societe()->id) : std::nullopt;
    // Outside the management view the value is empty, so company 12, logout, then company 12 again
    // activates it twice, while a repeated signal in between does nothing. An id of 0 or less is
    // remembered but not passed on.
    if (societe != m_societeActivee) {
        m_societeActivee = societe;
        if (societe && *societe > 0 && m_vues.activerSociete)
            m_vues.activerSociete(*societe);
    }
    if (e == Ecran::gestion && m_auth.utilisateur()) {
        // Keyed on the user's tabs: a change of tabs (another company) checks again.
        const QStringList onglets = m_auth.utilisateur()->onglets;
        // An unset optional differs even from an empty list, so the first pass in the management
        // view always gets here.
        if (m_ongletsVerifies != onglets) {
            m_ongletsVerifies = onglets;
            verifierNouveautes();
        }
    }
    if (isVisible())
        m_accesseur.transmettre(this, connexion);
}

bool GestionRootView::quitteALaFermeture() const
{
    // The demonstration has nothing to lose either: its window's close ends the application.
    return afficheConnexion() || ecran() == Ecran::demonstration;
}

void GestionRootView::configurerFenetre(QWidget *fenetre, bool connexion)
{
    if (m_vues.fenetre)
        m_vues.fenetre(fenetre, quitteALaFermeture());
    // Direct children only: toolbars nested inside the views keep their own visibility.
    for (auto *barre : fenetre->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        barre->setVisible(!connexion);
    // Judged on the size the window is going to: a resize to the login form's size may still
    // be on its way when the session opens.
    const QSize visee = geometrieVisee(fenetre).size();
    // The login layout always asks for its own size. Otherwise a window that is large enough is
    // left alone: 1000x700 stays, while 560x740 or 1200x600 goes to tailleGestion.
    if (connexion)
        ajusterFenetre(fenetre, tailleConnexion);
    else if (visee.width() < 800 || visee.height() < 640)
        ajusterFenetre(fenetre, tailleGestion);
}

// Does nothing without a user or tabs, or while a sheet is still up: m_nouveautes stays filled
// until the sheet finishes.
void GestionRootView::verifierNouveautes()
{
    if (!m_auth.utilisateur() || m_auth.utilisateur()->onglets.isEmpty() || !m_nouveautes.isEmpty())
        return;
    qint64 depuis = Reglages::entier(cleNouveautesVues, 0);
    // A stored value of 0 or below is treated like an absent one.
    if (depuis < 1)
        depuis = 1000001;
    m_nouveautes = Nouveaute::aAfficher(depuis, m_auth.utilisateur()->onglets);
    // Written after the old value is read and before the sheet opens, even when there is nothing
    // to show, so the same notes do not come back at the next check.
    Reglages::ecrire(cleNouveautesVues, Nouveaute::buildActuel());
    if (m_nouveautes.isEmpty())
        return;

    auto *feuille = new QDialog(this);
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    feuille->setWindowModality(Qt::WindowModal);
    feuille->setWindowTitle(QStringLiteral("Nouveautés"));
    auto *l = new QVBoxLayout(feuille);
    l->setContentsMargins(0, 0, 0, 0);
    auto *vue = new NouveautesView(m_nouveautes);
    l->addWidget(vue);
    connect(vue, &NouveautesView::termine, feuille, &QDialog::accept);
    // Finished follows acceptance and dismissal alike, so however the sheet ends, the list is
    // emptied and a later check can run.
    connect(feuille, &QDialog::finished, this, [this] { m_nouveautes.clear(); });
    m_feuille = feuille;
    // open() returns at once; the sheet blocks only its own window and deletes itself when closed.
    feuille->open();
}

QWidget *GestionRootView::creerOuvertureSession()
{
    auto *fond = new FondDegrade;
    auto *l = new QVBoxLayout(fond);
    l->setSpacing(14);
    l->addStretch();
    auto *attente = new QProgressBar;
    // An empty range turns the bar into a busy indicator with no percentage.
    attente->setRange(0, 0);
    attente->setTextVisible(false);
    attente->setFixedWidth(120);
    l->addWidget(attente, 0, Qt::AlignHCenter);
    auto *texte = new QLabel(QStringLiteral("Ouverture de la session…"));
    texte->setObjectName(QStringLiteral("texteOuvertureSession"));
    QFont f = texte->font();
    f.setPixelSize(17);
    texte->setFont(f);
    QPalette p = texte->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    texte->setPalette(p);
    l->addWidget(texte, 0, Qt::AlignHCenter);
    l->addStretch();
    return fond;
}

// A case whose factory is absent breaks out of the switch to the placeholder label at the end.
QWidget *GestionRootView::creerVue(Ecran e)
{
    switch (e) {
    case Ecran::demonstration:
        // Dereferencing is valid here because ecranPour() yields this screen only while
        // m_demonstration holds a value.
        if (m_vues.demonstration)
            return m_vues.demonstration(*m_demonstration, [this] { quitterDemonstration(); });
        break;
    case Ecran::ouvertureSession:
        return creerOuvertureSession();
    case Ecran::gestion:
        if (m_vues.gestion)
            return m_vues.gestion();
        break;
    case Ecran::choixSociete: {
        QWidget *choix = m_vues.choixSociete ? m_vues.choixSociete() : nullptr;
        if (!choix)
            break;
        // The chooser on a rounded panel of the window's colour, centred on the gradient.
        auto *cadre = new QFrame;
        // The style sheet selects by this name, so the rounded background applies to the frame and
        // not to the widgets inside it.
        cadre->setObjectName(QStringLiteral("cadreChoixSociete"));
        cadre->setStyleSheet(QStringLiteral(
            "#cadreChoixSociete { background: palette(window); border-radius: 14px; }"));
        auto *lc = new QVBoxLayout(cadre);
        lc->setContentsMargins(8, 8, 8, 8);
        lc->addWidget(choix);
        return new FondCentre(cadre, QSize(440, 560));
    }
    case Ecran::connexion:
        if (m_vues.connexion)
            return m_vues.connexion([this](SocieteDemo s) { ouvrirDemonstration(s); });
        break;
    }
    // A screen nobody provides (tests) still says which one it is.
    auto *vide = new QLabel(QString::fromLatin1(QMetaEnum::fromType<Ecran>().valueToKey(int(e))));
    vide->setAlignment(Qt::AlignCenter);
    return vide;
}

#include "moc_GestionRootView.cpp"
