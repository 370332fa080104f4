#include "EnvironnementEssai.h"
#include "compta/ChampMontantSaisie.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ChampMontantSaisie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lire_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<double>>("attendu");
        QTest::newRow("vide") << QString() << std::optional(0.0);
        QTest::newRow("virgule") << u"12,5"_s << std::optional(12.5);
        QTest::newRow("au centime") << u"12,345"_s << std::optional(12.35);
        QTest::newRow("moitié de centime") << u"1,005"_s << std::optional(1.01);
        QTest::newRow("groupes et monnaie") << u"1 234,50 €"_s << std::optional(1234.5);
        QTest::newRow("négatif") << u"-10"_s << std::optional(0.0);
        QTest::newRow("lettres") << u"douze"_s << std::optional<double>();
        QTest::newRow("faute de frappe") << u"12,5x"_s << std::optional<double>();
    }
    void lire()
    {
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, attendu);
        QCOMPARE(ChampMontantSaisie::lire(FormatMonnaie::parDefaut(), texte), attendu);
    }

    // A negative text stores 0; the text gives way only when the stored amount changed.
    void negatif_data()
    {
        QTest::addColumn<double>("depart");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("texte");
        QTest::newRow("moins devant 10") << 10.0 << u"-"_s << QString();
        QTest::newRow("négatif dans un champ vide") << 0.0 << u"-5"_s << u"-5"_s;
    }
    void negatif()
    {
        QFETCH(double, depart);
        QFETCH(QString, saisie);
        QFETCH(QString, texte);
        ChampMontantSaisie champ(depart, FormatMonnaie::parDefaut());
        QSignalSpy saisies(&champ, &ChampMontantSaisie::valeurSaisie);
        champ.setCursorPosition(0);
        QTest::keyClicks(&champ, saisie);
        QCOMPARE(champ.valeur(), 0.0);
        QCOMPARE(saisies.last().at(0).toDouble(), 0.0);
        QCOMPARE(champ.text(), texte);
    }

    // The text stays as typed; an unreadable one stores 0, shows red and says so.
    void saisie()
    {
        ChampMontantSaisie champ(0, FormatMonnaie::parDefaut());
        QCOMPARE(champ.text(), QString());
        QSignalSpy saisies(&champ, &ChampMontantSaisie::valeurSaisie);
        QTest::keyClicks(&champ, u"12,5"_s);
        QCOMPARE(champ.valeur(), 12.5);
        QCOMPARE(champ.text(), u"12,5"_s);
        champ.definirValeur(12.5);
        QCOMPARE(champ.text(), u"12,5"_s);
        QTest::keyClicks(&champ, u"x"_s);
        QCOMPARE(champ.valeur(), 0.0);
        QVERIFY(!champ.lisible());
        QCOMPARE(champ.text(), u"12,5x"_s);
        QCOMPARE(saisies.last().at(1).toBool(), false);
        QVERIFY(!champ.styleSheet().isEmpty());
        // Set from elsewhere to an amount the text does not express: rewritten.
        champ.definirValeur(1234.5);
        QCOMPARE(champ.text(), FormatMonnaie::parDefaut().nombre(1234.5, true));
        QVERIFY(champ.text().startsWith(u'1'));
        QVERIFY(champ.lisible());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ChampMontantSaisie)
#include "tst_ChampMontantSaisie.moc"
