#include "app/Demarrage.h"
#include "app/TavorelApp.h"

#include <QApplication>
#include <QWidget>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velcour"));
    QApplication::setApplicationName(QStringLiteral("Tavorel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavorel"));
    QApplication::setApplicationVersion(QStringLiteral(TAVOREL_VERSION));

    // The shared state objects and the updater exist before the first window.
    TavorelApp tavorel;
    std::unique_ptr<QWidget> fenetre(creerFenetreDemarrage());
    fenetre->show();
    return app.exec();
}
