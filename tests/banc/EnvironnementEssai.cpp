#include "EnvironnementEssai.h"

#include "Reglages.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace essai {

namespace {
QTemporaryDir *&dossier()
{
    static QTemporaryDir *d = nullptr;
    return d;
}
} // namespace

void preparerEnvironnement()
{
    if (dossier())
        return;
    dossier() = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tavorel-essai-XXXXXX"));
    std::atexit([] {
        delete dossier();
        dossier() = nullptr;
    });
    const QByteArray maison = QFile::encodeName(dossier()->path());
    qputenv("HOME", maison);
    qputenv("XDG_CONFIG_HOME", maison + "/.config");
    qputenv("XDG_CACHE_HOME", maison + "/.cache");
    qputenv("XDG_DATA_HOME", maison + "/.local/share");
    qputenv("XDG_RUNTIME_DIR", maison + "/run");
    QDir().mkpath(dossier()->path() + QStringLiteral("/run"));
    QFile::setPermissions(dossier()->path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    Reglages::utiliserFichier(dossier()->path() + QStringLiteral("/reglages.ini"));
}

QString dossierEssai()
{
    return dossier() ? dossier()->path() : QString();
}

} // namespace essai
