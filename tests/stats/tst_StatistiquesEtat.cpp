/*
 * Drives a StatistiquesEtat, without a window, against the test bench's server and checks which
 * requests a change sends and which figures stand when replies fail, overlap or come late. Before
 * a test, init() resets the bench, logs in, picks company 3 and empties the journal. ouvert() then
 * loads the evolution tab and empties the journal again, so envois() lists what the test itself
 * caused, in journal order. As silence can't be waited for, attendreEnvois() sends a marked
 * request last, which envois() leaves out.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "session/AuthViewModel.h"
#include "stats/StatistiquesEtat.h"

#include "APIEndpoint.h"
#include "AppelAction.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Onglet = StatistiquesEtat::Onglet;

namespace {

const QString point = u"tl/bloc/app|statistiques"_s;

// An absent field gives ∅ while an empty one gives an empty string, so the two stay distinct in
// resume(). The period "toutes" sends an empty pg, which reads as two spaces in "gestion  Mois ∅ 3
// factures".
QString champ(const RequeteRecue &r, const QString &nom)
{
    for (const auto &[n, v] : r.champs)
        if (n == nom)
            return v;
    return u"∅"_s;
}

// One request as "action pg pe n1 societe type", the fields it lacks as ∅.
QString resume(const RequeteRecue &r)
{
    return QStringList{champ(r, u"action"_s), champ(r, u"pg"_s), champ(r, u"pe"_s),
                       champ(r, u"n1"_s), champ(r, u"societe"_s), champ(r, u"type"_s)}
        .join(u' ');
}

} // namespace

class TestStatistiquesEtat : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Shared by the tests of the class; init() puts it back on company 3, which undoes the switch
    // to company 5 in changementDeSociete().
    AuthViewModel auth;

    // The statistics requests the server received, without the test's own marker request.
    QStringList envois()
    {
        QStringList r;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point == point && champ(q, u"marque"_s) == u"∅"_s)
                r.append(resume(q));
        return r;
    }

    // Sends a marked request after whatever the state started and waits for its answer, so
    // that a request the state sent before it is in the journal.
    void attendreEnvois()
    {
        Formulaire f;
        f.insert(u"marque"_s, u"1"_s);
        // The marker uses the same point and the action init, so without its marque field envois()
        // would list it.
        auto r = essai::attendre(lectureAction<QJsonObject>(APIEndpoint::statistiques(), qint64(3),
                                                            u"init"_s, f));
        // QVERIFY returns from this helper alone: on failure the calling test is marked as failed
        // but still runs its next line.
        QVERIFY(r.reussi());
    }

    // A window state opened in company 3 with its evolution tab loaded.
    std::unique_ptr<StatistiquesEtat> ouvert()
    {
        auto e = std::make_unique<StatistiquesEtat>(&auth);
        e->ouvrir();
        // QVERIFY can't be used in a function that returns a value, so a load that doesn't end in
        // time gives null, which the caller must check.
        const bool charge = essai::attendreQue([&] { return e->evolution() && !e->chargement(); });
        if (!charge)
            return nullptr;
        // Drops the init and gestion requests of the opening, so that the expected lists begin
        // with the change under test.
        banc.serveur.effacerJournal();
        return e;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Emptied last, so that whatever the login and the choice of company sent stays out of the
        // comparisons.
        banc.serveur.effacerJournal();
    }

    // Opening asks for the choices first (init, without a period), then for the active tab with
    // the year and periodicity, A2026 and Mois. The three tabs not shown stay in perimes() and
    // send nothing.
    void ouverture()
    {
        StatistiquesEtat e(&auth);
        e.ouvrir();
        QTRY_VERIFY(e.evolution().has_value());
        QCOMPARE(envois(), (QStringList{u"init ∅ ∅ ∅ 3 factures"_s,
                                        u"gestion A2026 Mois ∅ 3 factures"_s}));
        QCOMPARE(e.annee(), u"2026"_s);
        QCOMPARE(e.mois(), u"2026-12"_s);
        QCOMPARE(e.perimes(), (QSet<Onglet>{Onglet::repartition, Onglet::palmares, Onglet::geographie}));
        QVERIFY(!e.evolution()->libelles.isEmpty());
        QVERIFY(!e.chargement());
    }

    // With a null AuthViewModel there is no company: loading the choices sends nothing, while a
    // change of period still asks for figures, with societe 0 and an empty pg.
    void sansSociete()
    {
        StatistiquesEtat e(nullptr);
        (void)essai::attendre(e.chargerChoix());
        attendreEnvois();
        QCOMPARE(envois(), QStringList());
        e.setPeriode(StatsCalculs::Periode::toutes);
        QTRY_VERIFY(e.evolution().has_value());
        QCOMPARE(envois(), QStringList{u"gestion  Mois ∅ 0 factures"_s});
    }

    // What each change sends once the evolution tab is loaded.
    void changements_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("périodicité") << u"periodicite"_s << QStringList{u"gestion A2026 Jour ∅ 3 factures"_s};
        // An empty list means the change must send nothing. The criterion of a hidden tab just
        // leaves that tab in perimes(), and quantities, chart form and N-1 are served from the
        // evolution figures already loaded.
        QTest::newRow("critère d'un onglet caché") << u"critere"_s << QStringList();
        QTest::newRow("quantités, forme") << u"quantites"_s << QStringList();
        QTest::newRow("N-1 sur l'évolution") << u"n1"_s << QStringList();
        // setN1() is silent on the evolution tab, but the geography request sent afterwards
        // carries n1 = 1.
        QTest::newRow("N-1 puis géographie") << u"n1-geo"_s << QStringList{u"geo A2026 ∅ 1 3 factures"_s};
        // The criterion set before the tab opens goes out in pe, as Client. Returning to evolution
        // adds no request, since its figures are still valid.
        QTest::newRow("palmarès puis retour")
            << u"palmares-retour"_s << QStringList{u"palmares A2026 Client ∅ 3 factures"_s};
        QTest::newRow("période : toutes") << u"toutes"_s << QStringList{u"gestion  Mois ∅ 3 factures"_s};
        // The prefix of pg tells the kind of period: A2026 for the year, M2026-12 for the month.
        QTest::newRow("mois") << u"mois"_s << QStringList{u"gestion M2026-12 Mois ∅ 3 factures"_s};
        // A new type asks for the choices again, hence init before gestion.
        QTest::newRow("type") << u"type"_s
                              << QStringList{u"init ∅ ∅ ∅ 3 commandes"_s,
                                             u"gestion A2026 Mois ∅ 3 commandes"_s};
    }
    void changements()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, attendus);
        auto e = ouvert();
        QVERIFY(e);
        if (change == u"periodicite"_s) {
            e->setPeriodicite(u"Jour"_s);
        } else if (change == u"critere"_s) {
            e->setCritereRepartition(u"Client"_s);
            QVERIFY(e->perimes().contains(Onglet::repartition));
        } else if (change == u"quantites"_s) {
            e->setQuantites(true);
            e->setGraphiqueEvolution(StatsCalculs::Forme::courbe);
        } else if (change == u"n1"_s) {
            e->setN1(true);
        } else if (change == u"n1-geo"_s) {
            e->setN1(true);
            e->setOnglet(Onglet::geographie);
            QTRY_VERIFY(!e->perimes().contains(Onglet::geographie));
            QVERIFY(!e->geographie().isEmpty());
        } else if (change == u"palmares-retour"_s) {
            e->setCriterePalmares(u"Client"_s);
            e->setOnglet(Onglet::palmares);
            QTRY_VERIFY(e->palmares().has_value());
            e->setOnglet(Onglet::evolution);
        } else if (change == u"toutes"_s) {
            e->setPeriode(StatsCalculs::Periode::toutes);
        } else if (change == u"mois"_s) {
            e->setPeriode(StatsCalculs::Periode::mois);
        } else if (change == u"type"_s) {
            e->setType(u"commandes"_s);
            // Two requests are expected here, so both are awaited before the common checks below.
            QTRY_COMPARE(envois().size(), 2);
        }
        // The load must end before the marker leaves. For a change that sends nothing this wait
        // passes at once, and the answer to the marker is then what shows that nothing was sent.
        QTRY_VERIFY(!e->chargement());
        attendreEnvois();
        QCOMPARE(envois(), attendus);
    }

    void echecGardeLesChiffres()
    {
        auto e = ouvert();
        QVERIFY(e);
        // auto makes a copy, so the check below compares with the figures as they were and not
        // with the state's own object.
        const auto avant = e->evolution();
        Panne p;
        p.point = point;
        p.action = u"gestion"_s;
        p.erreur = u"calcul impossible"_s;
        banc.serveur.panne(p);
        e->setPeriodicite(u"Semaine"_s);
        QTRY_VERIFY(e->erreur().has_value());
        QCOMPARE(*e->erreur(), u"Erreur serveur : calcul impossible"_s);
        QCOMPARE(e->evolution(), avant);
        // The tab stays out of date after a failure even though its old figures are still shown.
        QVERIFY(e->perimes().contains(Onglet::evolution));
        QVERIFY(!e->chargement());
        e->setPeriodicite(u"Mois"_s);
        QTRY_VERIFY(!e->erreur().has_value());
    }

    // Two loads of one tab overlap: only the newer one's figures stand, whatever the order in
    // which the replies come.
    void seuleLaDerniereChargeSInstalle()
    {
        auto e = ouvert();
        QVERIFY(e);
        Panne lente;
        lente.point = point;
        lente.action = u"gestion"_s;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        // The task is kept so that the older load can be awaited after the newer one has shown its
        // figures.
        QCoro::Task<> ancienne = e->charger(Onglet::evolution);
        e->setPeriodicite(u"Jour"_s);
        QTRY_VERIFY(!e->chargement());
        // Daily labels hold a slash, which tells them from the monthly ones. The check is made
        // again once the older load has ended, since its late reply is what could bring the months
        // back.
        QVERIFY(e->evolution()->libelles.first().contains(u'/'));
        (void)essai::attendre(std::move(ancienne));
        QVERIFY(e->evolution()->libelles.first().contains(u'/'));
        QVERIFY(!e->chargement());
    }

    // The busy layer stays while the newest load of the active tab runs, even when an older
    // one ends first.
    void occupeJusquALaDerniere()
    {
        auto e = ouvert();
        QVERIFY(e);
        QCoro::Task<> ancienne = e->charger(Onglet::evolution);
        // The older request must have reached the server before the delay is set, so that the 800
        // ms hold up the newer one.
        QTRY_COMPARE(envois().size(), 1);
        Panne lente;
        lente.point = point;
        lente.action = u"gestion"_s;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        e->setPeriodicite(u"Jour"_s);
        (void)essai::attendre(std::move(ancienne));
        QVERIFY(e->chargement());
        QTRY_VERIFY(!e->chargement());
        QVERIFY(e->evolution()->libelles.first().contains(u'/'));
    }

    // A company change drops the old company's figures at once and loads the new one's; a
    // reply asked under the old company installs nothing.
    void changementDeSociete()
    {
        auto e = ouvert();
        QVERIFY(e);
        e->setOnglet(Onglet::palmares);
        QTRY_VERIFY(e->palmares().has_value());
        Panne lente;
        lente.point = point;
        lente.action = u"palmares"_s;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        QCoro::Task<> ancienne = e->charger(Onglet::palmares);
        // The first request comes from opening the tab, the second from charger(). Both must have
        // arrived before the journal is emptied, or the second could turn up among those of
        // company 5.
        QTRY_COMPARE(envois().size(), 2);
        banc.serveur.effacerJournal();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(!e->palmares());
        QVERIFY(!e->evolution());
        QVERIFY(!e->choix());
        // All four tabs are out of date, the active one included, and the state is no longer busy
        // although the load for company 3 hasn't been awaited yet.
        QCOMPARE(e->perimes().size(), 4);
        QVERIFY(!e->chargement());
        (void)essai::attendre(std::move(ancienne));
        QTRY_VERIFY(e->palmares().has_value());
        // The active tab survives the company change, so palmares follows init and no gestion
        // request is sent.
        QCOMPARE(envois(), (QStringList{u"init ∅ ∅ ∅ 5 factures"_s,
                                        u"palmares A2026 Famille ∅ 5 factures"_s}));
        QVERIFY(e->palmares()->resultat->libelles.contains(u"Vins"_s));
        QVERIFY(!e->palmares()->resultat->libelles.contains(u"Mobilier"_s));
    }
};

// The .moc file is included after this because the Q_OBJECT class is defined in a .cpp file.
TAVOREL_ESSAI_MAIN_IHM(TestStatistiquesEtat)
#include "tst_StatistiquesEtat.moc"
