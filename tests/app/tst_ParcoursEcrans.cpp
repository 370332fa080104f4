#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using Ouverture = std::function<QWidget *()>;
Q_DECLARE_METATYPE(Ouverture)

namespace {

// A laptop screen and a 1000-pixel-high one, side by side.
const QList<QRect> ecrans{QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 1000)};

} // namespace

// Every kind of window opens inside the available area of the screen it opens on, however large
// its design: the title bar reachable, the bottom not cut, never below its minimum.
class tst_ParcoursEcrans : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Made once the test server runs and the bench is reset.
    std::unique_ptr<essai::Application> app;

    QScreen *ecran(int i) const
    {
        for (QScreen *e : QGuiApplication::screens())
            if (e->geometry() == ecrans.at(i))
                return e;
        return nullptr;
    }

    static void verifierDans(QWidget *f, QScreen *e)
    {
        const QRect zone = e->availableGeometry();
        QVERIFY2(zone.contains(f->frameGeometry()),
                 qPrintable(QStringLiteral("%1 : %2,%3 %4×%5 hors de %6×%7")
                                .arg(f->windowTitle())
                                .arg(f->frameGeometry().x())
                                .arg(f->frameGeometry().y())
                                .arg(f->frameGeometry().width())
                                .arg(f->frameGeometry().height())
                                .arg(zone.width())
                                .arg(zone.height())));
        QCOMPARE(f->screen(), e);
        QVERIFY(f->width() >= f->minimumWidth() && f->height() >= f->minimumHeight());
    }

    static bool enChargement(QWidget *f)
    {
        for (const QLabel *l : f->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == u"Chargement…"_s)
                return true;
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(banc.demarrer());
        app = std::make_unique<essai::Application>();
        essai::lancerDansLaGestion(*app);
        // The management window asks for 1440×900: the laptop screen holds it.
        verifierDans(app->fenetre.get(), ecran(0));
    }

    void fenetres_data()
    {
        QTest::addColumn<int>("numeroEcran");
        QTest::addColumn<Ouverture>("ouvrir");
        const Ouverture devis = [] {
            return RegistreFenetres::shared().ouvrir(FenetreDevis{801, std::nullopt, u"Devis"_s});
        };
        const Ouverture produit = [] {
            return RegistreFenetres::shared().ouvrir(FenetreProduit{210, std::nullopt});
        };
        const Ouverture fiche = [] { return RegistreFenetres::shared().ouvrir(FenetreFicheContact{101}); };
        const Ouverture retours = [] { return RegistreFenetres::shared().ouvrir(u"retours"_s); };
        const Ouverture apropos = [] { return RegistreFenetres::shared().ouvrir(u"apropos"_s); };
        const QList<std::pair<const char *, Ouverture>> genres{{"document", devis},
                                                               {"produit", produit},
                                                               {"fiche", fiche},
                                                               {"à droite", retours},
                                                               {"taille fixe", apropos}};
        for (int i : {0, 1})
            for (const auto &[nom, ouverture] : genres)
                QTest::addRow("%s %s", nom, i == 0 ? "1280×800" : "1000 de haut") << i << ouverture;
    }

    void fenetres()
    {
        QFETCH(int, numeroEcran);
        QFETCH(Ouverture, ouvrir);
        QScreen *e = ecran(numeroEcran);
        QVERIFY(e);
        // A window opens on the screen of the window the user works in.
        QWidget *principale = app->fenetre.get();
        principale->move(e->availableGeometry().topLeft());
        QTRY_COMPARE(principale->screen(), e);
        principale->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(principale));

        QPointer<QWidget> f = ouvrir();
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // Measured with its record shown: a loaded content may need more room than the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!enChargement(f), 15000);
        verifierDans(f, e);
        if (numeroEcran == 0)
            QVERIFY(!essai::capturer(f, u"ecran-"_s + QString::fromUtf8(QTest::currentDataTag()))
                         .isEmpty());
        f->close();
        QTRY_VERIFY(f.isNull());
    }
};

TAVOREL_ESSAI_ENTREE(tst_ParcoursEcrans)
{
    essai::preparerEnvironnement();
    essai::ecransOffscreen(ecrans);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ParcoursEcrans essai;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&essai, argc, argv);
}

#include "tst_ParcoursEcrans.moc"
