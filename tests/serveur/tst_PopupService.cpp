/*
 * Checks how popup descriptions are decoded from JSON, turned into print entries and mail names,
 * and cached by user, server, company and table. The first tests work on literal JSON through
 * lire. The later ones go through demander to the test server held by banc, where a queued Panne
 * replaces the endpoint's reply and the number of requests received tells a cached answer from a
 * fetched one. The bench and the service's cache outlive a single test, so init resets both before
 * each one.
 */
#include "APIClient.h"
#include "Attente.h"
#include "AuthService.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "PopupService.h"
#include "UtilisateurEnregistre.h"

#include <QJsonDocument>

namespace {

const QString pointPopup = QStringLiteral("tl/bloc/app|popup");

// The text is wrapped in an array because a JSON document needs an array or object at its top;
// this way a bare value can be read too. Unreadable text gives an empty array, and at(0) then
// returns an undefined value.
QJsonValue json(const QByteArray &texte)
{
    return QJsonDocument::fromJson("[" + texte + "]").array().at(0);
}

// A value that depuisJSON refuses becomes a default Popups here, so a test that must see the
// refusal calls depuisJSON itself, as decodage does at its end.
Popups lire(const QByteArray &texte)
{
    return Popups::depuisJSON(json(texte)).value_or(Popups());
}

// With fois at -1 the reply stays in place for repeated requests; the default of 1 uses it up on
// the first.
Panne reponsePopup(const QByteArray &corps, int fois = 1)
{
    Panne p;
    p.point = pointPopup;
    p.corps = corps;
    p.typeContenu = QStringLiteral("application/json");
    p.fois = fois;
    return p;
}

// Both %1 marks take the same name, so the print model and the mail are named alike. The name goes
// in without JSON escaping and must hold no quote or backslash.
QByteArray avecModele(const QString &nom)
{
    return QStringLiteral(R"({"ok": true, "table": 4, "impressionsWP": ["%1"],)"
                          R"( "mails": [{"Nom": "%1"}]})")
        .arg(nom)
        .toUtf8();
}

} // namespace

class tst_PopupService : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Blocks until the service has answered. A wait that ends without a value gives a default
    // Popups, so valeur is read only after reussi().
    Popups demander(qint64 societe, const QString &table)
    {
        auto r = essai::attendre(PopupService::shared().popups(societe, table));
        return r.reussi() ? *r.valeur : Popups();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        // The service is a shared instance: a value kept from one test would answer the next
        // without a request and upset its counts.
        PopupService::shared().vider();
    }

    void decodage()
    {
        // An empty object is a valid value: a missing ok stays nullopt instead of turning false,
        // and a missing table reads as 0.
        const Popups vide = lire("{}");
        QCOMPARE(vide, Popups::vide());
        QCOMPARE(vide.ok, std::nullopt);
        QCOMPARE(vide.table, qint64(0));
        QVERIFY(vide.impressionsWP.isEmpty() && vide.mails.isEmpty());
        QCOMPARE(vide.go, false);

        // Wrong types fall back to defaults: table "4" is text and reads as 0, go "oui" reads as
        // false. In a list of names null and "" are skipped, but a number discards the whole list,
        // so ["S", 3] ends up empty. Of the four mails, M1 and the one titled T remain; an empty
        // Nom alone or a bare Id is not enough.
        const Popups p = lire(R"({"ok": true, "table": "4", "go": "oui",
            "impressionsWP": ["A", null, "", "B"], "impressionsScripts": ["S", 3],
            "impressionsEtats": "E",
            "mails": [{"Nom": "M1"}, {"Nom": "", "Titre": "T"}, {"Nom": ""}, {"Id": 3}],
            "mailings": 5, "tris": [{"Titre": "Tri"}, 4]})");
        QCOMPARE(p.ok, std::optional<bool>(true));
        QCOMPARE(p.table, qint64(0));
        QCOMPARE(p.go, false);
        QCOMPARE(p.impressionsWP, QStringList({"A", "B"}));
        QVERIFY(p.impressionsScripts.isEmpty());
        QVERIFY(p.impressionsEtats.isEmpty());
        QCOMPARE(p.mails.size(), 2);
        QCOMPARE(p.mails.at(1).texte(QStringLiteral("Titre")), QStringLiteral("T"));
        QVERIFY(p.mailings.isEmpty());
        QVERIFY(p.tris.isEmpty());
        // An array at the top is refused with nullopt, unlike the empty object above.
        QVERIFY(!Popups::depuisJSON(json("[]")));
    }

    void entreesImpression_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("sansScripts");
        QTest::addColumn<QStringList>("attendu");
        const QByteArray trois = R"({"impressionsWP": ["F"], "impressionsScripts": ["S"],
            "impressionsEtats": ["E"]})";
        // Entries come out by kind, models then scripts then états, each with its own symbol in
        // front.
        QTest::newRow("impression") << trois << false
                                    << QStringList({"📄 F", "⚙️ S", "📋 E"});
        QTest::newRow("apercu") << trois << true << QStringList({"📄 F", "📋 E"});
        // With go set there are no entries at all, even though a model is listed.
        QTest::newRow("go") << QByteArray(R"({"go": true, "impressionsWP": ["F"]})") << false
                            << QStringList();
    }
    void entreesImpression()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, sansScripts);
        QFETCH(QStringList, attendu);
        QCOMPARE(lire(reponse).entreesImpression(sansScripts), attendu);
    }

    void nomsMails_data()
    {
        QTest::addColumn<std::optional<qint64>>("table");
        QTest::addColumn<QStringList>("attendu");
        // Without a table argument the filter uses the value's own table, 4, which keeps Quatre
        // and drops Sept.
        QTest::newRow("table de la valeur") << std::optional<qint64>()
                                            << QStringList({"M", "X", "Tous", "Toutes", "Quatre"});
        QTest::newRow("autre table") << std::optional<qint64>(7)
                                     << QStringList({"M", "X", "Tous", "Toutes", "Sept"});
    }
    void nomsMails()
    {
        QFETCH(std::optional<qint64>, table);
        QFETCH(QStringList, attendu);
        // Mail names come first and are not filtered. A mailing without Données, or with the table
        // "toutes", fits both tables. Sept is matched by the "7" inside its Données, written as
        // text; its outer Table of 4 does not count, or it would show up for table 4.
        const Popups p = lire(R"({"table": 4, "mails": [{"Nom": "M"}, {"Nom": "X"}],
            "mailings": [{"Titre": "Tous"}, {"Titre": "Toutes", "Données": {"table": "toutes"}},
                         {"Titre": "Quatre", "Données": {"Table": 4}},
                         {"Titre": "Sept", "Données": {"Table": "7"}, "Table": 4}]})");
        QCOMPARE(p.nomsMails(table), attendu);
    }

    void mailsParDefautDabord()
    {
        Reglages::ecrire(QStringLiteral("tl_serveur"), QStringLiteral("https://Hote/app/"));
        // The stored address goes into the key exactly as written, with its scheme, capitals and
        // final slash, followed by the company and the table.
        QCOMPARE(cleMailDefaut(3, 4), QStringLiteral("mailDefaut.https://Hote/app/.3.4"));
        const Popups p = lire(R"({"table": 4, "mails": [{"Nom": "A"}, {"Nom": "B"}, {"Nom": "C"},
            {"Nom": "B"}]})");
        QCOMPARE(p.mailsParDefautDabord(3), QStringList({"A", "B", "C", "B"}));
        // Only the first B moves to the front: A, B, C, B becomes B, A, C, B, so the later
        // duplicate keeps its place.
        Reglages::ecrire(cleMailDefaut(3, 4), QStringLiteral("B"));
        QCOMPARE(p.mailsParDefautDabord(3), QStringList({"B", "A", "C", "B"}));
        // A stored name that is no longer among the mails leaves the order as it was.
        Reglages::ecrire(cleMailDefaut(3, 4), QStringLiteral("Z"));
        QCOMPARE(p.mailsParDefautDabord(3), QStringList({"A", "B", "C", "B"}));
        Reglages::supprimer(QStringLiteral("tl_serveur"));
        QCOMPARE(cleMailDefaut(3, 4), QStringLiteral("mailDefaut..3.4"));
    }

    void surLeServeur()
    {
        // No Panne is queued here: the reply comes from the test server's own data, and the names
        // expected below must follow that data.
        QVERIFY(banc.connecter(true));
        const Popups p = demander(3, QStringLiteral("Factures"));
        QCOMPARE(p.table, qint64(7));
        QCOMPARE(p.entreesImpression(true),
                 QStringList({"📄 Facture", "📄 Facture sans logo", "📋 Relevé de factures"}));
        QCOMPARE(p.nomsMails(), QStringList({"Envoi de facture", "Relance", "Vœux"}));
        QCOMPARE(p.recherches.size(), 1);
    }

    void cacheParSocieteEtTable()
    {
        // The reply must last for two requests, one for each company asked below.
        banc.serveur.panne(reponsePopup(avecModele(QStringLiteral("Facture")), -1));
        const Popups a = demander(3, QStringLiteral("Factures"));
        QCOMPARE(a.impressionsWP, QStringList({"Facture"}));
        QCOMPARE(banc.nombre(pointPopup), 1);
        const auto q = banc.requetes(pointPopup).first();
        QCOMPARE(q.methode, QStringLiteral("GET"));
        QCOMPARE(q.parametre(QStringLiteral("societe")), QStringLiteral("3"));
        QCOMPARE(q.parametre(QStringLiteral("table")), QStringLiteral("Factures"));

        // The same company and table again: the count stays at 1, so the answer came from the
        // cache.
        QCOMPARE(demander(3, QStringLiteral("Factures")), a);
        QCOMPARE(banc.nombre(pointPopup), 1);
        // Another company with the same table name misses the cache, which gives a second request
        // and a second entry.
        demander(4, QStringLiteral("Factures"));
        QCOMPARE(banc.nombre(pointPopup), 2);
        QCOMPARE(PopupService::shared().taille(), 2);
    }

    void echecsDonnentVide_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        // A statut of 0 leaves the normal status in place, so the other rows fail through their
        // body alone.
        QTest::newRow("statut 500") << 500 << QByteArray("<p>panne</p>");
        QTest::newRow("droits") << 0 << QByteArray(R"({"ok": false, "erreur": "droits"})");
        QTest::newRow("pas un objet") << 0 << QByteArray("[1]");
        // Expired and nothing stored to log in again with.
        QTest::newRow("session") << 0 << QByteArray(R"({"ok": false, "erreur": "session"})");
    }
    void echecsDonnentVide()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        Panne p = reponsePopup(corps);
        p.statut = statut;
        banc.serveur.panne(p);
        QCOMPARE(demander(3, QStringLiteral("Factures")), Popups::vide());
        // The empty value given on failure must not be stored, otherwise a passing fault would
        // hide the popups until the cache is emptied.
        QCOMPARE(PopupService::shared().taille(), 0);
        // Nothing was kept: the next call asks again (past the client's reply cache, which
        // keeps any 2xx reply without an error text).
        APIClient::shared().memoLectures().invalider(QString());
        banc.serveur.panne(reponsePopup(avecModele(QStringLiteral("F"))));
        QCOMPARE(demander(3, QStringLiteral("Factures")).impressionsWP, QStringList({"F"}));
        QCOMPARE(banc.nombre(pointPopup), 2);
    }

    // A value belongs to the user who asked for it.
    void cleParUtilisateur()
    {
        UtilisateurSession u;
        u.id = 5;
        enregistrerUtilisateur(u);
        banc.serveur.panne(reponsePopup(avecModele(QStringLiteral("De cinq"))));
        QCOMPARE(demander(3, QStringLiteral("Factures")).impressionsWP, QStringList({"De cinq"}));

        u.id = 6;
        enregistrerUtilisateur(u);
        // The cache is not emptied between the two users. If the key left out the user, the second
        // call would return "De cinq" and the count would stay at 1.
        banc.serveur.panne(reponsePopup(avecModele(QStringLiteral("De six"))));
        QCOMPARE(demander(3, QStringLiteral("Factures")).impressionsWP, QStringList({"De six"}));
        QCOMPARE(banc.nombre(pointPopup), 2);
    }

    // After switching to another server, the same company number and table name are asked of
    // the new server (here out of reach), never answered with the first one's models.
    void cleParServeur()
    {
        banc.serveur.panne(reponsePopup(avecModele(QStringLiteral("Modèle de A"))));
        QCOMPARE(demander(3, QStringLiteral("Factures")).impressionsWP,
                 QStringList({"Modèle de A"}));

        Reglages::ecrire(QStringLiteral("tl_serveur"), BancSession::adresseFermee());
        QCOMPARE(demander(3, QStringLiteral("Factures")), Popups::vide());

        // Back on the first server, its value is still there.
        Reglages::ecrire(QStringLiteral("tl_serveur"), banc.serveur.adresse());
        QCOMPARE(demander(3, QStringLiteral("Factures")).impressionsWP,
                 QStringList({"Modèle de A"}));
        // The closed address never reaches this server and the return to it is answered from the
        // cache, so the first request remains the only one.
        QCOMPARE(banc.nombre(pointPopup), 1);
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a .cpp file.
TAVOREL_ESSAI_MAIN(tst_PopupService)
#include "tst_PopupService.moc"
