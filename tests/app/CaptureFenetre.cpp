/*
 * Renders the widget with grab and saves it as a PNG beside the program, creating the captures
 * folder first because saving an image creates no folders.
 */
#include "CaptureFenetre.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace essai {

QString capturer(QWidget *fenetre, const QString &nom)
{
    QDir dossier(QCoreApplication::applicationDirPath());
    if (!dossier.mkpath(QStringLiteral("captures")))
        return {};
    const QString chemin = dossier.filePath(QStringLiteral("captures/") + nom
                                            + QStringLiteral(".png"));
    return fenetre->grab().save(chemin) ? chemin : QString();
}

} // namespace essai
