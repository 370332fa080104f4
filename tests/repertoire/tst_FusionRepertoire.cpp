/*
 * Checks the merging of several directory records into one, first through the state object
 * FusionRepertoire, then through the dialog that shows it. The state finds the records for the ids
 * it is given, asks the server how many documents are linked to each, proposes the one to keep,
 * and sends the merge. Its effects on the rest of the program go through the closures of an
 * Environnement, which here write to the test's fields: refreshes counted, selection kept, reports
 * collected. init() resets the server and those fields, because a merge changes the stored
 * records.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "repertoire/FusionRepertoireView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace tst_FusionRepertoire_ns {

using namespace Qt::StringLiterals;

namespace {

// Link counts and the merge itself go to this one endpoint; the "action" field tells them apart.
const QString point = u"tl/bloc/app|fusion"_s;

Contact contact(qint64 id, const QString &nom, const QString &telephones = {})
{
    return Contact(id, u"C%1"_s.arg(id), nom, {}, {}, u"3 rue du Port"_s, u"74000"_s, u"Annecy"_s,
                   {}, {}, telephones, u"Client"_s, true, 0, {}, {});
}

using Comptes = ReponseFusion::Comptes;
using Liens = QHash<qint64, Comptes>;

} // namespace

class tst_FusionRepertoire : public QObject
{
    Q_OBJECT

    BancSession banc;
    // The directory as the tested object sees it. A test changes it before building that object.
    QList<Contact> charges;
    QSet<qint64> selection;
    int synchronisations = 0;
    QStringList rapports;

    // The closures capture this and work on the fields when called, not on copies made here.
    FusionRepertoire::Environnement environnement()
    {
        FusionRepertoire::Environnement e;
        e.contacts = [this] { return charges; };
        e.societe = 3;
        // A QCoro task starts at once and nothing is awaited inside, so the count is already
        // raised when the caller receives the task.
        e.synchroniser = [this]() -> QCoro::Task<> {
            ++synchronisations;
            co_return;
        };
        e.selectionner = [this](const QSet<qint64> &ids) { selection = ids; };
        // One report adds two entries, the title and then the message.
        e.signaler = [this](const QString &t, const QString &m) { rapports << t << m; };
        return e;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // Needed before each test: a merge leaves changed codes on the server, which would alter
        // the next test's records.
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Company 3 in use, as when the user opens the sheet from its directory.
        banc.session();
        banc.serveur.effacerJournal();
        charges = {contact(101, u"Boulangerie Martin"_s), contact(102, u"Garage des Alpes"_s)};
        selection.clear();
        synchronisations = 0;
        rapports.clear();
    }

    void propose_data()
    {
        QTest::addColumn<Liens>("liens");
        QTest::addColumn<qint64>("garde");
        // Totals decide, not single counts: 20 has 4 and 30 has 3 + 1 = 4. On a tie the first
        // record in the list is kept, so 20.
        QTest::newRow("0, 4, 4") << Liens{{10, {}}, {20, {{"Factures", 4}}}, {30, {{"Devis", 3}, {"Achats", 1}}}}
                                 << qint64(20);
        QTest::newRow("tous à 0") << Liens{{10, {}}, {20, {}}} << qint64(10);
        // Without any counts each record is worth 0, and the first is proposed, so a default
        // exists before the reply.
        QTest::newRow("sans réponse") << Liens{} << qint64(10);
        // Records 10 and 20 are missing from the counts and are worth 0, so a single document is
        // enough for 30.
        QTest::newRow("le plus lié") << Liens{{30, {{"Devis", 1}}}} << qint64(30);
    }
    void propose()
    {
        QFETCH(Liens, liens);
        QFETCH(qint64, garde);
        const QList<Contact> fiches{contact(10, u"a"_s), contact(20, u"b"_s), contact(30, u"c"_s)};
        QCOMPARE(FusionRepertoire::propose(fiches, liens), garde);
    }

    void textes_data()
    {
        QTest::addColumn<QString>("obtenu");
        QTest::addColumn<QString>("attendu");
        // An absent id and an empty count differ: 3 is still unknown and shows "…", while 1 is
        // known to have nothing linked.
        const Liens liens{{1, {}}, {2, {{"Devis", 1}, {"Factures", 4}}}};
        QTest::newRow("pas encore") << FusionRepertoire::texteLiens(liens, 3) << u"Fiches liées : …"_s;
        QTest::newRow("aucune") << FusionRepertoire::texteLiens(liens, 1) << u"Aucune fiche liée"_s;
        // The largest count comes first, whatever the order in which the kinds were given.
        QTest::newRow("comptes") << FusionRepertoire::texteLiens(liens, 2) << u"4 Factures, 1 Devis"_s;
        ReponseFusion r;
        QTest::newRow("rien") << FusionRepertoire::texteResultat(r) << u"0 fiche à la corbeille."_s;
        r.supprimees = 1;
        // Counts that are present but empty add no second line.
        r.liens = Comptes{};
        QTest::newRow("une") << FusionRepertoire::texteResultat(r) << u"1 fiche à la corbeille."_s;
        r.supprimees = 2;
        r.liens = Comptes{{"Devis", 2}, {"Factures", 5}};
        QTest::newRow("deux et liens")
            << FusionRepertoire::texteResultat(r)
            << u"2 fiches à la corbeille.\nRattachées à la fiche gardée : 5 Factures, 2 Devis."_s;
    }
    void textes()
    {
        QFETCH(QString, obtenu);
        QFETCH(QString, attendu);
        QCOMPARE(obtenu, attendu);
    }

    // Candidates: shown contacts then the directory, each id once, by id; an id found nowhere
    // makes no row and is never sent.
    void candidatsSeulementEnvoyes()
    {
        charges.append(contact(101, u"Doublon ignoré"_s));
        // 999 matches no contact and is dropped, 101 and 102 come out sorted, and the first row
        // with id 101 hides the later duplicate.
        FusionRepertoire f({999, 102, 101}, environnement());
        QCOMPARE(f.fiches().size(), 2);
        QCOMPARE(f.fiches().first().nom, u"Boulangerie Martin"_s);
        QCOMPARE(f.titre(), u"Fusionner 2 fiches"_s);
        essai::attendre(f.chargerLiens());
        QCOMPARE(banc.requetes(point).first().champ(u"ids"_s), u"101,102"_s);
        // Record 101 has two documents (a quote and an invoice): it is proposed.
        QCOMPARE(f.garder(), 101);
        QCOMPARE(FusionRepertoire::texteLiens(f.liens(), 101), u"1 Devis, 1 Factures"_s);
        QCOMPARE(FusionRepertoire::texteLiens(f.liens(), 102), u"1 Achats"_s);

        // Chooses against the proposal, so that the merge proves it follows the user's choice.
        f.choisir(102);
        essai::attendre(f.fusionner());
        const auto q = banc.requetes(point);
        // The first request asked for the counts, the second is the merge.
        QCOMPARE(q.size(), 2);
        // "ids" holds every record of the merge, the kept one included; "garder" says which one
        // stays. The comparison also fixes the order of the fields.
        QCOMPARE(q.last().champs, (QList<QPair<QString, QString>>{{"action", "fusionner"},
                                                                  {"garder", "102"},
                                                                  {"ids", "101,102"},
                                                                  {"societe", "3"}}));
        QCOMPARE(synchronisations, 1);
        // The kept record is selected once the merge is done.
        QCOMPARE(selection, QSet<qint64>{102});
        QCOMPARE(rapports, (QStringList{u"Fiches fusionnées"_s,
                                        u"1 fiche à la corbeille.\nRattachées à la fiche gardée : "
                                        u"1 Devis, 1 Factures."_s}));
        const QJsonArray repertoire =
            banc.serveur.etat(u"fiches"_s).toObject().value(u"Répertoire"_s).toArray();
        // The record not kept is still in the server's list, with an "x" put before its code.
        QCOMPARE(repertoire.at(0).toObject().value("Code").toString(), u"xC101"_s);
    }

    // A click before the counts arrive stands.
    void clicAvantReponse()
    {
        // The delayed reply gives 9 quotes to 101, which would make it the proposal if the click
        // on 102 did not count.
        Panne lente;
        lente.point = point;
        lente.action = u"liens"_s;
        lente.delaiMs = 300;
        lente.corps = R"({"ok": true, "fiches": [{"id": 101, "liens": {"Devis": 9}}]})";
        lente.typeContenu = u"application/json"_s;
        banc.serveur.panne(lente);
        FusionRepertoire f({101, 102}, environnement());
        // The request is waiting for its late reply when choisir() is called; the task is awaited
        // just after.
        auto chargement = f.chargerLiens();
        f.choisir(102);
        essai::attendre(std::move(chargement));
        QCOMPARE(f.garder(), 102);
    }

    void echecs()
    {
        FusionRepertoire f({101, 102}, environnement());
        Panne refus;
        refus.point = point;
        refus.erreur = u"Fusion refusée par le serveur."_s;
        // Lasting failure, so that the counts and then the merge are both refused.
        refus.fois = -1;
        banc.serveur.panne(refus);
        essai::attendre(f.chargerLiens());
        QCOMPARE(f.erreur(), u"Fusion refusée par le serveur."_s);
        // Without counts the first record is still proposed and merging stays possible: the counts
        // help to choose but are not required.
        QCOMPARE(f.garder(), 101);
        QVERIFY(f.peutFusionner());
        essai::attendre(f.fusionner());
        // A refused merge must free the state for another try, and neither refresh the directory
        // nor report a success.
        QVERIFY(!f.enCours());
        QCOMPARE(synchronisations, 0);
        QVERIFY(rapports.isEmpty());
    }

    void uneSeuleFiche()
    {
        FusionRepertoire f({101, 555}, environnement());
        essai::attendre(f.chargerLiens());
        // 555 is not in the directory, which leaves one record, and a merge needs two.
        QVERIFY(!f.peutFusionner());
        QCOMPARE(f.titre(), u"Fusionner 1 fiches"_s);
    }

    void feuille()
    {
        // Each line holds a label and its value separated by a tab. The change comes before the
        // dialog is built so that it shows these details.
        charges[0] = contact(101, u"Boulangerie Martin"_s, u"Téléphone\t04 50 00 00 01\neMail\tcontact@martin.example"_s);
        QWidget parent;
        parent.resize(700, 600);
        parent.show();
        auto *vue = new FusionRepertoireView({101, 102}, environnement(), &parent);
        QSignalSpy fini(vue, &QDialog::finished);
        vue->open();
        // The counts arrive after open(); waiting for both avoids clicking before the proposal is
        // settled.
        QTRY_COMPARE(vue->etat().liens().size(), 2);
        QVERIFY(vue->boutonFusionner()->isEnabled());
        QTest::mouseClick(vue->ligne(102), Qt::LeftButton);
        QCOMPARE(vue->etat().garder(), 102);
        const QString capture = essai::capturer(vue, u"fusion"_s);
        QVERIFY(!capture.isEmpty());
        vue->boutonFusionner()->click();
        // The dialog closes by itself once the merge has ended, and does so once.
        QTRY_COMPARE(fini.size(), 1);
        QCOMPARE(selection, QSet<qint64>{102});
        // Deleted here at the end; if a check fails earlier, the parent deletes it.
        delete vue;
    }
};

} // namespace tst_FusionRepertoire_ns

using tst_FusionRepertoire_ns::tst_FusionRepertoire;

// The using-declaration above lets the macro take the class by its plain name, since the class
// lives in a namespace.
TAVOREL_ESSAI_MAIN_IHM(tst_FusionRepertoire)
#include "tst_FusionRepertoire.moc"
