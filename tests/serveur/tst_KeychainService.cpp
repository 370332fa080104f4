/*
 * Checks a keeper of secrets that remembers values in memory and hands the slower work to a store
 * that can be swapped. Its calls return futures: the tests wait for them, or look at whether they
 * are already finished. The number of reads that reach the store tells an answer from memory apart
 * from one that had to be fetched. One test uses a store that blocks on a question, and another a
 * desktop keyring that cannot be reached.
 */
#include "EnvironnementEssai.h"
#include "KeychainService.h"
#include "TrousseauInvite.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// A store that counts the calls made to it, and can refuse writes.
class Compteur : public KeychainService::Stockage
{
public:
    // Counts the call before looking, so a read that finds nothing counts too.
    std::optional<QByteArray> lire(const QString &compte) override
    {
        ++lectures;
        if (auto it = valeurs.constFind(compte); it != valeurs.cend())
            return *it;
        return std::nullopt;
    }
    // A refused write is silent: nothing is thrown or returned, so the service has no way to know.
    void enregistrer(const QString &compte, const QByteArray &valeur) override
    {
        if (!refuse)
            valeurs.insert(compte, valeur);
    }
    void supprimer(const QString &compte) override { valeurs.remove(compte); }

    // A plain hash with no lock: the tests touch it directly only when no work for the store is
    // pending.
    QHash<QString, QByteArray> valeurs;
    // Atomic because the store's work runs on another thread than the test that reads the count.
    std::atomic<int> lectures = 0;
    bool refuse = false;
};

} // namespace

class tst_KeychainService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void absentRedemandeAuStockage()
    {
        auto *c = new Compteur;
        // The service owns the store. c is kept just to look inside it and is valid only as long
        // as k lives.
        KeychainService k{std::unique_ptr<KeychainService::Stockage>(c)};
        QCOMPARE(k.lire(QStringLiteral("tl_login")).result(), std::optional<QString>());
        QCOMPARE(k.lire(QStringLiteral("tl_login")).result(), std::optional<QString>());
        // A missing item is not remembered: both reads went to the store, so a value that turns up
        // later can be found.
        QCOMPARE(c->lectures.load(), 2);
        c->valeurs.insert(QStringLiteral("tl_login"), "marie");
        QCOMPARE(k.lire(QStringLiteral("tl_login")).result(),
                 std::optional<QString>(QStringLiteral("marie")));
        // The value is now known, so the future is finished on return and the count stays at 3.
        const auto connue = k.lire(QStringLiteral("tl_login"));
        QVERIFY(connue.isFinished());
        QCOMPARE(connue.result(), std::optional<QString>(QStringLiteral("marie")));
        QCOMPARE(c->lectures.load(), 3);
    }

    void ecritureLueDeMemoireMemeRefusee()
    {
        auto *c = new Compteur;
        c->refuse = true;
        KeychainService k{std::unique_ptr<KeychainService::Stockage>(c)};
        k.enregistrer(QStringLiteral("tl_passe"), QStringLiteral("s3cr€t")).waitForFinished();
        // The store dropped the write, yet the value is answered from memory for the life of k,
        // without a single read.
        QCOMPARE(k.lire(QStringLiteral("tl_passe")).result(),
                 std::optional<QString>(QStringLiteral("s3cr€t")));
        QCOMPARE(c->lectures.load(), 0);
        QVERIFY(c->valeurs.isEmpty());
    }

    void suppressionConnueMalgreUnAutreProcessus()
    {
        auto *c = new Compteur;
        KeychainService k{std::unique_ptr<KeychainService::Stockage>(c)};
        k.supprimer(QStringLiteral("tl_session_cookies")).waitForFinished();
        // Puts a value in the store without the service knowing. A deleted item is remembered as
        // absent, unlike one that was just not found, so the store is not asked again.
        c->valeurs.insert(QStringLiteral("tl_session_cookies"), "a=1");
        QCOMPARE(k.lire(QStringLiteral("tl_session_cookies")).result(), std::optional<QString>());
        QCOMPARE(c->lectures.load(), 0);
    }

    void videPresentUtf8InvalideAbsent()
    {
        auto *c = new Compteur;
        // An empty value still counts as present: the result holds an empty string. The other item
        // has bytes that cannot occur in UTF-8 and reads as absent.
        c->valeurs.insert(QStringLiteral("vide"), QByteArray(""));
        c->valeurs.insert(QStringLiteral("abime"), QByteArray("\xff\xfe"));
        KeychainService k{std::unique_ptr<KeychainService::Stockage>(c)};
        QCOMPARE(k.lire(QStringLiteral("vide")).result(), std::optional<QString>(QString()));
        QCOMPARE(k.lire(QStringLiteral("abime")).result(), std::optional<QString>());
        QCOMPARE(k.lire(QStringLiteral("abime")).result(), std::optional<QString>());
        QCOMPARE(c->lectures.load(), 2); // the bad item is not asked for again
    }

    void casseDistincteEtReecriture()
    {
        auto *c = new Compteur;
        KeychainService k{std::unique_ptr<KeychainService::Stockage>(c)};
        k.enregistrer(QStringLiteral("tl_passe|h|Marie"), QStringLiteral("1"));
        k.enregistrer(QStringLiteral("tl_passe|h|marie"), QStringLiteral("2"));
        // Waiting for the last write is enough, since the store's work is done in the order asked
        // for. The keys differ only in case and must stay two entries, the second holding "3" and
        // not "2".
        k.enregistrer(QStringLiteral("tl_passe|h|marie"), QStringLiteral("3")).waitForFinished();
        QCOMPARE(c->valeurs.size(), 2);
        QCOMPARE(c->valeurs.value(QStringLiteral("tl_passe|h|marie")), QByteArray("3"));
        QCOMPARE(k.lire(QStringLiteral("tl_passe|h|Marie")).result(),
                 std::optional<QString>(QStringLiteral("1")));
    }

    void stockageMemoire()
    {
        KeychainService k(KeychainService::stockageMemoire());
        // No wait is needed between these calls: a read reflects the write or delete asked for
        // just before it.
        k.enregistrer(QStringLiteral("a"), QStringLiteral("b"));
        QCOMPARE(k.lire(QStringLiteral("a")).result(), std::optional<QString>(QStringLiteral("b")));
        k.supprimer(QStringLiteral("a"));
        QCOMPARE(k.lire(QStringLiteral("a")).result(), std::optional<QString>());
    }

    void partageReinitialisable()
    {
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        KeychainService::shared().enregistrer(QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(KeychainService::shared().lire(QStringLiteral("k")).result(),
                 std::optional<QString>(QStringLiteral("v")));
        // The reset must drop what was remembered as well as the store, or "k" would still be
        // answered with "v" from memory.
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        QCOMPARE(KeychainService::shared().lire(QStringLiteral("k")).result(),
                 std::optional<QString>());
    }

    void plusieursFils()
    {
        KeychainService k(KeychainService::stockageMemoire());
        QList<QThread *> fils;
        for (int f = 0; f < 4; ++f) {
            // f is captured by value because it changes with the loop. k is captured by reference,
            // so the threads have to end before it does.
            fils.append(QThread::create([&k, f] {
                for (int i = 0; i < 200; ++i) {
                    const QString cle = QStringLiteral("c%1").arg(i % 10);
                    k.enregistrer(cle, QString::number(f));
                    // The result is not compared: four threads share ten keys, so another may have
                    // rewritten or deleted this one in between. What is tested is that the calls
                    // come to an end.
                    k.lire(cle).waitForFinished();
                    if (i % 7 == 0)
                        k.supprimer(cle);
                }
            }));
            fils.last()->start();
        }
        for (QThread *t : fils) {
            // The ten-second bound turns a deadlock into a failed check instead of a run that
            // hangs.
            QVERIFY(t->wait(10000));
            delete t;
        }
    }

    // While the keyring asks its question the event loop runs on: memory answers at once, the
    // store's work waits its turn, in order, and nothing of it runs on the main thread.
    void inviteSansBloquer()
    {
        auto *invite = new TrousseauInvite({{QStringLiteral("tl_login"), "marie"}});
        // Declared before the guard below, so on leaving the function the guard runs first and
        // frees the store that k's destructor waits for.
        KeychainService k{std::unique_ptr<KeychainService::Stockage>(invite)};
        // A failed check must not leave the store waiting: k's end waits for it.
        const auto fin = qScopeGuard([invite] { invite->liberer(); });
        const QFuture<void> ecriture =
            k.enregistrer(QStringLiteral("tl_session_cookies"), QStringLiteral("a=1"));
        // From here on the store is held up in its question, which the checks below depend on.
        QTRY_VERIFY(invite->attend());

        bool minuterie = false;
        // A zero timer fires only when the event loop gets to run, so it shows that the main
        // thread is not held up.
        QTimer::singleShot(0, [&minuterie] { minuterie = true; });
        QTRY_VERIFY(minuterie);
        QVERIFY(!ecriture.isFinished());

        const auto connue = k.lire(QStringLiteral("tl_session_cookies"));
        QVERIFY(connue.isFinished());
        QCOMPARE(connue.result(), std::optional<QString>(QStringLiteral("a=1")));
        // An unknown key is read by the store, after the write asked for before it.
        const auto inconnue = k.lire(QStringLiteral("tl_login"));
        // The read returns at once with a future that is still pending, instead of blocking the
        // caller behind the question.
        QVERIFY(!inconnue.isFinished());

        invite->liberer();
        QTRY_VERIFY(ecriture.isFinished() && inconnue.isFinished());
        QCOMPARE(invite->valeur(QStringLiteral("tl_session_cookies")), QByteArray("a=1"));
        QCOMPARE(inconnue.result(), std::optional<QString>(QStringLiteral("marie")));
    }

    // With no Secret Service on the bus, secrets stay in memory for the run and no file is
    // written anywhere under the home folder.
    void sansServiceDeSecretsRienSurDisque()
    {
        const QByteArray ancien = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // Points the session bus at a socket path that is not there. It has to be set before the
        // store is created, and the old value is kept to be put back.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavorel-bus");
        {
            // The block ends k, and with it the store's pending work, before the files are
            // searched.
            KeychainService k(KeychainService::stockageSecretService());
            // Has to be announced before the call that causes the warning. Qt Test also fails the
            // test if the warning never comes.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Trousseau indisponible")));
            k.enregistrer(QStringLiteral("tl_passe"), QStringLiteral("motdepasse-témoin"));
            QCOMPARE(k.lire(QStringLiteral("tl_passe")).result(),
                     std::optional<QString>(QStringLiteral("motdepasse-témoin")));
            // Read through the store itself: the fallback keeps it for the run.
            k.supprimer(QStringLiteral("autre"));
            QCOMPARE(k.lire(QStringLiteral("autre")).result(), std::optional<QString>());
        }
        // A null array means that the variable was not set at all, so it is removed again; setting
        // it to an empty value would not be the same.
        if (ancien.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", ancien);
        // Hidden entries have to be asked for, since programs often keep their files in dot
        // folders under the home folder.
        QDirIterator it(essai::dossierEssai(), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The text searched for stops before the accented letter, so a match does not depend
            // on how that letter was encoded.
            QVERIFY2(!f.readAll().contains("motdepasse-t"), qPrintable(f.fileName()));
        }
    }
};

TAVOREL_ESSAI_MAIN(tst_KeychainService)
#include "tst_KeychainService.moc"
