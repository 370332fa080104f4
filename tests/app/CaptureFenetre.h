#pragma once

#include <QString>

class QWidget;

namespace essai {

// Grabs `fenetre` to <build folder>/captures/<nom>.png, the way to look at a window drawn
// offscreen. Returns the file's path; empty when it could not be written.
QString capturer(QWidget *fenetre, const QString &nom);

} // namespace essai
