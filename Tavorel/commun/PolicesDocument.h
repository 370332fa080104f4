#pragma once

#include <QFont>
#include <QString>

// The one resolver from a font name of a document (a PostScript name such as "Helvetica-Bold",
// or a family) to a QFont. Printed documents are laid out with the faces bundled in the
// resources, without hinting, so a page measures the same on every machine.
namespace PolicesDocument {

// Installs the bundled faces once; every other call does it first.
void installer();

// The face for a name at a size (points); weight and slant are read from the name. Helvetica,
// Arial, the system font (empty, ".SF…") → Liberation Sans; Times → Liberation Serif; Courier →
// Liberation Mono; Menlo → DejaVu Sans Mono; Calibri → Carlito; Cambria → Caladea; any other
// installed family as it is; else Liberation Sans.
QFont police(const QString &nom, double taille);

// The system font of documents: Liberation Sans.
QFont systeme(double taille, bool gras = false);

// The family a name resolves to, without loading anything else.
QString famille(const QString &nom);

} // namespace PolicesDocument
