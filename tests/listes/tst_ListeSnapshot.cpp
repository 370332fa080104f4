#include "EnvironnementEssai.h"
#include "listes/ListeSnapshot.h"

#include <QJsonDocument>

namespace {

ListeReponse reponse(const char *json)
{
    return *ListeReponse::depuisJSON(QJsonDocument::fromJson(json).object());
}

const QDateTime hier(QDate(2026, 12, 15), QTime(8, 0), Qt::UTC);
const QDateTime maintenant(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC);

} // namespace

class tst_ListeSnapshot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodageDeLaReponse()
    {
        const auto r = ListeReponse::depuisJSON(QJsonDocument::fromJson(
            R"({"ok": 1, "complet": "oui", "fiches": [], "noms": [], "libelles": []})").object());
        QVERIFY(r);
        QCOMPARE(r->ok, false);
        QCOMPARE(r->complet, std::nullopt);
        QVERIFY(!ListeReponse::depuisJSON(
            QJsonDocument::fromJson(R"({"ok": true, "fiches": [], "noms": []})").object()));
        QVERIFY(!ListeReponse::depuisJSON(QJsonDocument::fromJson(
            R"({"ok": true, "fiches": [1], "noms": [], "libelles": []})").object()));
    }

    void construireSurUneBase()
    {
        ListeSnapshot base = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261215080000", "complet": true,)"
            R"( "fiches": [{"Id": 1, "Code": "A"}, {"Id": 2, "Code": "B"}, {"Id": 3, "Code": "x3"}],)"
            R"( "noms": [{"Id": 10, "Nom": "Dupont"}], "libelles": []})"),
            std::nullopt, hier);
        QCOMPARE(base.lignes.taille(), 2);
        QCOMPARE(base.dateComplet, hier);

        const ListeSnapshot delta = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261216090000", "complet": false,)"
            R"( "fiches": [{"Id": 2, "Code": "x2"}, {"Id": 4, "Code": "D"}],)"
            R"( "noms": [{"Id": 11, "Nom": 12}],)"
            R"( "libelles": [{"Id": 5, "Zèbre": "z", "Id Produit": 3, "Ancre": "a"}]})"),
            base, maintenant);
        QCOMPARE(delta.lignes.taille(), 2);
        QCOMPARE(delta.horodatage, QStringLiteral("20261216090000"));
        QCOMPARE(delta.noms, (QMap<qint64, QString>{{10, "Dupont"}, {11, "12"}}));
        QCOMPARE(delta.libelles, (QMap<qint64, QString>{{5, "a"}}));
        QCOMPARE(delta.dateSynchro, maintenant);
        QCOMPARE(delta.dateComplet, hier);

        // A complete reply during an incremental load replaces everything.
        const ListeSnapshot complet = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261216090000", "complet": true,)"
            R"( "fiches": [{"Id": 9}], "noms": [], "libelles": []})"),
            base, maintenant);
        QCOMPARE(complet.lignes.taille(), 1);
        QVERIFY(complet.noms.isEmpty());
        QCOMPARE(complet.dateComplet, maintenant);
    }

    void apercuEtPages()
    {
        ListeSnapshot s = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261215080000", "complet": true,)"
            R"( "fiches": [{"Id": 1}], "noms": [{"Id": 7, "Nom": "Page"}], "libelles": []})"),
            std::nullopt, hier);
        const ListeSnapshot apercu = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261215080000", "complet": false,)"
            R"( "fiches": [{"Id": 1}, {"Id": 8}], "noms": [{"Id": 7, "Nom": "Apercu"},)"
            R"( {"Id": 8, "Nom": "Huit"}], "libelles": []})"),
            std::nullopt, hier);
        const ListeSnapshot vue = s.avecApercu(apercu);
        QCOMPARE(vue.lignes.taille(), 2);
        QCOMPARE(vue.lignes.id(1), qint64(8));
        QCOMPARE(vue.noms, (QMap<qint64, QString>{{7, "Page"}, {8, "Huit"}}));

        s.ajouterPage(reponse(R"({"ok": true, "fiches": [{"Id": 1}, {"Id": 2, "Code": "x"}],)"
            R"( "noms": [], "libelles": []})"));
        QCOMPARE(s.lignes.taille(), 2); // no check against rows already there
    }

    // Every reader of the stored form gives back what was written.
    void formeStockee()
    {
        ListeSnapshot s = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261215080000", "complet": true,)"
            R"( "fiches": [{"Id": 1, "Désignation": "Thé \u0022vert\u0022\t", "Prix": 0.1, "N": null,)"
            R"( "Actif": false, "Données": {"a": {"b": [1]}}}, {"Id": 2, "Grand": 1e300}],)"
            R"( "noms": [{"Id": -4, "Nom": "Moins"}], "libelles": []})"),
            std::nullopt, hier);
        const QByteArray octets = s.versOctets();
        const std::optional<ListeSnapshot> attendu = s;
        QCOMPARE(ListeSnapshot::depuisOctets(octets), attendu);
        QCOMPARE(ListeSnapshot::depuisArbre(QJsonDocument::fromJson(octets).object()), attendu);
        QCOMPARE(ListeSnapshot::depuisJSON(s.versJson()), attendu);
        QCOMPARE(QJsonDocument::fromJson(octets).object().value(u"dateSynchro").toString(),
                 QStringLiteral("2026-12-15T08:00:00Z"));
    }

    void clesDesNoms_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<bool>("lue");
        QTest::addColumn<bool>("stricte");
        QTest::newRow("plus") << "+7" << true << true;
        QTest::newRow("moins") << "-7" << true << true;
        QTest::newRow("lettres") << "7a" << false << false;
        QTest::newRow("vide") << "" << false << false;
        QTest::newRow("hors 64 bits") << "9223372036854775808" << false << false;
        QTest::newRow("minimum") << "-9223372036854775808" << true << true;
    }
    void clesDesNoms()
    {
        QFETCH(QString, cle);
        QFETCH(bool, lue);
        QFETCH(bool, stricte);
        const QByteArray fichier =
            QStringLiteral(R"({"horodatage": "20261215080000", "lignes": [], "noms": {"%1": "n"},)"
            R"( "libelles": {}, "dateSynchro": "2026-12-15T08:00:00Z",)"
            R"( "dateComplet": "2026-12-15T08:00:00Z"})")
                .arg(cle)
                .toUtf8();
        const auto rapide = ListeSnapshot::depuisOctets(fichier);
        QVERIFY(rapide);
        QCOMPARE(rapide->noms.size(), lue ? 1 : 0);
        QCOMPARE(ListeSnapshot::depuisArbre(QJsonDocument::fromJson(fichier).object()), rapide);
        QCOMPARE(bool(ListeSnapshot::depuisJSON(QJsonDocument::fromJson(fichier).object())),
                 stricte);
    }

    void fichierIncomplet()
    {
        QVERIFY(!ListeSnapshot::depuisOctets(R"({"horodatage": "x", "lignes": [], "noms": {},)"
            R"( "libelles": {}, "dateSynchro": "2026-12-15T08:00:00Z"})"));
        QVERIFY(!ListeSnapshot::depuisOctets(R"({"horodatage": "x", "lignes": [1], "noms": {},)"
            R"( "libelles": {}, "dateSynchro": "2026-12-15T08:00:00Z",)"
            R"( "dateComplet": "2026-12-15T08:00:00Z"})"));
        QVERIFY(!ListeSnapshot::depuisOctets("{\"horodatage\": "));
    }
};

TAVOREL_ESSAI_MAIN(tst_ListeSnapshot)
#include "tst_ListeSnapshot.moc"
