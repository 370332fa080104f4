#include "commun/FenetreAccesseur.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

#include <cstdlib>

void ajusterFenetre(QWidget *fenetre, QSize taille, bool anime)
{
    if (!fenetre)
        return;
    const QRect actuel = fenetre->geometry();
    if (std::abs(actuel.width() - taille.width()) <= 2
        && std::abs(actuel.height() - taille.height()) <= 2)
        return;
    QScreen *ecran = fenetre->screen();
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    const QRect zone = ecran ? ecran->availableGeometry() : QRect();
    const QPointF centre = QRectF(zone).center();
    const QRect cible(qRound(centre.x() - taille.width() * 0.5),
                      qRound(centre.y() - taille.height() * 0.5), taille.width(), taille.height());
    if (!anime || !fenetre->isVisible()) {
        fenetre->setGeometry(cible);
        return;
    }
    auto *animation = new QPropertyAnimation(fenetre, "geometry", fenetre);
    animation->setDuration(180);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(cible);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
