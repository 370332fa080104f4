#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

// The one table from the symbol names the windows use ("globe", "checkmark", "building.2"…) to
// the application's own drawings (resources/icones, one-colour SVG). They are ours rather than
// the desktop theme's so that every window looks the same on every desktop, and offscreen too.
namespace Icones {

// How much of a symbol shows on a disabled control: an action that is off reads as off.
inline constexpr float opaciteDesactivee = 0.45f;

// The symbol drawn in the text colour of the palette it is painted with (disabled, selected and
// normal states follow it). A name missing from the table gives a null icon.
QIcon icone(const QString &symbole);
// The symbol drawn in one fixed colour, for texts that carry their own colour (white on the
// login gradient, for instance).
QIcon icone(const QString &symbole, const QColor &couleur);
// The resource file of a symbol, or an empty text when the table does not know it.
QString fichier(const QString &symbole);
// Every symbol of the table.
QStringList symboles();

} // namespace Icones
