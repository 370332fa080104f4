#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSizeF>
#include <QString>

#include <optional>

// The application's own toolbar pictures: the resource "ic-" + name (SVG, else PNG) under
// ":/icones/", toned down by 30 % in the light appearance (unchanged in the dark one).
namespace Icone4D {

// A null icon when the resources hold no picture of that name. Disabled, the picture shows at
// the symbols' disabled opacity (Icones::opaciteDesactivee).
QIcon icone(const QString &nom);

// `source` drawn at `opacite`.
QPixmap attenuer(const QPixmap &source, qreal opacite);

// The picture shown `hauteur` high, its natural size first scaled by `echelleImageSource`;
// with `cadreSource` it is centred on a transparent canvas of that size (overflowing or leaving
// margins), whose height is then the height shown. Aspect kept; an empty (transparent) picture
// of that height when the resources hold none. `ratio`: device pixels per point.
QPixmap image(const QString &nom, double hauteur, double echelleImageSource = 1.0,
              std::optional<QSizeF> cadreSource = std::nullopt, qreal ratio = 1.0);

// The appearance's toning: every colour multiplied by 0.7 in the light appearance, alpha kept.
QImage tonifier(QImage image, bool clair);

} // namespace Icone4D
