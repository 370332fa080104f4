/*
 * Drives the shared report service against the test server: saving and deleting definitions,
 * retries, session renewal, cached catalogues and data queries. The service is one object for the
 * whole run, so its caches and its sub-field hook are cleared before each test. Whether an answer
 * came from a cache is judged by the number of requests in the server's log, which is emptied last
 * in that preparation. Failures are set up on the server by endpoint and action before the call
 * that should meet them.
 */
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "APIClient.h"
#include "APIError.h"
#include "EtatService.h"
#include "MemoLectures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace tst_EtatService_ns {

using namespace Qt::StringLiterals;

namespace {

const QString pointEtat = u"tl/bloc/app|etat"_s;

// Builds a canned reply for one action of the report endpoint. It is used up after fois requests,
// so with the default of 1 the next request of that action gets the server's real answer.
Panne reponse(const QString &action, const QByteArray &corps, int fois = 1)
{
    Panne p;
    p.point = pointEtat;
    p.action = action;
    p.corps = corps;
    p.typeContenu = u"application/json"_s;
    p.fois = fois;
    return p;
}

QStringList noms(const QList<EtatSpec> &etats)
{
    QStringList r;
    for (const EtatSpec &e : etats)
        r.append(e.nom);
    return r;
}

// Empties the client's memo of reads. Without this a repeated question could be answered there,
// and the request counts would say nothing about the service's own cache.
void oublierLectures() { APIClient::shared().memoLectures().invalider(QString()); }

} // namespace

// The report service against the test server: the stored definitions, the field catalogues and
// sub-fields it keeps, and the data queries.
class tst_EtatService : public QObject
{
    Q_OBJECT

    BancSession banc;
    EtatService &service = EtatService::shared();

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        service.viderCaches();
        // The hook may still refer to locals of a test that has ended, so it has to go before
        // sub-fields are loaded again.
        service.sousChampsServeur = nullptr;
        banc.serveur.effacerJournal();
    }

    // Save (a copy is a save under a fresh id), then delete: each publishes the server's list,
    // the saved definition coming back whole with its author and stamp.
    void enregistrerCopierSupprimer()
    {
        // Created before the first save so that no signal is missed. The two saves, the load and
        // the delete below make up the four expected at the end.
        QSignalSpy change(&service, &EtatService::etatsChange);
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        e.nom = u"Ventes"_s;
        e.colonnes = {ColonneEtat::nouvelle({u"Numéro"_s}, u"Numéro"_s, u"texte"_s)};
        e.tris = {{e.colonnes[0].id, true, Separateur{}}};
        auto r = essai::attendre(service.enregistrer(banc.session(), e));
        QVERIFY(r.reussi());
        QCOMPARE(noms(service.etats()).last(), u"Ventes"_s);
        // Taken by value, because the next save replaces the list it comes from.
        const EtatSpec recu = service.etats().last();
        QCOMPARE(recu.auteur, std::optional(BancSession::identifiant));
        QCOMPARE(recu.modification.value_or(QString()).size(), 14);
        // The server adds the author and the stamp. With both cleared, the rest, including the
        // sort and its separator, must equal what was sent.
        EtatSpec sansTampons = recu;
        sansTampons.auteur.reset();
        sansTampons.modification.reset();
        QCOMPARE(sansTampons, e);
        const auto requete = banc.requetes(pointEtat).last();
        QCOMPARE(requete.champ(u"action"_s), u"enregistrer"_s);
        QCOMPARE(requete.champ(u"societe"_s), u"3"_s);

        EtatSpec copie = recu;
        copie.id = EtatSpec::nouveau(u"Factures"_s).id;
        copie.nom = u"Ventes (copie)"_s;
        QVERIFY(essai::attendre(service.enregistrer(banc.session(), copie)).reussi());
        // The two reports saved here come on top of three already on the server; company 4 sees
        // just three below.
        QCOMPARE(service.etats().size(), 5);

        // Another company does not see them.
        QVERIFY(essai::attendre(service.chargerListe(4)).reussi());
        QCOMPARE(service.etats().size(), 3);

        // The list in memory is company 4's at this point. The delete goes by the session's
        // company, and that company's list takes its place, with the copy now at the end.
        QVERIFY(essai::attendre(service.supprimer(banc.session(), e.id)).reussi());
        QCOMPARE(noms(service.etats()).last(), u"Ventes (copie)"_s);
        QCOMPARE(banc.requetes(pointEtat).last().champ(u"id"_s), e.id);
        QVERIFY(change.size() >= 4);
    }

    void echecGardeLaListe()
    {
        QVERIFY(essai::attendre(service.chargerListe(3)).reussi());
        // Kept for comparison: a refused save must leave the list as it was, neither emptied nor
        // holding the new "Devis" report.
        const auto avant = service.etats();
        banc.serveur.panne(reponse(u"enregistrer"_s, R"({"ok": false, "erreur": "Refusé"})"));
        const auto r = essai::attendre(service.enregistrer(banc.session(), EtatSpec::nouveau(u"Devis"_s)));
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(service.etats(), avant);
    }

    // A transfer failure is tried once more; an expired session is renewed once and the same
    // fields sent again.
    void reessaiEtReconnexion()
    {
        // A reply cut half-way (which Qt does not send again itself): the second try answers.
        Panne coupure;
        coupure.point = pointEtat;
        coupure.action = u"donnees"_s;
        coupure.coupureDansReponse = true;
        banc.serveur.panne(coupure);
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        QVERIFY(essai::attendre(service.donnees(3, e, std::nullopt, 0)).reussi());
        QCOMPARE(banc.nombre(pointEtat), 2);
        // Two cuts in a row: the second is the failure.
        banc.serveur.effacerJournal();
        // The same cut is armed for two requests, so the first try and the retry both fail. A
        // count of 2 shows that there is no third try.
        coupure.fois = 2;
        banc.serveur.panne(coupure);
        QVERIFY(essai::attendre(service.donnees(3, e, std::nullopt, 0)).erreur<APIError>());
        QCOMPARE(banc.nombre(pointEtat), 2);
        banc.serveur.effacerPannes();

        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        // The sessions end on the server alone and the client is not told. Its first send is
        // refused, and the second follows the renewal. The log was cleared after signing in, so it
        // holds just these two sends.
        banc.serveur.expirerSessions();
        QVERIFY(essai::attendre(service.donnees(3, e, std::nullopt, 50)).reussi());
        const auto envois = banc.requetes(pointEtat);
        QCOMPARE(envois.size(), 2);
        QCOMPARE(envois[0].champ(u"etat"_s), envois[1].champ(u"etat"_s));
    }

    // Kept per server, company and table: a second ask is answered from memory, another company
    // asks its own; a failed ask keeps nothing.
    void catalogues()
    {
        banc.serveur.definir(u"champsEtats"_s, QJsonObject{{u"Factures"_s, QJsonObject{
            {u"champs"_s, QJsonArray{QJsonObject{{u"nom"_s, u"Numéro"_s}, {u"genre"_s, u"texte"_s}},
                                     QJsonObject{{u"nom"_s, u"Id Client"_s}, {u"genre"_s, u"entier"_s},
                                                 {u"lien"_s, QJsonObject{{u"table"_s, u"Répertoire"_s}, {u"champ"_s, u"Id"_s}}}}}},
            {u"formules"_s, QJsonArray{QJsonObject{{u"methode"_s, u"Total"_s}, {u"commande"_s, u"HT"_s},
                                                   {u"libelle"_s, u"Total HT"_s}, {u"type"_s, u"nombre"_s}}}}}}});
        banc.serveur.panne(reponse(u"champs"_s, R"({"ok": false, "erreur": "Indisponible"})"));
        QVERIFY(essai::attendre(service.chargerChamps(u"Factures"_s, 3)).erreur<APIError>());
        oublierLectures();
        // The canned failure is used up, so this ask reaches the server's real answer. With the
        // failed one it makes the 2 requests counted below.
        auto r = essai::attendre(service.chargerChamps(u"Factures"_s, 3));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->size(), 2);
        QCOMPARE(r.valeur->at(1).lien, std::optional(ChampEtat::Lien{u"Répertoire"_s, u"Id"_s}));
        // Formulas arrive with the same load as the fields. The identity joins "F-", the method,
        // "|" and the command: Total and HT give "F-Total|HT".
        QCOMPARE(service.formules(u"Factures"_s, 3).value(0).identite(), u"F-Total|HT"_s);
        oublierLectures();
        // The client's memo has just been emptied, so a count that stays at 2 means the service
        // answered from its own cache.
        QVERIFY(essai::attendre(service.chargerChamps(u"Factures"_s, 3)).reussi());
        QCOMPARE(banc.nombre(pointEtat), 2);
        QVERIFY(essai::attendre(service.chargerChamps(u"Factures"_s, 4)).reussi());
        QCOMPARE(banc.nombre(pointEtat), 3);
        // Nothing was loaded for this table: reading its formulas gives an empty list and not an
        // error.
        QVERIFY(service.formules(u"Devis"_s, 3).isEmpty());
    }

    void sousChamps()
    {
        int appels = 0;
        bool echoue = true;
        // The co_return makes this a coroutine, so the throw is stored in the task and reaches the
        // code that awaits it. The captures are references to locals, so the hook is valid only
        // while this test runs.
        service.sousChampsServeur = [&](qint64, QString) -> QCoro::Task<QList<SousChamp>> {
            ++appels;
            if (echoue)
                throw APIError::networkError(QNetworkReply::RemoteHostClosedError, true);
            co_return QList<SousChamp>{{SousChamp::Prefixe::donnees, u"Livraison|Ville"_s, u'T'},
                                       {SousChamp::Prefixe::infos, u"Livraison|Nom"_s, u'T'}};
        };
        auto r = essai::attendre(service.chargerSousChamps(u"Factures"_s, 3));
        QVERIFY(r.reussi());
        // The load succeeds although the server failed: it falls back on the 25 fields known for
        // this table without asking.
        QCOMPARE(r.valeur->size(), 25);
        QCOMPARE(r.valeur->first().nom, u"Facturation|Nom"_s);
        QCOMPARE(r.valeur->last().cle(), u"I-Délai de réglement"_s);
        // The failure was not kept: the next load asks again and gets the server's fields.
        echoue = false;
        r = essai::attendre(service.chargerSousChamps(u"Factures"_s, 3));
        QCOMPARE(appels, 2);
        // Two server fields raise the count from 25 to 26, not 27, so the lists are merged and not
        // just joined. The server's first field now leads.
        QCOMPARE(r.valeur->size(), 26);
        QCOMPARE(r.valeur->at(0).nom, u"Livraison|Ville"_s);
        // A successful answer is kept, so this third load does not call the hook.
        essai::attendre(service.chargerSousChamps(u"Factures"_s, 3));
        QCOMPARE(appels, 2);
        QCOMPARE(EtatService::sousChampsConnus(u"Livraisons"_s).size(), 12);
        QVERIFY(EtatService::sousChampsConnus(u"Produits"_s).isEmpty());
    }

    // The query over the server's records: filters on known columns only, footers, the count of
    // records found beyond the limit, export at limit 0.
    void donnees()
    {
        // F1 carries "Infos" as tab-separated text and F2 carries "Données" as an object. The "I-"
        // and "D-" column paths below read a named entry out of each.
        banc.serveur.definir(u"fiches"_s, QJsonObject{{u"Factures"_s, QJsonArray{
            QJsonObject{{u"Id"_s, 1}, {u"Numéro"_s, u"F1"_s}, {u"Montant HT"_s, 100}, {u"Infos"_s, u"Canal\tWeb"_s}},
            QJsonObject{{u"Id"_s, 2}, {u"Numéro"_s, u"F2"_s}, {u"Montant HT"_s, 250}, {u"Données"_s, QJsonObject{{u"Région"_s, u"Nord"_s}}}},
            QJsonObject{{u"Id"_s, 3}, {u"Numéro"_s, u"F3"_s}, {u"Montant HT"_s, 400}}}}});
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        ColonneEtat n = ColonneEtat::nouvelle({u"Numéro"_s}, u"Numéro"_s, u"texte"_s);
        ColonneEtat m = ColonneEtat::nouvelle({u"Montant HT"_s}, u"Montant HT"_s, u"nombre"_s);
        m.pied = ColonneEtat::Pied::moyenne;
        // A hidden column is still sent and keeps its position: the filter refers to it as column
        // 1 and its footer is worked out.
        m.visible = false;
        ColonneEtat i = ColonneEtat::nouvelle({u"I-Canal"_s}, u"Canal"_s, u"texte"_s);
        ColonneEtat d = ColonneEtat::nouvelle({u"D-Région"_s}, u"Région"_s, u"texte"_s);
        e.colonnes = {n, m, i, d};
        e.filtres = {{u"1"_s, m.id, u">"_s, u"150"_s}, {u"2"_s, u"absente"_s, u"="_s, u"x"_s}};
        e.tris = {{m.id, true, Separateur{}}};
        // The limit cuts the rows only. 250 and 400 both pass the filter, so the count is 2 and
        // the mean is (250 + 400) / 2 = 325, though F3 alone comes back.
        auto r = essai::attendre(service.donnees(3, e, std::nullopt, 1));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->nombre, 2);
        QCOMPARE(r.valeur->lignes.size(), 1);
        QCOMPARE(r.valeur->lignes[0][0].texte(), u"F3"_s);
        QCOMPARE(r.valeur->totaux[1].nombre(), 325.0);
        const QJsonObject envoye = QJsonDocument::fromJson(
            banc.requetes(pointEtat).last().champ(u"etat"_s).toUtf8()).object();
        QCOMPARE(envoye.value(u"filtres"_s).toArray().size(), 1);
        QCOMPARE(envoye.value(u"filtres"_s).toArray()[0].toObject().value(u"col"_s).toInt(), 1);
        // A missing key would also read as an empty string, so this checks that no footer is asked
        // for, however that is sent.
        QCOMPARE(envoye.value(u"colonnes"_s).toArray()[0].toObject().value(u"pied"_s).toString(), QString());
        QVERIFY(!envoye.contains(u"ids"_s));

        e.filtres.clear();
        r = essai::attendre(service.donnees(3, e, std::nullopt, 0));
        QCOMPARE(r.valeur->lignes.size(), 3);
        // Without the filter the falling amounts give F3, F2, F1. Row 2 is therefore F1 with
        // "Web", and row 1 is F2 with "Nord".
        QCOMPARE(r.valeur->lignes[2][2].texte(), u"Web"_s);
        QCOMPARE(r.valeur->lignes[1][3].texte(), u"Nord"_s);
        // An empty list of ids selects nothing, whereas nullopt sets no restriction. The two must
        // not be swapped by a caller that has no selection.
        r = essai::attendre(service.donnees(3, e, QList<qint64>{}, 0));
        QVERIFY(r.valeur->lignes.isEmpty());
    }
};

} // namespace tst_EtatService_ns

using tst_EtatService_ns::tst_EtatService;

TAVOREL_ESSAI_MAIN(tst_EtatService)
#include "tst_EtatService.moc"
