/*
 * Filters a window's paint events to lay the tab's gradient under its children, and repaints the
 * window when the colour preference changes.
 */
#include "compta/FondOnglet.h"

#include "listes/ColonneSpec.h"
#include "session/Preferences.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>

FondOnglet::FondOnglet(QWidget *fenetre, QString onglet)
    : QObject(fenetre), m_fenetre(fenetre), m_onglet(std::move(onglet))
{
    fenetre->installEventFilter(this);
    connect(&Preferences::shared(), &Preferences::couleursChange, fenetre,
            qOverload<>(&QWidget::update));
}

// The content is looked up once, so the area needs its widget set before this call.
void FondOnglet::transparent(QScrollArea *zone)
{
    zone->setAutoFillBackground(false);
    zone->viewport()->setAutoFillBackground(false);
    if (QWidget *contenu = zone->widget())
        contenu->setAutoFillBackground(false);
}

bool FondOnglet::eventFilter(QObject *objet, QEvent *event)
{
    // The window's own painting (none) follows; its children are drawn over this.
    if (objet == m_fenetre && event->type() == QEvent::Paint) {
        QPainter p(m_fenetre);
        const QRect r = m_fenetre->rect();
        p.fillRect(r, m_fenetre->palette().window());
        p.fillRect(r, ColonneSpec::degrade(m_onglet, Preferences::shared().couleurs()));
    }
    // The base returns false, so the window still handles its paint event afterwards.
    return QObject::eventFilter(objet, event);
}
