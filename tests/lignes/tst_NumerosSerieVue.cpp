/*
 * Checks the panel that lists, adds and removes the serial numbers of one order line, and the
 * function that fetches them for printing. `init` gives the test server two lines with known
 * numbers, then empties its journal, so tests can compare both what the panel shows and the
 * requests it sent. Most tests first wait for the list the panel loads on construction, then act
 * and await the returned task. The `change` callback is counted to show when the panel reports a
 * modification and when it must stay silent.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "ContexteLigne.h"
#include "EnvironnementEssai.h"
#include "lignes/NumerosSerieVue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Used both to target a `Panne` and to pick this service's requests out of the journal.
const QString pointSeries = u"tl/bloc/app|series"_s;
const QString table = u"Lignes Commandes"_s;

QJsonObject serie(qint64 id, const QString &numero)
{
    return {{u"id"_s, id}, {u"numero"_s, numero}};
}

// Compares series by id, because two of the test numbers have the same text.
QList<qint64> ids(const QList<NumerosSerie::Serie> &series)
{
    QList<qint64> r;
    for (const auto &s : series)
        r.append(s.id);
    return r;
}

} // namespace

class tst_NumerosSerieVue : public QObject
{
    Q_OBJECT

    BancSession banc;
    essai::SessionLignes session;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        session.ouvrir(banc);
        banc.serveur.definir(
            u"series"_s,
            QJsonObject{{table, QJsonObject{{u"8021"_s, QJsonArray{serie(11, u"SN-1"_s),
                                                                   serie(12, u"SN-1"_s)}},
                                            {u"8022"_s, QJsonArray{u"AUTRE"_s}}}}});
        banc.serveur.effacerJournal();
    }

    void chargementEtCapture()
    {
        // Declared before the panel built from it, so it is destroyed after the panel.
        OrigineFiche origine(session.origine());
        NumerosSerieVue v(origine, table, 8021);
        QTRY_COMPARE(ids(v.series()), (QList<qint64>{11, 12}));
        const auto r = banc.requetes(pointSeries);
        // Building the panel must load the list exactly once.
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"action"_s), u"liste"_s);
        QCOMPARE(r.first().champ(u"table"_s), table);
        QCOMPARE(r.first().champ(u"ligne"_s), u"8021"_s);
        QCOMPARE(r.first().champ(u"societe"_s), u"3"_s);
        v.show();
        QCOMPARE(v.boutonsRetirer().size(), 2);
        QVERIFY(v.findChild<QLabel *>() != nullptr);
        const QString chemin = essai::capturer(&v, u"numeros-serie"_s);
        QVERIFY(!chemin.isEmpty());
        // The count is looked for among all labels by its text, so the test doesn't depend on
        // which label carries it.
        bool compteVu = false;
        for (QLabel *l : v.findChildren<QLabel *>())
            compteVu = compteVu || l->text() == u"2"_s;
        QVERIFY(compteVu);
    }

    // Removing sends the number's id: two equal texts are two numbers.
    void retrait()
    {
        OrigineFiche origine(session.origine());
        NumerosSerieVue v(origine, table, 8021);
        int changes = 0;
        v.change = [&] { ++changes; };
        QTRY_COMPARE(v.series().size(), 2);
        // Removes the second of the two equal texts: id 11 must be the one left.
        QVERIFY(essai::attendre(v.supprimer(12)).reussi());
        QCOMPARE(banc.requetes(pointSeries).last().champ(u"id"_s), u"12"_s);
        QCOMPARE(ids(v.series()), QList<qint64>{11});
        QCOMPARE(changes, 1);
    }

    void ajout_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("panne");    // a reply played instead of the server's
        QTest::addColumn<bool>("envoye");
        QTest::addColumn<int>("nombre");       // numbers shown afterwards
        QTest::addColumn<QString>("saisie");   // the field afterwards
        QTest::addColumn<QString>("erreur");
        // Spaces around the number are trimmed before sending: " SN-3 " goes out as "SN-3", and
        // the two existing numbers become three.
        QTest::newRow("ajout") << " SN-3 " << "" << true << 3 << "" << "";
        // Nothing remains after trimming, so no request leaves and the field keeps its three
        // spaces.
        QTest::newRow("blancs seuls") << "   " << "" << false << 2 << "   " << "";
        // A refusal keeps the list and the typed text, so the number can be corrected without
        // typing it again.
        QTest::newRow("doublon refusé") << "SN-1" << "" << true << 2 << "SN-1"
                                        << "Ce numéro de série est déjà sur la ligne.";
        // A successful reply without a list counts as an empty one: the addition is accepted, the
        // field cleared and no number shown.
        QTest::newRow("réponse sans liste") << "SN-4" << R"({"ok":true})" << true << 0 << "" << "";
        // An entry without an id can't be read. The whole reply is rejected: the two numbers
        // already shown and the typed text stay, with an error.
        QTest::newRow("réponse illisible") << "SN-4" << R"({"ok":true,"series":[{"numero":"A"}]})"
                                           << true << 2 << "SN-4"
                                           << "Réponse inattendue du serveur (bloc app non déployé ?)";
    }
    void ajout()
    {
        QFETCH(QString, tape);
        QFETCH(QString, panne);
        QFETCH(bool, envoye);
        OrigineFiche origine(session.origine());
        NumerosSerieVue v(origine, table, 8021);
        v.show();
        int changes = 0;
        v.change = [&] { ++changes; };
        QTRY_COMPARE(v.series().size(), 2);
        if (!panne.isEmpty()) {
            Panne p;
            p.point = pointSeries;
            // Limited to additions, and set after the first list has arrived, so loading is
            // answered normally.
            p.action = u"ajouter"_s;
            p.corps = panne.toUtf8();
            banc.serveur.panne(p);
        }
        banc.serveur.effacerJournal();
        v.saisie()->setText(tape);
        QVERIFY(essai::attendre(v.ajouter()).reussi());
        QCOMPARE(banc.nombre(pointSeries), envoye ? 1 : 0);
        if (envoye)
            QCOMPARE(banc.requetes(pointSeries).first().champ(u"numero"_s), tape.trimmed());
        QTEST(int(v.series().size()), "nombre");
        QTEST(v.saisie()->text(), "saisie");
        QTEST(v.erreur().value_or(QString()), "erreur");
        QFETCH(QString, erreur);
        // Reported once for an accepted addition, and not at all when nothing was sent or an error
        // came back.
        QCOMPARE(changes, envoye && erreur.isEmpty() ? 1 : 0);
        QVERIFY(!v.enCours());
    }

    // An addition answered after the panel moved to another line lands nowhere.
    void reponsePourUneAutreLigne()
    {
        OrigineFiche origine(session.origine());
        NumerosSerieVue v(origine, table, 8021);
        int changes = 0;
        v.change = [&] { ++changes; };
        QTRY_COMPARE(v.series().size(), 2);
        Panne p;
        p.point = pointSeries;
        p.action = u"ajouter"_s;
        p.delaiMs = 400;
        p.corps = R"({"ok":true,"series":[{"id":1,"numero":"X"},{"id":2,"numero":"Y"},{"id":3,"numero":"Z"}]})";
        banc.serveur.panne(p);
        v.saisie()->setText(u"SN-9"_s);
        auto ajout = v.ajouter();
        // The line changes while the addition is held back for 400 ms. The list of 8022 isn't
        // delayed and arrives first.
        v.setLigne(8022);
        QTRY_COMPARE(v.series().size(), 1);
        QVERIFY(essai::attendre(std::move(ajout)).reussi());
        // Checked again once the late reply has come in, as the first check could pass before it.
        QCOMPARE(v.series().size(), 1);
        QCOMPARE(v.series().first().numero, u"AUTRE"_s);
        QCOMPARE(changes, 0);
    }

    // A line without id lists nothing and accepts nothing.
    void ligneSansId()
    {
        OrigineFiche origine(session.origine());
        NumerosSerieVue v(origine, table, 0);
        v.saisie()->setText(u"SN"_s);
        QVERIFY(essai::attendre(v.ajouter()).reussi());
        // Covers both the load on construction and the addition: neither may send a request for id
        // 0.
        QCOMPARE(banc.nombre(pointSeries), 0);
    }

    void numerosPourImpression_data()
    {
        QTest::addColumn<qint64>("ligne");
        QTest::addColumn<bool>("panne");
        QTest::addColumn<QStringList>("attendu");
        QTest::addColumn<int>("requetes");
        QTest::newRow("ligne") << qint64(8021) << false << QStringList{u"SN-1"_s, u"SN-1"_s} << 1;
        QTest::newRow("textes stockés") << qint64(8022) << false << QStringList{u"AUTRE"_s} << 1;
        // Zero and negative ids give an empty list without asking the server.
        QTest::newRow("id nul") << qint64(0) << false << QStringList{} << 0;
        QTest::newRow("id négatif") << qint64(-4) << false << QStringList{} << 0;
        // A server error gives an empty list too, but after one request; the count tells it apart
        // from an id that is never sent.
        QTest::newRow("échec") << qint64(8021) << true << QStringList{} << 1;
    }
    void numerosPourImpression()
    {
        QFETCH(qint64, ligne);
        QFETCH(bool, panne);
        if (panne) {
            Panne p;
            p.point = pointSeries;
            p.statut = 500;
            banc.serveur.panne(p);
        }
        const auto r = essai::attendre(NumerosSerie::numeros(3, table, ligne));
        // Holds for the server error as well: the task completes normally, and the failure shows
        // only as an empty list.
        QVERIFY(r.reussi());
        QTEST(*r.valeur, "attendu");
        QTEST(int(banc.nombre(pointSeries)), "requetes");
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_NumerosSerieVue)
#include "tst_NumerosSerieVue.moc"
