#pragma once

#include <QIcon>
#include <QString>

// The application's own toolbar pictures: the resource "ic-" + name (SVG, else PNG) under
// ":/icones/", its "-blanc" variant in the dark appearance when there is one.
namespace Icone4D {

// A null icon when the resources hold no picture of that name.
QIcon icone(const QString &nom);

} // namespace Icone4D
