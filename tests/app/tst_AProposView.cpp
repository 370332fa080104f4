/*
 * Checks the version line through the static function alone, then through a shown window that must
 * carry the same text. Both tests first put a version and a build number into InfosApplication,
 * which every test in the process shares, so the values are set before the line is read or the
 * window is built.
 */
#include "EnvironnementEssai.h"

#include "app/AProposView.h"
#include "session/InfosApplication.h"

#include "CaptureFenetre.h"

#include <QLabel>

// The About window: its version line and its look.
class tst_AProposView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row, even a failed one, so no forced version leaks into the next.
    void cleanup() { InfosApplication::restaurerPourEssai(); }

    // The short version is read once per run; the build number at each display.
    void ligneVersion_data()
    {
        // The build is optional so that a missing number can be told from an unreadable one; both
        // end as 0.
        QTest::addColumn<std::optional<QString>>("build");
        QTest::addColumn<QString>("ligne");
        // 1000726 keeps its last two digits, 26.
        QTest::newRow("deux derniers chiffres")
            << std::optional<QString>(QStringLiteral("1000726"))
            << QStringLiteral("Version 1.0.7 (26)");
        // 305 ends in 05, shown as 5 without the leading zero.
        QTest::newRow("305 donne 5") << std::optional<QString>(QStringLiteral("305"))
                                     << QStringLiteral("Version 1.0.7 (5)");
        QTest::newRow("décimal") << std::optional<QString>(QStringLiteral("3.5"))
                                 << QStringLiteral("Version 1.0.7 (0)");
        QTest::newRow("absent") << std::optional<QString>() << QStringLiteral("Version 1.0.7 (0)");
    }
    void ligneVersion()
    {
        QFETCH(std::optional<QString>, build);
        QFETCH(QString, ligne);
        InfosApplication::definirPourEssai(QStringLiteral("1.0.7"), build);
        QCOMPARE(AProposView::ligneVersion(), ligne);
    }

    void fenetre()
    {
        InfosApplication::definirPourEssai(QStringLiteral("1.0.7"), QStringLiteral("1000726"));
        AProposView vue;
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        QCOMPARE(vue.width(), 420);
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(vue.minimumSize(), vue.maximumSize());
        QCOMPARE(vue.windowTitle(), QStringLiteral("À propos de Tavorel"));
        QCOMPARE(vue.findChild<QLabel *>(QStringLiteral("ligneVersion"))->text(),
                 QStringLiteral("Version 1.0.7 (26)"));
        QVERIFY(vue.findChild<QLabel *>(QStringLiteral("creditCarte"))->text().contains(
            QStringLiteral("CC BY 4.0")));
        QVERIFY(!essai::capturer(&vue, QStringLiteral("a-propos")).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_AProposView)
#include "tst_AProposView.moc"
