#include "app/Demarrage.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velcour"));
    QApplication::setApplicationName(QStringLiteral("Tavorel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavorel"));
    QApplication::setApplicationVersion(QStringLiteral(TAVOREL_VERSION));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));

    Demarrage demarrage;
    demarrage.ouvrir();
    return app.exec();
}
