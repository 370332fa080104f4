#include "EnvironnementEssai.h"
#include "gestion/SaisieFigee.h"
#include "reglements/TableReglements.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<QStringList> lignes(int n)
{
    QList<QStringList> l;
    for (int i = 0; i < n; ++i)
        l.append({QString(), u"CH %1"_s.arg(i), u"%1,00 €"_s.arg(i)});
    return l;
}

} // namespace

// The payment windows' table: ticks reach the window as the user's, a refill of the same rows
// changes only what changed and leaves the view where the user is.
class tst_TableReglements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void remplirSurPlace()
    {
        QWidget parent;
        TableReglements::Table t =
            TableReglements::creer({{QString(), 24},
                                    {u"Numéro"_s, 0},
                                    {u"Montant"_s, 90, Qt::AlignRight | Qt::AlignVCenter}},
                                   &parent);
        QAbstractItemModelTester testeur(t.modele,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy coches(t.modele, &TableReglements::Modele::cocheChangee);
        QList<std::optional<bool>> etat(200, false);
        TableReglements::remplir(t, lignes(200), etat);
        QCOMPARE(t.modele->rowCount(), 200);
        QCOMPARE(t.modele->headerData(2, Qt::Horizontal).toString(), u"Montant"_s);
        QCOMPARE(t.modele->index(150, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);

        t.vue->setCurrentIndex(t.modele->index(150, 1));
        QSignalSpy changes(t.modele, &QAbstractItemModel::dataChanged);
        QVERIFY(t.modele->setData(t.modele->index(150, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(coches.size(), 1);
        QCOMPARE(coches.first().at(0).toInt(), 150);
        QCOMPARE(coches.first().at(1).toBool(), true);
        // The window fills the table again with the tick it took: nothing moves.
        etat[150] = true;
        changes.clear();
        TableReglements::remplir(t, lignes(200), etat);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(t.vue->currentIndex().row(), 150);
        // One row's text changed: that row alone.
        QList<QStringList> autres = lignes(200);
        autres[7][1] = u"CH 7 bis"_s;
        TableReglements::remplir(t, autres, etat);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 7);
        QCOMPARE(t.vue->currentIndex().row(), 150);
        QCOMPARE(coches.size(), 1);

        // Frozen with its form (an action runs on the ticks): they show and take no click.
        SaisieFigee::Formulaire formulaire;
        formulaire.ajouter(&parent);
        formulaire.figer(true);
        TableReglements::remplir(t, autres, etat);
        QCOMPARE(t.modele->index(150, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 Qt::Checked);
        QVERIFY(!(t.modele->flags(t.modele->index(3, 0)) & Qt::ItemIsUserCheckable));
        QVERIFY(!t.modele->setData(t.modele->index(3, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(coches.size(), 1);
        formulaire.figer(false);
        TableReglements::remplir(t, autres, etat);
        QVERIFY(t.modele->flags(t.modele->index(3, 0)) & Qt::ItemIsUserCheckable);

        // Fewer rows, then more.
        TableReglements::remplir(t, lignes(3));
        QCOMPARE(t.modele->rowCount(), 3);
        QVERIFY(!t.modele->index(0, 0).data(Qt::CheckStateRole).isValid());
        TableReglements::remplir(t, lignes(5));
        QCOMPARE(t.modele->rowCount(), 5);
        QCOMPARE(t.modele->index(4, 1).data().toString(), u"CH 4"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_TableReglements)
#include "tst_TableReglements.moc"
