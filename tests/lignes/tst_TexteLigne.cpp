/*
 * Checks how a line's text is flattened into a one-line title, and how line breaks are converted
 * on the way from and to the server. titre runs once for each row of titre_data; allerRetour calls
 * the conversions directly.
 */
#include "EnvironnementEssai.h"
#include "lignes/TexteLigne.h"

namespace tst_TexteLigne_ns {

class tst_TexteLigne : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void titre_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("vide") << QString() << QString();
        QTest::newRow("retours serveur") << "Pose\r\nde\rporte" << "Pose de porte";
        QTest::newRow("sauts de l'éditeur") << "Pose\nde porte" << "Pose de porte";
        QTest::newRow("BR en capitales") << "Pose<BR>porte" << "Pose porte";
        QTest::newRow("paragraphes") << "<p>Un</p><p><b>Deux</b></p>" << "Un Deux";
        QTest::newRow("comparaison, pas une balise") << "3 < 5 et <b" << "3 < 5 et <b";
        QTest::newRow("coupé à 70") << QString(80, u'a') << QString(70, u'a');
    }
    void titre()
    {
        QFETCH(QString, texte);
        // The title is trimmed first, so these rows check inner spacing only and say nothing of
        // blanks at either end.
        QTEST(TexteLigne::titre(texte).trimmed(), "attendu");
    }

    void allerRetour()
    {
        // \r and \n are converted one by one, so \r\n comes out as two line breaks.
        QCOMPARE(TexteLigne::depuisServeur("a\rb\r\nc"), QString("a\nb\n\nc"));
        QCOMPARE(TexteLigne::versServeur("a\nb"), QString("a\rb"));
        const QString liste = TexteLigne::versServeur("<ul><li>Un</li><li>Deux</li></ul>");
        QVERIFY(!liste.contains("<li", Qt::CaseInsensitive));
        QVERIFY(liste.contains("Un"));
        QVERIFY(liste.contains("Deux"));
    }
};

} // namespace tst_TexteLigne_ns

using tst_TexteLigne_ns::tst_TexteLigne;

TAVOREL_ESSAI_MAIN_IHM(tst_TexteLigne)
#include "tst_TexteLigne.moc"
