#pragma once

#include <QProxyStyle>

class QAbstractButton;

// A button style wrapping another one: the same button, drawn by the wrapped style, with 6
// points more room on the left and on the right of its label (12 wider in all). The button's
// own role and action stay as they are.
class BoutonAere : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int marge = 6;

    // Wraps the style of that name; empty: the application's style.
    explicit BoutonAere(const QString &style = QString());

    // Gives `bouton` the padded look of its current style; the style belongs to the button.
    static void appliquer(QAbstractButton *bouton);

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &taille,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *p,
                     const QWidget *widget) const override;
};
