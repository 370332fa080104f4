/*
 * Runs ListeService against a local bench server and checks loading, merging, sharing, cancelling
 * and storing of lists, the reading of field definitions and the duplication of records. Before
 * each test, init resets the bench, empties the table cache, logs in and clears the request
 * journal, so request counts start from zero. A test may queue a Panne to replace or delay the
 * next reply, awaits the task with essai::attendre, then compares the result or error, the
 * requests the bench received and, for lists, the stored copy. The clock is fixed, which makes the
 * dates in the requests predictable.
 */
#include "BancSession.h"
#include "APIError.h"
#include "Annulation.h"
#include "CacheStore.h"
#include "EnvironnementEssai.h"
#include "listes/ListeService.h"
#include "SousChamp.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString pointListe = QStringLiteral("tl/bloc/app|liste");
const QString pointChamps = QStringLiteral("tl/bloc/app|champs");
const QString pointDupliquer = QStringLiteral("tl/bloc/app|dupliquer");
const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");
const QString produits = QStringLiteral("Produits");

// With the default of 1 the body answers a single request, and later ones get the bench's usual
// reply or the next queued body.
Panne reponseListe(const QByteArray &corps, int fois = 1)
{
    Panne p;
    p.point = pointListe;
    p.corps = corps;
    p.typeContenu = QStringLiteral("application/json");
    p.fois = fois;
    return p;
}

// The query string of the request; form fields of a POST are in champs, which the tests compare
// separately.
QList<QPair<QString, QString>> parametres(const RequeteRecue &r)
{
    return r.requete;
}

using Items = QList<QPair<QString, QString>>;

// Cases where the body alone decides the outcome keep statut at 0; the HTTP failure case passes
// 500.
Panne reponse(const QString &point, const QByteArray &corps, int statut = 0)
{
    Panne p;
    p.point = point;
    p.corps = corps;
    p.statut = statut;
    p.typeContenu = QStringLiteral("application/json");
    return p;
}

// Gives one "key:type" text per field and keeps order and duplicates, so a comparison also catches
// a field that was moved or dropped as a repeat.
QStringList decrire(const QList<SousChamp> &champs)
{
    QStringList l;
    for (const SousChamp &s : champs)
        l.append(s.cle() % u':' % s.type);
    return l;
}

} // namespace

class tst_ListeService : public QObject
{
    Q_OBJECT

    BancSession banc;
    // 16 December 2026, 10:00 in Paris.
    const QDateTime horloge = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

    // The service is a shared instance, so the clock is set again on each access and the tests go
    // through here rather than calling shared() themselves. The lambda holds this: the test object
    // has to outlive any load that still asks for the time.
    ListeService &service()
    {
        ListeService::shared().definirHorloge([this] { return horloge; });
        return ListeService::shared();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // A list left in the cache by the previous test would turn a full load into an incremental
    // one, hence the emptied folder. The journal is cleared last because the login itself sends
    // requests. The login is made without keeping the password; a test that needs a silent
    // re-login has to connect again.
    void init()
    {
        banc.remettreAZero();
        CacheStore::shared().tables().effacerDossier();
        QVERIFY(banc.connecter(false));
        banc.serveur.effacerJournal();
    }

    void cleListe()
    {
        // The host is lowercased in the key. The tab name is lowercased too, loses its accents and
        // gets a hyphen for a space, so "Réglements" ends as "reglements".
        Reglages::ecrire(QStringLiteral("tl_serveur"), QStringLiteral("Gestion.Example.FR"));
        QCOMPARE(ListeService::cleListe(3, QStringLiteral("Plan comptable")),
                 QStringLiteral("liste-gestion.example.fr-3-plan-comptable"));
        QCOMPARE(ListeService::cleListe(3, QStringLiteral("Réglements")),
                 QStringLiteral("liste-gestion.example.fr-3-reglements"));
    }

    // Preview, then pages of the server's size walked by the largest id; the trash stays out.
    void chargementComplet()
    {
        // With pages of 15 the load takes four requests: the preview, then pages after Id 0, 15
        // and 30. The service still asks for 20000 rows at a time, so it must go on from what came
        // back and not from the limit it sent.
        banc.serveur.definir(QStringLiteral("listesPage"), 15);
        QList<qsizetype> progres;
        auto r = essai::attendre(service().charger(
            3, produits, false,
            [&progres](const ListeSnapshot &s) { progres.append(s.lignes.taille()); }));
        QVERIFY(r.reussi());
        const ListeSnapshot &s = *r.valeur;
        QCOMPARE(s.lignes.taille(), 38);
        QCOMPARE(s.horodatage, QStringLiteral("20261216100000"));
        QCOMPARE(s.noms.value(101), QStringLiteral("Atelier Dupuis"));
        QCOMPARE(s.libelles, (QMap<qint64, QString>{{5, QStringLiteral("CA")}}));
        // The preview holds the rows of the last 30 days; then one call before each page.
        QCOMPARE(progres, (QList<qsizetype>{22, 35, 38}));

        const QList<RequeteRecue> q = banc.requetes(pointListe);
        QCOMPARE(q.size(), 4);
        // The preview starts 30 days before the fixed clock: 16 December at 10:00 in Paris gives
        // 16 November at 10:00.
        QCOMPARE(parametres(q.at(0)), (Items{{"societe", "3"}, {"onglet", produits},
                                              {"depuis", "20261116100000"}}));
        QCOMPARE(parametres(q.at(1)), (Items{{"societe", "3"}, {"onglet", produits},
                                              {"limite", "20000"}, {"apres", "0"}}));
        QCOMPARE(q.at(2).parametre(QStringLiteral("apres")), QStringLiteral("15"));
        QCOMPARE(q.at(3).parametre(QStringLiteral("apres")), QStringLiteral("30"));

        // Stored as loaded.
        auto lu = essai::attendre(
            CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(3, produits)));
        QVERIFY(lu.reussi() && *lu.valeur);
        // Compares the whole snapshot, so names, labels and the timestamp have to survive storage
        // as well as the rows.
        QCOMPARE(**lu.valeur, s);
    }

    // Without a callback nobody could show a preview, so the load starts straight at the page
    // after Id 0. The bench's normal page size holds the whole tab, hence a single request.
    void sansProgressionPasDApercu()
    {
        QVERIFY(essai::attendre(service().charger(3, produits)).reussi());
        QCOMPARE(banc.nombre(pointListe), 1);
        QCOMPARE(banc.requetes(pointListe).at(0).parametre(QStringLiteral("apres")),
                 QStringLiteral("0"));
    }

    // The rows changed since the cursor minus one hour are merged into the stored ones.
    void chargementIncremental()
    {
        // The first load leaves a stored copy with the cursor 20261216100000, which makes the next
        // load incremental.
        QVERIFY(essai::attendre(service().charger(3, produits)).reussi());
        // JSON objects and arrays are values, not references: the changed row goes back into the
        // array, the array into the object and the object into the server, or the bench would keep
        // its old data.
        QJsonObject onglets = banc.serveur.etat(QStringLiteral("listesOnglets")).toObject();
        QJsonArray lignes = onglets.value(produits).toArray();
        QJsonObject trois = lignes.at(2).toObject();
        trois.insert(QStringLiteral("Désignation"), QStringLiteral("Renommé"));
        trois.insert(QStringLiteral("Modification"), QStringLiteral("20261216093000"));
        lignes.replace(2, trois);
        QJsonObject quatre = lignes.at(3).toObject();
        // The x at the front of the code puts row 4 in the trash. Its modification time is exactly
        // the cursor minus one hour, so this row also checks that the lower bound is included.
        quatre.insert(QStringLiteral("Code"), QStringLiteral("xP0004"));
        quatre.insert(QStringLiteral("Modification"), QStringLiteral("20261216090000"));
        lignes.replace(3, quatre);
        onglets.insert(produits, lignes);
        banc.serveur.definir(QStringLiteral("listesOnglets"), onglets);
        // The server's timestamp moves to 11:00 while the service's clock stays at 10:00, which
        // shows that the new cursor comes from the reply and not from the local time.
        banc.serveur.definir(QStringLiteral("listesHorodatage"), QStringLiteral("20261216110000"));
        banc.serveur.effacerJournal();

        bool progres = false;
        auto r = essai::attendre(service().charger(
            3, produits, false, [&progres](const ListeSnapshot &) { progres = true; }));
        QVERIFY(r.reussi());
        // An incremental load makes one request and gives no intermediate state, so the callback
        // must stay silent even though one was passed.
        QVERIFY(!progres);
        const QList<RequeteRecue> q = banc.requetes(pointListe);
        QCOMPARE(q.size(), 1);
        QCOMPARE(parametres(q.at(0)), (Items{{"societe", "3"}, {"onglet", produits},
                                              {"depuis", "20261216090000"}}));
        const ListeSnapshot &s = *r.valeur;
        QCOMPARE(s.horodatage, QStringLiteral("20261216110000"));
        // One of the 38 rows went to the trash. The renamed row replaces its stored version
        // instead of being added beside it.
        QCOMPARE(s.lignes.taille(), 37);
        for (qsizetype i = 0; i < s.lignes.taille(); ++i) {
            QVERIFY(s.lignes.id(i) != 4);
            if (s.lignes.id(i) == 3)
                QCOMPARE(s.lignes.texte(i, QStringLiteral("Désignation")),
                         QStringLiteral("Renommé"));
        }
        QCOMPARE(s.noms.size(), 3);
    }

    // Each row is a reply that must fail, with the error case it must give. An empty message means
    // that only the case is checked, as for decoding errors. A reply without "ok" counts as a
    // refusal here, whereas champs() accepts one.
    void controlesDeLaReponse_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("message");
        const QString invalide = QStringLiteral("Réponse serveur invalide");
        QTest::newRow("sans ok") << QByteArray(R"({"horodatage": "20261216100000",)"
            R"( "complet": true, "fiches": [], "noms": [], "libelles": []})")
                                 << int(APIError::Cas::serveur)
                                 << QStringLiteral("Erreur serveur : liste");
        QTest::newRow("sans horodatage") << QByteArray(R"({"ok": true, "complet": true,)"
            R"( "fiches": [], "noms": [], "libelles": []})")
                                         << int(APIError::Cas::invalidResponse) << invalide;
        // Thirteen digits instead of fourteen. The next row has the right length but names a day
        // that does not exist, so the date itself has to be checked and not just its form.
        QTest::newRow("horodatage court") << QByteArray(R"({"ok": true,)"
            R"( "horodatage": "2026121610000", "complet": true, "fiches": [], "noms": [],)"
            R"( "libelles": []})") << int(APIError::Cas::invalidResponse) << invalide;
        QTest::newRow("31 fevrier") << QByteArray(R"({"ok": true,)"
            R"( "horodatage": "20260231100000", "complet": true, "fiches": [], "noms": [],)"
            R"( "libelles": []})") << int(APIError::Cas::invalidResponse) << invalide;
        QTest::newRow("sans complet") << QByteArray(R"({"ok": true,)"
            R"( "horodatage": "20261216100000", "fiches": [], "noms": [], "libelles": []})")
                                      << int(APIError::Cas::invalidResponse) << invalide;
        // A partial reply can only be merged into a stored list. On a first load there is none, so
        // accepting it would present a few changed rows as the whole tab.
        QTest::newRow("premiere partielle") << QByteArray(R"({"ok": true,)"
            R"( "horodatage": "20261216100000", "complet": false, "fiches": [], "noms": [],)"
            R"( "libelles": []})") << int(APIError::Cas::invalidResponse) << invalide;
        QTest::newRow("sans libelles") << QByteArray(R"({"ok": true,)"
            R"( "horodatage": "20261216100000", "complet": true, "fiches": [], "noms": []})")
                                       << int(APIError::Cas::decodingError) << QString();
        // There is no timestamp either, yet the server's own message must come out: the refusal is
        // judged before the other fields.
        QTest::newRow("refus") << QByteArray(R"({"ok": false, "erreur": "Onglet fermé",)"
            R"( "fiches": [], "noms": [], "libelles": []})") << int(APIError::Cas::serveur)
                               << QStringLiteral("Erreur serveur : Onglet fermé");
        // Here the refusal comes after the rows in the text, so a reader that takes rows as they
        // arrive must still discard them when "ok" turns out false.
        QTest::newRow("refus apres les lignes") << QByteArray(R"({"fiches": [{"Id": 1,)"
            R"( "En vente": false}], "libelles": [], "noms": [], "ok": false,)"
            R"( "erreur": "Onglet fermé"})") << int(APIError::Cas::serveur)
                                               << QStringLiteral("Erreur serveur : Onglet fermé");
        QTest::newRow("non JSON") << QByteArray(R"({"ok": true, "fiches": [)")
                                  << int(APIError::Cas::decodingError) << QString();
    }
    void controlesDeLaReponse()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, cas);
        QFETCH(QString, message);
        banc.serveur.panne(reponseListe(corps));
        auto r = essai::attendre(service().charger(3, produits));
        const auto e = r.erreur<APIError>();
        QVERIFY(e);
        // Comparing names instead of numbers makes a failed test print which error case came back.
        QCOMPARE(nomCas(e->cas()), nomCas(APIError::Cas(cas)));
        if (!message.isEmpty())
            QCOMPARE(e->errorDescription(), message);
    }

    // Texts as every reply gives them: the euro sign's entity is the sign, read by the fast
    // reader; a lone surrogate, which only the general reader takes, becomes U+FFFD.
    void textesDeLaReponse_data()
    {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("euro") << QByteArray("12 &euro;") << QStringLiteral("12 €");
        QTest::newRow("surrogat isole") << QByteArray("a\\ud800") << QStringLiteral("a\uFFFD");
    }
    void textesDeLaReponse()
    {
        QFETCH(QByteArray, texte);
        QFETCH(QString, attendu);
        banc.serveur.panne(reponseListe(R"({"ok": true, "horodatage": "20261216100000",)"
            R"( "complet": true, "fiches": [{"Id": 5, "Prix": ")" + texte + R"(",)"
            R"( "En vente": false}], "noms": [], "libelles": []})"));
        auto r = essai::attendre(service().charger(3, produits));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->lignes.taille(), 1);
        QCOMPARE(r.valeur->lignes.texte(0, u"Prix"), attendu);
        // The boolean has to come back as a JSON boolean, not as text, whichever reader took the
        // reply.
        QCOMPARE(r.valeur->lignes.valeur(0, r.valeur->lignes.colonne(u"En vente"))->json(),
                 QJsonValue(false));
    }

    // A page that brings rows but no larger id would be asked for again and again.
    void curseurQuiNAvancePas()
    {
        // The first request, after Id 0, gets 9 as its largest Id. The second, after 9, gets the
        // same two rows and again 9, so the load stops there with two requests made. The count of
        // -1 keeps this body in place for both.
        banc.serveur.panne(reponseListe(R"({"ok": true, "horodatage": "20261216100000",)"
            R"( "complet": true, "suite": true, "fiches": [{"Id": 5}, {"Id": 9}], "noms": [],)"
            R"( "libelles": []})", -1));
        auto r = essai::attendre(service().charger(3, produits));
        const auto e = r.erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(nomCas(e->cas()), nomCas(APIError::Cas::invalidResponse));
        QCOMPARE(banc.nombre(pointListe), 2);
    }

    // The first page is valid and announces another, which then arrives without "ok". The whole
    // load fails with the second page's error, and the row already received is not kept.
    void pageRefusee()
    {
        banc.serveur.definir(QStringLiteral("listesPage"), 15);
        banc.serveur.panne(reponseListe(R"({"ok": true, "horodatage": "20261216100000",)"
            R"( "complet": true, "suite": true, "fiches": [{"Id": 5}], "noms": [],)"
            R"( "libelles": []})"));
        banc.serveur.panne(reponseListe(R"({"fiches": [], "noms": [], "libelles": []})"));
        auto r = essai::attendre(service().charger(3, produits));
        const auto e = r.erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(e->errorDescription(), QStringLiteral("Erreur serveur : liste"));
        auto lu = essai::attendre(
            CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(3, produits)));
        QVERIFY(lu.reussi());
        // A half-loaded list must not reach the cache: the next load would take it for a complete
        // base and fetch only recent changes.
        QVERIFY(!*lu.valeur);
    }

    // Two loads of one tab share the requests and the result.
    void chargementsPartages()
    {
        // Both tasks are created before either is awaited, so the second call finds the first load
        // still running and joins it. Awaiting the first one before making the second call would
        // test the cache instead.
        auto a = service().charger(3, produits);
        auto b = service().charger(3, produits);
        auto ra = essai::attendre(std::move(a));
        auto rb = essai::attendre(std::move(b));
        QVERIFY(ra.reussi());
        QVERIFY(rb.reussi());
        QCOMPARE(*ra.valeur, *rb.valeur);
        QCOMPARE(banc.nombre(pointListe), 1);
    }

    // Rows removed while a reload runs: the reload is dropped and the pruned copy stays stored.
    void chargementAnnule()
    {
        auto premier = essai::attendre(service().charger(3, produits));
        QVERIFY(premier.reussi());
        // Only a delay is set, so the normal reply still comes but 400 ms late. This keeps the
        // reload in flight while the two rows are removed.
        Panne lente;
        lente.point = pointListe;
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        auto rechargement = service().charger(3, produits, true);
        auto retrait = essai::attendre(
            service().enregistrer(*premier.valeur, {1, 2}, 3, produits));
        QVERIFY(retrait.reussi());
        // 38 rows less the Ids 1 and 2.
        QCOMPARE(retrait.valeur->lignes.taille(), 36);
        auto r = essai::attendre(std::move(rechargement));
        // The reload was asked for before the removal and could bring both rows back, so its
        // caller gets an Annulation instead of a list.
        QVERIFY(r.erreur<Annulation>());
        auto lu = essai::attendre(
            CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(3, produits)));
        QVERIFY(lu.reussi() && *lu.valeur);
        QCOMPARE(**lu.valeur, *retrait.valeur);
    }

    void chargementAbandonne_data()
    {
        QTest::addColumn<bool>("autreDemandeur");
        QTest::newRow("plus personne") << false;
        QTest::newRow("un autre l'attend") << true;
    }

    // A shared load stops before its next page once none of its callers wants it, and stores
    // nothing; while another caller waits for it, it goes on.
    void chargementAbandonne()
    {
        QFETCH(bool, autreDemandeur);
        banc.serveur.definir(QStringLiteral("listesPage"), 15);
        bool voulu = true;
        // The first progress call, made once the preview is in, turns voulu to false; the last
        // argument lets the service ask whether this caller still wants the list. Both lambdas
        // refer to the local flag, so the task has to end before this method returns.
        QCoro::Task<ListeSnapshot> a = service().charger(
            3, produits, false, [&voulu](const ListeSnapshot &) { voulu = false; },
            [&voulu] { return voulu; });
        // The second caller passes no such question and therefore counts as waiting until the end.
        // The optional lets the task exist in one data row only.
        std::optional<QCoro::Task<ListeSnapshot>> b;
        if (autreDemandeur)
            b.emplace(service().charger(3, produits));
        auto ra = essai::attendre(std::move(a));
        if (autreDemandeur) {
            QVERIFY(ra.reussi());
            QVERIFY(essai::attendre(std::move(*b)).reussi());
            // The preview and three pages, as in a load nobody gave up; the first caller gets its
            // result too.
            QCOMPARE(banc.requetes(pointListe).size(), 4);
            return;
        }
        QVERIFY(ra.erreur<Annulation>());
        // The preview and the first page; no page after the caller gave up.
        QCOMPARE(banc.requetes(pointListe).size(), 2);
        auto lu = essai::attendre(
            CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(3, produits)));
        QVERIFY(lu.reussi());
        QVERIFY(!*lu.valeur);
    }

    // Infos rows then Données rows, in reply order; no duplicate removed across rows.
    void champs()
    {
        auto r = essai::attendre(service().champs(3, QStringLiteral("Répertoire")));
        QVERIFY(r.reussi());
        QCOMPARE(decrire(*r.valeur),
                 (QStringList{"I-secteur:T", "I-effectif:N", "I-relance:D", "I-secteur:T",
                              "D-effectif:N", "D-actif:B"}));
        const QList<RequeteRecue> q = banc.requetes(pointChamps);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().methode, QStringLiteral("GET"));
        QCOMPARE(parametres(q.first()), (Items{{"societe", "3"}, {"table", "Répertoire"}}));
        QVERIFY(q.first().champs.isEmpty());

        // Kept by the reply cache.
        auto encore = essai::attendre(service().champs(3, QStringLiteral("Répertoire")));
        QVERIFY(encore.reussi());
        QCOMPARE(*encore.valeur, *r.valeur);
        QCOMPARE(banc.nombre(pointChamps), 1);
    }

    // Malformed parts are skipped, not reported. After the tab, the first character of Texte is
    // the type and the rest the name, so "a\tNpoids" gives I-poids:N. The number 12 is read as
    // text without a tab: type 1, name 2, hence D-2:1.
    void champsReponses_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("sans listes") << QByteArray(R"({"ok": true, "table": "Produits"})")
                                     << QStringList();
        QTest::newRow("sans ok") << QByteArray(R"({"infos": [{"Texte": "a\tTnom"}]})")
                                 << QStringList{"I-nom:T"};
        QTest::newRow("listes d'un autre type")
            << QByteArray(R"({"ok": true, "table": 4, "infos": "Tnom", "donnees": [1, 2]})")
            << QStringList();
        QTest::newRow("ligne sans Texte")
            << QByteArray(R"({"infos": [{"Id": 1}, {"Texte": "a\tNpoids"}], "donnees": null})")
            << QStringList{"I-poids:N"};
        QTest::newRow("Texte nombre")
            << QByteArray(R"({"donnees": [{"Texte": 12}]})") << QStringList{"D-2:1"};
    }
    void champsReponses()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QStringList, attendu);
        banc.serveur.panne(reponse(pointChamps, corps));
        auto r = essai::attendre(service().champs(3, QStringLiteral("Produits")));
        QVERIFY(r.reussi());
        QCOMPARE(decrire(*r.valeur), attendu);
    }

    // A refusal without a text falls back to "inconnue", and the text "droits" becomes an access
    // error of its own. JSON that is not an object and a body that is not JSON at all end in the
    // same decoding error.
    void champsEchecs_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("refus") << QByteArray(R"({"ok": false, "erreur": "Table fermée"})") << 0
                               << "serveur" << QStringLiteral("Erreur serveur : Table fermée");
        QTest::newRow("refus sans texte") << QByteArray(R"({"ok": false})") << 0 << "serveur"
                                          << QStringLiteral("Erreur serveur : inconnue");
        QTest::newRow("droits") << QByteArray(R"({"ok": false, "erreur": "droits"})") << 0
                                << "acces" << QStringLiteral("Accès refusé : droits insuffisants");
        QTest::newRow("liste") << QByteArray("[]") << 0 << "decodingError"
                               << QStringLiteral(
                                      "Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("page") << QByteArray("<html/>") << 0 << "decodingError"
                              << QStringLiteral(
                                     "Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("500") << QByteArray() << 500 << "httpError" << QString();
    }
    void champsEchecs()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(QString, cas);
        QFETCH(QString, message);
        banc.serveur.panne(reponse(pointChamps, corps, statut));
        auto r = essai::attendre(service().champs(3, QStringLiteral("Répertoire")));
        const auto e = r.erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(QString::fromUtf8(nomCas(e->cas())), cas);
        if (!message.isEmpty())
            QCOMPARE(e->errorDescription(), message);
        // A failed call is not repeated by the service itself.
        QCOMPARE(banc.nombre(pointChamps), 1);
        // A refusal is not kept: the next call asks again.
        if (cas != u"decodingError") {
            // The queued reply is used up, so this call gets the normal one and the count goes
            // from 1 to 2. Rows that expect a decoding error skip this step and say nothing about
            // it.
            QVERIFY(essai::attendre(service().champs(3, QStringLiteral("Répertoire"))).reussi());
            QCOMPARE(banc.nombre(pointChamps), 2);
        }
    }

    // An expired session: one silent re-login, the same request once more.
    void reconnexion_data()
    {
        QTest::addColumn<bool>("duplication");
        QTest::newRow("champs") << false;
        QTest::newRow("dupliquer") << true;
    }
    void reconnexion()
    {
        QFETCH(bool, duplication);
        // init logged in without keeping the password, so the bench is reset and connected again
        // with it kept. The sessions are expired only after that, and the journal is cleared last
        // so that the one login counted below is the silent one.
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        banc.serveur.expirerSessions();
        banc.serveur.effacerJournal();
        const QString point = duplication ? pointDupliquer : pointChamps;
        if (duplication) {
            auto r = essai::attendre(service().dupliquer(banc.session(), produits, {201}));
            QVERIFY(r.reussi());
            // One copy although the request went out twice.
            QCOMPARE(r.valeur->size(), 1);
        } else {
            auto r = essai::attendre(service().champs(3, QStringLiteral("Répertoire")));
            QVERIFY(r.reussi());
            QCOMPARE(r.valeur->size(), 6);
        }
        const auto q = banc.requetes(point);
        QCOMPARE(q.size(), 2);
        // Fields and query of the repeated request must equal those of the first, so nothing is
        // lost or added when it is sent again.
        QCOMPARE(q.at(1).champs, q.at(0).champs);
        QCOMPARE(q.at(1).requete, q.at(0).requete);
        QCOMPARE(banc.nombre(pointLogin), 1);
    }

    void reconnexionRefusee()
    {
        // Logged in without keeping the password: no silent re-login is possible.
        banc.serveur.expirerSessions();
        banc.serveur.effacerJournal();
        auto r = essai::attendre(service().dupliquer(banc.session(), produits, {201}));
        // With no password to log in again, the expired session is reported to the caller after a
        // single request.
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "sessionExpired");
        QCOMPARE(banc.nombre(pointDupliquer), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
        // The tab still has its two initial records, so the rejected request copied nothing.
        QCOMPARE(banc.serveur.etat(QStringLiteral("fiches")).toObject().value(produits)
                     .toArray().size(), 2);
    }

    // Ids go out as asked, joined by commas, without a check on the client: 12 is sent although
    // the server has no such record, and only 202 is copied. An empty list still makes one request
    // and gives an empty result.
    void dupliquer_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("envoye");
        QTest::addColumn<int>("copies");
        QTest::newRow("deux") << QList<qint64>{201, 202} << QStringLiteral("201,202") << 2;
        QTest::newRow("un absent") << QList<qint64>{12, 202} << QStringLiteral("12,202") << 1;
        QTest::newRow("aucun") << QList<qint64>{} << QString() << 0;
    }
    void dupliquer()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, envoye);
        QFETCH(int, copies);
        auto r = essai::attendre(service().dupliquer(banc.session(), produits, ids));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->size(), copies);

        const auto q = banc.requetes(pointDupliquer);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().methode, QStringLiteral("POST"));
        QCOMPARE(q.first().champs,
                 (Items{{"ids", envoye}, {"societe", "3"}, {"table", produits}}));
        // The bench lists the duplications it was asked for, so the last entry is the one from
        // this call.
        QCOMPARE(banc.serveur.etat(QStringLiteral("duplications")).toArray().last().toObject()
                     .value(u"ids").toString(), envoye);
        // The copies the server made are the ids answered.
        const QJsonArray fiches =
            banc.serveur.etat(QStringLiteral("fiches")).toObject().value(produits).toArray();
        // The tab starts with two records: two copies make four, and an absent Id adds none.
        QCOMPARE(fiches.size(), 2 + copies);
        // as_const keeps the loop from detaching the Qt list, which would copy it.
        for (const qint64 id : std::as_const(*r.valeur)) {
            const bool trouve = std::any_of(fiches.begin(), fiches.end(), [id](const QJsonValue &v) {
                return v.toObject().value(u"Id").toInteger() == id;
            });
            QVERIFY(trouve);
        }
    }

    // A missing or null list of ids is an empty result, but a wrong type is an error: 1001.5 must
    // not be cut to 1001, nor 1e300 forced into 64 bits. 9007199254740991 is 2^53 - 1, so large
    // ids have to come through without losing a digit.
    void dupliquerReponses_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QList<qint64>>("attendu");
        QTest::addColumn<QString>("cas");
        QTest::newRow("sans ids") << QByteArray(R"({"ok": true})") << QList<qint64>{} << QString();
        QTest::newRow("ids null") << QByteArray(R"({"ok": true, "ids": null})") << QList<qint64>{}
                                  << QString();
        QTest::newRow("ids") << QByteArray(R"({"ok": true, "ids": [1001, 9007199254740991]})")
                             << QList<qint64>{1001, 9007199254740991} << QString();
        QTest::newRow("ids texte") << QByteArray(R"({"ok": true, "ids": "1001"})")
                                   << QList<qint64>{} << "decodingError";
        QTest::newRow("id decimal") << QByteArray(R"({"ok": true, "ids": [1001.5]})")
                                    << QList<qint64>{} << "decodingError";
        QTest::newRow("id hors bornes") << QByteArray(R"({"ok": true, "ids": [1e300]})")
                                        << QList<qint64>{} << "decodingError";
        QTest::newRow("refus") << QByteArray(R"({"ok": false, "erreur": "Copie refusée."})")
                               << QList<qint64>{} << "serveur";
    }
    void dupliquerReponses()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QList<qint64>, attendu);
        QFETCH(QString, cas);
        banc.serveur.panne(reponse(pointDupliquer, corps));
        auto r = essai::attendre(service().dupliquer(banc.session(), produits, {201}));
        // An empty case name in the data means that the call must succeed.
        if (cas.isEmpty()) {
            QVERIFY(r.reussi());
            QCOMPARE(*r.valeur, attendu);
        } else {
            const auto e = r.erreur<APIError>();
            QVERIFY(e);
            QCOMPARE(QString::fromUtf8(nomCas(e->cas())), cas);
            // The server's text is shown as it is here, without the "Erreur serveur : " that list
            // and field refusals put before it.
            if (cas == u"serveur")
                QCOMPARE(e->errorDescription(), QStringLiteral("Copie refusée."));
        }
    }
};

TAVOREL_ESSAI_MAIN(tst_ListeService)
#include "tst_ListeService.moc"
