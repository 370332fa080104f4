#include "session/ApparenceApplication.h"

#include "session/Preferences.h"

#include "SessionCourante.h"
#include "UrlServeur.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QWidget>

#include <cmath>
#include <functional>

#ifndef TAVOREL_SUFFIXE_SERVEURS_DEV
#define TAVOREL_SUFFIXE_SERVEURS_DEV ".tavorel.fr"
#endif

namespace ApparenceApplication {

QLinearGradient degradeConnexion(const QRectF &zone)
{
    QLinearGradient g(zone.topLeft(), zone.bottomRight());
    g.setColorAt(0.0, QColor::fromRgbF(0.66f, 0.30f, 0.95f));
    g.setColorAt(0.5, QColor::fromRgbF(0.53f, 0.02f, 0.81f));
    g.setColorAt(1.0, QColor::fromRgbF(0.35f, 0.04f, 0.62f));
    return g;
}

QLinearGradient degradeClair()
{
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0.0, QColor::fromRgbF(0.965f, 0.969f, 0.976f));
    g.setColorAt(0.55, QColor::fromRgbF(0.902f, 0.910f, 0.925f));
    g.setColorAt(1.0, QColor::fromRgbF(0.847f, 0.859f, 0.878f));
    return g;
}

QColor teinte(bool couleurs)
{
    if (!couleurs)
        return QColor(0x8e, 0x8e, 0x93);
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

bool estSombre(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

namespace {

// Paints the light gradient behind the content. The gradient stays out of the palette: styles
// derive the colours of tabs, buttons and frames from the window colour, and a gradient brush
// has none (they would come out black).
class FondDegradeClair : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *objet, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = static_cast<QWidget *>(objet);
            QPainter p(w);
            if (estSombre(w->palette()))
                p.fillRect(w->rect(), w->palette().window());
            else
                p.fillRect(w->rect(), QBrush(degradeClair()));
        }
        return false;
    }
};

void peindre(QWidget *contenu, bool couleurs)
{
    QPalette p = QApplication::palette();
    const QColor t = teinte(couleurs);
    for (auto groupe : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(groupe, QPalette::Highlight, t);
    }
    contenu->setPalette(p);
    contenu->setAutoFillBackground(false);
    // Once per content, however often the preference changes.
    const char *marque = "tl.fondDegradeClair";
    if (!contenu->property(marque).toBool()) {
        contenu->setProperty(marque, true);
        contenu->installEventFilter(new FondDegradeClair(contenu));
    }
    contenu->update();
}

const QString identifiantRayures = QStringLiteral("tl.rayuresDev");
// The height of a title bar of the design, for a window without a toolbar at its top.
constexpr int hauteurBarreTitre = 28;

// The stripes: drawn from the tile, their pattern starting at their bottom-left corner, blind to
// the mouse so that what lies beneath stays usable.
class RayuresDev : public QWidget
{
public:
    explicit RayuresDev(QWidget *parent) : QWidget(parent)
    {
        setObjectName(identifiantRayures);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        static const QBrush motif(tuileRayures());
        p.setBrushOrigin(0, height());
        p.fillRect(rect(), motif);
    }
};

// The toolbar that makes the window's title area: a visible one at its top.
QToolBar *barreDuHaut(QWidget *fenetre)
{
    QToolBar *choisie = nullptr;
    for (QToolBar *b : fenetre->findChildren<QToolBar *>()) {
        if (!b->isVisibleTo(fenetre) || b->isWindow() || b->window() != fenetre)
            continue;
        const int haut = b->mapTo(fenetre, QPoint(0, 0)).y();
        if (haut <= hauteurBarreTitre && (!choisie || haut < choisie->mapTo(fenetre, QPoint()).y()))
            choisie = b;
    }
    return choisie;
}

// Puts the stripes over the title area: over its toolbar's background and under its buttons;
// without a toolbar, over the top band of the window, whose content may be opaque there (clicks
// go through them).
void placer(QWidget *fenetre, QWidget *rayures)
{
    QToolBar *barre = barreDuHaut(fenetre);
    QWidget *parent = barre ? static_cast<QWidget *>(barre) : fenetre;
    if (rayures->parentWidget() != parent)
        rayures->setParent(parent);
    rayures->setGeometry(barre ? barre->rect() : QRect(0, 0, fenetre->width(), hauteurBarreTitre));
    if (barre)
        rayures->lower();
    else
        rayures->raise();
    rayures->show();
}

const QString identifiantSuivi = QStringLiteral("tl.suiviRayuresDev");

// Keeps a window's stripes over its title area whatever the window shows: it lives with the
// window, not with the stripes, so a toolbar that goes with its view (the demonstration's, the
// management view's) takes its stripes along and they come back over what shows next. The
// window's own size and children are watched, and any toolbar of the window that shows.
class SuiviRayures : public QObject
{
public:
    explicit SuiviRayures(QWidget *fenetre) : QObject(fenetre), m_fenetre(fenetre)
    {
        setObjectName(identifiantSuivi);
        fenetre->installEventFilter(this);
        qApp->installEventFilter(this);
        replacer();
    }

    bool eventFilter(QObject *objet, QEvent *event) override
    {
        const auto type = event->type();
        if (objet == m_fenetre) {
            if (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show ||
                type == QEvent::ChildAdded)
                plusTard();
        } else if (objet == m_barre) {
            if (type == QEvent::Resize || type == QEvent::Hide)
                plusTard();
        } else if ((type == QEvent::Show || type == QEvent::ParentChange) &&
                   qobject_cast<QToolBar *>(objet) &&
                   static_cast<QWidget *>(objet)->window() == m_fenetre) {
            plusTard();
        }
        return false;
    }

    // Takes the stripes and their keeper off the window now, and deletes them once the event
    // loop is back: this is asked from inside the window's own events (a content shown while the
    // window shows its children), whose walk still holds them.
    void retirer()
    {
        if (m_fenetre) {
            m_fenetre->removeEventFilter(this);
            m_fenetre = nullptr;
        }
        qApp->removeEventFilter(this);
        if (m_barre)
            m_barre->removeEventFilter(this);
        if (m_rayures) {
            disconnect(m_rayures, nullptr, this, nullptr);
            ecarter(m_rayures);
        }
        setParent(nullptr);
        deleteLater();
    }

    static void ecarter(QWidget *rayures)
    {
        rayures->hide();
        rayures->setParent(nullptr);
        rayures->deleteLater();
    }

    // Once the event loop is back: the views that come and go are in place by then.
    void plusTard()
    {
        if (m_prevu)
            return;
        m_prevu = true;
        QMetaObject::invokeMethod(
            this, [this] { replacer(); }, Qt::QueuedConnection);
    }

private:
    void replacer()
    {
        m_prevu = false;
        if (!m_fenetre)
            return;
        if (!m_rayures) {
            m_rayures = new RayuresDev(m_fenetre);
            // Gone with the toolbar it lay in: made again over what the window shows next.
            connect(m_rayures, &QObject::destroyed, this, [this] { plusTard(); });
        }
        placer(m_fenetre, m_rayures);
        auto *barre = qobject_cast<QToolBar *>(m_rayures->parentWidget());
        if (barre != m_barre) {
            if (m_barre)
                m_barre->removeEventFilter(this);
            m_barre = barre;
            if (barre)
                barre->installEventFilter(this);
        }
    }

    QPointer<QWidget> m_fenetre;
    QPointer<QWidget> m_rayures;
    QPointer<QToolBar> m_barre;
    bool m_prevu = false;
};

bool aBoutonFermeture(const QWidget *fenetre)
{
    const Qt::WindowFlags f = fenetre->windowFlags();
    if (f.testFlag(Qt::FramelessWindowHint))
        return false;
    return !f.testFlag(Qt::CustomizeWindowHint) || f.testFlag(Qt::WindowCloseButtonHint);
}

// The stripes follow the stored server: the session announces every change of it.
void suivreServeur(QWidget *contenu)
{
    const char *marque = "tl.suiviServeurDev";
    if (contenu->property(marque).toBool())
        return;
    contenu->setProperty(marque, true);
    const auto appliquerA = [c = QPointer<QWidget>(contenu)] {
        if (c && c->window()->isWindow())
            appliquerRayures(c->window(), estServeurDev(serveurCourant().saisi));
    };
    QObject::connect(&SessionCourante::shared(), &SessionCourante::change, contenu, appliquerA);
    // The content may not be in its window yet: once shown it is.
    class AuPremierAffichage : public QObject
    {
    public:
        AuPremierAffichage(QWidget *c, std::function<void()> f) : QObject(c), m_f(std::move(f))
        {
            c->installEventFilter(this);
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
                m_f();
            return false;
        }

    private:
        std::function<void()> m_f;
    };
    new AuPremierAffichage(contenu, appliquerA);
    appliquerA();
}

} // namespace

QString suffixeServeursDev()
{
    return QStringLiteral(TAVOREL_SUFFIXE_SERVEURS_DEV).toLower();
}

bool estServeurDev(const QString &serveur)
{
    const QString suffixe = suffixeServeursDev();
    return !suffixe.isEmpty() && serveur.toLower().contains(suffixe);
}

QImage tuileRayures()
{
    // Drawn with y growing upwards from the bottom-left corner, then turned into this
    // device's y growing downwards.
    QImage tuile(24, 24, QImage::Format_ARGB32_Premultiplied);
    QColor jaune(255, 204, 0);
    jaune.setAlphaF(0.55f);
    tuile.fill(jaune);
    QPainter p(&tuile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, int(std::lround(0.30 * 255))));
    const auto haut = [](double x, double y) { return QPointF(x, 24 - y); };
    p.drawPolygon(QPolygonF{haut(0, 0), haut(12, 0), haut(0, 12)});
    p.drawPolygon(QPolygonF{haut(24, 0), haut(24, 12), haut(12, 24), haut(0, 24)});
    return tuile;
}

QWidget *rayures(const QWidget *fenetre)
{
    return fenetre ? fenetre->findChild<QWidget *>(identifiantRayures) : nullptr;
}

void appliquerRayures(QWidget *fenetre, bool actif)
{
    if (!fenetre || !fenetre->isWindow())
        return;
    // One keeper a window: a second call keeps it and its stripes (it may come while the window
    // shows its children, which still holds them), so it never leaves two.
    auto *suivi = static_cast<SuiviRayures *>(
        fenetre->findChild<QObject *>(identifiantSuivi, Qt::FindDirectChildrenOnly));
    if (actif && aBoutonFermeture(fenetre)) {
        if (suivi)
            suivi->plusTard();
        else
            new SuiviRayures(fenetre);
        return;
    }
    if (suivi)
        suivi->retirer();
    const QList<QWidget *> restees = fenetre->findChildren<QWidget *>(identifiantRayures);
    for (QWidget *r : restees)
        SuiviRayures::ecarter(r);
}

void appliquer(QWidget *contenu)
{
    if (!contenu)
        return;
    peindre(contenu, Preferences::shared().couleurs());
    QObject::connect(&Preferences::shared(), &Preferences::couleursChange, contenu,
                     [c = QPointer<QWidget>(contenu)](bool couleurs) {
                         if (c)
                             peindre(c, couleurs);
                     });
    suivreServeur(contenu);
}

} // namespace ApparenceApplication

namespace {

void peindreListe(QAbstractItemView *vue, bool couleurs)
{
    vue->setAlternatingRowColors(false);
    QPalette p = vue->palette();
    if (couleurs) {
        p.setColor(QPalette::Base, Qt::transparent);
        vue->viewport()->setAutoFillBackground(false);
    } else {
        // Light whatever the system's scheme: text dark on white.
        p = QApplication::style()->standardPalette();
        p.setColor(QPalette::Base, Qt::white);
        vue->viewport()->setAutoFillBackground(true);
    }
    vue->setPalette(p);
}

} // namespace

void fondListe(QAbstractItemView *vue)
{
    if (!vue)
        return;
    peindreListe(vue, Preferences::shared().couleurs());
    QObject::connect(&Preferences::shared(), &Preferences::couleursChange, vue,
                     [v = QPointer<QAbstractItemView>(vue)](bool couleurs) {
                         if (v)
                             peindreListe(v, couleurs);
                     });
}
