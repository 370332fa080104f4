#include "EnvironnementEssai.h"

#include "commun/TexteMenu.h"

#include <QKeySequence>

using namespace Qt::StringLiterals;

// Names shown in menus keep every "&" and never make a keyboard mnemonic.
class tst_TexteMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texteMenu_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("vide") << QString() << QString();
        QTest::newRow("sans &") << u"Clients"_s << u"Clients"_s;
        QTest::newRow("un &") << u"Dupont &Fils"_s << u"Dupont &&Fils"_s;
        QTest::newRow("entouré de blancs") << u"A & B"_s << u"A && B"_s;
        QTest::newRow("déjà doublé") << u"A&&B"_s << u"A&&&&B"_s;
        QTest::newRow("au bout") << u"&R&"_s << u"&&R&&"_s;
        QTest::newRow("accents et guillemets")
            << u"Oublier « Été & Cie »"_s << u"Oublier « Été && Cie »"_s;
    }
    void texteMenu()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        const QString menu = ::texteMenu(texte);
        QCOMPARE(menu, attendu);
        QVERIFY(QKeySequence::mnemonic(menu).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_TexteMenu)
#include "tst_TexteMenu.moc"
