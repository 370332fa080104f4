/*
 * Runs the shared ModeleService against a real test server and compares two views of each
 * operation: what the service then reports, and which requests the server recorded. The server
 * starts once, then each test gets a reset, a fresh login, the same four templates and an empty
 * request log. The service instance outlives the tests, so they load explicitly with the company
 * they need before reading its list. Faults planted on the server delay, cut or refuse chosen
 * actions to check the order of replies and the handling of failures.
 */
#include "APIClient.h"
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "APIError.h"
#include "ModeleService.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// List, save, delete and logo requests all go through this one endpoint, so the tests tell them
// apart by the "action" field.
const QString pointEtat = u"tl/bloc/app|etat"_s;

QJsonObject modele(const QString &id, const QString &nom, const QString &table, bool defaut,
                   bool generique = false)
{
    return {{u"id"_s, id}, {u"nom"_s, nom}, {u"table"_s, table}, {u"defaut"_s, defaut},
            {u"generique"_s, generique}};
}

QStringList noms(const QList<ModeleDoc> &liste)
{
    QStringList n;
    for (const auto &m : liste)
        n.append(m.nom);
    return n;
}

// Adds each comparison as 0 or 1. Counting by endpoint alone would mix list, save, delete and logo
// requests.
qsizetype actions(const BancSession &banc, const QString &action)
{
    qsizetype n = 0;
    for (const RequeteRecue &r : banc.requetes(pointEtat))
        n += r.champ(u"action"_s) == action;
    return n;
}

} // namespace

// Templates and company data of the template service, against the test server.
class tst_ModeleService : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The reset comes before the login, and the log is emptied last, so that nothing sent
        // while preparing shows up in the counts of a test.
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        // Factures has two defaults, the generic A and the non-generic C, while Devis has only D,
        // which is no default. The tests on choosing a default rest on this mix.
        banc.serveur.definir(u"modeles"_s,
                             QJsonArray{modele(u"A"_s, u"Commun"_s, u"Factures"_s, true, true),
                                        modele(u"B"_s, u"Autre"_s, u"Factures"_s, false),
                                        modele(u"C"_s, u"Maison"_s, u"Factures"_s, true),
                                        modele(u"D"_s, u"Partagé"_s, u"Devis"_s, false, true)});
        banc.serveur.effacerJournal();
    }

    // One continuous scenario: each step works on the list left by the step before, so the order
    // of the blocks matters.
    void enregistrerEtSupprimer()
    {
        ModeleService &service = ModeleService::shared();
        QVERIFY(essai::attendre(service.charger(3, true)).reussi());
        // The server holds A, B, C, D, but the expected order puts the non-generic default C
        // first, then the generic default A, then the plain B. The Devis template comes after the
        // three for Factures.
        QCOMPARE(noms(service.modeles()),
                 (QStringList{u"Maison"_s, u"Commun"_s, u"Autre"_s, u"Partagé"_s}));
        // With A and C both marked as default, the non-generic one wins.
        QCOMPARE(service.modeleParDefaut(u"Factures"_s)->id, u"C"_s);
        // D is the only template for Devis, yet being the only one does not make it the default.
        QVERIFY(!service.modeleParDefaut(u"Devis"_s));

        // A new template takes neither flag and not the id of the default C, so saving it cannot
        // overwrite C. Its name depends on the table: Factures has a default, Devis has none and
        // gets a "standard" name.
        const ModeleDoc copie = service.nouveauModele(u"Factures"_s);
        QCOMPARE(copie.nom, u"Nouveau modèle"_s);
        QVERIFY(!copie.defaut && !copie.generique);
        QVERIFY(copie.id != u"C"_s);
        QCOMPARE(service.nouveauModele(u"Devis"_s).nom, u"Devis standard"_s);

        ModeleDoc nouveau = service.nouveauModele(u"Devis"_s);
        QVERIFY(essai::attendre(service.enregistrer(banc.session(), nouveau)).reussi());
        const RequeteRecue envoi = banc.requetes(pointEtat).last();
        QCOMPARE(envoi.champ(u"action"_s), u"enregistrer"_s);
        QCOMPARE(envoi.champ(u"genre"_s), u"modele"_s);
        // The template travels as JSON text inside a form field. Reading it back and comparing
        // whole documents catches a field lost on the way.
        QCOMPARE(ModeleDoc::depuisJSON(QJsonDocument::fromJson(envoi.champ(u"etat"_s).toUtf8()).object()),
                 std::optional<ModeleDoc>(nouveau));
        // No load is asked for in between: the list must already hold the saved template when the
        // save ends.
        QCOMPARE(service.modelesDeTable(u"Devis"_s), (QStringList{u"Partagé"_s, u"Devis standard"_s}));

        // Saving again under the same id must replace the entry; a second one would make the list
        // three names long.
        nouveau.nom = u"Devis maison"_s;
        QVERIFY(essai::attendre(service.enregistrer(banc.session(), nouveau)).reussi());
        QCOMPARE(service.modelesDeTable(u"Devis"_s), (QStringList{u"Partagé"_s, u"Devis maison"_s}));

        QVERIFY(essai::attendre(service.supprimer(banc.session(), u"D"_s)).reussi());
        QCOMPARE(banc.requetes(pointEtat).last().champ(u"id"_s), u"D"_s);
        QCOMPARE(service.modelesDeTable(u"Devis"_s), QStringList{u"Devis maison"_s});

        Panne echec;
        echec.point = pointEtat;
        echec.action = u"supprimer"_s;
        echec.erreur = u"droits"_s;
        banc.serveur.panne(echec);
        // A refused deletion comes back as an APIError and the template stays listed, in step with
        // what the server still holds.
        const auto r = essai::attendre(service.supprimer(banc.session(), nouveau.id));
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(service.modelesDeTable(u"Devis"_s), QStringList{u"Devis maison"_s});
    }

    // A read whose reply broke off is tried again after a short wait, and that second try is
    // checked against the session like the first: a company chosen meanwhile leaves it unsent.
    void reessaiSousOrigine_data()
    {
        QTest::addColumn<bool>("changement");
        QTest::newRow("même société") << false;
        QTest::newRow("autre société") << true;
    }
    void reessaiSousOrigine()
    {
        QFETCH(bool, changement);
        // Taken before any change of company, so the load stays tied to the session it was started
        // for.
        const Origine origine = banc.session();
        // The first reply comes late and breaks off: the session moves while it is awaited.
        Panne coupee;
        coupee.point = pointEtat;
        coupee.action = u"liste"_s;
        coupee.delaiMs = essai::delaiEchelle(1000);
        coupee.coupureDansReponse = true;
        banc.serveur.panne(coupee);
        // The load runs without being awaited here, so the test can switch company while the reply
        // is pending. The shared result is filled in when it ends.
        auto r = std::make_shared<essai::Resultat<void>>();
        auto tache = essai::detail::enveloppe<void>(ModeleService::shared().charger(origine, true), r);
        // The switch must wait until the first request has reached the server; earlier, it would
        // test the first send and not the retry.
        QTRY_COMPARE(banc.nombre(pointEtat), 1);
        if (changement)
            banc.session(5, u"Durand Négoce"_s);
        QTRY_VERIFY(r->fini);
        ModeleService &service = ModeleService::shared();
        if (!changement) {
            // One request for the broken reply and one for the retry.
            QCOMPARE(banc.nombre(pointEtat), 2);
            QCOMPARE(service.erreurChargement(), std::nullopt);
            QVERIFY(!service.modeles().isEmpty());
        } else {
            // Only the broken first request was sent, and the reason is readable from the service
            // afterwards.
            QCOMPARE(banc.nombre(pointEtat), 1);
            QVERIFY(service.erreurChargement());
            QVERIFY2(service.erreurChargement()->contains(u"la session est passée à une autre société"_s),
                     qPrintable(*service.erreurChargement()));
        }
    }

    // The list belongs to the session it was loaded in: after another login nothing of it is
    // shown and it is asked again.
    void listeParSession()
    {
        ModeleService &service = ModeleService::shared();
        QVERIFY(essai::attendre(service.charger(3, true)).reussi());
        QCOMPARE(service.societeChargee(), 3);
        QVERIFY(!service.modeles().isEmpty());

        // The same kind of login as before is enough to drop the list: what counts is the session,
        // not the company number.
        QVERIFY(banc.connecter(false));
        QCOMPARE(service.societeChargee(), 0);
        QVERIFY(service.modeles().isEmpty());
        QCOMPARE(service.titreParDefaut(u"Factures"_s, Popups::vide()), std::nullopt);
        banc.serveur.effacerJournal();
        // Without this, a remembered reply could serve the next load, and the count of list
        // requests would prove nothing.
        APIClient::shared().memoLectures().invalider(QString());
        QVERIFY(essai::attendre(service.charger(3, false)).reussi());
        QCOMPARE(actions(banc, u"liste"_s), 1);
        QCOMPARE(service.societeChargee(), 3);
    }

    // A slow load for the previous company that answers last does not replace the list of the
    // company asked after it.
    void chargementLePlusRecent()
    {
        ModeleService &service = ModeleService::shared();
        Panne lente;
        lente.point = pointEtat;
        lente.action = u"liste"_s;
        lente.delaiMs = 1500;
        banc.serveur.panne(lente);
        // A QCoro task starts running when it is called, so this load is under way before the one
        // for company 4, and its slow reply arrives last.
        QCoro::Task<> premier = service.charger(3, true);
        banc.serveur.definir(u"modeles"_s,
                             QJsonArray{modele(u"E"_s, u"Société 4"_s, u"Factures"_s, true)});
        QVERIFY(essai::attendre(service.charger(4, true)).reussi());
        QCOMPARE(service.societeChargee(), 4);
        // The overtaken load still ends as a success; only its result is dropped. The checks after
        // it matter most, since this is when a late reply could replace the list.
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        QCOMPARE(actions(banc, u"liste"_s), 2);
        QCOMPARE(service.societeChargee(), 4);
        QCOMPARE(noms(service.modeles()), QStringList{u"Société 4"_s});
    }

    void donneesSociete()
    {
        // The reply mixes the sources that must be merged: named fields, extra data and free text
        // with one "name, tab, value" entry per line, including uneven spaces, both kinds of line
        // ending and a line without a tab.
        banc.serveur.definir(
            u"logoSociete"_s,
            QJsonObject{{u"nom"_s, u"Velcour"_s},
                        {u"logo"_s, QString::fromLatin1(QByteArray("PNG").toBase64())},
                        {u"champs"_s, QJsonObject{{u"Id"_s, u"3"_s}, {u"Nom"_s, u"Velcour SARL"_s},
                                                  {u"IBAN"_s, u"FR76"_s}, {u"Code 10"_s, u"b"_s},
                                                  {u"code 9"_s, u"a"_s}}},
                        {u"donnees"_s, QJsonObject{{u"Logo large"_s, u"1"_s}}},
                        {u"infos"_s, u"Capital\t10 000 \r\nAPE\t 4322A\tbis \n\nsans tabulation"_s}});
        ModeleService &service = ModeleService::shared();
        auto r = essai::attendre(service.donneesSociete(3, ModeleService::Usage::impression));
        QVERIFY(r.reussi());
        const DonneesModele &d = *r.valeur;
        QCOMPARE(d.logo, std::optional<QByteArray>("PNG"));
        // The field "Nom" wins over the plain "nom", which holds the shorter "Velcour".
        QCOMPARE(d.valeurs.value(u"S:Nom"_s).texte(), u"Velcour SARL"_s);
        QCOMPARE(d.valeurs.value(u"S:Domaine"_s).texte(), QString());
        QVERIFY(!d.valeurs.contains(u"S:Id"_s));
        // Only the first tab separates name from value. "APE\t 4322A\tbis " gives the name APE and
        // the value "4322A\tbis", trimmed outside but with its inner tab kept.
        QCOMPARE(d.valeurs.value(u"S:APE"_s).texte(), u"4322A\tbis"_s);
        QCOMPARE(d.valeurs.value(u"S:Capital"_s).texte(), u"10 000"_s);
        QCOMPARE(d.valeurs.value(u"S:D-Logo large"_s).texte(), u"1"_s);
        QCOMPARE(d.clesSociete.size(), 3);
        // Fields are sorted without regard to case and with numbers compared as numbers, so "code
        // 9" precedes "Code 10". The entries from the free text, checked next, keep the order of
        // their lines.
        QCOMPARE(d.clesSociete[0].jetons, (QStringList{u"S:code 9"_s, u"S:Code 10"_s,
                                                       u"S:IBAN"_s, u"S:Nom"_s}));
        QCOMPARE(d.clesSociete[1].jetons, (QStringList{u"S:Capital"_s, u"S:APE"_s}));
        QCOMPARE(d.clesSociete[2].groupe, u"Données"_s);
        QCOMPARE(actions(banc, u"logo"_s), 1);

        // Within the same session the data is kept, so the count of logo requests stays at 1.
        QVERIFY(essai::attendre(service.donneesSociete(3, ModeleService::Usage::impression)).reussi());
        QCOMPARE(actions(banc, u"logo"_s), 1);
        // Another session asks again.
        QVERIFY(banc.connecter(false));
        APIClient::shared().memoLectures().invalider(QString());
        QVERIFY(essai::attendre(service.donneesSociete(3, ModeleService::Usage::impression)).reussi());
        QCOMPARE(actions(banc, u"logo"_s), 2);
    }

    // A print never goes out silently without the company's name, mentions and bank details:
    // the failure reaches it. The editor goes on with empty data. Nothing is kept either way.
    void donneesSocieteEnEchec()
    {
        ModeleService &service = ModeleService::shared();
        Panne echec;
        echec.point = pointEtat;
        echec.action = u"logo"_s;
        echec.erreur = u"Base indisponible"_s;
        // The fault covers exactly the print and the editor calls that follow; the third call gets
        // a real answer.
        echec.fois = 2;
        banc.serveur.panne(echec);
        const auto impression =
            essai::attendre(service.donneesSociete(5, ModeleService::Usage::impression));
        QCOMPARE(impression.erreur<APIError>()->errorDescription(),
                 APIError::serveur(u"Base indisponible"_s).errorDescription());
        const auto edition = essai::attendre(service.donneesSociete(5, ModeleService::Usage::edition));
        QVERIFY(edition.reussi());
        QCOMPARE(*edition.valeur, DonneesModele());
        banc.serveur.definir(u"logoSociete"_s, QJsonObject{{u"nom"_s, u"Velcour"_s}});
        const auto reprise = essai::attendre(service.donneesSociete(5, ModeleService::Usage::impression));
        QVERIFY(reprise.reussi());
        // With no fields in the reply, the name falls back on "nom", and no key groups are
        // offered.
        QCOMPARE(reprise.valeur->valeurs.value(u"S:Nom"_s).texte(), u"Velcour"_s);
        QVERIFY(reprise.valeur->clesSociete.isEmpty());
        // One request per call: neither the failure nor the editor's empty data was kept and
        // reused.
        QCOMPARE(actions(banc, u"logo"_s), 3);
    }
};

TAVOREL_ESSAI_MAIN(tst_ModeleService)
#include "tst_ModeleService.moc"
