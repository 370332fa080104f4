#include "app/Demarrage.h"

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

    std::unique_ptr<QWidget> fenetre(creerFenetreDemarrage());
    fenetre->show();
    return app.exec();
}
