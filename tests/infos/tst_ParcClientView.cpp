/*
 * Checks how a client's equipment list is read from JSON, filtered into display rows and shown
 * with its pictures. The tests of reading, warranty dates, search and addresses call static
 * functions or plain values, while the ones that build the view go through the bench's server.
 * Those set the reply under "parcs" and choose a company before creating the view, then wait for
 * its signals. Most tests are tables: a _data slot fills rows that the slot of the same name
 * fetches.
 */
#include "Attente.h"
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "infos/ParcClientView.h"
#include "session/AuthViewModel.h"

#include "UrlServeur.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

namespace tst_ParcClientView_ns {

using Genre = ParcClientView::Ligne::Genre;

namespace {

// Text that is malformed or not an object gives an empty object without any error, so a typo in a
// literal shows up only as a failed comparison further on.
QJsonObject json(const char *t)
{
    return QJsonDocument::fromJson(t).object();
}

// F1 has one article of each kind, F2 has no machine, so the two groups land in different
// sections. The first picture is a path on the server and the second a qrc address, which
// vignettes relies on. Changing a text here changes the rows expected by recherche.
const char *parcEssai = R"({"groupes": [
  {"cle": "F1", "titre": "Facture F1", "date": "2024-03-15",
   "machines": [{"id": 1, "designation": "Poste Alpha", "reference": "PA-1", "date": "15/03/2024",
                 "dateISO": "2024-03-15", "facture": "F1", "garantieMois": 12, "image": "/images/petit.png",
                 "series": ["SN-001"], "fiche": {"nom": "Poste accueil", "emplacement": "Hall"}}],
   "options": [{"id": 2, "designation": "Mémoire 16 Go", "quantite": 2}],
   "stockages": [{"id": 3, "designation": "Disque 2 To", "reference": "D2"}],
   "accessoires": [{"id": 4, "designation": "Câble", "reference": "C1",
                    "image": "qrc:/icones/x.png"}]},
  {"cle": "F2", "titre": "Facture F2", "date": "2024-05-01", "machines": [], "options": [{"id": 7}],
   "stockages": [{"id": 5, "designation": "NAS"}], "accessoires": [{"id": 6, "designation": "Rail"}]}
]})";

} // namespace

// The bench is the only state the tests share; it is started once and put back by init.
class tst_ParcClientView : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Qt Test runs this before each data row too, not just once per function. If the connection
    // fails here, the test body is skipped.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
    }

    // Groups are strict, items lenient.
    void lecture_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("lisible");
        QTest::newRow("vide") << QByteArray(R"({"groupes": []})") << true;
        // One missing list rejects the whole reply, not just its group.
        QTest::newRow("sans options")
            << QByteArray(R"({"groupes": [{"cle": "a", "titre": "", "date": "", "machines": [],
                 "stockages": [], "accessoires": []}]})") << false;
        // The key is present here, but null does not count as a string.
        QTest::newRow("cle nulle")
            << QByteArray(R"({"groupes": [{"cle": null, "titre": "", "date": "", "machines": [],
                 "options": [], "stockages": [], "accessoires": []}]})") << false;
        QTest::newRow("article non objet")
            << QByteArray(R"({"groupes": [{"cle": "a", "titre": "", "date": "", "machines": [3],
                 "options": [], "stockages": [], "accessoires": []}]})") << false;
        // An empty object is a valid article whose fields take their defaults, whereas the number
        // 3 in the row above is refused.
        QTest::newRow("article vide")
            << QByteArray(R"({"groupes": [{"cle": "a", "titre": "", "date": "", "machines": [{}],
                 "options": [], "stockages": [], "accessoires": []}]})") << true;
    }
    void lecture()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, lisible);
        QCOMPARE(ParcClient::depuisJSON(QJsonDocument::fromJson(reponse).object()).has_value(), lisible);
    }

    void articleIndulgent()
    {
        // A fractional number is cut, 12.7 giving 12, but a number written as a string is not
        // converted: "3" months gives 0. A missing quantity counts as 1, and an empty fiche is
        // still a fiche.
        const auto m = ParcClient::Materiel::depuisJSON(json(R"({"id": 12.7, "garantieMois": "3", "fiche": {}})"));
        QCOMPARE(m.id, qint64(12));
        QCOMPARE(m.quantite, 1.0);
        QCOMPARE(m.garantieMois, qint64(0));
        QVERIFY(m.fiche.has_value());
        QCOMPARE(ParcClient::Materiel::depuisJSON(json(R"({"id": "12"})")).id, qint64(0));
    }

    void garantie_data()
    {
        QTest::addColumn<QString>("dateISO");
        QTest::addColumn<int>("mois");
        QTest::addColumn<QDate>("fin");
        QTest::newRow("un an") << "2024-03-15" << 12 << QDate(2025, 3, 15);
        // There is no 31 February, so the end falls back to the last day of the month, the 29th in
        // a leap year.
        QTest::newRow("fin de mois") << "2024-01-31" << 1 << QDate(2024, 2, 29);
        QTest::newRow("format francais") << "15/03/2024" << 12 << QDate();
        // Zero months means no warranty at all, not one that ends on the day of purchase.
        QTest::newRow("zero mois") << "2024-03-15" << 0 << QDate();
    }
    void garantie()
    {
        QFETCH(QString, dateISO);
        QFETCH(int, mois);
        QFETCH(QDate, fin);
        ParcClient::Materiel m;
        m.dateISO = dateISO;
        m.garantieMois = mois;
        // The null date in a row stands for "no end date".
        QCOMPARE(m.finGarantie().value_or(QDate()), fin);
    }

    // The search and the sections a group falls in.
    void recherche_data()
    {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QStringList>("rangs");
        // The machine shows the name from its fiche, "Poste accueil", rather than its designation
        // "Poste Alpha". Option 7 of F2 gives no row.
        QTest::newRow("tout") << "" << QStringList{"Équipement principal", "Poste accueil", "+Mémoire 16 Go",
                                                    "Disque 2 To", "Câble", "Stockage", "NAS", "Rail"};
        QTest::newRow("espaces") << "   " << QStringList{"Équipement principal", "Poste accueil", "+Mémoire 16 Go",
                                                         "Disque 2 To", "Câble", "Stockage", "NAS", "Rail"};
        // Case is ignored, and the option row that follows the machine in the full list is gone
        // once a filter is set.
        QTest::newRow("serie") << "sn-001" << QStringList{"Équipement principal", "Poste accueil"};
        QTest::newRow("emplacement") << "hall" << QStringList{"Équipement principal", "Poste accueil"};
        // The section depends on what is left after filtering: F1 is under "Équipement principal"
        // when its machine matches, but under "Accessoires" when only the cable does.
        QTest::newRow("accessoire seul") << "c1" << QStringList{"Accessoires", "Câble"};
        // A match in an option alone does not keep its group, so the list is reduced to the
        // message quoting the filter.
        QTest::newRow("options seules") << "mémoire" << QStringList{"Aucun matériel ne contient « mémoire »."};
        QTest::newRow("accent compte") << "memoire" << QStringList{"Aucun matériel ne contient « memoire »."};
    }
    void recherche()
    {
        QFETCH(QString, filtre);
        QFETCH(QStringList, rangs);
        // Dereferenced without a check: parcEssai has to stay readable under the strict group
        // rules.
        const auto parc = *ParcClient::depuisJSON(json(parcEssai));
        QStringList r;
        // Each row becomes one string; the plus sign tells an option from an article with the same
        // text.
        for (const auto &l : ParcClientView::lignes(parc, filtre))
            r.append(l.genre == Genre::section || l.genre == Genre::vide ? l.texte
                     : l.genre == Genre::option ? u'+' + l.materiel.designation
                                                : l.materiel.titre());
        QCOMPARE(r, rangs);
    }

    // Pictures come only over http or https, without the session's cookie; other addresses are
    // never fetched.
    void vignettes()
    {
        // Lists are keyed by client id, so "201" has to match the id given to the view.
        QJsonObject parcs{{"201", json(parcEssai)}};
        banc.serveur.definir(QStringLiteral("parcs"), parcs);
        AuthViewModel auth;
        auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
        ParcClientView v({201, QStringLiteral("Garage Alpha")}, &auth);
        QSignalSpy charge(&v, &ParcClientView::charge);
        QSignalSpy image(&v, &ParcClientView::imageChargee);
        v.resize(960, 680);
        v.show();
        QVERIFY(charge.wait(essai::delaiEchelle(10000)));
        QCOMPARE(v.windowTitle(), QStringLiteral("Parc de Garage Alpha"));
        auto champs = banc.requetes(QStringLiteral("tl/bloc/app|parc"))[0].champs;
        // Sorted because the order of the form fields does not matter, only their names and
        // values.
        std::sort(champs.begin(), champs.end());
        QCOMPARE(champs, (QList<QPair<QString, QString>>{{"id", "201"}, {"societe", "3"}}));
        QVERIFY(image.wait(essai::delaiEchelle(10000)));
        const auto photos = banc.requetes(QStringLiteral("images/petit.png"));
        QCOMPARE(photos.size(), 1);
        QVERIFY(!photos[0].entetes.contains(QStringLiteral("cookie")));
        QVERIFY(!photos[0].entetes.contains(QStringLiteral("x-tl-app")));
        // Two entries for a single request: the qrc address is kept too, with a null picture.
        QCOMPARE(v.images().size(), 2);
        QVERIFY(!v.images().value(ParcClientView::adresseImage("/images/petit.png", urlServeur())->toString()).isNull());
        QVERIFY(v.images().value(QStringLiteral("qrc:/icones/x.png")).isNull());

        // This machine has an ISO date and 12 months, so a warranty end exists and its label can
        // appear. The check is retried because the detail may not be ready at once.
        v.choisir(v.parc()->groupes[0].machines[0], v.parc()->groupes[0]);
        QTRY_VERIFY(v.detail()->findChild<QLabel *>(QStringLiteral("garantie")));
        QVERIFY(!essai::capturer(&v, QStringLiteral("ParcClient")).isEmpty());
    }

    void adresses_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("absolue racine") << "/images/a b.png" << "https://h.example/images/a%20b.png";
        // Resolved from the root of the host: the /app/ of the base is dropped, where ordinary URL
        // resolution would give /app/images/a.png.
        QTest::newRow("relative") << "images/a.png" << "https://h.example/images/a.png";
        QTest::newRow("complete") << "https://cdn.example/x.png" << "https://cdn.example/x.png";
        // Resolving does not filter by scheme; the address comes back unchanged.
        QTest::newRow("fichier") << "file:///etc/passwd" << "file:///etc/passwd";
    }
    void adresses()
    {
        QFETCH(QString, image);
        QFETCH(QString, attendu);
        QCOMPARE(ParcClientView::adresseImage(image, QUrl("https://h.example/app/"))->toString(QUrl::FullyEncoded), attendu);
    }

    void indisponible()
    {
        // The group has only its key, so the strict reading refuses the reply.
        QJsonObject parcs{{"201", json(R"({"groupes": [{"cle": "a"}]})")}};
        banc.serveur.definir(QStringLiteral("parcs"), parcs);
        AuthViewModel auth;
        auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
        ParcClientView v({201, QStringLiteral("X")}, &auth);
        QSignalSpy charge(&v, &ParcClientView::charge);
        // The signal comes after a failed reading as well, and without the view having been shown.
        QVERIFY(charge.wait(essai::delaiEchelle(10000)));
        QVERIFY(v.findChild<QLabel *>(QStringLiteral("parcIndisponible"))->text().contains(
            QStringLiteral("Réponse inattendue du serveur")));
    }
};

} // namespace tst_ParcClientView_ns

using tst_ParcClientView_ns::tst_ParcClientView;

// The class is declared in a .cpp with Q_OBJECT, hence the .moc include that follows.
TAVOREL_ESSAI_MAIN_IHM(tst_ParcClientView)
#include "tst_ParcClientView.moc"
