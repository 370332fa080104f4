/*
 * Checks SAVSaisie as a plain value, with no window and no server: a JSON row goes in through
 * depuis(), the columns to write come out through champsServeur(), and the two must agree when
 * chained. The other tests take the helpers one at a time: days, history lines, status changes,
 * picker options and number codes. Most are table driven, a _data() function feeding the test of
 * the same name. The shared list `statuts` mixes usable codes with unusable ones on purpose, and
 * both the status and option tests depend on its exact content.
 */
#include "EnvironnementEssai.h"

#include "agenda/SAVSaisie.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Champs = QMap<QString, QString>;
using Entrees = QList<SAVSaisie::Entree>;
using Options = QList<SAVSaisie::Option>;

Q_DECLARE_METATYPE(SAVSaisie)

namespace {

// Dereferences the result directly, so the JSON given must be an object that depuisJSON() accepts;
// an empty object is one.
LigneBrute ligne(const QByteArray &json)
{
    return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
}

// Only 1 and 5 have both a valid code and a label. " 7" fails because of its space, "x" is not a
// number, and 9 is valid but has no label.
const QList<SAVSaisie::Valeur> statuts{{u"1"_s, u"Reçu"_s},
                                       {u"5"_s, u"En réparation"_s},
                                       {u" 7"_s, u"Espacé"_s},
                                       {u"x"_s, u"Sans nombre"_s},
                                       {u"9"_s, QString()}};

} // namespace

// An after-sales record's edit state: reading a row, the 23 columns written back, server days,
// the status history and its changes, the pickers' options.
class tst_SAVSaisie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ligneVersSaisie_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<SAVSaisie>("attendu");
        // Only the announced faults change their carriage return into a line feed here; the
        // history and the client notes keep theirs. Decimals are cut towards zero: 3.7 gives 3 and
        // -2.5 gives -2. The time of day is dropped from the status date.
        SAVSaisie complet;
        complet.numero = u"S1"_s;
        complet.dateEntree = u"05/03/2026"_s;
        complet.dateStatut = u"06/03/2026"_s;
        complet.defauts = u"Écran noir\nNe charge plus"_s;
        complet.historique = u"05/03/2026\tReçu\r06/03/2026\tEn réparation"_s;
        complet.infos = u"a\rb"_s;
        complet.garantie = true;
        complet.idClient = 12;
        complet.idProduit = 3;
        complet.statut = -2;
        complet.typeMateriel = 4;
        QTest::newRow("complet") << QByteArray(R"({"Numéro": "S1", "Date Entrée": "2026-03-05",
            "Date Statut": "2026-03-06 14:00:00", "Défauts annoncés": "Écran noir\rNe charge plus",
            "Historique": "05/03/2026\tReçu\r06/03/2026\tEn réparation", "Infos Clients": "a\rb",
            "Garantie": true, "Echange sur stock": false, "Id Client": 12.0, "Id Produit": 3.7,
            "Statut": -2.5, "Type matériel": 4})") << complet;
        // Numbers and flags count only in their own JSON type: "1" and 1 are not true, and "12" is
        // not an id. They are left at their defaults, as is the all-zero date, so the entry date
        // is the sole field set.
        SAVSaisie textes;
        textes.dateEntree = u"05/03/2026"_s;
        QTest::newRow("nombres et drapeaux en texte")
            << QByteArray(R"({"Date Entrée": "05/03/2026", "Date Statut": "0000-00-00",
                "Garantie": "1", "Echange sur stock": 1, "Id Client": "12", "Statut": "5"})")
            << textes;
        QTest::newRow("vide") << QByteArray("{}") << SAVSaisie();
        // 1e300 doesn't fit in a qint64, so the id keeps its default instead of an overflowed
        // value.
        QTest::newRow("nombre hors limites") << QByteArray(R"({"Id Client": 1e300})") << SAVSaisie();
    }
    void ligneVersSaisie()
    {
        QFETCH(QByteArray, json);
        QFETCH(SAVSaisie, attendu);
        const SAVSaisie lu = SAVSaisie::depuis(ligne(json));
        // Compared one by one first, so that a failure names the differing value; the whole-record
        // comparison at the end covers the other fields.
        QCOMPARE(lu.dateEntree, attendu.dateEntree);
        QCOMPARE(lu.dateStatut, attendu.dateStatut);
        QCOMPARE(lu.defauts, attendu.defauts);
        QCOMPARE(lu.idClient, attendu.idClient);
        QCOMPARE(lu.statut, attendu.statut);
        QVERIFY(lu == attendu);
    }

    // Every column on every save; line feeds go as carriage returns in the five text zones
    // only, and come back as line feeds.
    void colonnes()
    {
        SAVSaisie s;
        s.numero = u"S1"_s;
        s.dateEntree = u"05/03/2026"_s;
        s.defauts = u"a\nb"_s;
        s.accessoires = u"c\nd"_s;
        s.diagnostic = u"e"_s;
        s.travaux = u"f\ng"_s;
        s.observations = u"h\ni"_s;
        s.infos = u"j\nk"_s;
        s.historique = u"05/03/2026\tReçu"_s;
        s.echange = true;
        s.idClient = 101;
        s.statut = 5;
        const Champs c = s.champsServeur();
        // All 23 columns are present although several fields were never set: a save doesn't leave
        // out the untouched ones.
        QCOMPARE(c.size(), 23);
        QCOMPARE(c.value(u"Défauts annoncés"_s), u"a\rb"_s);
        QCOMPARE(c.value(u"Accessoires joints"_s), u"c\rd"_s);
        QCOMPARE(c.value(u"Travaux effectués"_s), u"f\rg"_s);
        QCOMPARE(c.value(u"Observations"_s), u"h\ri"_s);
        // Client notes are outside the five converted zones, so their line feed goes out
        // unchanged.
        QCOMPARE(c.value(u"Infos Clients"_s), u"j\nk"_s);
        QCOMPARE(c.value(u"Historique"_s), s.historique);
        QCOMPARE(c.value(u"Garantie"_s), u"0"_s);
        QCOMPARE(c.value(u"Echange sur stock"_s), u"1"_s);
        // An id that was never set is written as "0", neither empty nor absent.
        for (const QString &id : {u"Id Produit"_s, u"Id interlocuteur"_s, u"Id Technicien"_s,
                                  u"Id Entrée"_s, u"Id Restitué"_s, u"Type matériel"_s})
            QCOMPARE(c.value(id), u"0"_s);
        QCOMPARE(c.value(u"Id Client"_s), u"101"_s);
        QCOMPARE(c.value(u"Statut"_s), u"5"_s);

        // Back as the server stores it: the same record.
        QJsonObject serveur;
        // champsServeur() gives only text, while depuis() ignores numbers held as text, so the
        // numeric columns are turned back into JSON numbers. The "Id" prefix doesn't catch "Infos
        // Clients", which has to remain text.
        for (auto it = c.begin(); it != c.end(); ++it)
            serveur.insert(it.key(), it.key().startsWith(u"Id"_s) || it.key() == u"Statut"_s ||
                                             it.key() == u"Type matériel"_s
                                         ? QJsonValue(it.value().toDouble())
                                         : QJsonValue(it.value()));
        // Must follow the loop, which stored these two flags as the texts "1" and "0"; depuis()
        // would not read "1" as true.
        serveur.insert(u"Echange sur stock"_s, true);
        serveur.insert(u"Garantie"_s, false);
        QCOMPARE(SAVSaisie::depuis(*LigneBrute::depuisJSON(serveur)), s);
    }

    // The result is either a day written dd/MM/yyyy or empty. A day already in that form passes
    // unchanged, which the round trip in colonnes() needs, since its dates go out in that form.
    void dateServeur_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("jour") << u"2026-03-05"_s << u"05/03/2026"_s;
        QTest::newRow("avec heure") << u"2026-03-05 14:00:00"_s << u"05/03/2026"_s;
        QTest::newRow("zéro") << u"0000-00-00"_s << QString();
        QTest::newRow("déjà écrit") << u"05/03/2026"_s << u"05/03/2026"_s;
        QTest::newRow("autre") << u"mardi"_s << QString();
        QTest::newRow("vide") << QString() << QString();
    }
    void dateServeur()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(SAVSaisie::dateServeur(texte), attendu);
    }

    // Carriage returns and line feeds both end a line, and blank lines yield no entry, so CRLF
    // doesn't produce empty ones.
    void historique_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<Entrees>("attendu");
        const Entrees deux{{u"05/03/2026"_s, u"Reçu"_s}, {u"06/03/2026"_s, u"Rendu"_s}};
        QTest::newRow("retours chariot") << u"05/03/2026\tReçu\r06/03/2026\tRendu"_s << deux;
        QTest::newRow("sauts de ligne") << u"05/03/2026\tReçu\n06/03/2026\tRendu"_s << deux;
        QTest::newRow("CRLF, lignes vides") << u"05/03/2026\tReçu\r\n\r\n06/03/2026\tRendu\r"_s << deux;
        QTest::newRow("sans tabulation") << u"05/03/2026"_s
                                         << Entrees{{u"05/03/2026"_s, QString()}};
        // Only the first tab separates the day from the label; later ones belong to the label,
        // here "A\tB".
        QTest::newRow("tabulations dans le libellé")
            << u"05/03/2026\tA\tB"_s << Entrees{{u"05/03/2026"_s, u"A\tB"_s}};
        // With nothing before the tab, the remaining text takes the place of the day and the label
        // is empty: "\tReçu" gives "Reçu" as the day.
        QTest::newRow("date vide") << u"\tReçu"_s << Entrees{{u"Reçu"_s, QString()}};
        QTest::newRow("vide") << QString() << Entrees{};
    }
    void historique()
    {
        QFETCH(QString, texte);
        QFETCH(Entrees, attendu);
        SAVSaisie s;
        s.historique = texte;
        QCOMPARE(s.entreesHistorique(), attendu);
    }

    // A status with a label adds one dated line, never the same day and label twice; the
    // status and its day change in any case.
    void changerStatut_data()
    {
        QTest::addColumn<QString>("historique");
        QTest::addColumn<QList<qint64>>("choix");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("premier") << QString() << QList<qint64>{1} << u"05/03/2026\tReçu"_s;
        // The third choice finds "05/03/2026\tReçu" already there and adds no line, yet the status
        // does go back to 1.
        QTest::newRow("A, B, A le même jour")
            << QString() << QList<qint64>{1, 5, 1}
            << u"05/03/2026\tReçu\r05/03/2026\tEn réparation"_s;
        // New lines go at the end, joined by a carriage return, and the earlier ones are kept as
        // they are.
        QTest::newRow("ajouté à la suite")
            << u"01/03/2026\tReçu"_s << QList<qint64>{5}
            << u"01/03/2026\tReçu\r05/03/2026\tEn réparation"_s;
        QTest::newRow("code hors liste") << QString() << QList<qint64>{42} << QString();
        // The list holds " 7", which is not a valid code, so asking for 7 finds no label and
        // writes no line.
        QTest::newRow("code avec blanc ignoré") << QString() << QList<qint64>{7} << QString();
        QTest::newRow("libellé vide") << QString() << QList<qint64>{9} << QString();
    }
    void changerStatut()
    {
        QFETCH(QString, historique);
        QFETCH(QList<qint64>, choix);
        QFETCH(QString, attendu);
        SAVSaisie s;
        s.historique = historique;
        for (const qint64 n : choix)
            s.changerStatut(n, statuts, QDate(2026, 3, 5));
        QCOMPARE(s.historique, attendu);
        // Checked for every row, including those that add no line: the status and its day follow
        // the last choice even when the code is unknown.
        QCOMPARE(s.statut, choix.last());
        QCOMPARE(s.dateStatut, u"05/03/2026"_s);
    }

    // Choosing the status already in place does nothing at all: the old day stays and no line is
    // added.
    void statutInchange()
    {
        SAVSaisie s;
        s.statut = 1;
        s.dateStatut = u"01/01/2026"_s;
        s.changerStatut(1, statuts, QDate(2026, 3, 5));
        QCOMPARE(s.dateStatut, u"01/01/2026"_s);
        QVERIFY(s.historique.isEmpty());
    }

    void options_data()
    {
        QTest::addColumn<bool>("statut");
        QTest::addColumn<qint64>("valeur");
        QTest::addColumn<Options>("attendu");
        // Entries with an unusable code are kept in the list with the value 0, and an empty label
        // is kept too.
        const Options liste{{u"Reçu"_s, 1}, {u"En réparation"_s, 5}, {u"Espacé"_s, 0},
                            {u"Sans nombre"_s, 0}, {QString(), 9}};
        QTest::newRow("statut listé") << true << qint64(5) << liste;
        // The blank option comes first even though two listed entries already have the value 0.
        QTest::newRow("statut 0") << true << qint64(0) << Options{{u" "_s, 0}} + liste;
        // A value missing from the list gets its own option, labelled with its number, so that the
        // record's current choice can still be shown.
        QTest::newRow("statut retiré") << true << qint64(3) << Options{{u"3"_s, 3}} + liste;
        QTest::newRow("type 0") << false << qint64(0) << Options{{u" "_s, 0}} + liste;
        // The type picker has the blank option whatever the value, with the missing value right
        // after it; the status picker has it only for 0.
        QTest::newRow("type retiré")
            << false << qint64(3) << Options{{u" "_s, 0}, {u"3"_s, 3}} + liste;
        QTest::newRow("type listé") << false << qint64(1) << Options{{u" "_s, 0}} + liste;
    }
    void options()
    {
        QFETCH(bool, statut);
        QFETCH(qint64, valeur);
        QFETCH(Options, attendu);
        QCOMPARE(statut ? SAVSaisie::optionsStatut(valeur, statuts)
                        : SAVSaisie::optionsTypeMateriel(valeur, statuts),
                 attendu);
    }

    // Stricter than Qt's own conversion, which skips surrounding spaces: a sign is accepted, but a
    // blank, a lone sign, a non-ASCII digit or a number too large for a qint64 gives no value.
    // Returning an empty optional keeps such codes distinct from a real 0.
    void entierCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<std::optional<qint64>>("attendu");
        QTest::newRow("12") << u"12"_s << std::optional<qint64>(12);
        QTest::newRow("+3") << u"+3"_s << std::optional<qint64>(3);
        QTest::newRow("-4") << u"-4"_s << std::optional<qint64>(-4);
        QTest::newRow("blanc") << u" 4"_s << std::optional<qint64>();
        QTest::newRow("signe seul") << u"-"_s << std::optional<qint64>();
        QTest::newRow("vide") << QString() << std::optional<qint64>();
        QTest::newRow("trop grand") << u"99999999999999999999"_s << std::optional<qint64>();
        QTest::newRow("chiffres arabes") << u"٣"_s << std::optional<qint64>();
    }
    void entierCode()
    {
        QFETCH(QString, code);
        QFETCH(std::optional<qint64>, attendu);
        QCOMPARE(SAVSaisie::entierCode(code), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_SAVSaisie)
#include "tst_SAVSaisie.moc"
