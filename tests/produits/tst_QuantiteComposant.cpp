/*
 * Types texts into a quantity cell that starts at 4, then checks the numbers its callback
 * receives, its invalid mark and the text it still holds. Each data row ends the entry either with
 * Return or by moving the focus to a second field. A separate table checks how a number is written
 * as text, with a decimal comma and no digit grouping.
 */
#include "EnvironnementEssai.h"
#include "produits/QuantiteComposant.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The quantity cell of a component line: what a typed text commits, on Return or when left.
class TestQuantiteComposant : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texteQuantite_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        QTest::newRow("entier") << 4.0 << u"4"_s;
        QTest::newRow("quatre décimales") << 0.0125 << u"0,0125"_s;
        QTest::newRow("million") << 1e6 << u"1000000"_s;
        QTest::newRow("zéro") << 0.0 << u"0"_s;
    }
    void texteQuantite()
    {
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        QCOMPARE(QuantiteComposant::texteQuantite(quantite), texte);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<bool>("parRetour");
        QTest::addColumn<QList<double>>("envois");
        QTest::addColumn<bool>("marque");
        QTest::newRow("virgule") << u"2,5"_s << true << QList<double>{2.5} << false;
        QTest::newRow("blanc") << u"1 000"_s << true << QList<double>{1000} << false;
        QTest::newRow("champ quitté") << u"12"_s << false << QList<double>{12} << false;
        // 4,0 reads as 4, the number the cell was built with, so nothing is sent and the entry is
        // not marked.
        QTest::newRow("même nombre") << u"4,0"_s << true << QList<double>{} << false;
        QTest::newRow("lettres") << u"douze"_s << true << QList<double>{} << true;
        QTest::newRow("O pour 0") << u"12,5O"_s << false << QList<double>{} << true;
    }
    void validation()
    {
        QFETCH(QString, saisie);
        QFETCH(bool, parRetour);
        QFETCH(QList<double>, envois);
        QFETCH(bool, marque);
        QWidget fenetre;
        QList<double> recus;
        auto *cellule = new QuantiteComposant(4, [&](double n) { recus.append(n); }, &fenetre);
        auto *autre = new QLineEdit(&fenetre);
        autre->move(0, 40);
        fenetre.show();
        // Focus changes need an active window, and the rows without Return depend on the cell
        // losing the focus.
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        QCOMPARE(cellule->text(), u"4"_s);
        cellule->setFocus();
        // Without the selection, the typed keys would join the 4 already there instead of
        // replacing it.
        cellule->selectAll();
        QTest::keyClicks(cellule, saisie);
        QVERIFY(recus.isEmpty());
        if (parRetour)
            QTest::keyClick(cellule, Qt::Key_Return);
        else
            autre->setFocus();
        QTRY_COMPARE(recus, envois);
        QCOMPARE(cellule->invalide(), marque);
        // The text stays as typed.
        QCOMPARE(cellule->text(), saisie);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestQuantiteComposant)
#include "tst_QuantiteComposant.moc"
