/*
 * Checks how a server reply becomes a ListeSnapshot in memory, and how that snapshot survives
 * being written to bytes and read back. Replies are JSON literals decoded into a ListeReponse, by
 * the general reader or the fast one, and construire() turns them into rows, names and labels,
 * alone or over an earlier snapshot. The storage tests then write with versOctets() and compare
 * what depuisOctets(), depuisArbre() and depuisJSON() return, since the readers must agree on
 * well-formed files. Some tests edit the stored bytes or write them by hand to reach cases that
 * the writer does not produce. The tests share two fixed instants and no changing state, so they
 * can run in any order.
 */
#include "EnvironnementEssai.h"
#include "listes/LectureListe.h"
#include "listes/ListeSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace {

// The optional is dereferenced without a check, so the literal must be a reply that depuisJSON()
// accepts: "fiches", "noms" and "libelles" all present, and rows that are objects. Refused replies
// are tested by calling depuisJSON() directly.
ListeReponse reponse(const char *json)
{
    return *ListeReponse::depuisJSON(QJsonDocument::fromJson(json).object());
}

// Fixed UTC instants keep the results independent of the clock and time zone of the machine. This
// one is also the "2026-12-15T08:00:00Z" that the handwritten files below contain, so changing it
// means changing them too.
const QDateTime hier(QDate(2026, 12, 15), QTime(8, 0), Qt::UTC);
const QDateTime maintenant(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC);

} // namespace

// Qt Test runs the private slots as tests. A slot with the same name plus "_data" fills the rows
// of its test first, so both names of such a pair must change together.
class tst_ListeSnapshot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodageDeLaReponse()
    {
        // A scalar of the wrong type does not refuse the reply. The number 1 is not taken as true,
        // so ok becomes false, and the text "oui" leaves complet empty, which stays distinct from
        // an explicit false.
        const auto r = ListeReponse::depuisJSON(QJsonDocument::fromJson(
            R"({"ok": 1, "complet": "oui", "fiches": [], "noms": [], "libelles": []})").object());
        QVERIFY(r);
        QCOMPARE(r->ok, false);
        QCOMPARE(r->complet, std::nullopt);
        // The three lists are stricter than the scalars: a missing "libelles", or one row that is
        // not an object, refuses the whole reply.
        QVERIFY(!ListeReponse::depuisJSON(
            QJsonDocument::fromJson(R"({"ok": true, "fiches": [], "noms": []})").object()));
        QVERIFY(!ListeReponse::depuisJSON(QJsonDocument::fromJson(
            R"({"ok": true, "fiches": [1], "noms": [], "libelles": []})").object()));
    }

    // The fast reader of a reply reads what the general one reads, or leaves the reply to it.
    void lectureRapideDeLaReponse_data()
    {
        QTest::addColumn<QByteArray>("corps");
        // True when the fast reader must produce a reply itself, false when it must return
        // nothing.
        QTest::addColumn<bool>("rapide");
        // One row holds every kind of JSON value, including an accented text, a nested list and a
        // nested object whose keys are not in sorted order, so a difference in how the two readers
        // convert a cell shows up here.
        QTest::newRow("complete") << QByteArray(R"({"ok": true, "horodatage": "20261216100000",)"
            R"( "complet": true, "suite": false, "fiches": [{"Id": 1, "T": "é", "N": 2.5,)"
            R"( "E": -3, "B": false, "V": null, "L": [1], "O": {"k": "v", "a": 1}},)"
            R"( {"Id": 2, "T": "x"}], "noms": [{"Id": 7, "Nom": "Caron"}],)"
            R"( "libelles": [{"Id": 5, "Libellé": "A", "Code": "CA"}]})") << true;
        QTest::newRow("types inattendus") << QByteArray(R"({"ok": 1, "complet": "oui",)"
            R"( "erreur": 3, "horodatage": null, "fiches": [], "noms": [], "libelles": []})")
                                          << true;
        // A refusal by the server is still a readable reply: ok is false and erreur carries the
        // text, and the fast reader must handle it although "ok" comes after the lists.
        QTest::newRow("refus") << QByteArray(R"({"fiches": [], "noms": [], "libelles": [],)"
            R"( "ok": false, "erreur": "Onglet fermé"})") << true;
        QTest::newRow("sans libelles")
            << QByteArray(R"({"ok": true, "fiches": [], "noms": []})") << false;
        QTest::newRow("ligne non objet")
            << QByteArray(R"({"ok": true, "fiches": [1], "noms": [], "libelles": []})") << false;
        // With a repeated key the two readers could keep different values, so the fast one must
        // give up instead of choosing.
        QTest::newRow("cle en double") << QByteArray(R"({"ok": true, "ok": false,)"
            R"( "fiches": [], "noms": [], "libelles": []})") << false;
        QTest::newRow("surrogat isole") << QByteArray(R"({"ok": true, "fiches": [{"T": "\ud800"}],)"
            R"( "noms": [], "libelles": []})") << false;
        // 18446744073709551616 is 2^64, one more than the largest unsigned 64-bit integer.
        QTest::newRow("entier de 65 bits") << QByteArray(R"({"ok": true,)"
            R"( "fiches": [{"Id": 18446744073709551616}], "noms": [], "libelles": []})") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("tronque") << QByteArray(R"({"ok": true, "fiches": [)") << false;
    }
    void lectureRapideDeLaReponse()
    {
        QFETCH(QByteArray, corps);
        QFETCH(bool, rapide);
        const std::optional<ListeReponse> lue = lireListeRapide(corps);
        QCOMPARE(lue.has_value(), rapide);
        // The comparison stops here for replies left to the general reader, because that reader
        // refuses some of them as well, such as the one without "libelles".
        if (!rapide)
            return;
        // The general reader's result is the reference. Comparing field by field makes a failure
        // point at the field that differs.
        const std::optional<ListeReponse> attendue =
            ListeReponse::depuisJSON(QJsonDocument::fromJson(corps).object());
        QVERIFY(attendue);
        QCOMPARE(lue->ok, attendue->ok);
        QCOMPARE(lue->erreur, attendue->erreur);
        QCOMPARE(lue->horodatage, attendue->horodatage);
        QCOMPARE(lue->complet, attendue->complet);
        QCOMPARE(lue->suite, attendue->suite);
        QCOMPARE(lue->fiches, attendue->fiches);
        QCOMPARE(lue->noms, attendue->noms);
        QCOMPARE(lue->libelles, attendue->libelles);
    }

    void construireSurUneBase()
    {
        // Three rows come in and two stay: the row whose Code is "x3" is not kept. No base is
        // passed, and the complete reply sets dateComplet to the instant given.
        ListeSnapshot base = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261215080000", "complet": true,)"
            R"( "fiches": [{"Id": 1, "Code": "A"}, {"Id": 2, "Code": "B"}, {"Id": 3, "Code": "x3"}],)"
            R"( "noms": [{"Id": 10, "Nom": "Dupont"}], "libelles": []})"),
            std::nullopt, hier);
        QCOMPARE(base.lignes.taille(), 2);
        QCOMPARE(base.dateComplet, hier);

        // An incremental reply is applied over the base, which holds rows 1 and 2. Row 2 now comes
        // with the code "x2" and is removed, and row 4 is added, leaving rows 1 and 4.
        const ListeSnapshot delta = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261216090000", "complet": false,)"
            R"( "fiches": [{"Id": 2, "Code": "x2"}, {"Id": 4, "Code": "D"}],)"
            R"( "noms": [{"Id": 11, "Nom": 12}],)"
            R"( "libelles": [{"Id": 5, "Zèbre": "z", "Id Produit": 3, "Ancre": "a"}]})"),
            base, maintenant);
        QCOMPARE(delta.lignes.taille(), 2);
        QCOMPARE(delta.horodatage, QStringLiteral("20261216090000"));
        // Names are merged by Id: 10 comes from the base and 11 from the reply. The name sent as
        // the number 12 is kept as the text "12".
        QCOMPARE(delta.noms, (QMap<qint64, QString>{{10, "Dupont"}, {11, "12"}}));
        // The label comes from "Ancre", although "Zèbre" is written first in the reply.
        // QJsonObject keeps its keys sorted, so the order of the text is already lost when the
        // label is chosen, and neither "Id" nor "Id Produit" supplies it.
        QCOMPARE(delta.libelles, (QMap<qint64, QString>{{5, "a"}}));
        QCOMPARE(delta.dateSynchro, maintenant);
        // An incremental reply moves dateSynchro forward but must leave dateComplet at the last
        // complete load.
        QCOMPARE(delta.dateComplet, hier);

        // A complete reply during an incremental load replaces everything.
        const ListeSnapshot complet = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261216090000", "complet": true,)"
            R"( "fiches": [{"Id": 9}], "noms": [], "libelles": []})"),
            base, maintenant);
        // The base is passed here too, yet its two rows and its name 10 are gone: the reply's
        // complet flag decides, not the presence of a base.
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
        // What the snapshot already holds wins over the preview. Row 1 is in both and appears
        // once, row 8 is appended after it, name 7 stays "Page" and only name 8 is taken from the
        // preview.
        const ListeSnapshot vue = s.avecApercu(apercu);
        QCOMPARE(vue.lignes.taille(), 2);
        QCOMPARE(vue.lignes.id(1), qint64(8));
        QCOMPARE(vue.noms, (QMap<qint64, QString>{{7, "Page"}, {8, "Huit"}}));

        // The count is 1 + 1: row 1 is added a second time and row 2, whose Code is "x", is
        // skipped. It also shows that avecApercu() left s alone, since a row 8 added to it would
        // make three.
        s.ajouterPage(reponse(R"({"ok": true, "fiches": [{"Id": 1}, {"Id": 2, "Code": "x"}],)"
            R"( "noms": [], "libelles": []})"));
        QCOMPARE(s.lignes.taille(), 2); // no check against rows already there
    }

    // Every reader of the stored form gives back what was written.
    void formeStockee()
    {
        // The cells are chosen for what is easily lost in writing: escaped quotes and a tab, a
        // fraction with no exact binary form, a null, a nested object and a very large double. The
        // negative Id matters because names are stored under their Id as an object key, here "-4".
        ListeSnapshot s = ListeSnapshot::construire(
            reponse(R"({"ok": true, "horodatage": "20261215080000", "complet": true,)"
            R"( "fiches": [{"Id": 1, "Désignation": "Thé \u0022vert\u0022\t", "Prix": 0.1, "N": null,)"
            R"( "Actif": false, "Données": {"a": {"b": [1]}}}, {"Id": 2, "Grand": 1e300}],)"
            R"( "noms": [{"Id": -4, "Nom": "Moins"}], "libelles": []})"),
            std::nullopt, hier);
        const QByteArray octets = s.versOctets();
        // Held as an optional so that it compares directly with what the readers return; a refusal
        // then fails the comparison instead of being dereferenced.
        const std::optional<ListeSnapshot> attendu = s;
        QCOMPARE(ListeSnapshot::depuisOctets(octets), attendu);
        QCOMPARE(ListeSnapshot::depuisArbre(QJsonDocument::fromJson(octets).object()), attendu);
        QCOMPARE(ListeSnapshot::depuisJSON(s.versJson()), attendu);
        // Dates are stored in UTC with a final Z and without milliseconds.
        QCOMPARE(QJsonDocument::fromJson(octets).object().value(u"dateSynchro").toString(),
                 QStringLiteral("2026-12-15T08:00:00Z"));
    }

    void clesDesNoms_data()
    {
        QTest::addColumn<QString>("cle");
        // Whether the lenient readers, depuisOctets() and depuisArbre(), keep the name stored
        // under this key.
        QTest::addColumn<bool>("lue");
        // Whether depuisJSON() accepts the file at all: a bad key makes it refuse the whole
        // snapshot, where the other two drop only that entry.
        QTest::addColumn<bool>("stricte");
        QTest::newRow("plus") << "+7" << true << true;
        QTest::newRow("moins") << "-7" << true << true;
        QTest::newRow("lettres") << "7a" << false << false;
        QTest::newRow("vide") << "" << false << false;
        // 2^63, one past the largest signed 64-bit value. The "minimum" row below is -2^63, which
        // still fits, so both ends of the range are covered.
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
        // The file must be accepted even when the key is bad, so that a damaged name does not cost
        // the rows.
        QVERIFY(rapide);
        QCOMPARE(rapide->noms.size(), lue ? 1 : 0);
        QCOMPARE(ListeSnapshot::depuisArbre(QJsonDocument::fromJson(fichier).object()), rapide);
        QCOMPARE(bool(ListeSnapshot::depuisJSON(QJsonDocument::fromJson(fichier).object())),
                 stricte);
    }

    // Whole numbers beyond 64 bits are written so that the fast reader takes the file (it
    // refuses such integers), and read back as the same doubles.
    void grandsNombresParLaRouteRapide_data()
    {
        QTest::addColumn<double>("nombre");
        // The powers of two are exact as doubles, so these rows sit precisely on the limits of
        // signed and unsigned 64-bit integers.
        QTest::newRow("2^63") << 9223372036854775808.0;
        QTest::newRow("-2^63") << -9223372036854775808.0;
        QTest::newRow("2^64") << 18446744073709551616.0;
        QTest::newRow("-2^64") << -18446744073709551616.0;
        QTest::newRow("1e20") << 1e20;
        QTest::newRow("1e21") << 1e21;
        QTest::newRow("plus grand double") << std::numeric_limits<double>::max();
    }
    void grandsNombresParLaRouteRapide()
    {
        QFETCH(double, nombre);
        // The table is built directly, so the double reaches the writer without first going
        // through a JSON parser. The cells belong to the current row until finirLigne() closes it,
        // and finir() hands over the table.
        TableLignes::Constructeur c;
        c.nombre(c.colonne(u"Id"), 1);
        c.nombre(c.colonne(u"Grand"), nombre);
        c.finirLigne();
        ListeSnapshot s;
        s.horodatage = QStringLiteral("20261215080000");
        s.lignes = c.finir();
        // No construire() call fills the dates here, and depuisOctets() refuses a file that lacks
        // dateComplet.
        s.dateSynchro = s.dateComplet = hier;
        const QByteArray octets = s.versOctets();
        // depuisOctets() is the fast reader; absent, the cache would fall back to Qt's.
        const auto rapide = ListeSnapshot::depuisOctets(octets);
        QVERIFY2(rapide, octets.constData());
        QCOMPARE(rapide->lignes.nombre(0, rapide->lignes.colonne(u"Grand")), nombre);
        QCOMPARE(rapide, std::optional<ListeSnapshot>(s));
        QCOMPARE(ListeSnapshot::depuisJSON(QJsonDocument::fromJson(octets).object()), rapide);
    }

    // A lone surrogate from the server (cursor, titles, texts, names) is U+FFFD in memory, as it
    // is written: the snapshot reads back equal by both roads, and a title differing from
    // another only there does not merge with it.
    void surrogatsIsoles()
    {
        const ListeSnapshot s = ListeSnapshot::construire(
            reponse(
                R"({"ok": true, "horodatage": "2026\ud800", "complet": true,)"
                R"( "fiches": [{"Id": 1, "T\udc00": "v\ud800", "T?": "q", "O": {"k\ud800": 1}}],)"
                R"( "noms": [{"Id": 5, "Nom": "n\ud800"}], "libelles": [{"Id": 6, "L": "l\udfff"}]})"),
            std::nullopt, hier);
        QCOMPARE(s.horodatage, QStringLiteral("2026\uFFFD"));
        QCOMPARE(s.lignes.texte(0, u"T\uFFFD"), QStringLiteral("v\uFFFD"));
        // The title "T?" must remain a column of its own. If the lone surrogate were replaced by a
        // question mark, both titles would become "T?" and one value would be lost.
        QCOMPARE(s.lignes.texte(0, u"T?"), QStringLiteral("q"));
        QCOMPARE(s.noms.value(5), QStringLiteral("n\uFFFD"));
        QCOMPARE(s.libelles.value(6), QStringLiteral("l\uFFFD"));
        const QByteArray octets = s.versOctets();
        const std::optional<ListeSnapshot> attendu = s;
        QCOMPARE(ListeSnapshot::depuisOctets(octets), attendu);
        QCOMPARE(ListeSnapshot::depuisJSON(QJsonDocument::fromJson(octets).object()), attendu);
        QCOMPARE(ListeSnapshot::depuisOctets(octets)->lignes.colonnes(), s.lignes.colonnes());
    }

    // A stored date that leaves years 1 to 9999 once in UTC is brought back inside them: the
    // snapshot writes a readable date again and the rows survive the round trip.
    void dateHorsDesAnnees_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QDateTime>("attendue");
        // One hour behind UTC, this is 00:59:59 on 1 January 10000 in UTC. It is brought back to
        // the last second of 9999.
        QTest::newRow("après 9999") << QByteArray("9999-12-31T23:59:59-01:00")
                                    << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
        // One hour ahead of UTC, this is 23:30 on the day before year 1 begins, so it is brought
        // forward to the first instant of year 1.
        QTest::newRow("avant l'an 1") << QByteArray("0001-01-01T00:30:00+01:00")
                                      << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        // The control case: 09:00 at +01:00 is 08:00 UTC, inside the range, so it is converted and
        // not moved.
        QTest::newRow("décalage ordinaire") << QByteArray("2026-12-15T09:00:00+01:00") << hier;
    }
    void dateHorsDesAnnees()
    {
        QFETCH(QByteArray, date);
        QFETCH(QDateTime, attendue);
        const QByteArray fichier =
            R"({"horodatage": "20261215080000", "lignes": [{"Id": 1}, {"Id": 2}], "noms": {},)"
            R"( "libelles": {}, "dateSynchro": "2026-12-15T08:00:00Z", "dateComplet": )" +
            ('"' + date + '"') + "}";
        const auto lu = ListeSnapshot::depuisOctets(fichier);
        QVERIFY(lu);
        QCOMPARE(lu->dateComplet, attendue);
        QCOMPARE(ListeSnapshot::depuisJSON(QJsonDocument::fromJson(fichier).object()), lu);
        // Writing the corrected snapshot and reading it again must change nothing more, so the
        // correction happens once and is stable.
        const QByteArray reecrit = lu->versOctets();
        QCOMPARE(ListeSnapshot::depuisOctets(reecrit), lu);
        QCOMPARE(ListeSnapshot::depuisJSON(QJsonDocument::fromJson(reecrit).object()), lu);
        QCOMPARE(ListeSnapshot::depuisOctets(reecrit)->lignes.taille(), 2);
    }

    // A small file of many empty rows reads without reserving cells for forty columns a row:
    // the reservation follows the file's length.
    void beaucoupDeLignesVides()
    {
        constexpr int lignes = 100000;
        QByteArray fichier = R"({"horodatage": "h", "noms": {}, "libelles": {},)"
                             R"( "dateSynchro": "2026-12-15T08:00:00Z",)"
                             R"( "dateComplet": "2026-12-15T08:00:00Z", "lignes": [{})";
        // Starts at 1 because the opening text already contains the first empty row.
        for (int i = 1; i < lignes; ++i)
            fichier += ",{}";
        fichier += "]}";
        const auto lu = ListeSnapshot::depuisOctets(fichier);
        QVERIFY(lu);
        QCOMPARE(lu->lignes.taille(), lignes);
        // Each row takes three bytes, so the file is about 300 kB and the limit about 4.8 MB.
        // Forty cells reserved for each of the 100000 rows would be 4 million cells, which would
        // exceed it at as little as two bytes a cell.
        QVERIFY2(lu->lignes.memoire() < 16 * fichier.size(),
                 QByteArray::number(lu->lignes.memoire()).constData());
    }

    // The fast reader sees every repeat of a title that the file holds; the last one wins, as
    // on Qt's road.
    void titreRepeteDansLeFichier()
    {
        const QByteArray fichier =
            R"({"horodatage": "h", "noms": {}, "libelles": {},)"
            R"( "dateSynchro": "2026-12-15T08:00:00Z", "dateComplet": "2026-12-15T08:00:00Z",)"
            R"( "lignes": [{"Id": 1, "A": "a", "Id": 2, "B": "b", "Id": 3, "A": "z"}]})";
        const auto lu = ListeSnapshot::depuisOctets(fichier);
        QVERIFY(lu);
        // Id goes through 1, 2 and 3 and ends at 3. Both the row's identifier and the text of its
        // Id cell must follow the last value, or the two would disagree.
        QCOMPARE(lu->lignes.id(0), qint64(3));
        QCOMPARE(lu->lignes.texte(0, u"Id"), QStringLiteral("3"));
        QCOMPARE(lu->lignes.texte(0, u"A"), QStringLiteral("z"));
        // Six entries in the file give three columns: a repeat overwrites its cell and adds none.
        QCOMPARE(lu->lignes.ligne(0).colonnes.size(), 3);
        QCOMPARE(ListeSnapshot::depuisJSON(QJsonDocument::fromJson(fichier).object()), lu);
    }

    // A list large enough to be written and read in pieces by several threads comes back as
    // written: its rows, and its columns in the order of their first row. A title first met late,
    // a title spelled two ways and a row repeating a title each fall in a piece of their own.
    // Rows holding objects with lists of objects put cuts inside a row: the file is then read in
    // one go.
    void grandeListe_data()
    {
        QTest::addColumn<bool>("listesImbriquees");
        QTest::newRow("ordinaire") << false;
        QTest::newRow("listes d'objets dans les cellules") << true;
    }

    void grandeListe()
    {
        QFETCH(bool, listesImbriquees);
        constexpr int lignes = 12000;
        QJsonArray fiches;
        for (int i = 1; i <= lignes; ++i) {
            QJsonObject o{{QStringLiteral("Id"), i},
                          {QStringLiteral("Code"), QStringLiteral("C%1").arg(i)},
                          {QStringLiteral("Désignation"),
                           QStringLiteral("Thé \"vert\"\tn° %1, série spéciale").arg(i)},
                          {QStringLiteral("Prix"), i * 1.25},
                          {QStringLiteral("Actif"), i % 2 == 0},
                          {QStringLiteral("Vide"), QJsonValue::Null},
                          {QStringLiteral("Données"),
                           QJsonObject{{QStringLiteral("Table"), 4},
                                       {QStringLiteral("Mode"), QStringLiteral("m%1").arg(i)}}}};
            // Between the two inner objects the text reads "},{", exactly as it does between two
            // rows, so that sequence alone does not prove that a row ends there.
            if (listesImbriquees)
                o.insert(
                    QStringLiteral("Liste"),
                    QJsonObject{{"l", QJsonArray{QJsonObject{{"a", i}}, QJsonObject{{"b", i}}}}});
            o.insert(QStringLiteral("Réf"), QStringLiteral("R%1").arg(i));
            // Only rows 11991 to 12000 have this title, so a piece read from the start of the file
            // never meets it. It must still end up as the last column.
            if (i > lignes - 10)
                o.insert(QStringLiteral("Tardive"), i);
            fiches.append(o);
        }
        const ListeSnapshot s = ListeSnapshot::construire(
            *ListeReponse::depuisJSON(QJsonObject{{QStringLiteral("ok"), true},
                                                  {QStringLiteral("horodatage"), "20261215080000"},
                                                  {QStringLiteral("complet"), true},
                                                  {QStringLiteral("fiches"), fiches},
                                                  {QStringLiteral("noms"), QJsonArray{}},
                                                  {QStringLiteral("libelles"), QJsonArray{}}}),
            std::nullopt, hier);
        QByteArray octets = s.versOctets();
        // 1536 * 1024 is 1572864 bytes, about 131 for each of the 12000 rows. If the rows were
        // shortened, this would fail instead of letting the test run quietly on a file too small
        // for its purpose.
        QVERIFY(octets.size() > 1536 * 1024);
        // The same title decomposed in the second half of the file: still one column.
        const qsizetype milieu = octets.size() / 2;
        // The cut may fall inside a character or a key, which does no harm because the two halves
        // are joined again byte for byte. The decomposed spelling takes one byte more than the
        // composed one, so positions in the second half shift.
        octets = octets.left(milieu) +
                 octets.mid(milieu).replace(QStringLiteral("\"Réf\":").toUtf8(),
                                            QStringLiteral("\"Re\u0301f\":").toUtf8());
        // A row repeating a title, its last value kept, deep in the file.
        const QByteArray code = "\"Code\":\"C9000\"";
        // replace() does nothing when the text is absent, so its presence is checked first. The
        // closing quote in the pattern limits the match to the code C9000.
        QVERIFY(octets.contains(code));
        // The added value comes before the real one. As the last value wins, row 9000 still reads
        // C9000 and the list can be compared with s unchanged.
        octets.replace(code, QByteArray(QByteArray("\"Code\":\"avant\",") + code));

        // Read in place (the bytes have the parser's room after them, as the cache's reads do),
        // then from bytes that cannot be written to.
        octets.reserve(octets.size() + 64);
        // Built from pointer and size to get a buffer of its own. A plain copy would share the
        // bytes of octets, and the check below that reading left them intact would then prove
        // nothing.
        const QByteArray copie(octets.constData(), octets.size());
        const auto lu = ListeSnapshot::depuisOctets(octets);
        QVERIFY(lu);
        QCOMPARE(octets, copie);
        QCOMPARE(ListeSnapshot::depuisOctets(copie), lu);
        QCOMPARE(lu, ListeSnapshot::depuisArbre(QJsonDocument::fromJson(octets).object()));
        QCOMPARE(lu, std::optional<ListeSnapshot>(s));
        QCOMPARE(lu->lignes.colonnes(), s.lignes.colonnes());
        QCOMPARE(lu->lignes.colonnes().last(), QStringLiteral("Tardive"));
        // Row indexes start at 0 and Ids at 1, so index 8999 is the row with Id 9000, the one that
        // repeats its title.
        QCOMPARE(lu->lignes.texte(8999, u"Code"), QStringLiteral("C9000"));
        // Writing again gives the bytes from before the edits: the decomposed title and the
        // repeated Code leave no trace in the snapshot.
        QCOMPARE(lu->versOctets(), s.versOctets());
    }

    // A large damaged file whose rows' key is repeated or nested in another value reads the rows
    // of its top object's first "lignes", as the whole file read in one go does: here none.
    void grandeListeCleAmbigue_data()
    {
        // The texts placed before and after one large array of rows. They decide whether that
        // array is the value of the top object's first "lignes".
        QTest::addColumn<QByteArray>("avant");
        QTest::addColumn<QByteArray>("apres");
        const QByteArray fin = R"("libelles": {}, "dateSynchro": "2026-12-15T08:00:00Z",)"
                               R"( "dateComplet": "2026-12-15T08:00:00Z"})";
        // The first "lignes" is empty and the second holds the 20000 rows; the first one counts.
        QTest::newRow("clé répétée") << QByteArray(R"({"horodatage": "h", "lignes": [], "lignes":)")
                                     << R"(,"noms": {}, )" + fin;
        // Here the large array belongs to "autre", and the top object's own "lignes", further on,
        // is empty.
        QTest::newRow("clé dans une autre valeur")
            << QByteArray(R"({"horodatage": "h", "autre": {"lignes":)")
            << R"(,"noms": {}}, "lignes": [], "noms": {}, )" + fin;
    }
    void grandeListeCleAmbigue()
    {
        QFETCH(QByteArray, avant);
        QFETCH(QByteArray, apres);
        QJsonArray fiches;
        for (int i = 1; i <= 20000; ++i)
            fiches.append(QJsonObject{{QStringLiteral("Id"), i},
                                      {QStringLiteral("Code"), QStringLiteral("C%1").arg(i)},
                                      {QStringLiteral("Désignation"),
                                       QStringLiteral("Thé vert n° %1, série spéciale").arg(i)}});
        const QByteArray lignes = QJsonDocument(fiches).toJson(QJsonDocument::Compact);
        // The same size floor as in grandeListe(), here about 79 bytes for each of the 20000 rows.
        QVERIFY(lignes.size() > 1536 * 1024);
        QByteArray fichier = avant + lignes + apres;
        const QByteArray copie(fichier.constData(), fichier.size());
        // Both the separate copy and the original buffer are read, and each must give the same
        // answer.
        for (const auto &lu :
             {ListeSnapshot::depuisOctets(copie), ListeSnapshot::depuisOctets(fichier)}) {
            QVERIFY(lu);
            // The file is accepted with no rows. Finding 20000 would mean that the key had been
            // located by its text alone, without regard to its place in the file.
            QCOMPARE(lu->lignes.taille(), 0);
        }
    }

    void fichierIncomplet()
    {
        // Each of these refuses the whole file: a missing dateComplet, a row that is not an
        // object, and text that stops in the middle. Compare clesDesNoms(), where a bad name key
        // costs only its entry.
        QVERIFY(!ListeSnapshot::depuisOctets(R"({"horodatage": "x", "lignes": [], "noms": {},)"
            R"( "libelles": {}, "dateSynchro": "2026-12-15T08:00:00Z"})"));
        QVERIFY(!ListeSnapshot::depuisOctets(R"({"horodatage": "x", "lignes": [1], "noms": {},)"
            R"( "libelles": {}, "dateSynchro": "2026-12-15T08:00:00Z",)"
            R"( "dateComplet": "2026-12-15T08:00:00Z"})"));
        QVERIFY(!ListeSnapshot::depuisOctets("{\"horodatage\": "));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file:
// the generated code must be compiled where it can see the class.
TAVOREL_ESSAI_MAIN(tst_ListeSnapshot)
#include "tst_ListeSnapshot.moc"
