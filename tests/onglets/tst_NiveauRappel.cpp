/*
 * Exercises NiveauRappel against the test server of a BancSession: first the parts that need no
 * window (which invoices are kept, the texts, how a reply is read), then the whole `changer`
 * coroutine. In the latter tests `changer` stays pending in a task while `repondre` plays the
 * user, reading and answering one alert after the other; then the task is awaited for its bool.
 * The server's log tells whether a request left. The slots share `lignes`, whose balances decide
 * the expected results, and a session that `init` rebuilds each time.
 */
#include "APIError.h"
#include "BancSession.h"
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"
#include "TexteAffiche.h"
#include "gestion/OrigineFiche.h"
#include "onglets/NiveauRappel.h"
#include "session/AuthViewModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

namespace tst_NiveauRappel_ns {

using namespace Qt::StringLiterals;

namespace {

// Key under which `banc` counts and returns the requests made by `changer`.
const QString point = u"tl/bloc/app|rappels"_s;

// A null `solde` is still written, as JSON null; only an undefined one leaves the key out. The
// result of `depuisJSON` is dereferenced directly, so the object must be one it accepts.
LigneBrute facture(qint64 id, const QJsonValue &solde)
{
    QJsonObject o{{u"Id"_s, id}};
    if (!solde.isUndefined())
        o.insert(u"Solde"_s, solde);
    return *LigneBrute::depuisJSON(o);
}

// What an alert showed, and the answer given to it.
struct Vue
{
    QString texte;
    QString details;
};

} // namespace

class TestNiveauRappel : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Made anew by `init`, because `societeQuitteePendantLaQuestion` leaves it on company 5 while
    // the other tests expect company 3.
    std::unique_ptr<AuthViewModel> auth;
    QWidget fenetre;

    // The session the invoices were listed under.
    Origine origine() const { return OrigineFiche::courante(*auth).value_or(Origine{}); }

    // Answers the next alert with `bouton` once it shows, and tells what it said.
    Vue repondre(const QString &bouton)
    {
        Vue v;
        // If no alert appears in time, the texts come back empty and nothing is answered, so a
        // caller that compares them fails there.
        if (!essai::attendreQue([] { return essai::boiteOuverte() != nullptr; }))
            return v;
        // Read before answering, since the alert goes away once a button is chosen.
        v.texte = essai::boiteOuverte()->text();
        v.details = essai::texteAffiche(essai::boiteOuverte()->informativeText());
        // The wait that follows lets this alert close, so that a second call meets the next alert
        // and not the same one.
        essai::repondre(bouton);
        (void)essai::attendreQue([] { return essai::boiteOuverte() == nullptr; });
        return v;
    }

    // Balances on both sides of the settled limit: 12 (120) and 7 (0.0051) are still owed, 5 (0)
    // and 9 (0.004) count as settled. `QJsonValue()` is null, not undefined, so invoice 3 has a
    // null `Solde` and counts as settled too.
    const QList<LigneBrute> lignes{facture(12, 120), facture(5, 0), facture(7, 0.0051),
                                   facture(9, 0.004), facture(3, QJsonValue())};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        fenetre.show();
    }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth = std::make_unique<AuthViewModel>();
        auth->setServeur(banc.serveur.adresse());
        auth->choisirSociete({3, u"Atelier Durand"_s});
        // Emptied last, so that sign-in and the choice of company leave nothing in the log.
        banc.serveur.effacerJournal();
    }

    void factures_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QList<qint64>>("attendues");
        // The ids go through a QSet, which does not keep their order, so the result 12, 7 follows
        // the order of `lignes`.
        QTest::newRow("ordre de la liste, soldées laissées") << QList<qint64>{7, 5, 12, 9, 3}
                                                             << QList<qint64>{12, 7};
        // 99 matches no row and is passed over without an error.
        QTest::newRow("un id que la liste n'a pas") << QList<qint64>{99, 12}
                                                    << QList<qint64>{12};
        QTest::newRow("aucune") << QList<qint64>{5, 9} << QList<qint64>{};
    }
    void factures()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<qint64>, attendues);
        QCOMPARE(NiveauRappel::facturesAChanger(lignes, QSet<qint64>(ids.begin(), ids.end())),
                 attendues);
    }

    void textes()
    {
        const auto rappel1 = NiveauRappel::depuisCode(u"rappel1"_s);
        QVERIFY(rappel1);
        QCOMPARE(rappel1->texteConfirmation(1), u"Passer 1 facture au niveau « Rappel 1 » ?"_s);
        QCOMPARE(rappel1->texteConfirmation(2), u"Passer 2 factures au niveau « Rappel 1 » ?"_s);
        // The arguments are the invoices kept and the invoices selected: 3 - 1 = 2 settled ones
        // are mentioned. With 2 out of 2 there are none, and the text starts directly at "Comme".
        QVERIFY(NiveauRappel::texteDetails(1, 3).startsWith(
            u"Les 2 factures soldées de la sélection sont laissées de côté. Comme"_s));
        QVERIFY(NiveauRappel::texteDetails(2, 2).startsWith(u"Comme pour le traitement"_s));
        // A missing invoice count is written as 0, yet the report is made because a client was
        // blocked. With no client blocked there is no report, even for 2 invoices.
        QCOMPARE(rappel1->texteRapport({true, {}, {}, 1}),
                 std::optional(u"0 facture(s) au niveau « Rappel 1 », 1 client(s) bloqué(s)."_s));
        QCOMPARE(rappel1->texteRapport({true, {}, 2, 0}), std::nullopt);
        QStringList titres;
        for (const NiveauRappel &n : NiveauRappel::niveaux())
            titres.append(n.titre);
        // Pins the titles and their order. The parentheses keep the commas of the braced list from
        // splitting the macro's arguments.
        QCOMPARE(titres, (QStringList{u"Echéance"_s, u"Rappel 1"_s, u"Rappel 2"_s,
                                      u"Mise en demeure"_s, u"Contentieux"_s, u"Injonction"_s}));
    }

    void reponse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lisible");
        QTest::addColumn<std::optional<qint64>>("clients");
        QTest::newRow("complète") << R"({"ok":true,"factures":2,"clients":1,"autre":"x"})"_ba
                                  << true << std::optional<qint64>(1);
        // Absent keys are accepted and leave `clients` empty, whereas a key of the wrong type
        // makes the whole reply unreadable, as in the next two rows.
        QTest::newRow("sans clés") << "{}"_ba << true << std::optional<qint64>();
        QTest::newRow("clients en texte") << R"({"clients":"1"})"_ba << false
                                          << std::optional<qint64>();
        QTest::newRow("ok en nombre") << R"({"ok":1})"_ba << false << std::optional<qint64>();
    }
    void reponse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lisible);
        QFETCH(std::optional<qint64>, clients);
        const auto r = NiveauRappel::Reponse::depuisJSON(QJsonDocument::fromJson(json).object());
        QCOMPARE(r.has_value(), lisible);
        if (r)
            QCOMPARE(r->clients, clients);
    }

    void changer()
    {
        // Of the four ids, 12 and 7 are kept; 5 is settled and 99 is not in the list, so 4 - 2 = 2
        // are announced as settled.
        QCoro::Task<bool> t = NiveauRappel::changer(origine(), lignes, {12, 5, 7, 99}, u"med"_s, &fenetre);
        const Vue confirmation = repondre(u"Changer le niveau"_s);
        QCOMPARE(confirmation.texte, u"Passer 2 factures au niveau « Mise en demeure » ?"_s);
        QVERIFY(confirmation.details.contains(u"Les 2 factures soldées"_s));
        // This second alert comes because the server's answer has one client blocked.
        const Vue rapport = repondre(u"OK"_s);
        QCOMPARE(rapport.texte, u"Niveau de rappel changé"_s);
        QVERIFY(rapport.details.contains(
            u"2 facture(s) au niveau « Mise en demeure », 1 client(s) bloqué(s)."_s));
        const auto r = essai::attendre(std::move(t));
        QCOMPARE(r.valeur, std::optional(true));
        const auto requetes = banc.requetes(point);
        QCOMPARE(requetes.size(), 1);
        QCOMPARE(requetes.first().champ(u"action"_s), u"traiter"_s);
        QCOMPARE(requetes.first().champ(u"societe"_s), u"3"_s);
        // The field name ends with the level code, and its value is the kept ids joined by commas.
        QCOMPARE(requetes.first().champ(u"f_med"_s), u"12,7"_s);
        QCOMPARE(banc.serveur.etat(u"rappelsTraites"_s).toArray().size(), 1);
    }

    // The session moved to another company while the question was open: nothing is sent and
    // the alert says why; the list does not reload.
    void societeQuitteePendantLaQuestion()
    {
        QCoro::Task<bool> t = NiveauRappel::changer(origine(), lignes, {12}, u"rappel1"_s, &fenetre);
        // The question must be on screen before the company changes: `origine()` was taken under
        // company 3 and no longer matches once the session is on company 5.
        QVERIFY(essai::attendreQue([] { return essai::boiteOuverte() != nullptr; }));
        auth->choisirSociete({5, u"Durand Négoce"_s});
        repondre(u"Changer le niveau"_s);
        const Vue v = repondre(u"OK"_s);
        QCOMPARE(v.texte, u"Niveau de rappel non changé"_s);
        QCOMPARE(v.details, u"Cette fiche de « Atelier Durand » n'est plus envoyée : la session "
                            u"est passée à une autre société."_s);
        QCOMPARE(essai::attendre(std::move(t)).valeur, std::optional(false));
        QCOMPARE(banc.nombre(point), 0);
    }

    void annule()
    {
        QCoro::Task<bool> t = NiveauRappel::changer(origine(), lignes, {12}, u"rappel1"_s, &fenetre);
        QCOMPARE(repondre(u"Annuler"_s).texte, u"Passer 1 facture au niveau « Rappel 1 » ?"_s);
        // Cancelling ends the task with false and without a second alert to answer.
        QCOMPARE(essai::attendre(std::move(t)).valeur, std::optional(false));
        QCOMPARE(banc.nombre(point), 0);
    }

    void toutesSoldees()
    {
        // Neither 5 (0) nor 9 (0.004) is still owed, so the first alert is already the notice and
        // no question comes before it.
        QCoro::Task<bool> t = NiveauRappel::changer(origine(), lignes, {5, 9}, u"rappel1"_s, &fenetre);
        const Vue v = repondre(u"OK"_s);
        QCOMPARE(v.texte, u"Aucune facture non soldée"_s);
        QCOMPARE(v.details, u"Les factures sélectionnées sont toutes soldées."_s);
        QCOMPARE(essai::attendre(std::move(t)).valeur, std::optional(false));
        QCOMPARE(banc.nombre(point), 0);
    }

    void refus_data()
    {
        QTest::addColumn<QJsonObject>("reponse");
        QTest::addColumn<QString>("details");
        // `recharger` is the value expected from the task, `alerte` whether a second alert follows
        // the question.
        QTest::addColumn<bool>("recharger");
        QTest::addColumn<bool>("alerte");
        QTest::newRow("ok faux avec raison")
            << QJsonObject{{u"ok"_s, false}, {u"erreur"_s, u"Relances suspendues"_s}}
            << APIError::serveur(u"Relances suspendues"_s).errorDescription() << false << true;
        // Without `ok` the reply is a refusal, even though it gives a number of invoices, and a
        // default reason is shown.
        QTest::newRow("sans ok") << QJsonObject{{u"factures"_s, 1}} << u"Le serveur a refusé."_s
                                 << false << true;
        // A null `ok` does not make the reply unreadable, as the number 1 does in `reponse_data`:
        // it is a refusal whose reason is still shown.
        QTest::newRow("ok nul avec raison")
            << QJsonObject{{u"ok"_s, QJsonValue::Null}, {u"erreur"_s, u"Niveau bloqué"_s}}
            << u"Niveau bloqué"_s << false << true;
        // A success with no client blocked has nothing to report: the task returns true in
        // silence, and `details` is not compared.
        QTest::newRow("aucun client bloqué")
            << QJsonObject{{u"ok"_s, true}, {u"factures"_s, 2}, {u"clients"_s, 0}} << QString()
            << true << false;
    }
    void refus()
    {
        QFETCH(QJsonObject, reponse);
        QFETCH(QString, details);
        QFETCH(bool, recharger);
        QFETCH(bool, alerte);
        // Set before `changer` starts, since the request leaves once the question is answered.
        banc.serveur.definir(u"reponseRappels"_s, reponse);
        QCoro::Task<bool> t = NiveauRappel::changer(origine(), lignes, {12}, u"rappel1"_s, &fenetre);
        repondre(u"Changer le niveau"_s);
        if (alerte) {
            const Vue v = repondre(u"OK"_s);
            QCOMPARE(v.texte, u"Niveau de rappel non changé"_s);
            QCOMPARE(v.details, details);
        }
        const auto r = essai::attendre(std::move(t));
        QCOMPARE(r.valeur, std::optional(recharger));
        // Catches an alert left open, above all in the row that expects none.
        QVERIFY(!essai::boiteOuverte());
    }
};

} // namespace tst_NiveauRappel_ns

using tst_NiveauRappel_ns::TestNiveauRappel;

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
TAVOREL_ESSAI_MAIN_IHM(TestNiveauRappel)
#include "tst_NiveauRappel.moc"
