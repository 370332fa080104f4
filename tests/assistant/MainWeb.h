#pragma once

#include "EnvironnementEssai.h"
#include "assistant/PageIA.h"

#include <QApplication>

// The main of a test that makes web views: the page's schemes registered and the engine
// sharing the widgets' graphics contexts, both before the application object.
#define TAVOREL_ESSAI_MAIN_WEB(Classe)                                                       \
    TAVOREL_ESSAI_ENTREE(Classe)                                                             \
    {                                                                                        \
        essai::preparerEnvironnement();                                                      \
        PageIA::declarerSchemas();                                                           \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                          \
        QApplication app(argc, argv);                                                        \
        Classe essai;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                           \
        return QTest::qExec(&essai, argc, argv);                                             \
    }
