#include "EnvironnementEssai.h"

#include "gestion/InactiviteUtilisateur.h"

#include <QGuiApplication>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// Under X11 the idle time is the X server's, which counts input to every application: it grows
// while nobody touches the display and falls back near zero after an input this process never
// receives as an event.
class tst_InactiviteX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inactiviteDuServeurX()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY2(x11 && x11->display(), "an X display (xvfb-run) is required");
        InactiviteUtilisateur &inactivite = InactiviteUtilisateur::shared();
        QCOMPARE(inactivite.source(), InactiviteUtilisateur::Source::serveurX);

        QTRY_VERIFY_WITH_TIMEOUT(inactivite.secondes() > 0.5, 10000);

        Display *display = x11->display();
        int evenement = 0;
        int erreur = 0;
        int majeur = 0;
        int mineur = 0;
        QVERIFY(XTestQueryExtension(display, &evenement, &erreur, &majeur, &mineur));
        XTestFakeRelativeMotionEvent(display, 5, 5, CurrentTime);
        XFlush(display);
        QTRY_VERIFY_WITH_TIMEOUT(inactivite.secondes() < 0.4, 5000);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_InactiviteX11)
#include "tst_InactiviteX11.moc"
