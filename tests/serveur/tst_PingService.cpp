/*
 * Checks how PingService compares the table signatures sent by a server with those it stored, and
 * reports the tables that changed. A reported table carries a flag: true asks for a complete
 * reload, false does not; a table that is new or unchanged is left out. Prepared replies are
 * planted on the ping endpoint and fetched by a real ping, while the clock is moved by hand where
 * time matters. Signatures are kept in the settings and outlive a service object, so the tests
 * count on the reset before each of them to start with no history.
 */
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "PingService.h"

#include <QJsonObject>
#include <QSignalSpy>

namespace {

const QString pointPing = QStringLiteral("tl/bloc/app|ping");

// A Panne serves here to replace the body of the next replies, not only to make them fail. It is
// used up after the given number of requests.
Panne reponsePing(const QByteArray &corps, int fois = 1)
{
    Panne p;
    p.point = pointPing;
    p.corps = corps;
    p.typeContenu = QStringLiteral("application/json");
    p.fois = fois;
    return p;
}

// The texts go into the JSON unescaped, so a quote or backslash in either argument would break the
// body.
QByteArray tables(const QString &table, const QString &signature)
{
    return QStringLiteral(R"({"tables": {"%1": "%2"}})").arg(table, signature).toUtf8();
}

} // namespace

class tst_PingService : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Services read this through a callback, so moving it forward replaces waiting. It is not set
    // back between tests, so they must rely on differences and not on the starting time.
    QDateTime horloge = QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());

    // Plants one reply and consumes it with one ping. QVERIFY cannot be used in a function that
    // returns a value, so a failed ping gives a map with an entry that is no table, which a check
    // for an empty map will catch.
    QHash<QString, bool> pinguer(PingService &service, const QByteArray &reponse,
                                 qint64 societe = 3)
    {
        banc.serveur.panne(reponsePing(reponse));
        auto r = essai::attendre(service.ping(societe, {QStringLiteral("Factures")}));
        if (!r.reussi())
            return {{QStringLiteral("échec"), true}};
        return *r.valeur;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void estComplet_data()
    {
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<bool>("complet");
        // A signature is a cursor, written as year to second, then a bar and a suffix. From
        // 10:00:00 to 10:05:00 the cursor advances, and the answer is false whether or not the
        // suffix changed too.
        QTest::newRow("curseur avance") << "20260301100000|a" << "20260301100500|b" << false;
        QTest::newRow("curseur avance, meme suite") << "20260301100000|a" << "20260301100500|a"
                                                    << false;
        // When the cursor stands still or goes back, it cannot point to what changed, so a
        // complete reload is expected.
        QTest::newRow("curseur fixe, suite changee") << "20260301100000|a" << "20260301100000|b"
                                                     << true;
        QTest::newRow("curseur recule, meme suite") << "20260301100500|a" << "20260301100000|a"
                                                    << true;
        QTest::newRow("curseur recule, suite changee") << "20260301100500|a"
                                                       << "20260301100000|b" << true;
        // Without exactly one bar the stored text has no usable cursor, and the answer is true.
        QTest::newRow("sans barre") << "abc" << "20260301100000|b" << true;
        QTest::newRow("deux barres") << "20260301100000|a|x" << "20260301100000|a" << true;
        // These last three rows have their single bar, but one cursor is no valid date and time:
        // 13 digits, a 30 February, or a letter. The expected answer is then false, unlike for a
        // wrong number of bars.
        QTest::newRow("curseur court") << "2026030110000|a" << "20260301100000|b" << false;
        QTest::newRow("30 fevrier") << "20260230100000|a" << "20260301100000|b" << false;
        QTest::newRow("nouveau curseur invalide") << "20260301100000|a" << "x|b" << false;
    }
    void estComplet()
    {
        QFETCH(QString, stocke);
        QFETCH(QString, nouveau);
        QFETCH(bool, complet);
        QCOMPARE(PingService::estComplet(stocke, nouveau), complet);
    }

    // One key's history through successive pings: first sight, same, moved, reload flag and
    // the half-hour hold on complete reloads of unreadable signatures.
    void suiteDePings()
    {
        PingService service;
        service.definirHorloge([this] { return horloge; });
        const QString t = QStringLiteral("Factures");
        struct Pas
        {
            const char *signature;
            qint64 secondes; // clock moved forward before the ping
            // No value means the table must be missing from the report; otherwise it must be the
            // only entry, with this flag.
            std::optional<bool> attendu;
        };
        // Each row is compared with the signature stored by the row before, so rows cannot be
        // moved or removed alone. The hold counts from the last complete reload: after
        // "illisible-1", 60 + 1739 = 1799 s is still held and one more second makes 1800. Held
        // pings do not restart the count, or the last row would be only 1 s along. Readable
        // signatures are not held: complete reloads follow each other there after 60 s and 10 s.
        const QList<Pas> pas = {
            {"20260301100000|a", 0, std::nullopt},      // first ping: stored, nothing reported
            {"20260301100000|a", 10, std::nullopt},     // unchanged
            {"20260301100500|a", 10, false},            // cursor moved on
            {"20260301100500|120", 10, true},           // same cursor, another count
            {"20260301100500|118", 60, true},           // again: the cursor cannot show it
            {"20260301100000|118", 10, true},           // cursor went back (a restore)
            {"illisible-1", 1800, true},                // a signature that cannot be read
            {"illisible-2", 60, false},                 // again within the half-hour: held
            {"illisible-3", 1800 - 61, false},          // 1799 s after the last complete one
            {"illisible-4", 1, true},                   // 1800 s after the last complete one
        };
        for (const Pas &p : pas) {
            // The clock moves before the ping, so the delay in a row is the time since the
            // previous row.
            horloge = horloge.addSecs(p.secondes);
            const auto r = pinguer(service, tables(t, QString::fromUtf8(p.signature)));
            if (p.attendu) {
                QCOMPARE(r.size(), 1);
                QCOMPARE(r.value(t), *p.attendu);
            } else {
                QVERIFY2(r.isEmpty(), p.signature);
            }
        }
    }

    // A ping without answer says since when; the first answer clears it.
    void sansReponse()
    {
        PingService service;
        service.definirHorloge([this] { return horloge; });
        QSignalSpy changements(&service, &PingService::reponseChange);
        const QDateTime debut = horloge;
        Panne p;
        p.point = pointPing;
        p.statut = 503;
        // Enough for the two pings that follow; the third gets its own planted answer.
        p.fois = 2;
        banc.serveur.panne(p);
        // A ping without answer still ends as a success. The outage shows only through
        // sansReponseDepuis.
        QVERIFY(essai::attendre(service.ping(3, {QStringLiteral("Factures")})).reussi());
        QCOMPARE(service.sansReponseDepuis(), std::optional(debut));
        horloge = horloge.addSecs(15);
        QVERIFY(essai::attendre(service.ping(3, {QStringLiteral("Factures")})).reussi());
        // The second failure, 15 s later, keeps the time of the first and sends no new signal.
        QCOMPARE(service.sansReponseDepuis(), std::optional(debut));
        QCOMPARE(changements.size(), 1);
        pinguer(service, tables(QStringLiteral("Factures"), QStringLiteral("20260301100000|a")));
        QCOMPARE(service.sansReponseDepuis(), std::nullopt);
        // One signal when the outage began and one when it ended.
        QCOMPARE(changements.size(), 2);
    }

    // The server's own signatures: the first ping only stores them, a change is then reported.
    void surLeServeur()
    {
        QVERIFY(banc.connecter(true));
        PingService service;
        const QStringList t = {QStringLiteral("Factures"), QStringLiteral("Devis")};
        auto r = essai::attendre(service.ping(3, t));
        QVERIFY(r.valeur->isEmpty());
        QCOMPARE(service.signatures().size(), 2);
        // The whole object is read, changed and written back, so tables other than these two keep
        // their signatures.
        QJsonObject signatures = banc.serveur.etat(QStringLiteral("signatures")).toObject();
        signatures.insert(QStringLiteral("Factures"), QStringLiteral("20261214170000|8"));
        signatures.insert(QStringLiteral("Devis"), QStringLiteral("20261215120000|12"));
        banc.serveur.definir(QStringLiteral("signatures"), signatures);
        r = essai::attendre(service.ping(3, t));
        QCOMPARE(r.valeur->size(), 2);
        // Both tables are reported from a single ping, each with its own flag.
        QCOMPARE(r.valeur->value(QStringLiteral("Factures")), true);
        QCOMPARE(r.valeur->value(QStringLiteral("Devis")), false);
    }

    void requete()
    {
        PingService service;
        // Company 12 differs from the helper's default of 3, so the check below shows that the
        // number asked for is the one sent.
        pinguer(service, tables(QStringLiteral("Factures"), QStringLiteral("1|a")), 12);
        const auto q = banc.requetes(pointPing);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().methode, QStringLiteral("GET"));
        QCOMPARE(q.first().parametre(QStringLiteral("societe")), QStringLiteral("12"));
        QCOMPARE(q.first().parametre(QStringLiteral("tables")), QStringLiteral("Factures"));
    }

    // Signatures are stored under "host|company|table", so the same table has a separate history
    // for each company.
    void clesParServeurSocieteTable()
    {
        PingService service;
        const QString t = QStringLiteral("Factures");
        pinguer(service, tables(t, QStringLiteral("20260301100000|a")), 3);
        // Another company: a history of its own, so its first ping reports nothing.
        QVERIFY(pinguer(service, tables(t, QStringLiteral("20260301100500|a")), 4).isEmpty());
        // The reply may name a table that was not asked for: kept under its own name.
        QVERIFY(pinguer(service, tables(QStringLiteral("Clients"), QStringLiteral("x|y")), 3)
                    .isEmpty());

        const QString hote = QStringLiteral("127.0.0.1");
        const QVariantMap stocke = Reglages::valeur(PingService::cleSignatures).toMap();
        QCOMPARE(stocke.value(hote + QStringLiteral("|3|Factures")).toString(),
                 QStringLiteral("20260301100000|a"));
        QCOMPARE(stocke.value(hote + QStringLiteral("|4|Factures")).toString(),
                 QStringLiteral("20260301100500|a"));
        QCOMPARE(stocke.value(hote + QStringLiteral("|3|Clients")).toString(), QStringLiteral("x|y"));

        // A new service (the next launch) reads them back and reports the change it missed.
        PingService suivant;
        // Two companies for Factures plus Clients for company 3.
        QCOMPARE(suivant.signatures().size(), 3);
        const auto r = pinguer(suivant, tables(t, QStringLiteral("20260301101000|a")), 3);
        // The stored cursor is 10:00:00 and the new one 10:10:00, hence false. The fallback of
        // true makes a missing report fail the comparison too.
        QCOMPARE(r.value(t, true), false);
    }

    // One entry that is not text, here the number 7, makes the service ignore the whole stored
    // map, even the well-formed Factures entry. The next ping is then a first sight: it reports
    // nothing and replaces the map with its single signature.
    void valeurStockeeIlisible()
    {
        QVariantMap m;
        m.insert(QStringLiteral("127.0.0.1|3|Factures"), QStringLiteral("20260301100000|a"));
        m.insert(QStringLiteral("127.0.0.1|3|Clients"), 7);
        Reglages::ecrire(PingService::cleSignatures, m);
        PingService service;
        QVERIFY(service.signatures().isEmpty());
        QVERIFY(pinguer(service, tables(QStringLiteral("Factures"), QStringLiteral("b|c")))
                    .isEmpty());
        QCOMPARE(Reglages::valeur(PingService::cleSignatures).toMap().size(), 1);
    }

    // Replies that give no usable signature: an expired session, an error page, valid JSON without
    // tables, a signature that is a number, a bare null and a redirection. They must all leave the
    // same result.
    void echecsSansEffet_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::newRow("session expiree") << 0 << QByteArray(R"({"ok": false, "erreur": "session"})");
        QTest::newRow("statut 500") << 500 << QByteArray("<html>panne</html>");
        QTest::newRow("sans tables") << 0 << QByteArray(R"({"ok": true})");
        QTest::newRow("signature nombre") << 0 << QByteArray(R"({"tables": {"Factures": 3}})");
        QTest::newRow("null") << 0 << QByteArray("null");
        QTest::newRow("redirection") << 302 << QByteArray();
    }
    void echecsSansEffet()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        PingService service;
        const QString t = QStringLiteral("Factures");
        // Stores a signature first, so that a bad reply has something it could overwrite or erase.
        pinguer(service, tables(t, QStringLiteral("20260301100000|a")));
        const auto avant = Reglages::valeur(PingService::cleSignatures);

        Panne p = reponsePing(corps);
        p.statut = statut;
        if (statut == 302)
            p.location = QStringLiteral("https://ailleurs/");
        banc.serveur.panne(p);
        auto r = essai::attendre(service.ping(3, {t}));
        QVERIFY(r.reussi());
        // The ping succeeds with an empty report, so a caller sees no change and no error.
        QVERIFY(r.valeur->isEmpty());
        // The stored signature must survive untouched, or the change made during the outage would
        // go unnoticed by the last ping of this test.
        QCOMPARE(Reglages::valeur(PingService::cleSignatures), avant);
        // No re-login was tried on the expired session.
        QCOMPARE(banc.nombre(QStringLiteral("tl/session/login-ok-admin")), 0);

        // The change is reported by the next ping that gets an answer.
        QCOMPARE(pinguer(service, tables(t, QStringLiteral("20260301100500|a"))).value(t, true),
                 false);
    }
};

TAVOREL_ESSAI_MAIN(tst_PingService)
#include "tst_PingService.moc"
