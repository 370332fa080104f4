/*
 * Tests the dashboard at three levels: the reading of its lists and cells without a server,
 * TableauBordEtat against the test bench's server, and TableauBordWindow through its buttons.
 * ouvert() loads December 2026 for company 3 and empties the journal, after which calculs() lists
 * the "calcul" requests as short texts. The figure facHT differs with company, month, cumulative
 * option and client, so its value shows which request the figures on display answer.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "repertoire/ChoixClient.h"
#include "session/AuthViewModel.h"
#include "stats/TableauBordEtat.h"
#include "stats/TableauBordWindow.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|tableau-bord"_s;

// One "calcul" request as "societe mois annee cumule tiers".
QString resume(const RequeteRecue &r)
{
    // changementDeSociete() recognises the company by the prefix "5 " and the absence of a client
    // by the suffix " 0", so the company must stay first and the client last.
    return QStringList{r.champ(u"societe"_s), r.champ(u"mois"_s), r.champ(u"annee"_s),
                       r.champ(u"cumule"_s), r.champ(u"tiers"_s)}
        .join(u' ');
}

// The id is what goes out as tiers, and the name is what the window's client button shows; the
// other fields keep their defaults.
Contact client(qint64 id, const QString &nom)
{
    Contact c;
    c.id = id;
    c.nom = nom;
    return c;
}

} // namespace

class TestTableauBord : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;

    QStringList calculs()
    {
        QStringList r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == u"calcul"_s)
                r.append(resume(q));
        return r;
    }

    // A dashboard of company 3 showing December 2026, its requests forgotten.
    std::unique_ptr<TableauBordEtat> ouvert()
    {
        // Gives null when the figures don't come in time, so callers check it first.
        auto e = std::make_unique<TableauBordEtat>(&auth);
        e->ouvrir();
        if (!essai::attendreQue([&] { return !e->v().isEmpty() && !e->enCours(); }))
            return nullptr;
        banc.serveur.effacerJournal();
        return e;
    }

    // The journal once the state's own work ended.
    void attendreCalcul(TableauBordEtat &e)
    {
        // Once the state is idle, one more calculation is awaited, so a request the state sent
        // before it is already in the journal. That extra request shows up in calculs(), and the
        // caller's expected list must count it.
        QVERIFY(essai::attendreQue([&] { return !e.enCours(); }));
        (void)essai::attendre(e.calculer());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
    }

    // A missing member or one of the wrong type refuses the whole object, while an unknown one
    // such as x is ignored. Nothing is converted: the number 2025 in annees and the text "1" in
    // moisCourant both fail.
    void listesStrictes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lue");
        QTest::newRow("complète") << QByteArray(R"({"annees": ["2025"], "mois": ["Janvier"], "moisCourant": 1, "anneeCourante": "2025", "x": 1})") << true;
        QTest::newRow("sans moisCourant") << QByteArray(R"({"annees": ["2025"], "mois": [], "anneeCourante": "2025"})") << false;
        QTest::newRow("année en nombre") << QByteArray(R"({"annees": [2025], "mois": [], "moisCourant": 1, "anneeCourante": "2025"})") << false;
        QTest::newRow("moisCourant en texte") << QByteArray(R"({"annees": [], "mois": [], "moisCourant": "1", "anneeCourante": "2025"})") << false;
    }
    void listesStrictes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lue);
        QCOMPARE(TableauBordEtat::Listes::depuisJSON(QJsonDocument::fromJson(json).object()).has_value(), lue);
    }

    // An empty key gives a dash. A key that is absent, or whose value isn't a number, counts as
    // zero, so "12" in quotes shows zero and not 12. The expected texts come from FormatMonnaie
    // itself: the test checks which value is chosen, not how it is written.
    void cellules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("texte");
        const FormatMonnaie f;
        QTest::newRow("sans membre") << QByteArray("{}") << QString() << u"—"_s;
        QTest::newRow("absent") << QByteArray("{}") << u"cFrais"_s << f.texte(0, false);
        QTest::newRow("nombre") << QByteArray(R"({"facHT": 1234.5})") << u"facHT"_s << f.texte(1234.5);
        QTest::newRow("texte de chiffres") << QByteArray(R"({"facHT": "12"})") << u"facHT"_s << f.texte(0, false);
        QTest::newRow("négatif") << QByteArray(R"({"facHT": -8})") << u"facHT"_s << f.texte(-8);
    }
    void cellules()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, cle);
        QFETCH(QString, texte);
        QMap<QString, LigneBrute::Valeur> v;
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        // Goes through depuisJSON() so that a value keeps its JSON type; cellule() needs it to
        // tell 12 from "12".
        for (auto i = o.begin(); i != o.end(); ++i)
            v.insert(i.key(), LigneBrute::Valeur::depuisJSON(i.value()));
        QCOMPARE(TableauBordEtat::cellule(v, cle, FormatMonnaie()), texte);
    }

    void ouverture()
    {
        TableauBordEtat e(&auth);
        e.ouvrir();
        QTRY_VERIFY(!e.v().isEmpty() && !e.enCours());
        QCOMPARE(e.mois(), 12);
        QCOMPARE(e.annee(), u"2026"_s);
        QCOMPARE(calculs(), QStringList{u"3 12 2026 0 0"_s});
        // In the values expected by these tests the digits follow the request: 3'261'200.12 reads
        // as company 3, year 26, month 12, not cumulative, no client.
        QCOMPARE(e.v().value(u"facHT"_s).nombre(), 3'261'200.12);
        // Without the cumulative option the period begins on the first day of the chosen month.
        QCOMPARE(e.periode(), u"Du 01/12/2026 au fin 12/2026"_s);
    }

    // What each control sends.
    void controles()
    {
        auto e = ouvert();
        QVERIFY(e);
        // December 2026 is the last month offered, so a step forward gives bip and sends nothing.
        // Setting the month already shown is silent too, which leaves just the request made by
        // attendreCalcul().
        QCOMPARE(e->deplacerMois(1), TableauBordEtat::Pas::bip);
        e->setMois(12);
        attendreCalcul(*e);
        QCOMPARE(calculs(), QStringList{u"3 12 2026 0 0"_s}); // only the test's own
        banc.serveur.effacerJournal();
        QCOMPARE(e->deplacerMois(-1), TableauBordEtat::Pas::fait);
        e->setCumule(true);
        e->setTiers(client(42, u"Dupont"_s));
        // The three changes are made without waiting in between, and each sends its own request
        // with the settings reached so far.
        QTRY_COMPARE(calculs().size(), 3);
        QTRY_VERIFY(!e->enCours());
        // Three requests in flight at once reach the server in any order.
        auto recus = calculs();
        recus.sort();
        QCOMPARE(recus, (QStringList{u"3 11 2026 0 0"_s, u"3 11 2026 1 0"_s, u"3 11 2026 1 42"_s}));
        // Month 11, cumulative and with a client: the figures shown are those of the last change,
        // whichever reply came last.
        QCOMPARE(e->v().value(u"facHT"_s).nombre(), 3'261'111.12);
        // Across the years: January 2026 back to December 2025, then the first month offered.
        e->setMois(1);
        QCOMPARE(e->deplacerMois(-1), TableauBordEtat::Pas::fait);
        QCOMPARE(e->mois(), 12);
        QCOMPARE(e->annee(), u"2025"_s);
        e->setMois(1);
        QCOMPARE(e->deplacerMois(-1), TableauBordEtat::Pas::bip);
    }

    // Before ouvrir() the months on offer aren't known, so a step gives rien, as distinct from bip
    // at the end of the range, and calculer() ends without sending a request.
    void avantLesListes()
    {
        TableauBordEtat e(&auth);
        QCOMPARE(e.deplacerMois(-1), TableauBordEtat::Pas::rien);
        (void)essai::attendre(e.calculer());
        QCOMPARE(banc.nombre(point), 0);
    }

    void echecGardeLesChiffres()
    {
        auto e = ouvert();
        QVERIFY(e);
        // Taken once figures are loaded, so the comparison after the failure isn't between two
        // empty maps.
        const auto avant = e->v();
        Panne p;
        p.point = point;
        p.erreur = u"calcul refusé"_s;
        banc.serveur.panne(p);
        e->setCumule(true);
        QTRY_VERIFY(e->erreur().has_value());
        QCOMPARE(*e->erreur(), u"Erreur serveur : calcul refusé"_s);
        QCOMPARE(e->v(), avant);
        QVERIFY(!e->enCours());
    }

    // A company change with the same month and year: the old figures and client go at once, the
    // new company's figures come, and a late reply for the old one installs nothing.
    void changementDeSociete()
    {
        auto e = ouvert();
        QVERIFY(e);
        e->setTiers(client(42, u"Dupont"_s));
        // The value ends in 201 with the client and in 200 without, so the wait can't pass on the
        // figures of the opening.
        QTRY_VERIFY(!e->enCours() && e->v().value(u"facHT"_s).nombre() == 3'261'201.12);
        Panne lente;
        lente.point = point;
        lente.action = u"calcul"_s;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        QCoro::Task<> ancienne = e->calculer();
        banc.serveur.effacerJournal();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        // Checked before any event loop runs: the figures and the client must be gone when
        // choisirSociete() returns.
        QVERIFY(e->v().isEmpty());
        QVERIFY(!e->tiers());
        (void)essai::attendre(std::move(ancienne));
        QTRY_VERIFY(!e->v().isEmpty() && !e->enCours());
        QCOMPARE(e->v().value(u"facHT"_s).nombre(), 5'261'200.12);
        QVERIFY(calculs().contains(u"5 12 2026 0 0"_s));
        // The request for company 3 with client 42 may reach the journal after it was emptied, so
        // such lines are let through. Lines of company 5 must carry no client.
        for (const QString &c : calculs())
            QVERIFY2(!c.startsWith(u"5 "_s) || c.endsWith(u" 0"_s), qPrintable(c));
    }

    void fenetre()
    {
        TableauBordWindow f(&auth, nullptr);
        f.resize(800, 640);
        f.show();
        QTRY_VERIFY(!f.etat().v().isEmpty() && !f.etat().enCours());
        // Row 6 shows facHT in column 1, while row 17 has no figure there and shows the dash.
        QCOMPARE(f.texteCellule(6, 1), FormatMonnaie().texte(3'261'200.12));
        QCOMPARE(f.texteCellule(17, 1), u"—"_s);
        QVERIFY(!f.effacerClient()->isVisible());
        f.precedent()->click();
        QTRY_VERIFY(f.etat().mois() == 11 && !f.etat().enCours());
        f.cumule()->click();
        // Waits for the value as well as for the end of the work, so the figures from before the
        // click can't satisfy it.
        QTRY_VERIFY(!f.etat().enCours() && f.etat().v().value(u"facHT"_s).nombre() == 3'261'110.12);
        f.etat().setTiers(client(42, u"Dupont"_s));
        // The clear button and the client's name follow setTiers() at once, before the new figures
        // arrive.
        QVERIFY(f.effacerClient()->isVisible());
        QCOMPARE(f.choixClient()->text(), u"Dupont"_s);
        QTRY_VERIFY(!f.etat().enCours() && f.etat().v().value(u"facHT"_s).nombre() == 3'261'111.12);
        QVERIFY(!essai::capturer(&f, u"tableau-bord"_s).isEmpty());
        f.effacerClient()->click();
        QVERIFY(!f.etat().tiers());
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestTableauBord)
#include "tst_TableauBord.moc"
