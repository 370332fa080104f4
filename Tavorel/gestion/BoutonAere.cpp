#include "gestion/BoutonAere.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyleOption>

BoutonAere::BoutonAere(const QString &style)
    : QProxyStyle(style.isEmpty() ? QApplication::style()->name() : style)
{
}

void BoutonAere::appliquer(QAbstractButton *bouton)
{
    auto *style = new BoutonAere(bouton->style()->name());
    style->setParent(bouton);
    bouton->setStyle(style);
    // A button dressed by its own style sheet is measured and drawn by the sheet, which never
    // asks the wrapped style: there the margins go into the sheet's padding.
    if (!bouton->styleSheet().isEmpty())
        bouton->setStyleSheet(bouton->styleSheet() +
                              QStringLiteral(" %1 { padding-left: %2px; padding-right: %2px; }")
                                  .arg(QLatin1String(bouton->metaObject()->className()))
                                  .arg(marge));
}

QSize BoutonAere::sizeFromContents(ContentsType type, const QStyleOption *option,
                                   const QSize &taille, const QWidget *widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, taille, widget);
    if (type == CT_PushButton || type == CT_ToolButton)
        s.rwidth() += 2 * marge;
    return s;
}

void BoutonAere::drawControl(ControlElement element, const QStyleOption *option, QPainter *p,
                             const QWidget *widget) const
{
    // The label keeps its own room; the bezel still spans the whole button.
    if (element == CE_PushButtonLabel) {
        if (auto *o = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            QStyleOptionButton copie(*o);
            copie.rect.adjust(marge, 0, -marge, 0);
            QProxyStyle::drawControl(element, &copie, p, widget);
            return;
        }
    }
    if (element == CE_ToolButtonLabel) {
        if (auto *o = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            QStyleOptionToolButton copie(*o);
            copie.rect.adjust(marge, 0, -marge, 0);
            QProxyStyle::drawControl(element, &copie, p, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, p, widget);
}

#include "moc_BoutonAere.cpp"
