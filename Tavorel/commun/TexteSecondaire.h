#pragma once

#include <QColor>
#include <QPalette>

class QLabel;

// The colour of secondary texts ("Bientôt disponible" under a window's name): the text colour
// softened toward the window's background, still well readable on it (a contrast of at least
// 4.5 to 1). A disabled label or the placeholder colour are too pale for a text meant to be read.
QColor couleurTexteSecondaire(const QPalette &palette);
// Paints a label's text in that colour, in light and dark schemes alike.
void rendreSecondaire(QLabel *texte);
