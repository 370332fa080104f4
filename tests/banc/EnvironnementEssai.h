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

// The tests of a folder make one program, which runs one test per process: each test's main is
// kept under its file's name ("tst_DevisWindow"), and the program's main runs the one its first
// argument names with the arguments that follow (QTest's own).
using Entree = int (*)(int argc, char **argv);
bool inscrire(const char *fichier, Entree entree);
int lancer(int argc, char **argv);
// Whether the program holds a test of that name ("tst_X").
bool inscrit(const QByteArray &nom);

} // namespace essai

// Opens the main of one test: TAVOREL_ESSAI_ENTREE(tst_X) { ... return QTest::qExec(...); }
#define TAVOREL_ESSAI_ENTREE(Classe)                                                         \
    static int tavorelEntree##Classe(int argc, char **argv);                                 \
    [[maybe_unused]] static const bool tavorelInscription##Classe =                          \
        essai::inscrire(__FILE__, tavorelEntree##Classe);                                    \
    static int tavorelEntree##Classe(int argc, char **argv)

#define TAVOREL_ESSAI_MAIN_AVEC(Application, Classe)                                       \
    TAVOREL_ESSAI_ENTREE(Classe)                                                             \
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
