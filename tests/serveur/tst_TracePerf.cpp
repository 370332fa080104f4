/*
 * Checks the trace writer TracePerf: the bytes it formats for one line, and which kinds of file it
 * agrees to write to. The tests share one temporary directory and the writer's process-wide
 * target, so each one names its own file there. Lines are written asynchronously: a test calls
 * definirFichier, then tracePerf, and reads the file after attendreEcritures.
 */
#include "EnvironnementEssai.h"
#include "TracePerf.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

class tst_TracePerf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;

    QString chemin(const char *nom) const { return m_dossier.filePath(QString::fromUtf8(nom)); }

    // A file that can't be opened and an empty one both come back as an empty array.
    static QByteArray contenu(const QString &chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void ligne_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("attendue");
        // The number is padded to five characters and never cut: 0 gets four spaces, 42 three, -12
        // two since its sign counts, and 123456 takes six.
        QTest::newRow("zero") << qint64(0) << QStringLiteral("brouillon début")
                              << QByteArray("[t+    0ms] brouillon début\n");
        QTest::newRow("42") << qint64(42) << QStringLiteral("x") << QByteArray("[t+   42ms] x\n");
        QTest::newRow("large") << qint64(123456) << QStringLiteral("x")
                               << QByteArray("[t+123456ms] x\n");
        QTest::newRow("negatif") << qint64(-12) << QStringLiteral("x")
                                 << QByteArray("[t+  -12ms] x\n");
        QTest::newRow("vide") << qint64(7) << QString() << QByteArray("[t+    7ms] \n");
        QTest::newRow("accent, saut de ligne")
            << qint64(1) << QStringLiteral("é\nf") << QByteArray("[t+    1ms] \xc3\xa9\nf\n");
    }
    void ligne()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, message);
        QFETCH(QByteArray, attendue);
        QCOMPARE(TracePerf::ligne(ms, message), attendue);
    }

    void premiereLigneAZeroPuisEnOrdre()
    {
        const QString fichier = chemin("trace.log");
        QFile f(fichier);
        // The writer does not create its target, as jamaisCree shows, so the file has to exist
        // first.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        TracePerf::definirFichier(fichier);
        for (int i = 0; i < 50; ++i)
            tracePerf(QStringLiteral("évènement %1").arg(i));
        TracePerf::attendreEcritures();
        const QList<QByteArray> lignes = contenu(fichier).split('\n');
        // Fifty lines ending in a newline split into 51 parts, the last one empty.
        QCOMPARE(lignes.size(), 51);
        QCOMPARE(lignes.first(), QByteArray("[t+    0ms] \xc3\xa9v\xc3\xa8nement 0"));
        static const QRegularExpression forme(
            QStringLiteral("^\\[t\\+ {0,4}\\d+ms\\] évènement (\\d+)$"));
        for (int i = 0; i < 50; ++i) {
            const auto m = forme.match(QString::fromUtf8(lignes.at(i)));
            QVERIFY2(m.hasMatch(), lignes.at(i).constData());
            // The captured index proves that lines land in calling order, with none lost or
            // doubled.
            QCOMPARE(m.captured(1).toInt(), i);
        }
    }

    void jamaisCree()
    {
        const QString fichier = chemin("absent.log");
        TracePerf::definirFichier(fichier);
        tracePerf(QStringLiteral("perdu"));
        TracePerf::attendreEcritures();
        QVERIFY(!QFileInfo::exists(fichier));

        // Created while the program runs: the next lines go in.
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        tracePerf(QStringLiteral("écrit"));
        TracePerf::attendreEcritures();
        // The literal is split because a hex escape takes as many hex digits as follow: the c of
        // the word would join \xa9.
        QVERIFY(contenu(fichier).endsWith("ms] \xc3\xa9"
                                          "crit\n"));
        // A line traced while the file was absent is dropped, not held back for later.
        QVERIFY(!contenu(fichier).contains("perdu"));
    }

    void lienSymboliqueNonSuivi()
    {
        const QString cible = chemin("cible.log");
        const QString lien = chemin("lien.log");
        QFile f(cible);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QFile::link(cible, lien));
        TracePerf::definirFichier(lien);
        tracePerf(QStringLiteral("détourné"));
        TracePerf::attendreEcritures();
        // The link's target exists and stays empty.
        QCOMPARE(contenu(cible), QByteArray());
    }

    void pasUnFichierOrdinaire()
    {
        const QString tube = chemin("tube.log");
        QCOMPARE(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
        TracePerf::definirFichier(tube);
        tracePerf(QStringLiteral("bloquerait"));
        // Opening a FIFO without reader for writing would wait forever.
        TracePerf::attendreEcritures();

        // A directory can't be written either; the wait must still return.
        TracePerf::definirFichier(m_dossier.path());
        tracePerf(QStringLiteral("dossier"));
        TracePerf::attendreEcritures();
    }
};

TAVOREL_ESSAI_MAIN(tst_TracePerf)
#include "tst_TracePerf.moc"
