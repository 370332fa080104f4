/*
 * Checks rows built from JSON objects and the typed readers that take values out of them. Small
 * JSON texts are parsed by a helper, turned into a LigneBrute, and read by column title as text,
 * number, boolean, date, duration or nested entry. A value of the wrong kind gives an empty or
 * zero result rather than a conversion. Further tests cover number formatting, truncation to an
 * id, reading several columns in one pass, and lists of rows.
 */
#include "EnvironnementEssai.h"
#include "LectureEnPlace.h"
#include "LigneBrute.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {
// A JSON document holds an array or an object at its top, so the text is wrapped in brackets to
// let a bare value such as 42 through. Malformed text gives an undefined value, not an error.
QJsonValue json(const char *texte)
{
    return QJsonDocument::fromJson(QByteArray("[") + texte + "]").array().at(0);
}
} // namespace

class tst_LigneBrute : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texteDesValeurs_data()
    {
        QTest::addColumn<QByteArray>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("texte") << QByteArray(R"("Dupont")") << QStringLiteral("Dupont");
        QTest::newRow("entier") << QByteArray("42") << QStringLiteral("42");
        // A real without a fractional part reads like an integer, with no ".0".
        QTest::newRow("entier ecrit en reel") << QByteArray("42.0") << QStringLiteral("42");
        QTest::newRow("negatif") << QByteArray("-7") << QStringLiteral("-7");
        QTest::newRow("decimal") << QByteArray("12.5") << QStringLiteral("12.5");
        QTest::newRow("decimal court") << QByteArray("0.1") << QStringLiteral("0.1");
        // 2^53 + 1 has no exact double and would come out ending in 992, so integers must not pass
        // through a double on their way to the text.
        QTest::newRow("grand entier exact") << QByteArray("9007199254740993")
                                            << QStringLiteral("9007199254740993");
        // True becomes a word, while false gives an empty text, the same as null, an object or a
        // list.
        QTest::newRow("vrai") << QByteArray("true") << QStringLiteral("Oui");
        QTest::newRow("faux") << QByteArray("false") << QString();
        QTest::newRow("objet") << QByteArray(R"({"a": 1})") << QString();
        QTest::newRow("nul") << QByteArray("null") << QString();
        QTest::newRow("liste") << QByteArray("[1, 2]") << QString();
    }
    void texteDesValeurs()
    {
        QFETCH(QByteArray, valeur);
        QFETCH(QString, attendu);
        // The value under test becomes the only column, "c", of a row.
        const QByteArray objet = QByteArray("{\"c\": ") + valeur + QByteArray("}");
        const auto l = LigneBrute::depuisJSON(json(objet.constData()));
        QVERIFY(l);
        QCOMPARE(l->texte(QStringLiteral("c")), attendu);
    }

    void id_data()
    {
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<qint64>("attendu");
        QTest::newRow("entier") << QByteArray(R"({"Id": 12})") << qint64(12);
        // Truncation goes toward zero, so -12.9 gives -12 and not -13.
        QTest::newRow("tronque") << QByteArray(R"({"Id": 12.9})") << qint64(12);
        QTest::newRow("tronque negatif") << QByteArray(R"({"Id": -12.9})") << qint64(-12);
        // Digits inside a text are not converted; the id is 0, as when the column is absent.
        QTest::newRow("texte") << QByteArray(R"({"Id": "12"})") << qint64(0);
        QTest::newRow("absent") << QByteArray(R"({"Code": "A"})") << qint64(0);
        QTest::newRow("hors limites") << QByteArray(R"({"Id": 1e300})") << qint64(0);
    }
    void id()
    {
        QFETCH(QByteArray, ligne);
        QFETCH(qint64, attendu);
        const auto l = LigneBrute::depuisJSON(json(ligne.constData()));
        QVERIFY(l);
        QCOMPARE(l->id(), attendu);
    }

    void donnee()
    {
        // The same title sits at both levels with different values, so the 4 expected below proves
        // that the lookup goes into the nested object and not to the row's own 9.
        const auto l = LigneBrute::depuisJSON(
            json(R"({"Données": {"Table": 4, "mode": "x"}, "Table": 9})"));
        QVERIFY(l);
        QCOMPARE(l->donnee(QStringLiteral("Table"))->texte(), QStringLiteral("4"));
        // Names in the nested object match whatever their case.
        QCOMPARE(l->donnee(QStringLiteral("MODE"))->texte(), QStringLiteral("x"));
        QVERIFY(!l->donnee(QStringLiteral("autre")));
        // When the column is a text and not an object, every name is simply absent.
        const auto sans = LigneBrute::depuisJSON(json(R"({"Données": "texte"})"));
        QVERIFY(!sans->donnee(QStringLiteral("Table")));
    }

    void texteDesNombres_data()
    {
        QTest::addColumn<double>("nombre");
        QTest::addColumn<QString>("attendu");
        // Plain notation goes down to 0.0001; the next power of ten switches to an exponent of at
        // least two digits.
        QTest::newRow("dix-millieme") << 0.0001 << QStringLiteral("0.0001");
        QTest::newRow("cent-millieme") << 0.00001 << QStringLiteral("1e-05");
        QTest::newRow("petit negatif") << -0.000012 << QStringLiteral("-1.2e-05");
        // The sign of a negative zero is dropped.
        QTest::newRow("moins zero") << -0.0 << QStringLiteral("0");
        // Sixteen digits are enough to give this double back, and no more are written.
        QTest::newRow("tiers") << 1.0 / 3 << QStringLiteral("0.3333333333333333");
        QTest::newRow("grand decimal") << 123456789.25 << QStringLiteral("123456789.25");
        // Too large for a qint64, yet written in full without an exponent.
        QTest::newRow("entier hors 64 bits") << 1e20 << QStringLiteral("100000000000000000000");
        QTest::newRow("nan") << std::nan("") << QStringLiteral("nan");
        QTest::newRow("infini") << std::numeric_limits<double>::infinity()
                                << QStringLiteral("inf");
    }
    void texteDesNombres()
    {
        QFETCH(double, nombre);
        QFETCH(QString, attendu);
        QCOMPARE(LigneBrute::texteNombre(nombre), attendu);
        // The same number entering as a value must give the same text as the direct call.
        QCOMPARE(LigneBrute::Valeur::depuisJSON(nombre).texte(), attendu);
    }

    // The id of numbers a JSON reply cannot carry but a packed row or a computation can.
    void entierTronque_data()
    {
        QTest::addColumn<double>("nombre");
        QTest::addColumn<qint64>("attendu");
        QTest::newRow("tronque") << 12.7 << qint64(12);
        QTest::newRow("nan") << std::nan("") << qint64(0);
        QTest::newRow("infini") << std::numeric_limits<double>::infinity() << qint64(0);
        QTest::newRow("moins infini") << -std::numeric_limits<double>::infinity() << qint64(0);
        // 2^63 is just past the largest qint64. That maximum itself rounds up to 2^63 as a double,
        // so a bound check written with "at most the maximum" would let this through.
        QTest::newRow("2^63") << 9223372036854775808.0 << qint64(0);
        // The lower bound is exact as a double and still fits, so it is kept and not turned into
        // 0.
        QTest::newRow("-2^63") << -9223372036854775808.0 << std::numeric_limits<qint64>::min();
    }
    void entierTronque()
    {
        QFETCH(double, nombre);
        QFETCH(qint64, attendu);
        QCOMPARE(LigneBrute::entierTronque(nombre), attendu);
    }

    // Every reader on one row: a column of each kind read the way of each reader.
    void lecteurs_data()
    {
        // The first column picks the method to call, the second the title given to it, and each
        // result is compared as text.
        QTest::addColumn<QString>("lecteur");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("code") << "code" << "" << "A12";
        QTest::newRow("nombre") << "nombre" << "Montant" << "12.5";
        // "12" is a text, and the number reader does not convert it.
        QTest::newRow("nombre d'un texte") << "nombre" << "Texte12" << "0";
        QTest::newRow("booleen vrai") << "booleen" << "Actif" << "1";
        // Only a JSON true counts as true, not the number 1 or the word used to display it.
        QTest::newRow("booleen d'un 1") << "booleen" << "Un" << "0";
        QTest::newRow("booleen d'un Oui") << "booleen" << "Oui" << "0";
        QTest::newRow("date") << "date" << "Date" << "2024-03-05T00:00:00Z";
        // The time of day is dropped: the result is midnight UTC of the same date.
        QTest::newRow("date avec heure") << "date" << "Horaire" << "2024-03-05T00:00:00Z";
        // A zero date, a day-first date, one without two-digit fields, and a number all give no
        // date, shown here as an empty text.
        QTest::newRow("date zero") << "date" << "Zero" << "";
        QTest::newRow("date francaise") << "date" << "Francaise" << "";
        QTest::newRow("date mal formee") << "date" << "Courte" << "";
        QTest::newRow("date d'un nombre") << "date" << "Montant" << "";
        // Seconds are cut, not rounded: 90 s is one full minute.
        QTest::newRow("duree 90 s") << "duree" << "Quatre-vingt-dix" << "00:01";
        // Hours do not wrap at a day: 90000 s is 25 hours.
        QTest::newRow("duree 90000 s") << "duree" << "Longue" << "25:00";
        QTest::newRow("duree negative") << "duree" << "Negative" << "";
        QTest::newRow("duree d'un texte") << "duree" << "Texte12" << "";
        // The entry is written " Taille \t 42 ": blanks around name and value are ignored, and so
        // is the case of the name.
        QTest::newRow("info") << "info" << "taille" << "42";
        QTest::newRow("info casse") << "info" << "COULEUR" << "Rouge";
        QTest::newRow("info absente") << "info" << "Poids" << "";
        // A line that starts with a tab has an empty name, and it can be looked up as such.
        QTest::newRow("info cle vide") << "info" << "" << "vide";
        // The title asked for spells its accent as a separate combining character and must still
        // find the column "Réf".
        QTest::newRow("titre decompose") << "texte" << QStringLiteral("Re\u0301f") << "R1";
        QTest::newRow("absente") << "texte" << "Rien" << "";
    }
    void lecteurs()
    {
        QFETCH(QString, lecteur);
        QFETCH(QString, colonne);
        QFETCH(QString, attendu);
        // In these raw strings, \t and \r\n reach the JSON parser as escapes, which turns them
        // into a real tab and real breaks: one "name, tab, value" entry per line.
        const auto l = LigneBrute::depuisJSON(json(R"({"Code": "A12", "Montant": 12.5,)"
            R"( "Texte12": "12", "Actif": true, "Un": 1, "Oui": "Oui", "Date": "2024-03-05",)"
            R"( "Horaire": "2024-03-05T10:00:00Z", "Zero": "0000-00-00 00:00:00",)"
            R"( "Francaise": "05/03/2024", "Courte": "2024-3-5 et plus", "Quatre-vingt-dix": 90,)"
            R"( "Longue": 90000, "Negative": -5, "Réf": "R1",)"
            R"( "Infos": "Couleur\tRouge\r\nsans tabulation\n Taille \t 42 \n\tvide"})"));
        QVERIFY(l);
        QString lu;
        if (lecteur == u"code")
            lu = l->code();
        else if (lecteur == u"nombre")
            lu = QString::number(l->nombre(colonne));
        else if (lecteur == u"booleen")
            lu = QString::number(int(l->booleen(colonne)));
        else if (lecteur == u"date")
            lu = l->date(colonne) ? l->date(colonne)->toString(Qt::ISODate) : QString();
        else if (lecteur == u"duree")
            lu = l->duree(colonne);
        else if (lecteur == u"info")
            lu = l->info(colonne);
        else
            lu = l->texte(colonne);
        QCOMPARE(lu, attendu);
    }

    // Several columns read in one pass find exactly what one search each finds, whether the
    // wanted titles are neighbours, far apart or absent before, between or after, in a narrow
    // row (walked), a wide one (searched) and an empty one.
    void valeursEnPlace_data()
    {
        QTest::addColumn<QStringList>("titres");
        // Wanted columns are even numbers and absent ones odd numbers or other letters. The
        // 15-column row ends at C28 and the 40-column row at C78.
        QTest::newRow("voisines") << QStringList{"C00", "C02", "C04"};
        QTest::newRow("eloignees") << QStringList{"C00", "C20", "C28"};
        QTest::newRow("absentes entre") << QStringList{"C01", "C03", "C10", "C11"};
        QTest::newRow("absente loin puis presente") << QStringList{"C01", "C21", "C22", "C26"};
        QTest::newRow("avant la premiere") << QStringList{"A", "C00"};
        QTest::newRow("apres la derniere") << QStringList{"C28", "C29", "D"};
        QTest::newRow("toutes absentes") << QStringList{"B", "C29", "D"};
        // With no title wanted, nothing is read and nothing compared.
        QTest::newRow("aucune") << QStringList{};
    }
    void valeursEnPlace()
    {
        QFETCH(QStringList, titres);
        // Every even column from C00 up, its number as value: 15 columns, then 40.
        const auto rangee = [](int colonnes) {
            QJsonObject o;
            // The titles are padded to two digits so that their alphabetical order follows their
            // number.
            for (int i = 0; i < colonnes; ++i)
                o.insert(QString::asprintf("C%02d", 2 * i), i);
            return *LigneBrute::depuisJSON(o);
        };
        // A value that no row holds: each slot must be written, absent ones as null.
        const LigneBrute::Valeur leurre;
        // The default row has no columns, so every wanted title must come back null from it.
        for (const LigneBrute &l : {rangee(15), rangee(40), LigneBrute()}) {
            // One slot per title, in the same order.
            QList<const LigneBrute::Valeur *> lues(titres.size(), &leurre);
            LectureEnPlace::valeurs(l, titres, lues);
            for (qsizetype k = 0; k < titres.size(); ++k)
                QCOMPARE(lues.at(k), LectureEnPlace::valeur(l, titres.at(k)));
        }
    }

    void listes()
    {
        QVERIFY(!LigneBrute::depuisJSON(json("[1]")));
        // One element that is not an object refuses the whole list, instead of being skipped.
        QVERIFY(!LigneBrute::listeDepuisJSON(json(R"([{"Id": 1}, 2])")));
        // A single row is not taken as a list of one.
        QVERIFY(!LigneBrute::listeDepuisJSON(json(R"({"Id": 1})")));
        const auto l = LigneBrute::listeDepuisJSON(json(R"([{"Id": 1}, {"Id": 2}])"));
        QVERIFY(l);
        QCOMPARE(l->size(), 2);
        // Rows keep the order of the JSON array.
        QCOMPARE(l->at(1).id(), qint64(2));
    }
};

TAVOREL_ESSAI_MAIN(tst_LigneBrute)
#include "tst_LigneBrute.moc"
