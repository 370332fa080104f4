/*
 * Runs a store that turns a window asking for a new document into a loaded draft, against a test
 * server. preparer() registers the window's value, creer() asks for the draft and reads it back,
 * then identifiant(), reponse() and erreur() answer for that same value; oublier() may cut in
 * while this runs. revision() and nombreCreationsEnCours() show how far a creation has gone. The
 * tests check the requests the server received as well as the store's answers.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "documents/DevisFenetreStore.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Id 0 goes with a fresh UUID, so two calls with the same table give two different values; a test
// that needs the same window twice must keep the value returned.
FenetreDevis nouvelle(const QString &table)
{
    return FenetreDevis{0, QUuid::createUuid(), table};
}

} // namespace

class TestDevisFenetreStore : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;

    // The session now, as the origin of a document made now.
    Origine origine() const { return OrigineFiche::courante(auth).value_or(Origine{}); }

    // What became of the drafts of `table`: id → etat.
    QMap<qint64, QString> brouillons(const QString &table) const
    {
        QMap<qint64, QString> r;
        for (const QJsonValue &v : banc.serveur.etat(u"brouillons"_s).toArray())
            if (v[u"table"_s].toString() == table)
                r.insert(v[u"id"_s].toInteger(), v[u"etat"_s].toString());
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    // Qt Test calls this before each test function and each data row. The journal is emptied last,
    // so that requests made while connecting don't enter the counts of the tests.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
    }

    // Preparing a value already known returns false and moves nothing: revision stays at 1 and the
    // change signal has fired once. Another value is counted separately, so the count goes 1, 2,
    // then back to 1 when the first is forgotten.
    void preparerDeuxFois()
    {
        DevisFenetreStore store;
        const FenetreDevis f = nouvelle(u"Factures"_s);
        QSignalSpy nombre(&store, &DevisFenetreStore::nombreCreationsEnCoursChange);
        QVERIFY(store.preparer(f));
        QCOMPARE(store.revision(), 1);
        QVERIFY(!store.preparer(f));
        QCOMPARE(store.revision(), 1);
        QCOMPARE(store.nombreCreationsEnCours(), 1);
        QCOMPARE(nombre.size(), 1);
        QVERIFY(store.preparer(nouvelle(u"Devis"_s)));
        QCOMPARE(store.nombreCreationsEnCours(), 2);
        store.oublier(f);
        QCOMPARE(store.nombreCreationsEnCours(), 1);
    }

    // A new invoice: the draft of the kind's table, loaded through the sales-document read, then
    // published under the window's value.
    void creerPublie_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("point");
        QTest::newRow("facture") << u"Factures"_s << u"Factures"_s << u"tl/bloc/app|document-vente"_s;
        // The window's table and the kind asked of the server differ here: the draft request must
        // carry Devis, and the reading goes through the quote's own point.
        QTest::newRow("archive lue comme devis")
            << u"Archives Devis"_s << u"Devis"_s << u"tl/bloc/app|devis"_s;
        QTest::newRow("achat") << u"Achats"_s << u"Achats"_s << u"tl/bloc/app|document-vente"_s;
    }

    // preparer() brings revision to 1 and the end of creer() to 2. The id is the server's to
    // choose, so it is taken from the store, then followed in the loaded document and in the
    // reading request.
    void creerPublie()
    {
        QFETCH(QString, table);
        QFETCH(QString, genre);
        QFETCH(QString, point);
        DevisFenetreStore store;
        const FenetreDevis f = nouvelle(table);
        QVERIFY(store.preparer(f));
        QVERIFY(essai::attendre(store.creer(origine(), f)).reussi());
        QCOMPARE(store.nombreCreationsEnCours(), 0);
        QCOMPARE(store.revision(), 2);
        const auto id = store.identifiant(f);
        QVERIFY(id && *id >= 1000);
        const auto r = store.reponse(f);
        QVERIFY(r && r->devis);
        QCOMPARE(r->devis->id(), *id);
        // A draft carries its company negated until it is validated.
        QCOMPARE(r->devis->nombre(u"Société"_s), -3.0);
        QVERIFY(!store.erreur(f));
        const auto brouillon = banc.requetes(u"tl/bloc/app|brouillon"_s);
        QCOMPARE(brouillon.size(), 1);
        QCOMPARE(brouillon.first().champ(u"table"_s), genre);
        QCOMPARE(brouillon.first().champ(u"societe"_s), u"3"_s);
        const auto lecture = banc.requetes(point);
        QCOMPARE(lecture.size(), 1);
        QCOMPARE(lecture.first().parametre(u"id"_s), QString::number(*id));
        QCOMPARE(lecture.first().aParametre(u"table"_s), genre != u"Devis"_s);
    }

    void echecs_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("message");

        // The first three rows fail on the draft request: a missing record and a zero id are the
        // same invalid reply, while the server's refusal is passed on word for word.
        QTest::newRow("sans fiche") << u"tl/bloc/app|brouillon"_s << QByteArray(R"({"ok":true})")
                                    << QString() << u"Réponse serveur invalide"_s;
        QTest::newRow("id nul") << u"tl/bloc/app|brouillon"_s
                                << QByteArray(R"({"ok":true,"fiche":{"Id":0}})") << QString()
                                << u"Réponse serveur invalide"_s;
        QTest::newRow("refus") << u"tl/bloc/app|brouillon"_s << QByteArray() << u"Quota atteint."_s
                               << u"Quota atteint."_s;
        // Here the draft exists and only its reading fails: a document without ok counts as an
        // error, and the draft's id must still not be published.
        QTest::newRow("lecture sans ok") << u"tl/bloc/app|document-vente"_s
                                         << QByteArray(R"({"document":{"Id":5}})") << QString()
                                         << u"Erreur serveur : devis"_s;
    }

    // The task of creer() ends well even when the server fails; the failure is found in erreur().
    // The creation is over all the same, so the count returns to 0 and revision reaches 2, as
    // after a success.
    void echecs()
    {
        QFETCH(QString, point);
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        QFETCH(QString, message);
        Panne p;
        p.point = point;
        p.corps = corps;
        p.erreur = erreur;
        banc.serveur.panne(p);
        DevisFenetreStore store;
        const FenetreDevis f = nouvelle(u"Factures"_s);
        QVERIFY(store.preparer(f));
        QVERIFY(essai::attendre(store.creer(origine(), f)).reussi());
        QCOMPARE(store.erreur(f), std::optional<QString>(message));
        QVERIFY(!store.identifiant(f));
        QCOMPARE(store.nombreCreationsEnCours(), 0);
        QCOMPARE(store.revision(), 2);
    }

    // The window closed while its draft was loading: the draft goes back to the server as
    // abandoned, with its table, id and code, and the store keeps nothing.
    void fermeePendantLaCreation()
    {
        banc.serveur.definir(u"prefixesCode"_s, QJsonObject{{u"Commandes"_s, u"CM"_s}});
        Panne lente;
        lente.point = u"tl/bloc/app|document-vente"_s;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        DevisFenetreStore store;
        const FenetreDevis f = nouvelle(u"Commandes"_s);
        QVERIFY(store.preparer(f));
        // The task is kept while the test goes on. Waiting for the reading request places
        // oublier() after the draft was made and before its content is back, 800 ms later.
        QCoro::Task<> t = store.creer(origine(), f);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 1);
        store.oublier(f);
        QCOMPARE(store.nombreCreationsEnCours(), 0);
        QVERIFY(essai::attendre(std::move(t)).reussi());
        const auto abandon = banc.requetes(u"tl/bloc/app|brouillon-abandonner"_s);
        QCOMPARE(abandon.size(), 1);
        const QString id = abandon.first().champ(u"id"_s);
        QCOMPARE(abandon.first().champ(u"table"_s), u"Commandes"_s);
        // The code is the table's prefix followed by the id: with CM defined above, a draft 1000
        // would be CM1000.
        QCOMPARE(abandon.first().champ(u"code"_s), u"CM"_s + id);
        QCOMPARE(brouillons(u"Commandes"_s).value(id.toLongLong()), u"abandonne"_s);
        QVERIFY(!store.identifiant(f) && !store.reponse(f) && !store.erreur(f));
    }

    void valeurFenetre_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lisible");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("avecInstance");
        QTest::addColumn<QString>("table");

        QTest::newRow("id seul") << QByteArray(R"({"id": 12})") << true << qint64(12) << false
                                 << QString();
        QTest::newRow("nuls") << QByteArray(R"({"id": 12, "instance": null, "table": null})")
                              << true << qint64(12) << false << QString();
        QTest::newRow("complet")
            << QByteArray(R"({"id": 0, "instance": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "table": "Achats"})")
            << true << qint64(0) << true << u"Achats"_s;
        // Types are not converted: an id given as text, or a table given as a number, makes the
        // whole value unreadable, whereas null counts as an absent field.
        QTest::newRow("id texte") << QByteArray(R"({"id": "12"})") << false << qint64(0) << false
                                  << QString();
        QTest::newRow("table nombre") << QByteArray(R"({"id": 1, "table": 4})") << false
                                      << qint64(0) << false << QString();
    }

    void valeurFenetre()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lisible);
        QFETCH(qint64, id);
        QFETCH(bool, avecInstance);
        QFETCH(QString, table);
        const auto f = FenetreDevisJSON::decoder(QJsonDocument::fromJson(json).object());
        QCOMPARE(f.has_value(), lisible);
        if (!f)
            return;
        QCOMPARE(f->id, id);
        QCOMPARE(f->instance.has_value(), avecInstance);
        QCOMPARE(f->table.value_or(QString()), table);
        QCOMPARE(FenetreDevisJSON::decoder(FenetreDevisJSON::encoder(*f)), f);
        // A value decoded from the id alone must equal one built in code and have the same hash,
        // or a hashed container would not find it again.
        if (json == R"({"id": 12})") {
            FenetreDevis seul;
            seul.id = 12;
            QCOMPARE(*f, seul);
            QCOMPARE(qHash(*f), qHash(seul));
        }
    }
};

TAVOREL_ESSAI_MAIN(TestDevisFenetreStore)
#include "tst_DevisFenetreStore.moc"
