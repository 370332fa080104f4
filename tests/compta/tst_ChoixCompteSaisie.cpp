#include "EnvironnementEssai.h"
#include "compta/ChoixCompteSaisie.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<CompteCompta> plan()
{
    return {{1, u"401"_s, u"Fournisseurs"_s, 0, 0, u"AC"_s},
            {2, u"4010"_s, u"Fournisseurs 401 divers"_s, 0, 0, u"AC"_s},
            {3, u"512"_s, u"Banque Populaire"_s, 0, 0, u"BQ"_s},
            {4, u"5121"_s, u"Compte 401 banque"_s, 0, 0, u"BQ"_s},
            {5, u"AB1"_s, u"Abonnements"_s, 0, 0, u"OD"_s}};
}

} // namespace

class tst_ChoixCompteSaisie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filtrer_data()
    {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("vide") << QString() << QStringList({u"401"_s, u"4010"_s, u"512"_s, u"5121"_s, u"AB1"_s});
        QTest::newRow("numéro ou libellé, blancs autour") << u" 401\t"_s
                                                           << QStringList({u"401"_s, u"4010"_s, u"5121"_s});
        QTest::newRow("libellé sans casse") << u"BANQUE"_s << QStringList({u"512"_s, u"5121"_s});
        // The typed text is lower-cased, the number is not.
        QTest::newRow("numéro en majuscules") << u"AB1"_s << QStringList();
        QTest::newRow("rien") << u"xyz"_s << QStringList();
    }
    void filtrer()
    {
        QFETCH(QString, filtre);
        QFETCH(QStringList, attendus);
        QStringList numeros;
        for (const CompteCompta &c : ChoixCompteSaisie::filtrer(plan(), filtre))
            numeros.append(c.compte);
        QCOMPARE(numeros, attendus);
    }

    void retourChoisitLePremier()
    {
        ChoixCompteSaisie choix(plan());
        QSignalSpy choisis(&choix, &ChoixCompteSaisie::choisi);
        choix.champFiltre()->setText(u"xyz"_s);
        choix.choisirPremier();
        QCOMPARE(choisis.size(), 0);
        choix.champFiltre()->clear();
        QTest::keyClicks(choix.champFiltre(), u"banque"_s);
        QTest::keyClick(choix.champFiltre(), Qt::Key_Return);
        QCOMPARE(choisis.size(), 1);
        QCOMPARE(choisis.first().first().value<CompteCompta>().compte, u"512"_s);
    }

    // The rows follow the filter; a click takes the account of its row.
    void clicChoisitSaLigne()
    {
        ChoixCompteSaisie choix(plan());
        QAbstractItemModelTester testeur(choix.liste()->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy choisis(&choix, &ChoixCompteSaisie::choisi);
        choix.show();
        QVERIFY(QTest::qWaitForWindowExposed(&choix));
        QCOMPARE(choix.liste()->model()->rowCount(), 5);
        QTest::keyClicks(choix.champFiltre(), u"401"_s);
        QListView *liste = choix.liste();
        QCOMPARE(liste->model()->rowCount(), 3);
        QCOMPARE(liste->model()->index(2, 0).data().toString(), u"5121 Compte 401 banque"_s);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                          liste->visualRect(liste->model()->index(1, 0)).center());
        QCOMPARE(choisis.size(), 1);
        QCOMPARE(choisis.first().first().value<CompteCompta>().compte, u"4010"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ChoixCompteSaisie)
#include "tst_ChoixCompteSaisie.moc"
