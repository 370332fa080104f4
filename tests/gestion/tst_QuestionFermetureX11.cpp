#include "EnvironnementEssai.h"

#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureFiche.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// On a real display the keyboard goes where the X server sends it: the close question of a
// record window takes it when it opens, "Enregistrer" focused, whichever window of the
// application had it, or Return and Escape reach the blocked record (or another window). What
// gives it the keyboard is its opening modal to the record: Qt activates a modal window as it
// maps it, with or without a window manager.
class tst_QuestionFermetureX11 : public QObject
{
    Q_OBJECT

    // A key pressed and released on the display, as the user would.
    static void presser(Display *display, KeySym symbole)
    {
        const KeyCode code = XKeysymToKeycode(display, symbole);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
    }

private Q_SLOTS:
    void toucheDesLOuverture_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("reponse");
        // The close asked from another window of the application (quitting from the main
        // window, a company switch) while that window has the keyboard.
        QTest::addColumn<bool>("autreFenetreActive");
        for (const bool autre : {false, true}) {
            const char *ou = autre ? " / une autre fenêtre active" : " / la fiche active";
            QTest::newRow(qPrintable(QStringLiteral("Entrée") + QString::fromUtf8(ou)))
                << int(XK_Return) << int(ControleurFermetureFiche::Reponse::enregistrer) << autre;
            QTest::newRow(qPrintable(QStringLiteral("Échap") + QString::fromUtf8(ou)))
                << int(XK_Escape) << int(ControleurFermetureFiche::Reponse::annuler) << autre;
        }
    }
    void toucheDesLOuverture()
    {
        QFETCH(int, touche);
        QFETCH(int, reponse);
        QFETCH(bool, autreFenetreActive);
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY2(x11 && x11->display(), "an X display (xvfb-run) is required");

        QWidget fiche;
        fiche.setWindowTitle(QStringLiteral("Fiche"));
        fiche.resize(360, 200);
        auto *champ = new QLineEdit(&fiche);
        (new QVBoxLayout(&fiche))->addWidget(champ);
        ControleurFermetureFiche garde;
        new FermetureFiche(garde, &fiche);
        garde.modifiee = [] { return true; };
        bool enregistre = false;
        garde.enregistrer = [&enregistre]() -> QCoro::Task<bool> {
            enregistre = true;
            co_return false;
        };
        fiche.show();
        fiche.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fiche));
        champ->setFocus();
        QWidget autre;
        autre.setWindowTitle(QStringLiteral("Autre"));
        auto *champAutre = new QLineEdit(&autre);
        (new QVBoxLayout(&autre))->addWidget(champAutre);
        if (autreFenetreActive) {
            autre.show();
            autre.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&autre));
            champAutre->setFocus();
        }

        garde.demanderFermeture();
        QTRY_VERIFY(garde.question() && garde.question()->isVisible());
        QPointer<QMessageBox> question = garde.question();
        QVERIFY(QTest::qWaitForWindowExposed(question));
        QTRY_COMPARE(QApplication::activeWindow(), question.data());
        QCOMPARE(QApplication::focusWidget(),
                 question->findChild<QWidget *>(QStringLiteral("enregistrer")));

        presser(x11->display(), KeySym(touche));
        QTRY_VERIFY(!question);
        QCOMPARE(enregistre, reponse == int(ControleurFermetureFiche::Reponse::enregistrer));
        QVERIFY(fiche.isVisible());
        QVERIFY(champ->text().isEmpty() && champAutre->text().isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_QuestionFermetureX11)
#include "tst_QuestionFermetureX11.moc"
