/*
 * Checks the reader of SVG path data by writing its elements back as a compact text and comparing
 * that with the expected one. Relative commands, H and V must come out as absolute points, so each
 * row shows the current point the reader had reached. Many rows hold damaged or unsupported input,
 * where the reader is expected to drop the bad part and carry on. The last test repeats a read
 * under a French locale.
 */
#include "CheminSVG.h"
#include "EnvironnementEssai.h"

#include <QTest>

using namespace Qt::StringLiterals;
using CheminSVG::Type;

namespace {

// QString::number() ignores the default locale, so the decimal sign is a point here even while the
// locale test runs.
QString nombre(double v) { return QString::number(v, 'g', 10); }
QString point(QPointF p) { return nombre(p.x()) + u',' + nombre(p.y()); }

// "M10,10 L20,20 C1,2 3,4 5,6 Z": one word per element.
QString ecrire(const QList<CheminSVG::Element> &elements)
{
    QStringList mots;
    for (const auto &e : elements) {
        switch (e.type) {
        case Type::deplacement:
            mots << u"M"_s + point(e.point);
            break;
        case Type::ligne:
            mots << u"L"_s + point(e.point);
            break;
        case Type::courbe:
            mots << u"C"_s + point(e.controle1) + u' ' + point(e.controle2) + u' ' + point(e.point);
            break;
        case Type::fermeture:
            mots << u"Z"_s;
            break;
        }
    }
    return mots.join(u' ');
}

} // namespace

class tst_CheminSVG : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lecture_data()
    {
        QTest::addColumn<QString>("donnees");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("absolu") << u"M10 10L20 20"_s << u"M10,10 L20,20"_s;
        QTest::newRow("virgules") << u"M10,10,20,20"_s << u"M10,10 L20,20"_s;
        // Pairs after the first one of an "m" are relative lines: 10 + 5 gives 15,10, then 15,15.
        QTest::newRow("m relatif répété") << u"m10 10 5 0 0 5"_s << u"M10,10 L15,10 L15,15"_s;
        QTest::newRow("carré fermé") << u"M0 0h10v10h-10z"_s << u"M0,0 L10,0 L10,10 L0,10 Z"_s;
        QTest::newRow("H V absolus") << u"M1 2 H5 V7 h1 1 v-2"_s << u"M1,2 L5,2 L5,7 L6,7 L7,7 L7,5"_s;
        // A sign or a second decimal point starts a new number: 1e2, -3.5, .5. The last has no
        // partner and is dropped.
        QTest::newRow("exposant et points") << u"M1e2-3.5.5"_s << u"M100,-3.5"_s;
        QTest::newRow("ligne incomplète") << u"M 0 0 L 10"_s << u"M0,0"_s;
        QTest::newRow("courbe absolue, septième nombre ignoré")
            << u"M1 1 C 2 3 4 5 6 7 8"_s << u"M1,1 C2,3 4,5 6,7"_s;
        // The second group starts from the end of the first, 13,13, not from the initial 10,10.
        QTest::newRow("courbes relatives enchaînées")
            << u"M10 10 c1 1 2 2 3 3 1 1 2 2 3 3"_s << u"M10,10 C11,11 12,12 13,13 C14,14 15,15 16,16"_s;
        // The arc is consumed without moving the current point, so "l 1 1" starts at 0,0 and not
        // at 10,10.
        QTest::newRow("arc ignoré") << u"M 0 0 A 5 5 0 0 1 10 10 l 1 1"_s << u"M0,0 L1,1"_s;
        QTest::newRow("S Q T ignorés") << u"M0 0 S1 1 2 2 Q1 1 2 2 T3 3 L4 4"_s << u"M0,0 L4,4"_s;
        QTest::newRow("lettre inconnue") << u"M 0 0 1e"_s << u"M0,0"_s;
        // Without any letter the numbers are read as an absolute move followed by lines.
        QTest::newRow("nombres sans lettre") << u"10 20 30 40"_s << u"M10,20 L30,40"_s;
        QTest::newRow("nombres après fermeture") << u"M 10 10 Z 30 30"_s << u"M10,10 Z L30,30"_s;
        // Closing returns the current point to the start of the subpath: 5,5 plus 1,1 gives 6,6,
        // not 16,6.
        QTest::newRow("relatif après fermeture") << u"m5 5 10 0z l1 1"_s << u"M5,5 L15,5 Z L6,6"_s;
        // The second "m" is relative to the start of the closed subpath, so 1,1 plus 2,2 gives
        // 3,3.
        QTest::newRow("deux sous-chemins relatifs")
            << u"m1 1 1 0 z m 2 2 1 0 z"_s << u"M1,1 L2,1 Z M3,3 L4,3 Z"_s;
        QTest::newRow("vide") << QString() << QString();
        QTest::newRow("sans jeton") << u" ,;é#"_s << QString();
        QTest::newRow("caractères étrangers séparent")
            << u"M1é2;3#4"_s << u"M1,2 L3,4"_s;
        // A number too large for a double disappears and the rest shift: 2 pairs with 3, and 4 is
        // left alone.
        QTest::newRow("exposant hors d'échelle ignoré") << u"M1e999 2 3 4"_s << u"M2,3"_s;
        QTest::newRow("point final et signe") << u"M+1. -2.e1"_s << u"M1,-20"_s;
    }
    void lecture()
    {
        QFETCH(QString, donnees);
        QFETCH(QString, attendu);
        QCOMPARE(ecrire(CheminSVG::lire(donnees)), attendu);
    }

    void virguleDuLocaleSansEffet()
    {
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const QString lu = ecrire(CheminSVG::lire(u"M1.5 2.25"_s));
        // The locale is restored before the comparison because a failing QCOMPARE returns at once
        // and would leave the French locale to later tests.
        QLocale::setDefault(avant);
        QCOMPARE(lu, u"M1.5,2.25"_s);
    }
};

TAVOREL_ESSAI_MAIN(tst_CheminSVG)
#include "tst_CheminSVG.moc"
