/*
 * Checks how nombreOuZero turns text into a double: comma or point as the decimal mark, and 0 for
 * text it doesn't accept whole. Qt Test runs the check once per row of the matching _data method.
 */
#include "EnvironnementEssai.h"
#include "TexteFiltre.h"

using namespace Qt::StringLiterals;

class tst_TexteFiltre : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nombreOuZero_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("valeur");
        QTest::newRow("virgule") << u"12,5"_s << 12.5;
        QTest::newRow("point") << u"12.5"_s << 12.5;
        QTest::newRow("negatif") << u"-3"_s << -3.0;
        QTest::newRow("vide") << u""_s << 0.0;
        QTest::newRow("texte") << u"abc"_s << 0.0;
        QTest::newRow("deux virgules") << u"1,2,3"_s << 0.0;
        // One leading blank is enough to refuse the text: 0 is expected, not 12.
        QTest::newRow("blanc") << u" 12"_s << 0.0;
        QTest::newRow("milliers") << u"1 234,50"_s << 0.0;
        QTest::newRow("infini") << u"inf"_s << 0.0;
        // 1e400 is beyond the largest double, about 1.8e308, and must give 0 rather than infinity.
        QTest::newRow("immense") << u"1e400"_s << 0.0;
    }
    void nombreOuZero()
    {
        QFETCH(QString, texte);
        QFETCH(double, valeur);
        QCOMPARE(TexteFiltre::nombreOuZero(texte), valeur);
    }
};

TAVOREL_ESSAI_MAIN(tst_TexteFiltre)
#include "tst_TexteFiltre.moc"
