/*
 * Checks a packed table of JSON rows: its reads, its JSON writer, and the merging, joining and
 * filtering of whole tables. Tables are made either by parsing JSON or by a builder that takes
 * cells one at a time and closes each row with finirLigne before finir hands over the table.
 * Several tests write a table and parse the result again, so reader and writer have to agree. The
 * row predicates receive a table and a row index instead of a row object.
 */
#include "EnvironnementEssai.h"
#include "TableLignes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace {

// Dereferences the result without a test, so the array must hold nothing but objects. Malformed
// JSON does not stop here: Qt parses it to an empty array, and the mistake shows up as a table
// without rows.
TableLignes table(const char *json)
{
    return *TableLignes::depuisJSON(QJsonDocument::fromJson(json).array());
}

QList<qint64> ids(const TableLignes &t)
{
    QList<qint64> r;
    for (qsizetype i = 0; i < t.taille(); ++i)
        r.append(t.id(i));
    return r;
}

// Fits the predicate argument of fusion, where true means "remove". A row without a Code is not
// marked and stays.
bool corbeille(const TableLignes &t, qsizetype i)
{
    return t.codeCommencePar(i, 'x');
}

} // namespace

class tst_TableLignes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The packed row reads exactly as the general row made of the same JSON.
    void memesLecturesQueLaLigne_data()
    {
        QTest::addColumn<QByteArray>("ligne");
        // One cell per kind of JSON value, plus a nested object and accented titles. The strings
        // are raw, so the escapes reach the JSON parser undecoded.
        QTest::newRow("types") << QByteArray(
            R"({"Id": 42, "Code": "x12", "Prix": 12.5, "Petit": 0.00001, "Actif": true,)"
            R"( "Non": false, "Vide": null, "Liste": [1, 2], "Texte": "Déjà \u0022vu\u0022\n",)"
            R"( "Données": {"Prix": 3, "Nom": "é"}})");
        QTest::newRow("id texte") << QByteArray(R"({"Id": "42"})");
        // No expected id is spelled out for the odd values; the table has to agree with
        // LigneBrute, whatever that makes of -12.9 or 1e300.
        QTest::newRow("id fractionnaire") << QByteArray(R"({"Id": -12.9})");
        QTest::newRow("id hors limites") << QByteArray(R"({"Id": 1e300})");
        // QJsonDocument settles this repeated key before either class sees it; titreRepete tests
        // repeats that reach the table itself.
        QTest::newRow("titre repete") << QByteArray(R"({"Id": 1, "Id": 2})");
    }
    void memesLecturesQueLaLigne()
    {
        QFETCH(QByteArray, ligne);
        const QJsonValue json = QJsonDocument::fromJson("[" + ligne + "]").array().at(0);
        const LigneBrute attendue = *LigneBrute::depuisJSON(json);
        const TableLignes t = *TableLignes::depuisJSON(QJsonArray{json});
        QCOMPARE(t.taille(), 1);
        QCOMPARE(t.id(0), attendue.id());
        QCOMPARE(t.ligne(0), attendue);
        // Goes through both ways in: by title for texts, by column number for numbers.
        for (auto it = attendue.colonnes.begin(); it != attendue.colonnes.end(); ++it) {
            QCOMPARE(t.texte(0, it.key()), it->texte());
            QCOMPARE(t.nombre(0, t.colonne(it.key())), it->nombre());
        }
        // Written and read back: the same row.
        QByteArray ecrit;
        t.ecrireJson(ecrit);
        const auto relue = TableLignes::depuisJSON(QJsonDocument::fromJson(ecrit).array());
        QVERIFY(relue);
        QCOMPARE(relue->ligne(0), attendue);
    }

    // The written text of a number is the shortest one std::to_chars gives, whichever road
    // the writer takes for it; from 2^63 up in size, the shortest exponent form, so that the
    // fast reader never meets an integer beyond 64 bits.
    void nombresEcrits_data()
    {
        QTest::addColumn<double>("nombre");
        QTest::newRow("zéro") << 0.0;
        // The sign must survive: the expected text is "-0".
        QTest::newRow("zéro négatif") << -0.0;
        QTest::newRow("entier") << 1234.0;
        QTest::newRow("mille") << 1000.0;
        QTest::newRow("cent mille") << 100000.0; // 1e+05 is shorter
        // Stays in plain digits: "120000" has six characters, "1.2e+05" seven.
        QTest::newRow("négatif") << -120000.0;
        // Up to 2^53 a double holds every integer exactly; this row and the next stand on either
        // side of that limit.
        QTest::newRow("2^53 - 1") << 9007199254740991.0;
        QTest::newRow("2^53") << 9007199254740992.0;
        QTest::newRow("fraction") << 12.34;
        QTest::newRow("montant") << -1234.56;
        QTest::newRow("quatre décimales") << 1.0001;
        QTest::newRow("cinq décimales") << 1.00001;
        QTest::newRow("près du milliard") << 999999999.99;
        QTest::newRow("tiers") << 100.0 / 3;
        QTest::newRow("petit") << 0.00001;
        QTest::newRow("immense") << 1e300;
        // The first power of two too large for a signed 64-bit integer. Left to itself, to_chars
        // would pick the 19 plain digits, shorter than the exponent form.
        QTest::newRow("2^63") << 9223372036854775808.0;
        // Fits a signed 64-bit integer, but the limit is on the absolute value, so it takes the
        // exponent form too.
        QTest::newRow("-2^63") << -9223372036854775808.0;
        QTest::newRow("2^64") << 18446744073709551616.0;
        QTest::newRow("-1e19") << -1e19;
        QTest::newRow("1e21") << 1e21;
        // The largest double below 2^63, 1024 less than it; it still has to come out in plain
        // digits.
        QTest::newRow("juste sous 2^63") << 9223372036854774784.0;
    }
    void nombresEcrits()
    {
        QFETCH(double, nombre);
        TableLignes::Constructeur c;
        c.nombre(c.colonne(u"N"), nombre);
        c.finirLigne();
        QByteArray ecrit;
        c.finir().ecrireJson(ecrit);
        // Large enough for the shortest form of any double, which takes at most 24 characters.
        char attendu[32];
        const auto fin = std::abs(nombre) >= 9223372036854775808.0
                             ? std::to_chars(attendu, attendu + sizeof attendu, nombre,
                                             std::chars_format::scientific)
                                   .ptr
                             : std::to_chars(attendu, attendu + sizeof attendu, nombre).ptr;
        // to_chars writes no terminating zero, so the length has to come from the end pointer.
        QCOMPARE(ecrit, QByteArray("[{\"N\":" + QByteArray(attendu, fin - attendu) + "}]"));
    }

    // Characters that need escaping, alone, at the edges of and inside long runs of plain text.
    void textesEchappes()
    {
        // The characters to escape sit at different distances from the start: eighth in the second
        // text, ninth in the third. The last text begins with U+0000, so a writer that stopped at
        // a zero character would lose it all.
        const QStringList textes = {
            QStringLiteral("\""), QStringLiteral("abcdefg\\"), QStringLiteral("abcdefgh\u0001"),
            QStringLiteral("\tabcdefghijklmnop\"qrstuvwxyz\n"), QStringLiteral("éèàç12345678\r"),
            QString(QChar(0)) + QStringLiteral("abcdefghijklmnopqrstuvwxyz") + QChar(0x1f)};
        TableLignes::Constructeur c;
        for (const QString &t : textes) {
            c.texte(c.colonne(u"T"), QStringView(t));
            c.finirLigne();
        }
        const TableLignes table = c.finir();
        QByteArray ecrit;
        table.ecrireJson(ecrit);
        QJsonParseError erreur;
        const QJsonArray lu = QJsonDocument::fromJson(ecrit, &erreur).array();
        // Tested before the contents, because a parse error would otherwise show up merely as an
        // array of the wrong size.
        QCOMPARE(erreur.error, QJsonParseError::NoError);
        QCOMPARE(lu.size(), textes.size());
        for (qsizetype i = 0; i < textes.size(); ++i)
            QCOMPARE(lu.at(i).toObject().value(u"T").toString(), textes.at(i));
    }

    // A title repeated in one row, however often and between whichever cells, keeps only its
    // last cell, and the other cells keep their order.
    void titreRepete()
    {
        TableLignes::Constructeur c;
        const int id = c.colonne(u"Id");
        const int a = c.colonne(u"A");
        const int b = c.colonne(u"B");
        c.nombre(id, 1);
        c.texte(a, QStringView(u"a1"));
        c.nombre(id, 2);
        c.texte(b, QStringView(u"b"));
        c.texte(a, QStringView(u"a2"));
        c.nombre(id, 3);
        c.finirLigne();
        // The second row reuses a title repeated in the first, to show that repeats are tracked
        // per row and this lone cell is kept.
        c.nombre(id, 4);
        c.finirLigne();
        const TableLignes t = c.finir();
        QCOMPARE(t.id(0), qint64(3));
        QCOMPARE(t.texte(0, u"Id"), QStringLiteral("3"));
        QCOMPARE(t.texte(0, u"A"), QStringLiteral("a2"));
        QCOMPARE(t.id(1), qint64(4));
        QByteArray ecrit;
        t.ecrireJson(ecrit);
        // The first row received Id, A, Id, B, A, Id. Dropping the earlier Id and A cells leaves
        // B, A, Id, each where its last cell was written.
        QCOMPARE(ecrit, QByteArray(R"([{"B":"b","A":"a2","Id":3},{"Id":4}])"));
    }

    // A lone surrogate reads as U+FFFD, in titles, texts and objects alike, so that the table
    // is what its file gives back, and a title that differs from another only there stays apart.
    void surrogatsIsoles()
    {
        const QByteArray json = R"([{"T\ud800": "v\udc00", "T?": "q", "T\ufffd": "r",)"
                                R"( "O": {"k\ud800": ["w\udfff"]}}])";
        const TableLignes t = table(json);
        // Four keys give three columns: the first and third both read as T followed by U+FFFD.
        // "T?" would be caught up with them if lone surrogates were turned into question marks.
        QCOMPARE(t.colonnes(), (QStringList{"O", "T?", "T\uFFFD"}));
        QCOMPARE(t.texte(0, u"T?"), QStringLiteral("q"));
        const LigneBrute::Valeur objet = *t.valeur(0, t.colonne(u"O"));
        QCOMPARE(objet.json(), QJsonValue(QJsonObject{{"k\uFFFD", QJsonArray{"w\uFFFD"}}}));
        QByteArray ecrit;
        t.ecrireJson(ecrit);
        // No surrogate may be written back as an escape, or the file would not read as the same
        // table.
        QVERIFY(!ecrit.contains("\\ud"));
        const auto relue = TableLignes::depuisJSON(QJsonDocument::fromJson(ecrit).array());
        QVERIFY(relue);
        QCOMPARE(*relue, t);
        QCOMPARE(relue->colonnes(), t.colonnes());
    }

    void titresComposes()
    {
        // The same title in two Unicode spellings, e plus a combining accent and the single
        // character, must share one column. Each row is then read with the other row's spelling,
        // so lookups have to treat them alike too.
        const TableLignes t = table("[{\"Re\\u0301f\": \"A\"}, {\"R\\u00e9f\": \"B\"}]");
        QCOMPARE(t.colonnes().size(), 1);
        QCOMPARE(t.texte(1, QStringLiteral("Re\u0301f")), QStringLiteral("B"));
        QCOMPARE(t.texte(0, QStringLiteral("R\u00e9f")), QStringLiteral("A"));
    }

    void fusion_data()
    {
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QByteArray>("delta");
        QTest::addColumn<bool>("remplacer");
        QTest::addColumn<QList<qint64>>("attendus");
        // Compared with row 2 when the result has one, so it plays no part where that row is
        // removed.
        QTest::addColumn<QString>("texteDe2");
        const QByteArray base = R"([{"Id": 1, "T": "a"}, {"Id": 2, "T": "b"}, {"Id": 3}])";
        // The delta brings a column, Autre, that the base does not have; the merge must cope with
        // tables whose columns differ.
        QTest::newRow("remplace et ajoute")
            << base << QByteArray(R"([{"Id": 2, "T": "B", "Autre": 1}, {"Id": 4}])") << false
            << QList<qint64>{1, 2, 3, 4} << "B";
        QTest::newRow("corbeille retire")
            << base << QByteArray(R"([{"Id": 2, "Code": "x2"}])") << false
            << QList<qint64>{1, 3} << "";
        QTest::newRow("X majuscule garde")
            << base << QByteArray(R"([{"Id": 2, "Code": "X2", "T": "c"}])") << false
            << QList<qint64>{1, 2, 3} << "c";
        QTest::newRow("retire puis revient")
            << base << QByteArray(R"([{"Id": 2, "Code": "x2"}, {"Id": 2, "T": "d"}])") << false
            << QList<qint64>{1, 2, 3} << "d";
        // Rows 1 and 3 go because the base is ignored, and 9 goes because of its mark.
        QTest::newRow("remplacement complet")
            << base << QByteArray(R"([{"Id": 2, "T": "e"}, {"Id": 9, "Code": "x9"}])") << true
            << QList<qint64>{2} << "e";
        QTest::newRow("doublon de la base")
            << QByteArray(R"([{"Id": 2, "T": "v"}, {"Id": 2, "T": "w"}])") << QByteArray("[]")
            << false << QList<qint64>{2} << "w";
    }
    void fusion()
    {
        QFETCH(QByteArray, base);
        QFETCH(QByteArray, delta);
        QFETCH(bool, remplacer);
        QFETCH(QList<qint64>, attendus);
        QFETCH(QString, texteDe2);
        const TableLignes r = TableLignes::fusion(table(base), table(delta), remplacer, corbeille);
        QList<qint64> lus = ids(r);
        std::sort(lus.begin(), lus.end());
        QCOMPARE(lus, attendus);
        // Searches for id 2 instead of using a fixed index, since the order of merged rows is not
        // checked.
        for (qsizetype i = 0; i < r.taille(); ++i) {
            if (r.id(i) == 2)
                QCOMPARE(r.texte(i, QStringLiteral("T")), texteDe2);
        }
    }

    void concatenerEtFiltrer()
    {
        const TableLignes a = table(R"([{"Id": 1, "T": "a"}])");
        const TableLignes b = table(R"([{"Id": 2, "U": "b"}, {"Id": 3, "Code": "x3"}])");
        // The predicate says which rows to keep, the reverse of fusion, hence the negation of
        // corbeille.
        const TableLignes c =
            TableLignes::concatener(a, b, [](const TableLignes &t, qsizetype i) {
                return !corbeille(t, i);
            });
        QCOMPARE(ids(c), (QList<qint64>{1, 2}));
        // The two tables number their columns differently (T in one, U and Code in the other), so
        // cells must still be found by title after joining.
        QCOMPARE(c.texte(1, QStringLiteral("U")), QStringLiteral("b"));
        QCOMPARE(c.texte(0, QStringLiteral("T")), QStringLiteral("a"));
        const TableLignes f =
            c.filtree([](const TableLignes &t, qsizetype i) { return t.id(i) != 1; });
        // Row 2 moves from index 1 to index 0, and its cells must move with it.
        QCOMPARE(ids(f), QList<qint64>{2});
        QCOMPARE(f.texte(0, QStringLiteral("U")), QStringLiteral("b"));
        // The source tables are left as they were.
        QCOMPARE(ids(a), QList<qint64>{1});
    }

    // An array element that is not an object makes the conversion give no table, instead of a row
    // without cells.
    void nonObjetRefuse() { QVERIFY(!TableLignes::depuisJSON(QJsonArray{1})); }
};

TAVOREL_ESSAI_MAIN(tst_TableLignes)
#include "tst_TableLignes.moc"
