#include "commun/PlacementFenetre.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace PlacementFenetre {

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
    const QSize place(zone.width() - cadre.left() - cadre.right(),
                      zone.height() - cadre.top() - cadre.bottom());
    const QSize taille = voulue.boundedTo(place).expandedTo(minimum);
    QRect exterieur(QPoint(), taille.grownBy(cadre));
    exterieur.moveCenter(zone.center());
    if (aDroite)
        exterieur.moveRight(zone.right());
    // A window larger than the zone keeps its title bar and left edge in view.
    exterieur.moveLeft(
        std::max(zone.left(), std::min(exterieur.left(), zone.right() + 1 - exterieur.width())));
    exterieur.moveTop(
        std::max(zone.top(), std::min(exterieur.top(), zone.bottom() + 1 - exterieur.height())));
    return exterieur.marginsRemoved(cadre);
}

QMargins cadre(const QWidget *fenetre)
{
    if (fenetre && fenetre->isVisible() && fenetre->windowHandle())
        return fenetre->windowHandle()->frameMargins();
    for (const QWidget *autre : QApplication::topLevelWidgets())
        if (autre != fenetre && autre->isVisible() && autre->isWindow() && autre->windowHandle() &&
            !(autre->windowFlags() & Qt::FramelessWindowHint) && autre->windowType() == Qt::Window)
            return autre->windowHandle()->frameMargins();
    return {};
}

void placer(QWidget *fenetre, QSize voulue, bool aDroite)
{
    QScreen *ecran = fenetre->isVisible() ? fenetre->screen() : ecranOuverture();
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    if (!ecran) {
        fenetre->resize(voulue.expandedTo(fenetre->minimumSize()));
        return;
    }
    const QRect zone = ecran->availableGeometry();
    const QMargins bord = cadre(fenetre);
    const QSize place(zone.width() - bord.left() - bord.right(),
                      zone.height() - bord.top() - bord.bottom());
    const QSize minimum = fenetre->minimumSize();
    if (minimum.width() > place.width() || minimum.height() > place.height())
        fenetre->setMinimumSize(minimum.boundedTo(place));
    const QRect g = geometrie(voulue, fenetre->minimumSize(), zone, bord, aDroite);
    fenetre->resize(g.size());
    // move() places the frame's corner for a window: its client area is the frame's width in.
    fenetre->move(g.topLeft() - QPoint(bord.left(), bord.top()));
}

} // namespace PlacementFenetre
