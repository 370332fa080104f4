/*
 * Exercises the accounting filter panel against the test server. The month step is checked as a
 * plain function from table rows; the two loading tests run a panel on a session and a state that
 * follows it, then read the state back. The server bench lives for the whole class, so init resets
 * it, reconnects and empties the request journal before a test or data row runs.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "PanneCompta.h"
#include "compta/RechercheCompta.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QComboBox>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_RechercheCompta : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
    }

    void moisVoisin_data()
    {
        QTest::addColumn<int>("mois");
        QTest::addColumn<int>("annee");
        QTest::addColumn<int>("pas");
        QTest::addColumn<int>("moisAttendu");
        QTest::addColumn<int>("anneeAttendue");
        QTest::newRow("suivant depuis tous") << 0 << 0 << 1 << 1 << 2026;
        // With no month chosen the year comes from the third argument: stepping back gives
        // December 2026, not December 2025.
        QTest::newRow("précédent depuis tous") << 0 << 0 << -1 << 12 << 2026;
        QTest::newRow("précédent en janvier") << 1 << 2026 << -1 << 12 << 2025;
        QTest::newRow("suivant en décembre") << 12 << 2025 << 1 << 1 << 2026;
        // The filter's own 2024 wins over the 2026 passed as third argument.
        QTest::newRow("milieu d'année") << 6 << 2024 << 1 << 7 << 2024;
    }
    void moisVoisin()
    {
        QFETCH(int, mois);
        QFETCH(int, annee);
        QFETCH(int, pas);
        QFETCH(int, moisAttendu);
        QFETCH(int, anneeAttendue);
        FiltresCompta f;
        f.mois = mois;
        f.annee = annee;
        // A date range is set beforehand so that the step has something to clear.
        f.du = QDate(2026, 1, 1);
        f.au = QDate(2026, 1, 31);
        const FiltresCompta r = RechercheCompta::moisVoisin(f, pas, 2026);
        QCOMPARE(r.mois, moisAttendu);
        QCOMPARE(r.annee, anneeAttendue);
        QCOMPARE(r.du, std::nullopt);
        QCOMPARE(r.au, std::nullopt);
    }

    // The first setup gives the journal filter its default; a company switch drops the setup
    // (its journals are the other company's) and the panel loads the new one's, leaving the
    // journal the user chose.
    void chargementParSociete()
    {
        AuthViewModel auth;
        GestionState gestion;
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // From here the state reacts to the session by itself: the later company switch empties
        // comptaInit with no call on gestion.
        gestion.suivre(auth);
        RechercheCompta panneau(gestion, &auth);
        QVERIFY(essai::attendre(panneau.charger()).reussi());
        QVERIFY(gestion.comptaInit());
        QCOMPARE(gestion.comptaInit()->journaux.size(), 3);
        QCOMPARE(gestion.compta().journal, u"VT"_s);
        auto *journal = panneau.findChild<QComboBox *>(u"journal"_s);
        QCOMPARE(journal->count(), 4);
        QCOMPARE(journal->itemText(2), u"VT – Ventes"_s);

        FiltresCompta f = gestion.compta();
        // An empty code is a choice too: the second load must not put VT back.
        f.journal.clear();
        gestion.setCompta(f);
        QVERIFY(essai::attendre(panneau.charger()).reussi());
        QCOMPARE(gestion.compta().journal, QString());

        auth.choisirSociete({5, u"Durand Négoce"_s});
        // Checked with no wait in between: the old setup goes during the switch itself, before the
        // new load is asked for.
        QCOMPARE(gestion.comptaInit(), std::nullopt);
        QCOMPARE(journal->count(), 1);
        QVERIFY(essai::attendre(panneau.charger()).reussi());
        QCOMPARE(gestion.comptaInit()->journaux.first().code, u"BQ"_s);
        QCOMPARE(gestion.compta().journal, QString());
        QCOMPARE(journal->currentText(), u"Tous"_s);
        const auto envois = banc.requetes(u"tl/bloc/app|compta"_s);
        QCOMPARE(envois.last().champ(u"societe"_s), u"5"_s);
    }

    // A setup that arrives after the session left its company is dropped.
    void reponseApresChangement()
    {
        AuthViewModel auth;
        GestionState gestion;
        auth.choisirSociete({3, u"Atelier Durand"_s});
        gestion.suivre(auth);
        banc.serveur.panne(panneCompta(u"init"_s, 300));
        RechercheCompta panneau(gestion, &auth);
        // QCoro starts a task at once, so charger() begins under company 3 and the switch on the
        // next line comes before its end is awaited.
        QCoro::Task<> t = panneau.charger();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        // Dropping the late reply still counts as success, not as an error.
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QCOMPARE(gestion.comptaInit(), std::nullopt);
        QCOMPARE(gestion.compta().journal, QString());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_RechercheCompta)
#include "tst_RechercheCompta.moc"
