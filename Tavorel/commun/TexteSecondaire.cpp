/*
 * Blends a palette's text colour into its background and applies the result to labels.
 */
#include "commun/TexteSecondaire.h"

#include <QLabel>

QColor couleurTexteSecondaire(const QPalette &palette)
{
    const QColor texte = palette.color(QPalette::WindowText);
    const QColor fond = palette.color(QPalette::Window);
    // Two thirds of the way from the background to the text.
    constexpr qreal part = 0.64;
    // Each channel is interpolated separately: black text on white gives 1 + (0 - 1) * 0.64 =
    // 0.36, a dark grey.
    return QColor::fromRgbF(fond.redF() + (texte.redF() - fond.redF()) * part,
                            fond.greenF() + (texte.greenF() - fond.greenF()) * part,
                            fond.blueF() + (texte.blueF() - fond.blueF()) * part);
}

void rendreSecondaire(QLabel *texte)
{
    QPalette p = texte->palette();
    p.setColor(QPalette::WindowText, couleurTexteSecondaire(p));
    texte->setPalette(p);
}
