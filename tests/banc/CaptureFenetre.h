#pragma once

#include "Attente.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>

namespace essai {

// Whether something under `fenetre` is still fading or moving: a running animation that will
// end (a busy indicator turns for ever), or an opacity effect not yet fully opaque (an entrance
// that has not started counts too).
inline bool animationEnCours(const QWidget *fenetre)
{
    for (const auto *a : fenetre->findChildren<QAbstractAnimation *>()) {
        if (a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0)
            return true;
    }
    for (const auto *e : fenetre->findChildren<QGraphicsOpacityEffect *>()) {
        if (e->isEnabled() && e->opacity() < 1.0)
            return true;
    }
    return false;
}

// Grabs `fenetre` to <build folder>/captures/<nom>.png, the way to look at a window drawn
// offscreen, once its animations have ended (at most 3 s). Returns the file's path; empty when
// it could not be written or the window kept moving.
inline QString capturer(QWidget *fenetre, const QString &nom)
{
    const QDeadlineTimer limite(delaiEchelle(3000));
    while (animationEnCours(fenetre->window()) && !limite.hasExpired())
        QTest::qWait(20);
    if (animationEnCours(fenetre->window()))
        return {};
    QDir dossier(QCoreApplication::applicationDirPath());
    if (!dossier.mkpath(QStringLiteral("captures")))
        return {};
    const QString chemin =
        dossier.filePath(QStringLiteral("captures/") + nom + QStringLiteral(".png"));
    return fenetre->grab().save(chemin) ? chemin : QString();
}

} // namespace essai
