#pragma once

#include <QColor>
#include <QGradient>
#include <QImage>
#include <QRectF>

class QAbstractItemView;
class QWidget;

// The look of the application's windows: a light gradient behind the content in a light colour
// scheme (none in a dark one), controls tinted with the accent colour when
// "apparence.couleurs" is on and grey when off, and hazard stripes across the title area while
// the stored server is one of the maker's development servers. Follows the preference and the
// stored server while the window lives.
namespace ApparenceApplication {

// Dresses a window's content (every window but the About window).
void appliquer(QWidget *contenu);

// The domain of the maker's development servers, lower case, with its leading dot (a build
// setting).
QString suffixeServeursDev();
// Whether a server address lies in that domain, whatever its case.
bool estServeurDev(const QString &serveur);
// The stripes' tile, 24 × 24: yellow at 55 % crossed by bands of black at 30 %, at 45° falling
// from top left to bottom right, 24 apart.
QImage tuileRayures();
// The window manager draws the title bar here, so the stripes lie across the window's own
// title area: its top toolbar when it has one (under its buttons), else a band of the title
// bar's height at the top of the window, under its widgets. Clicks go through them. Adds them
// (`actif`) or removes them; never two; none in a window without a close button.
void appliquerRayures(QWidget *fenetre, bool actif);
// The stripes of a window, null when it has none.
QWidget *rayures(const QWidget *fenetre);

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
