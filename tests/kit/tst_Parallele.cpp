#include "EnvironnementEssai.h"
#include "Parallele.h"

#include <QtConcurrent>

#include <atomic>
#include <stdexcept>
#include <vector>

class tst_Parallele : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    }

    // Every index exactly once, whatever the number of pool threads.
    void chaqueIndexUneFois_data()
    {
        QTest::addColumn<int>("fils");
        QTest::addColumn<int>("n");
        QTest::newRow("aucun travail") << 4 << 0;
        QTest::newRow("un seul") << 4 << 1;
        QTest::newRow("un fil") << 1 << 100;
        QTest::newRow("quatre fils") << 4 << 1000;
    }
    void chaqueIndexUneFois()
    {
        QFETCH(int, fils);
        QFETCH(int, n);
        QThreadPool::globalInstance()->setMaxThreadCount(fils);
        std::vector<std::atomic<int>> vus(static_cast<std::size_t>(n));
        Parallele::pourChaque(vus.size(), [&](std::size_t i) { vus[i].fetch_add(1); });
        for (const auto &v : vus)
            QCOMPARE(v.load(), 1);
    }

    // Called from a pool task while every pool thread is taken (a one-core machine has one): the
    // work is done on the calling thread instead of waiting for a thread that never comes.
    void depuisLePoolPlein()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        std::atomic<int> faits{0};
        auto futur = QtConcurrent::run(
            [&] { Parallele::pourChaque(50, [&](std::size_t) { faits.fetch_add(1); }); });
        QTRY_VERIFY_WITH_TIMEOUT(futur.isFinished(), 10000);
        QCOMPARE(faits.load(), 50);
    }

    // An exception in any thread comes back to the caller once the borrowed threads are done,
    // and no new index is started after it.
    void exceptionRendue()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(4);
        std::atomic<int> apres{0};
        bool attrapee = false;
        try {
            Parallele::pourChaque(10000, [&](std::size_t i) {
                if (i == 10)
                    throw std::runtime_error("morceau illisible");
                if (i > 5000)
                    apres.fetch_add(1);
            });
        } catch (const std::runtime_error &e) {
            attrapee = QByteArray(e.what()) == "morceau illisible";
        }
        QVERIFY(attrapee);
        QVERIFY(apres.load() < 5000);
    }
};

TAVOREL_ESSAI_MAIN(tst_Parallele)
#include "tst_Parallele.moc"
