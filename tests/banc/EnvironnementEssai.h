#pragma once

#include "Attente.h"

#include <QList>
#include <QRect>
#include <QTest>

// Every test process runs in a home of its own: QStandardPaths' test mode, caches, data and the
// user-defaults file all live in a temporary folder removed at exit, so a test never touches a
// user's files nor another test's.
namespace essai {

// Called before the application object exists.
void preparerEnvironnement();
// The temporary home of this process.
QString dossierEssai();
// Offscreen screens of these geometries (side by side), for a test's own main: after
// preparerEnvironnement, before the application object exists.
void ecransOffscreen(const QList<QRect> &ecrans);

} // namespace essai

#define TAVOREL_ESSAI_MAIN_AVEC(Application, Classe)                                       \
    int main(int argc, char **argv)                                                          \
    {                                                                                        \
        essai::preparerEnvironnement();                                                      \
        Application app(argc, argv);                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                             \
        Classe essai;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                           \
        return QTest::qExec(&essai, argc, argv);                                             \
    }

// Tests without widgets.
#define TAVOREL_ESSAI_MAIN(Classe) TAVOREL_ESSAI_MAIN_AVEC(QCoreApplication, Classe)
// Tests that open windows (offscreen).
#define TAVOREL_ESSAI_MAIN_IHM(Classe) TAVOREL_ESSAI_MAIN_AVEC(QApplication, Classe)
