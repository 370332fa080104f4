/*
 * Sends single requests through RequeteExterne to the test server and checks the reply it builds:
 * redirects, body size, time limit, an unreachable address and the headers that go out. A test
 * fills a Demande, queues a Panne if it needs a special answer, and reads the server's journal
 * where it matters what was really sent. Failures arrive as the echec field of an ordinary
 * Reponse, so a wait that brings no value at all is fatal.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "RequeteExterne.h"

#include <QElapsedTimer>

using namespace std::chrono_literals;
using Echec = RequeteExterne::Echec;

class tst_RequeteExterne : public QObject
{
    Q_OBJECT

    BancSession banc;

    QUrl adresse(const QString &chemin = QStringLiteral("/app/")) const
    {
        return QUrl(QStringLiteral("https://") + banc.serveur.adresse() + chemin);
    }

    // The caller keeps requete alive for the whole wait. qFatal ends the run, because there would
    // be no Reponse to return.
    RequeteExterne::Reponse envoyer(RequeteExterne &requete, RequeteExterne::Demande demande)
    {
        auto r = essai::attendre(requete.envoyer(std::move(demande)));
        if (!r.reussi())
            qFatal("RequeteExterne::envoyer did not end");
        return *r.valeur;
    }

    // A body of `taille` bytes answered to the next request.
    void corps(qsizetype taille, int delaiMs = 0)
    {
        // No point is set, so the answer goes to the next request whatever its path.
        Panne p;
        p.corps = QByteArray(taille, 'x');
        p.delaiMs = delaiMs;
        banc.serveur.panne(p);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void redirectionNonSuivie()
    {
        Panne p;
        p.statut = 302;
        p.location = QStringLiteral("/app/ailleurs");
        // A followed redirect would meet the same answer again and add lines to the journal, which
        // must hold one request.
        p.fois = -1;
        banc.serveur.panne(p);
        RequeteExterne requete;
        RequeteExterne::Demande d;
        d.url = adresse();
        const auto r = envoyer(requete, d);
        QCOMPARE(r.echec, Echec::aucun);
        QCOMPARE(r.statut, 302);
        // The Location was sent as a path only; it comes back resolved against the address of the
        // request.
        QCOMPARE(r.redirection, adresse(QStringLiteral("/app/ailleurs")));
        const QList<RequeteRecue> journal = banc.serveur.journal();
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal.first().chemin, QStringLiteral("/app/"));
    }

    void taille_data()
    {
        QTest::addColumn<qsizetype>("taille");
        QTest::addColumn<qint64>("tailleMax");
        QTest::addColumn<Echec>("echec");
        QTest::newRow("sous la limite") << qsizetype(1000) << qint64(4096) << Echec::aucun;
        // The limit is inclusive: 4096 bytes pass and 4097 fail.
        QTest::newRow("à la limite") << qsizetype(4096) << qint64(4096) << Echec::aucun;
        QTest::newRow("un octet de trop") << qsizetype(4097) << qint64(4096) << Echec::taille;
        QTest::newRow("très gros") << qsizetype(8 << 20) << qint64(1 << 20) << Echec::taille;
    }
    void taille()
    {
        QFETCH(qsizetype, taille);
        QFETCH(qint64, tailleMax);
        QFETCH(Echec, echec);
        corps(taille);
        RequeteExterne requete;
        RequeteExterne::Demande d;
        d.url = adresse();
        d.tailleMax = tailleMax;
        const auto r = envoyer(requete, d);
        QCOMPARE(r.echec, echec);
        // A body over the limit is dropped whole, not cut to the allowed size.
        QCOMPARE(r.corps.size(), echec == Echec::aucun ? taille : 0);
    }

    void delaiDepasse()
    {
        corps(10, 3000);
        RequeteExterne requete;
        RequeteExterne::Demande d;
        d.url = adresse();
        d.delai = 300ms;
        QElapsedTimer chrono;
        chrono.start();
        const auto r = envoyer(requete, d);
        QCOMPARE(r.echec, Echec::delai);
        QVERIFY(r.corps.isEmpty());
        // The server answers after 3000 ms, so ending below 2500 ms shows that the 300 ms limit
        // stopped the wait.
        QVERIFY2(chrono.elapsed() < 2500, qPrintable(QString::number(chrono.elapsed())));
    }

    void injoignable()
    {
        RequeteExterne requete;
        RequeteExterne::Demande d;
        d.url = QUrl(QStringLiteral("https://") + BancSession::adresseFermee() + u"/app/");
        d.methode = RequeteExterne::Methode::head;
        const auto r = envoyer(requete, d);
        QCOMPARE(r.echec, Echec::reseau);
        // No HTTP answer was received, so there is no status to report.
        QCOMPARE(r.statut, 0);
    }

    // The session's stored cookie and the application header stay with the session's
    // requests; only the headers of the request go out.
    void rienDeLaSession()
    {
        // A valid session cookie is stored first; without one, its absence from the request would
        // prove nothing.
        KeychainService::shared().enregistrer(QStringLiteral("tl_session_cookies"),
                                              banc.serveur.ouvrirSession(BancSession::identifiant));
        // Emptied so that the journal holds nothing but the request sent below.
        banc.serveur.effacerJournal();
        RequeteExterne requete;
        RequeteExterne::Demande d;
        d.url = adresse();
        d.methode = RequeteExterne::Methode::head;
        d.entetes.insert("X-Velcour-Poste", "poste-1");
        const auto r = envoyer(requete, d);
        QCOMPARE(r.echec, Echec::aucun);
        QCOMPARE(r.statut, 200);
        const QList<RequeteRecue> journal = banc.serveur.journal();
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal.first().methode, QStringLiteral("HEAD"));
        QCOMPARE(journal.first().entete(QStringLiteral("X-Velcour-Poste")),
                 QStringLiteral("poste-1"));
        QVERIFY(!journal.first().entetes.contains(QStringLiteral("cookie")));
        QVERIFY(!journal.first().entetes.contains(QStringLiteral("x-tl-app")));
    }
};

TAVOREL_ESSAI_MAIN(tst_RequeteExterne)
#include "tst_RequeteExterne.moc"
