#pragma once

#include <QColor>
#include <QGradient>
#include <QRectF>

class QAbstractItemView;
class QWidget;

// The look of the application's windows: a light gradient behind the content in a light colour
// scheme (none in a dark one), controls tinted with the accent colour when
// "apparence.couleurs" is on and grey when off. Follows the preference while the window lives.
// The title-bar stripes of the development servers are left out: the window manager draws the
// title bar here.
namespace ApparenceApplication {

// Dresses a window's content (every window but the About window).
void appliquer(QWidget *contenu);

// Top to bottom: (0.965, 0.969, 0.976), (0.902, 0.910, 0.925) at 55 %, (0.847, 0.859, 0.878).
QLinearGradient degradeClair();
// The background of the login-side screens: three purples, top left to bottom right, over the
// given rectangle.
QLinearGradient degradeConnexion(const QRectF &zone);
// The tint of controls for the colour preference.
QColor teinte(bool couleurs);
// Whether a palette is a dark colour scheme.
bool estSombre(const QPalette &palette);

} // namespace ApparenceApplication

// A list or table of any window: no alternating rows; with colours on, transparent over the
// window's background; with colours off, white and light whatever the system's scheme.
void fondListe(QAbstractItemView *vue);
