#pragma once

#include <QString>

class QLabel;
class QWidget;

// Qt guesses rich text in tooltips (and in a message box's informative text) from the text
// itself: a company named "<b>Soc</b>" would be shown in bold. This is the one way server or user
// text goes there: escaped and wrapped in a paragraph, so that Qt always reads it as rich text
// and shows exactly the characters given, blanks and line breaks included.
namespace TexteEnClair {

// The rich-text form of `texte`; an empty text stays empty (no tooltip).
QString riche(const QString &texte);
// A label that shows `texte` as it is, never read as rich text.
QLabel *etiquette(const QString &texte, QWidget *parent = nullptr);

} // namespace TexteEnClair
