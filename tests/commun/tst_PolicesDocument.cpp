#include "EnvironnementEssai.h"

#include "commun/PolicesDocument.h"

#include <QFontInfo>

using namespace Qt::StringLiterals;

// Document font names resolve to the bundled faces, weight and slant read from the name.
class tst_PolicesDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resolution_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("famille");
        QTest::addColumn<bool>("gras");
        QTest::addColumn<bool>("italique");
        QTest::newRow("système") << QString() << u"Liberation Sans"_s << false << false;
        QTest::newRow(".SF") << u".SFNS-Regular"_s << u"Liberation Sans"_s << false << false;
        QTest::newRow("Helvetica gras") << u"Helvetica-Bold"_s << u"Liberation Sans"_s << true
                                        << false;
        QTest::newRow("Arial") << u"ArialMT"_s << u"Liberation Sans"_s << false << false;
        QTest::newRow("Times italique") << u"Times-Italic"_s << u"Liberation Serif"_s << false
                                        << true;
        QTest::newRow("Courier") << u"Courier-BoldOblique"_s << u"Liberation Mono"_s << true
                                 << true;
        QTest::newRow("Menlo") << u"Menlo-Regular"_s << u"DejaVu Sans Mono"_s << false << false;
        QTest::newRow("Calibri") << u"Calibri"_s << u"Carlito"_s << false << false;
        QTest::newRow("Cambria gras") << u"Cambria-Bold"_s << u"Caladea"_s << true << false;
        QTest::newRow("inconnue") << u"Papyrus"_s << u"Liberation Sans"_s << false << false;
    }
    void resolution()
    {
        QFETCH(QString, nom);
        QFETCH(QString, famille);
        QFETCH(bool, gras);
        QFETCH(bool, italique);
        const QFont f = PolicesDocument::police(nom, 11);
        QCOMPARE(f.family(), famille);
        QCOMPARE(f.pointSizeF(), 11.0);
        QCOMPARE(f.bold(), gras);
        QCOMPARE(f.italic(), italique);
        QCOMPARE(f.hintingPreference(), QFont::PreferNoHinting);
        // The face drawn is the bundled one, not a substitute the machine offers.
        QCOMPARE(QFontInfo(f).family(), famille);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_PolicesDocument)
#include "tst_PolicesDocument.moc"
