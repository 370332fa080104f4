/*
 * Turns a wanted content size into a window geometry and applies it, at once or through a short
 * animation. The animation is a named child of the window, so no separate record is needed:
 * ajusterFenetre() finds it to cancel it, and geometrieVisee() finds it to report where the window
 * will end.
 */
#include "commun/FenetreAccesseur.h"

#include "commun/PlacementFenetre.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QScreen>

#include <cstdlib>

QSize tailleFenetre(const QWidget *fenetre, QSize contenu)
{
    const auto *principale = qobject_cast<const QMainWindow *>(fenetre);
    // menuWidget(), not menuBar(): the latter would make one.
    const QWidget *barre = principale ? principale->menuWidget() : nullptr;
    if (!barre || barre->isHidden())
        return contenu;
    // A native menu bar is drawn outside the window, so it takes no height from it.
    if (const auto *menus = qobject_cast<const QMenuBar *>(barre);
        menus && menus->isNativeMenuBar())
        return contenu;
    // A bar that wraps gets taller as the window narrows, so its height is asked for the wanted
    // width. Content of 800x600 under a 24-high bar gives 800x624.
    const int hauteur = barre->hasHeightForWidth() ? barre->heightForWidth(contenu.width())
                                                   : barre->sizeHint().height();
    return contenu + QSize(0, qMax(0, hauteur));
}

namespace {

const QString nomAjustement = QStringLiteral("ajustementFenetre");

QPropertyAnimation *ajustementEnCours(const QWidget *fenetre)
{
    // Direct children only, so an animation belonging to a nested widget is not mistaken for this
    // window's.
    return fenetre->findChild<QPropertyAnimation *>(nomAjustement, Qt::FindDirectChildrenOnly);
}

} // namespace

QRect geometrieVisee(const QWidget *fenetre)
{
    if (const QPropertyAnimation *a = ajustementEnCours(fenetre))
        return a->endValue().toRect();
    return fenetre->geometry();
}

void ajusterFenetre(QWidget *fenetre, QSize taille, bool anime)
{
    if (!fenetre)
        return;
    // Two resizes at once would end on whichever finishes last, the earlier size perhaps.
    if (QPropertyAnimation *a = ajustementEnCours(fenetre)) {
        a->stop();
        // Stopping only schedules the deletion; deleting now means the next search by name cannot
        // find the old animation.
        delete a;
    }
    taille = tailleFenetre(fenetre, taille);
    const QRect actuel = fenetre->geometry();
    // Both sides must be close: from 1000x700, a request for 1002x699 changes nothing, while
    // 1003x700 resizes.
    if (std::abs(actuel.width() - taille.width()) <= 2
        && std::abs(actuel.height() - taille.height()) <= 2)
        return;
    QScreen *ecran = fenetre->screen();
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    const QRect zone = ecran ? ecran->availableGeometry() : QRect(QPoint(), taille);
    // Centred, but never larger than the screen's available area, frame included.
    const QRect cible = PlacementFenetre::geometrie(taille, fenetre->minimumSize(), zone,
                                                    PlacementFenetre::cadre(fenetre));
    // A hidden window takes its geometry directly, since nobody would see it move.
    if (!anime || !fenetre->isVisible()) {
        fenetre->setGeometry(cible);
        return;
    }
    auto *animation = new QPropertyAnimation(fenetre, "geometry", fenetre);
    animation->setObjectName(nomAjustement);
    animation->setDuration(180);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // No start value is set, so the animation starts from the geometry the window has at that
    // moment.
    animation->setEndValue(cible);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
