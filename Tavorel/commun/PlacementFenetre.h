#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where a top-level window opens and how large it may be: always inside the available area of
// the screen it opens on, so that its title bar can be reached and its bottom is not cut.
namespace PlacementFenetre {

// The screen a new window opens on: the active window's, else the one under the pointer, else
// the primary screen.
QScreen *ecranOuverture();

// The client geometry of a window asking for `voulue` (never below `minimum`) inside `zone`,
// its frame adding `cadre` around it: shrunk to what the zone holds, frame included, but not
// below the minimum; centred, or against the right edge when `aDroite`; then moved so that its
// frame starts inside the zone.
QRect geometrie(QSize voulue, QSize minimum, const QRect &zone, const QMargins &cadre,
                bool aDroite = false);

// A window already at `client` brought inside `zone` now that its frame `cadre` is known: shrunk
// to what the zone holds (not below `minimum`), then moved by as little as its frame needs.
QRect recaler(const QRect &client, QSize minimum, const QRect &zone, const QMargins &cadre);

// Applies `geometrie` to a top-level window on its screen (or the opening screen when it has
// none yet). When even its minimum does not fit, the minimum is lowered to the zone: the
// window's content scrolls or compresses, the window stays reachable. A window the window
// manager has not framed yet is placed with the frame last seen around a window of the
// application, and brought back inside the zone (`recaler`) once its own frame is known.
void placer(QWidget *fenetre, QSize voulue, bool aDroite = false);

// The frame the window manager draws around `fenetre`, or while it is not framed yet around
// another window of the application, else the last one seen; none without a window manager.
QMargins cadre(const QWidget *fenetre);

} // namespace PlacementFenetre
