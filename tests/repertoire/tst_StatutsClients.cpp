/*
 * Checks how StatutsClients counts, for each contact, the invoices, orders, quotes and purchases
 * that name it. The compter cases pass hand-built lists straight to the counting function. The
 * others put lists in the cache with stocker() and on the server with servir(), run charger() and
 * follow the counts through its two passes, cache first and server second. init() empties both
 * sources before each case, so a count can only come from lists the case has set.
 */
#include "BancSession.h"
#include "CacheStore.h"
#include "EnvironnementEssai.h"
#include "listes/ListeService.h"
#include "repertoire/StatutsClients.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

const QString pointListe = QStringLiteral("tl/bloc/app|liste");
// The full set of tabs a user can see. Répertoire has no list of lines to count, so a load with
// this set asks the server for four lists, in this order.
const QStringList tous{QStringLiteral("Répertoire"), QStringLiteral("Factures"),
                       QStringLiteral("Commandes"), QStringLiteral("Devis"),
                       QStringLiteral("Achats")};

QJsonObject ligne(int id, const char16_t *colonne, const QJsonValue &valeur)
{
    QJsonObject o{{QStringLiteral("Id"), id},
                  {QStringLiteral("Code"), QStringLiteral("D%1").arg(id)},
                  {QStringLiteral("Modification"), QStringLiteral("20261201090000")}};
    // An undefined value leaves the column out of the line altogether, which is what the "absent"
    // row of compter needs.
    if (!valeur.isUndefined())
        o.insert(QString::fromUtf16(colonne), valeur);
    return o;
}

ListeSnapshot liste(const QJsonArray &lignes)
{
    ListeSnapshot s;
    s.horodatage = QStringLiteral("20261201090000");
    // The lines go through the JSON reader, so the cells reach the count in the form that reader
    // gives them.
    s.lignes = *TableLignes::depuisJSON(lignes);
    s.dateSynchro = QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);
    s.dateComplet = s.dateSynchro;
    return s;
}

using Statuts = QHash<qint64, StatutClient>;

} // namespace

// Cases that use both sources give their lines different contacts, such as 30 in the cache and 7
// or 31 on the server, so the ids in a count tell which pass produced it.
class tst_StatutsClients : public QObject
{
    Q_OBJECT

    BancSession banc;

    // The key combines company and table, so two companies can each hold their own Factures list.
    static void stocker(qint64 societe, const QString &table, const QJsonArray &lignes)
    {
        QVERIFY(essai::attendre(CacheStore::shared().ecrire(liste(lignes),
                                                            ListeService::cleListe(societe, table)))
                    .reussi());
    }
    // Reads the server's tab lists, changes one and writes them all back, so calls for different
    // tables add up. A second call for the same table replaces its lines.
    void servir(const QString &table, const QJsonArray &lignes)
    {
        QJsonObject onglets = banc.serveur.etat(QStringLiteral("listesOnglets")).toObject();
        onglets.insert(table, lignes);
        banc.serveur.definir(QStringLiteral("listesOnglets"), onglets);
    }
    // The tables come in the order in which they were requested, and the cases check that order
    // too.
    QStringList tablesDemandees() const
    {
        QStringList l;
        for (const RequeteRecue &q : banc.requetes(pointListe))
            l.append(q.parametre(QStringLiteral("onglet")));
        return l;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        // Each test serves only the lists it sets, not the server's sample tab lists.
        banc.serveur.definir(QStringLiteral("listesOnglets"), QJsonObject());
        // The cache folder outlives a case, so a list left there would enter the first pass of the
        // next one.
        CacheStore::shared().tables().effacerDossier();
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
    }

    // Only numbers name a contact, their fraction dropped; 0 and texts count for nobody.
    void compter_data()
    {
        QTest::addColumn<QJsonValue>("client");
        QTest::addColumn<Statuts>("attendu");
        QTest::newRow("nombre") << QJsonValue(12) << Statuts{{12, StatutClient(1, 0, 0)}};
        QTest::newRow("fraction") << QJsonValue(12.7) << Statuts{{12, StatutClient(1, 0, 0)}};
        QTest::newRow("texte de chiffres") << QJsonValue(u"12"_qs) << Statuts{};
        QTest::newRow("zéro") << QJsonValue(0) << Statuts{};
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << Statuts{};
    }
    void compter()
    {
        QFETCH(QJsonValue, client);
        QFETCH(Statuts, attendu);
        QHash<QString, ListeSnapshot> listes;
        // A single invoice is counted, so an entry in the result can only come from the value
        // under test.
        listes.insert(u"Factures"_qs, liste({ligne(1, u"Id Client", client)}));
        QCOMPARE(StatutsClients::compter(listes), attendu);
    }

    void compterChaqueTable()
    {
        QHash<QString, ListeSnapshot> listes;
        listes.insert(u"Factures"_qs,
                      liste({ligne(1, u"Id Client", 7), ligne(2, u"Id Client", 7)}));
        listes.insert(u"Commandes"_qs, liste({ligne(3, u"Id Client", 7)}));
        listes.insert(u"Devis"_qs, liste({ligne(4, u"Id Client", 8)}));
        // A purchase names its supplier; its "Id Client", if any, is not read.
        listes.insert(u"Achats"_qs,
                      liste({ligne(5, u"Id Fournisseur", 9), ligne(6, u"Id Client", 7)}));
        StatutClient sept(2, 1, 0);
        StatutClient fournisseur;
        fournisseur.achats = 1;
        QCOMPARE(StatutsClients::compter(listes),
                 (Statuts{{7, sept}, {8, StatutClient(0, 0, 1)}, {9, fournisseur}}));
    }

    // The stored lists give the counts at once, then the refreshed ones replace them; only the
    // tabs the user sees are read.
    void deuxPasses()
    {
        stocker(3, u"Factures"_qs, {ligne(1, u"Id Client", 30)});
        servir(u"Factures"_qs, {ligne(1, u"Id Client", 31), ligne(2, u"Id Client", 31)});
        servir(u"Devis"_qs, {ligne(3, u"Id Client", 32)});
        StatutsClients statuts;
        QList<Statuts> vus;
        connect(&statuts, &StatutsClients::statutsChange, this,
                [&] { vus.append(statuts.statuts()); });
        const QStringList onglets{u"Répertoire"_qs, u"Factures"_qs, u"Devis"_qs};
        QVERIFY(essai::attendre(statuts.charger(3, onglets)).reussi());
        // The first signal comes from clearing the counts for the new company, the second from the
        // cached invoice, the third from the server's lists. No quotes were stored, so 32 appears
        // only in the last.
        QCOMPARE(vus, (QList<Statuts>{{},
                                      {{30, StatutClient(1, 0, 0)}},
                                      {{31, StatutClient(2, 0, 0)}, {32, StatutClient(0, 0, 1)}}}));
        QCOMPARE(tablesDemandees(), (QStringList{"Factures", "Devis"}));
        QVERIFY(!statuts.enCours());
        QCOMPARE(statuts.statut(31), std::optional(StatutClient(2, 0, 0)));
        // A contact that no line names has no entry, which differs from an entry with zero counts.
        QCOMPARE(statuts.statut(30), std::nullopt);
    }

    // With every list refused by the server, the stored counts stay.
    void serveurEnPanne()
    {
        stocker(3, u"Factures"_qs, {ligne(1, u"Id Client", 30)});
        Panne panne;
        panne.point = pointListe;
        panne.statut = 500;
        // The fault has to outlast the first request, since four lists are asked for.
        panne.fois = -1;
        banc.serveur.panne(panne);
        StatutsClients statuts;
        // The task succeeds although no list could be refreshed.
        QVERIFY(essai::attendre(statuts.charger(3, tous)).reussi());
        QCOMPARE(statuts.statuts(), (Statuts{{30, StatutClient(1, 0, 0)}}));
        // A refused list does not stop the count: the next tables are still asked for, once each.
        QCOMPARE(tablesDemandees(), (QStringList{"Factures", "Commandes", "Devis", "Achats"}));
        QVERIFY(!statuts.enCours());
    }

    void sansOngletNiSociete()
    {
        StatutsClients statuts;
        QSignalSpy changements(&statuts, &StatutsClients::statutsChange);
        // Company 0 stands for none: the call ends before anything is cleared or signalled.
        QVERIFY(essai::attendre(statuts.charger(0, tous)).reussi());
        QCOMPARE(changements.size(), 0);
        QCOMPARE(statuts.societe(), qint64(0));
        // A real company, but Répertoire is the only visible tab, so there is no list to read or
        // request.
        QVERIFY(essai::attendre(statuts.charger(3, {u"Répertoire"_qs})).reussi());
        QCOMPARE(statuts.statuts(), Statuts{});
        QCOMPARE(banc.nombre(pointListe), 0);
    }

    // The session ends during a count: the counts are forgotten at once and the count's later
    // results never show.
    void viderPendantLeCompte()
    {
        stocker(3, u"Factures"_qs, {ligne(1, u"Id Client", 30)});
        servir(u"Factures"_qs, {ligne(1, u"Id Client", 7)});
        Panne lente;
        lente.point = pointListe;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        StatutsClients statuts;
        auto compte = statuts.charger(3, tous);
        // Once the first request has arrived, the cached counts are already out and the server's
        // answer is still held back, so vider() falls between the two passes.
        QVERIFY(essai::attendreQue([this] { return banc.nombre(pointListe) == 1; }));
        QCOMPARE(statuts.statuts(), (Statuts{{30, StatutClient(1, 0, 0)}}));
        statuts.vider();
        QCOMPARE(statuts.statuts(), Statuts{});
        QCOMPARE(statuts.societe(), qint64(0));
        QVERIFY(!statuts.enCours());
        // The abandoned count is left to finish, and still succeeds. Contact 7, which only the
        // server's list names, is looked for after that.
        QVERIFY(essai::attendre(std::move(compte)).reussi());
        QCOMPARE(statuts.statuts(), Statuts{});
        QCOMPARE(statuts.statut(7), std::nullopt);
    }

    // Another company during a count replaces it at once: its counts never show the former
    // company's contacts. The same company again is dropped.
    void autreSocietePendantLeCompte()
    {
        stocker(3, u"Factures"_qs, {ligne(1, u"Id Client", 30)});
        stocker(5, u"Factures"_qs, {ligne(1, u"Id Client", 50)});
        servir(u"Factures"_qs, {ligne(1, u"Id Client", 7)});
        Panne lente;
        lente.point = pointListe;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        StatutsClients statuts;
        auto premier = statuts.charger(3, tous);
        QVERIFY(essai::attendreQue([this] { return banc.nombre(pointListe) == 1; }));
        QCOMPARE(statuts.statuts(), (Statuts{{30, StatutClient(1, 0, 0)}}));

        QList<QPair<qint64, Statuts>> vus;
        // Connected once company 3's cached counts are out, so contact 30 in a recorded signal
        // would mean that they came back after the change.
        connect(&statuts, &StatutsClients::statutsChange, this, [&] {
            vus.append({statuts.societe(), statuts.statuts()});
        });
        auto second = statuts.charger(5, tous);
        QCOMPARE(statuts.societe(), qint64(5));
        // Company 5's cached list may or may not have been read by now, so empty counts and
        // contact 50 are both accepted.
        QVERIFY(statuts.statuts().isEmpty() || statuts.statuts().contains(50));
        // Asked again for the company being counted: nothing more is loaded.
        QVERIFY(essai::attendre(statuts.charger(5, tous)).reussi());
        QVERIFY(essai::attendre(std::move(second)).reussi());
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        QVERIFY(!statuts.enCours());
        // The server gives the same invoice to both companies, so 7 alone does not tell whose
        // result this is; the company recorded with each signal does.
        QCOMPARE(statuts.statuts(), (Statuts{{7, StatutClient(1, 0, 0)}}));
        QCOMPARE(vus.first().second, Statuts{});
        for (const auto &[societe, s] : vus) {
            QCOMPARE(societe, qint64(5));
            QVERIFY(!s.contains(30));
        }
        // One list per visible tab for each company, the first count's Factures included.
        QCOMPARE(banc.nombre(pointListe), 5);
    }
};

TAVOREL_ESSAI_MAIN(tst_StatutsClients)
#include "tst_StatutsClients.moc"
