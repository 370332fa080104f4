/*
 * Drives the report list, the template list and the settings' types against the test server,
 * comparing both what the services hold afterwards and which requests were sent. A canned reply
 * built by reponse is set on the server before a call to see how a malformed body is taken.
 * EtatService and ModeleService are shared instances that outlive a test, so init resets the
 * bench, logs in and then clears the journal. The client also remembers list replies, so a test
 * that needs a second request empties that memory first.
 */
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "APIClient.h"
#include "APIError.h"
#include "EtatService.h"
#include "ModeleService.h"
#include "TypesParametrage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString pointEtat = u"tl/bloc/app|etat"_s;
const QString pointParametrage = u"tl/bloc/app|parametrage"_s;

Panne reponse(const QString &point, const QString &action, const QByteArray &corps)
{
    Panne p;
    p.point = point;
    p.action = action;
    p.corps = corps;
    p.typeContenu = u"application/json"_s;
    return p;
}

// Keeps the list's order, so comparing the names checks the sort as well as the content.
QStringList noms(const auto &liste)
{
    QStringList n;
    for (const auto &e : liste)
        n.append(e.nom);
    return n;
}

} // namespace

// The list sides of the report and template services and the settings' types, against the test
// server.
class tst_ListesServeur : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        // Cleared after the login, so that the requests counted by a test are its own.
        banc.serveur.effacerJournal();
    }

    // The definitions are published with their base table; a bad reply or a failure keeps the
    // list and reaches the caller.
    void etats()
    {
        EtatService &service = EtatService::shared();
        QSignalSpy change(&service, &EtatService::etatsChange);
        auto r = essai::attendre(service.chargerListe(3));
        QVERIFY(r.reussi());
        QCOMPARE(service.etats().size(), 3);
        QCOMPARE(service.etats().at(2),
                 (EtatSpec{u"E-AN"_s, u"Annuaire des clients"_s, u"Répertoire"_s}));
        QCOMPARE(*r.valeur, service.etats());
        QCOMPARE(change.size(), 1);
        QCOMPARE(banc.requetes(pointEtat).first().champ(u"action"_s), u"liste"_s);

        // The client keeps report lists for a while: each case below asks the server.
        const auto oublier = [] { APIClient::shared().memoLectures().invalider(QString()); };
        oublier();
        // One entry without a base refuses the whole list: it is not skipped, and the three
        // reports read before stay.
        banc.serveur.panne(reponse(pointEtat, u"liste"_s, R"({"ok": true, "etats": [{"nom": "Sans base"}]})"));
        auto mauvaise = essai::attendre(service.chargerListe(3));
        QVERIFY(mauvaise.erreur<APIError>());
        QCOMPARE(service.etats().size(), 3);

        oublier();
        // A missing list is no error, unlike a bad entry: it reads as empty and replaces the three
        // reports.
        banc.serveur.panne(reponse(pointEtat, u"liste"_s, R"({"ok": true})"));
        QVERIFY(essai::attendre(service.chargerListe(3)).reussi());
        QVERIFY(service.etats().isEmpty());
    }

    void etatSpecDecodage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<QString>("nom");
        QTest::newRow("complet") << QByteArray(R"({"id": "a", "nom": "N", "base": "Devis"})") << true << u"N"_s;
        // The base is the one required field. A missing or null name falls back to a default, but
        // a name of the wrong type refuses the report.
        QTest::newRow("sans nom ni id") << QByteArray(R"({"base": "Devis"})") << true << u"État"_s;
        QTest::newRow("nom nul") << QByteArray(R"({"nom": null, "base": "Devis"})") << true << u"État"_s;
        QTest::newRow("sans base") << QByteArray(R"({"nom": "N"})") << false << QString();
        QTest::newRow("nom numérique") << QByteArray(R"({"nom": 3, "base": "Devis"})") << false << QString();
    }
    void etatSpecDecodage()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lu);
        QFETCH(QString, nom);
        const auto e = EtatSpec::depuisJSON(QJsonDocument::fromJson(json).object());
        QCOMPARE(e.has_value(), lu);
        if (e) {
            QCOMPARE(e->nom, nom);
            QVERIFY(!e->id.isEmpty());
        }
    }

    // Own defaults first, then the shared defaults, then the rest; loaded once per company
    // unless forced; a failure is kept as a message and changes nothing else.
    void modeles()
    {
        // The three invoice templates are given in the reverse of the expected order, so keeping
        // the server's order would fail.
        banc.serveur.definir(
            u"modeles"_s,
            QJsonArray{QJsonObject{{u"nom"_s, u"Autre"_s}, {u"table"_s, u"Factures"_s}},
                       QJsonObject{{u"nom"_s, u"Commun"_s}, {u"table"_s, u"Factures"_s},
                                   {u"defaut"_s, true}, {u"generique"_s, true}},
                       QJsonObject{{u"nom"_s, u"Maison"_s}, {u"table"_s, u"Factures"_s},
                                   {u"defaut"_s, true}},
                       QJsonObject{{u"nom"_s, u"Devis simple"_s}, {u"table"_s, u"Devis"_s}}});
        ModeleService &service = ModeleService::shared();
        QVERIFY(essai::attendre(service.charger(0, false)).reussi());
        QCOMPARE(banc.nombre(pointEtat), 0);

        QVERIFY(essai::attendre(service.charger(3, false)).reussi());
        QCOMPARE(service.societeChargee(), 3);
        QCOMPARE(service.modelesDeTable(u"Factures"_s),
                 QStringList({u"Maison"_s, u"Commun"_s, u"Autre"_s}));
        QCOMPARE(banc.requetes(pointEtat).first().champ(u"genre"_s), u"modele"_s);
        QVERIFY(essai::attendre(service.charger(3, false)).reussi());
        QCOMPARE(banc.nombre(pointEtat), 1);

        QCOMPARE(service.titreParDefaut(u"Factures"_s, Popups::vide()), u"🎨 Maison"_s);
        Popups p;
        // Without a template for the table, the title comes from the popups' impressionsWP, and
        // there is no title when that list is empty too.
        p.impressionsWP = {u"Facture.wp"_s};
        QCOMPARE(service.titreParDefaut(u"Achats"_s, p), u"📄 Facture.wp"_s);
        QCOMPARE(service.titreParDefaut(u"Achats"_s, Popups::vide()), std::nullopt);

        Panne echec;
        echec.point = pointEtat;
        echec.erreur = u"Base indisponible"_s;
        banc.serveur.panne(echec);
        // Company 5 is not loaded yet, so a request goes out and fails. The call still succeeds:
        // the failure shows in erreurChargement, and company 3 stays loaded with its templates.
        QVERIFY(essai::attendre(service.charger(5, false)).reussi());
        QCOMPARE(service.erreurChargement().value_or(QString()),
                 u"Modèles non lus : "_s + APIError::serveur(u"Base indisponible"_s).errorDescription());
        QCOMPARE(service.societeChargee(), 3);
        QCOMPARE(service.modelesDeTable(u"Devis"_s), QStringList{u"Devis simple"_s});

        // Forcing passes over the service's own check but could still be answered from the
        // client's memory, which is emptied first.
        APIClient::shared().memoLectures().invalider(QString());
        QVERIFY(essai::attendre(service.charger(3, true)).reussi());
        QVERIFY(!service.erreurChargement());
        // One request for the first load, one for the failed company, one for the forced load; the
        // repeated load sent none.
        QCOMPARE(banc.nombre(pointEtat), 3);
    }

    // The excluded types leave, the client's own two join, types and tables sorted by name
    // with digits as numbers; a reply lacking a key fails.
    void typesParametrage()
    {
        auto r = essai::attendre(TypesParametrage::chargerTypes(3));
        QVERIFY(r.reussi());
        // É sorts with E, not after Z as its code point would place it.
        QCOMPARE(noms(r.valeur->types),
                 QStringList({u"Catégories"_s, u"Courriels"_s, u"États"_s, u"Listes"_s,
                              u"Listes de valeurs"_s,
                              u"Modèles de mail"_s, u"Modèles du poste"_s, u"Scripts"_s}));
        QCOMPARE(noms(r.valeur->tables),
                 QStringList({u"Devis"_s, u"Factures"_s, u"Répertoire"_s}));
        QCOMPARE(banc.requetes(pointParametrage).first().champ(u"action"_s), u"types"_s);

        TypesParametrage t;
        // One of the two types named Tri 10 leaves. Compared as text, Tri 10 would come before tri
        // 9, since 1 sorts before 9; read as numbers, 9 comes before 10.
        t.types = {{1, u"Tri 10"_s}, {40, u"tri 9"_s}, {41, u"Tri 10"_s}};
        QCOMPARE(noms(TypesParametrage::preparer(t).types),
                 QStringList({u"États"_s, u"Modèles du poste"_s, u"tri 9"_s, u"Tri 10"_s}));

        // The types are there, though empty; the missing tables are enough to make it fail.
        banc.serveur.panne(reponse(pointParametrage, u"types"_s, R"({"ok": true, "types": []})"));
        QVERIFY(essai::attendre(TypesParametrage::chargerTypes(3)).erreur<APIError>());
    }
};

TAVOREL_ESSAI_MAIN(tst_ListesServeur)
#include "tst_ListesServeur.moc"
