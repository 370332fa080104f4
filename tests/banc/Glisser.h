#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace essai {

// Drags with the left button as a hand would: a press at `depart` (in `cible`'s coordinates),
// `pas` moves along the way and the release `deplacement` further. Every event goes to `cible`,
// which holds the mouse from the press to the release whatever is under it; positions in the
// window follow the hand even when `cible` moves meanwhile (a grip following the edge it drags).
inline void glisser(QWidget *cible, QPoint depart, QPoint deplacement, int pas = 4)
{
    QPointer<QWidget> garde(cible);
    QWidget *fenetre = cible->window();
    const QPointF origine = cible->mapTo(fenetre, QPointF(depart));
    const auto envoyer = [&](QEvent::Type type, Qt::MouseButton bouton, Qt::MouseButtons boutons,
                             QPointF scene) {
        if (!garde)
            return;
        QMouseEvent e(type, garde->mapFrom(fenetre, scene), scene, fenetre->mapToGlobal(scene),
                      bouton, boutons, Qt::NoModifier);
        QApplication::sendEvent(garde, &e);
    };
    envoyer(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, origine);
    for (int i = 1; i <= pas; ++i)
        envoyer(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton,
                origine + QPointF(deplacement) * (qreal(i) / pas));
    envoyer(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
            origine + QPointF(deplacement));
}

} // namespace essai
