#include "commun/PlacementFenetre.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace PlacementFenetre {

namespace {

// The last frame a window manager drew around a window of the application: the estimate for a
// window not framed yet.
QMargins &dernierCadre()
{
    static QMargins cadre;
    return cadre;
}

QMargins cadreConnu(const QWidget *fenetre)
{
    if (!fenetre || !fenetre->isVisible() || !fenetre->windowHandle())
        return {};
    const QMargins m = fenetre->windowHandle()->frameMargins();
    if (!m.isNull())
        dernierCadre() = m;
    return m;
}

bool decoree(const QWidget *fenetre)
{
    return fenetre->isWindow() && !(fenetre->windowFlags() & Qt::FramelessWindowHint) &&
           fenetre->windowType() == Qt::Window;
}

QSize place(const QRect &zone, const QMargins &cadre)
{
    return {zone.width() - cadre.left() - cadre.right(),
            zone.height() - cadre.top() - cadre.bottom()};
}

// The frame's rectangle moved into the zone; one larger than the zone keeps its title bar and
// left edge in view.
QRect rentrer(QRect exterieur, const QRect &zone)
{
    exterieur.moveLeft(
        std::max(zone.left(), std::min(exterieur.left(), zone.right() + 1 - exterieur.width())));
    exterieur.moveTop(
        std::max(zone.top(), std::min(exterieur.top(), zone.bottom() + 1 - exterieur.height())));
    return exterieur;
}

QScreen *ecranDe(const QWidget *fenetre)
{
    QScreen *ecran = fenetre->isVisible() ? fenetre->screen() : ecranOuverture();
    return ecran ? ecran : QGuiApplication::primaryScreen();
}

// A minimum the zone does not hold is lowered to it: the content scrolls or compresses, the
// window stays reachable.
void bornerMinimum(QWidget *fenetre, const QRect &zone, const QMargins &cadre)
{
    const QSize p = place(zone, cadre);
    const QSize minimum = fenetre->minimumSize();
    if (minimum.width() > p.width() || minimum.height() > p.height())
        fenetre->setMinimumSize(minimum.boundedTo(p));
}

// A window placed before its window manager framed it (on X11 that comes some time after
// show()) was placed with a frame guessed: the first move, resize or activation that finds its
// real frame brings the frame back inside the zone, once.
class GardeCadre : public QObject
{
public:
    GardeCadre(QWidget *fenetre, const QMargins &suppose) : QObject(fenetre), m_suppose(suppose)
    {
        setObjectName(QStringLiteral("gardeCadre"));
        fenetre->installEventFilter(this);
    }

    bool eventFilter(QObject *objet, QEvent *event) override
    {
        if (objet == parent() && !m_fait &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show || event->type() == QEvent::WindowActivate))
            verifier(static_cast<QWidget *>(objet));
        return false;
    }

private:
    void verifier(QWidget *fenetre)
    {
        const QMargins reel = cadreConnu(fenetre);
        if (reel.isNull())
            return;
        m_fait = true;
        deleteLater();
        if (reel == m_suppose || !fenetre->screen())
            return;
        const QRect zone = fenetre->screen()->availableGeometry();
        bornerMinimum(fenetre, zone, reel);
        const QRect g = recaler(fenetre->geometry(), fenetre->minimumSize(), zone, reel);
        if (g != fenetre->geometry())
            fenetre->setGeometry(g);
    }

    QMargins m_suppose;
    bool m_fait = false;
};

} // namespace

QScreen *ecranOuverture()
{
    if (const QWidget *active = QApplication::activeWindow())
        if (QScreen *ecran = active->screen())
            return ecran;
    if (QScreen *ecran = QGuiApplication::screenAt(QCursor::pos()))
        return ecran;
    return QGuiApplication::primaryScreen();
}

QRect geometrie(QSize voulue, QSize minimum, const QRect &zone, const QMargins &cadre, bool aDroite)
{
    const QSize taille = voulue.boundedTo(place(zone, cadre)).expandedTo(minimum);
    QRect exterieur(QPoint(), taille.grownBy(cadre));
    exterieur.moveCenter(zone.center());
    if (aDroite)
        exterieur.moveRight(zone.right());
    return rentrer(exterieur, zone).marginsRemoved(cadre);
}

QRect recaler(const QRect &client, QSize minimum, const QRect &zone, const QMargins &cadre)
{
    const QSize taille = client.size().boundedTo(place(zone, cadre)).expandedTo(minimum);
    const QRect exterieur(client.topLeft() - QPoint(cadre.left(), cadre.top()),
                          taille.grownBy(cadre));
    return rentrer(exterieur, zone).marginsRemoved(cadre);
}

QMargins cadre(const QWidget *fenetre)
{
    if (const QMargins m = cadreConnu(fenetre); !m.isNull())
        return m;
    for (const QWidget *autre : QApplication::topLevelWidgets())
        if (autre != fenetre && decoree(autre))
            if (const QMargins m = cadreConnu(autre); !m.isNull())
                return m;
    return dernierCadre();
}

void placer(QWidget *fenetre, QSize voulue, bool aDroite)
{
    QScreen *ecran = ecranDe(fenetre);
    if (!ecran) {
        fenetre->resize(voulue.expandedTo(fenetre->minimumSize()));
        return;
    }
    const QRect zone = ecran->availableGeometry();
    const QMargins bord = cadre(fenetre);
    bornerMinimum(fenetre, zone, bord);
    const QRect g = geometrie(voulue, fenetre->minimumSize(), zone, bord, aDroite);
    fenetre->resize(g.size());
    // move() places the frame's corner for a window: its client area is the frame's width in.
    fenetre->move(g.topLeft() - QPoint(bord.left(), bord.top()));
    if (decoree(fenetre) &&
        !fenetre->findChild<QObject *>(QStringLiteral("gardeCadre"), Qt::FindDirectChildrenOnly))
        new GardeCadre(fenetre, bord);
}

} // namespace PlacementFenetre
