/*
 * Checks the state behind a year's cash flow against a test server: the balance read from typed
 * text, its display and export forms, the month width, the year list, loading, saving and the CSV
 * file. The static functions are called directly, without a loaded state. The other tests take a
 * state from etat(), act on it, then compare its properties with the server's journal or the file
 * written. init() has to reset, connect, choose the company and clear the journal in that order,
 * so that a test counts its own requests and no others.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "EnvoisBanque.h"
#include "ReponsesClient.h"
#include "banque/EtatTresorerie.h"
#include "session/AuthViewModel.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestEtatTresorerie : public QObject
{
    Q_OBJECT

    BancSession banc;
    // The states are given its address; each is local to a test and is gone before auth is
    // destroyed.
    AuthViewModel auth;
    QTemporaryDir dossier;

    // The outcome of the load is dropped here, so a failed load shows up in the caller's own
    // checks, such as tableau() or solde().
    std::unique_ptr<EtatTresorerie> etat(int annee)
    {
        // On the fixtures' day 2026 opens without a load of its own: charger() makes the one.
        auto s = std::make_unique<EtatTresorerie>(&auth, nullptr, &jourBanque);
        s->setAnnee(annee);
        (void)essai::attendre(s->charger());
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dossier.isValid());
        QVERIFY(banc.demarrer());
    }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
    }

    void lireSolde_data()
    {
        QTest::addColumn<QString>("texte");
        // An empty optional stands for refused text, which keeps a refusal apart from a balance of
        // zero.
        QTest::addColumn<std::optional<double>>("valeur");
        QTest::newRow("groupé, virgule") << u"1 234,56"_s << std::optional(1234.56);
        QTest::newRow("espace insécable") << u"1\u00a0234,5"_s << std::optional(1234.5);
        QTest::newRow("signe entre blancs") << u" - 12 "_s << std::optional(-12.0);
        QTest::newRow("virgule seule devant") << u",5"_s << std::optional(0.5);
        QTest::newRow("exposant") << u"1e3"_s << std::optional(1000.0);
        QTest::newRow("vide") << QString() << std::optional<double>();
        QTest::newRow("lettres") << u"abc"_s << std::optional<double>();
        // Blanks group digits, a point does not: together with a comma it makes the text invalid.
        QTest::newRow("deux séparateurs") << u"1.234,56"_s << std::optional<double>();
        QTest::newRow("1,2,3") << u"1,2,3"_s << std::optional<double>();
        QTest::newRow("inf") << u"inf"_s << std::optional<double>();
        QTest::newRow("nan") << u"nan"_s << std::optional<double>();
    }
    void lireSolde()
    {
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, valeur);
        QCOMPARE(EtatTresorerie::lireSolde(texte), valeur);
    }

    void textes_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("solde");
        QTest::addColumn<QString>("exporte");
        QTest::newRow("zéro") << 0.0 << u"0,0"_s << u"0,00"_s;
        QTest::newRow("entier") << 1500.0 << u"1500,0"_s << u"1500,00"_s;
        QTest::newRow("décimales") << 1234.5 << u"1234,5"_s << u"1234,50"_s;
        QTest::newRow("négatif") << -12.0 << u"-12,0"_s << u"-12,00"_s;
        // Display keeps the digits of 1234.567, while the export rounds to two decimals and gives
        // 1234,57. Whole amounts get one zero on display and two in the export.
        QTest::newRow("non arrondi") << 1234.567 << u"1234,567"_s << u"1234,57"_s;
    }
    void textes()
    {
        QFETCH(double, valeur);
        QFETCH(QString, solde);
        QFETCH(QString, exporte);
        QCOMPARE(EtatTresorerie::texteSolde(valeur), solde);
        QCOMPARE(EtatTresorerie::texteMontantExport(valeur), exporte);
    }

    void largeurMois_data()
    {
        QTest::addColumn<int>("vue");
        QTest::addColumn<int>("largeur");
        QTest::newRow("étroit") << 800 << 100;
        // 800 and 1585 both give the least width, 100. Past that, twelve more units of view add
        // one to each of the twelve months: 1586 gives 101 and 1598 gives 102.
        QTest::newRow("1585") << 1585 << 100;
        QTest::newRow("1586") << 1586 << 101;
        QTest::newRow("1598") << 1598 << 102;
    }
    void largeurMois()
    {
        QFETCH(int, vue);
        QFETCH(int, largeur);
        QCOMPARE(EtatTresorerie::largeurMois(vue), largeur);
    }

    void annees()
    {
        // The list starts one year after the date's own and ends four years before it: a day in
        // 2025 gives 2026 down to 2021.
        QCOMPARE(EtatTresorerie::annees(QDate(2025, 6, 1)),
                 (QList<int>{2026, 2025, 2024, 2023, 2022, 2021}));
    }

    // The year's movements laid out, the balance loaded, saved as typed and loaded again.
    void chargerEtEnregistrer()
    {
        auto s = etat(2026);
        const auto q = envoisBanque(banc, u"tresorerie"_s);
        // A single request shows that setAnnee() in etat() started no load besides the one
        // charger() makes.
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].champ(u"annee"_s), u"2026"_s);
        QCOMPARE(q[0].champ(u"societe"_s), u"3"_s);
        QVERIFY(s->tableau());
        QCOMPARE(s->solde(), u"1500,0"_s);
        QVERIFY(!s->modifiee());
        s->setSolde(u"1 234,56"_s);
        QVERIFY(s->modifiee());
        const auto r = essai::attendre(s->enregistrerSolde());
        // reussi() tells that the task ended without an error, the value whether the balance was
        // saved. The refusal below returns false in that value.
        QVERIFY(r.reussi() && *r.valeur);
        const auto envoi = envoisBanque(banc, u"solde"_s);
        QCOMPARE(envoi.size(), 1);
        // Typed with a blank and a comma, the amount travels with a point and no grouping; the
        // field is then rewritten in its display form.
        QCOMPARE(envoi[0].champ(u"valeur"_s), u"1234.56"_s);
        QCOMPARE(envoi[0].champ(u"annee"_s), u"2026"_s);
        QCOMPARE(s->solde(), u"1234,56"_s);
        QVERIFY(!s->modifiee());
        QCOMPARE(s->message(), u"Solde enregistré."_s);

        s->setSolde(QString());
        // Empty text is refused before anything is sent, so the journal still holds just the one
        // save made above.
        QVERIFY(!*essai::attendre(s->enregistrerSolde()).valeur);
        QCOMPARE(s->erreur(), u"Saisissez un solde valide."_s);
        QCOMPARE(envoisBanque(banc, u"solde"_s).size(), 1);
    }

    // A superseded load installs nothing; the newest owns and clears the loading flag.
    void chargementsSuperposes()
    {
        auto s = etat(2026);
        Panne lente;
        lente.point = u"tl/bloc/app|banque"_s;
        lente.action = u"tresorerie"_s;
        lente.delaiMs = 600;
        banc.serveur.panne(lente);
        // Built before the two year changes so that it counts both replies: the first may already
        // have come in while the test waits on the flag.
        ReponsesClient reponses;
        s->setAnnee(2025);
        QVERIFY(s->chargement());
        s->setAnnee(2026);
        // The flag falls with the reply for 2026, without waiting for the delayed one.
        QTRY_VERIFY_WITH_TIMEOUT(!s->chargement(), 5000);
        // Both replies read, the late one of 2025 last.
        QVERIFY(reponses.attendre(2));
        QVERIFY(!s->chargement());
        QCOMPARE(s->annee(), 2026);
        QCOMPARE(s->solde(), u"1500,0"_s);
    }

    void exporter()
    {
        auto s = etat(2026);
        QCOMPARE(s->nomExport(), u"Trésorerie 2026.csv"_s);
        const QString chemin = dossier.filePath(s->nomExport());
        s->exporter(chemin);
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QFile attendu(QStringLiteral(QT_TESTCASE_SOURCEDIR "/banque/attendus/Trésorerie 2026.csv"));
        QVERIFY(attendu.open(QIODevice::ReadOnly));
        // Compared byte for byte, so encoding, separators and line ends count as much as the
        // amounts.
        QCOMPARE(f.readAll(), attendu.readAll());
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestEtatTresorerie)
#include "tst_EtatTresorerie.moc"
