#include "app/Demarrage.h"
#include "assistant/SchemasIA.h"
#include "commun/GardeCollage.h"
#include "commun/OuvertureFichier.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv)
{
    // The assistant's web page: its schemes exist before the application object, and the
    // engine shares the widgets' graphics contexts.
    declarerSchemasIA();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velcour"));
    QApplication::setApplicationName(QStringLiteral("Tavorel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavorel"));
    QApplication::setApplicationVersion(QStringLiteral(TAVOREL_VERSION));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));

    // Qt's own texts (standard buttons, text field menus, key names such as "Maj") in French,
    // like the rest of the application.
    QTranslator traductionQt;
    if (traductionQt.load(QStringLiteral("qtbase_fr"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traductionQt);

    // A written file that nothing opens is said, with its path.
    OuvertureFichier::installer();
    // Nothing is pasted into a multi-line field from a clipboard that offers nothing.
    GardeCollage::installer();

    Demarrage demarrage;
    demarrage.ouvrir();
    return app.exec();
}
