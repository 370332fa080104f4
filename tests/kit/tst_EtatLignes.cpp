/*
 * Checks how a report's raw rows become the lines to display. EtatLignes::texte formats one cell
 * according to its column, and EtatLignes::lignes arranges the rows into group headers, details,
 * subtotals and a grand total. Tests of the latter prepare a specification with columns and sorts,
 * the data with its server totals, and a list pairing each shown column with its index in the
 * source rows. Subtotals are computed from the rows, while the grand total is taken from the data
 * received.
 */
#include "EnvironnementEssai.h"
#include "EtatLignes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

using V = LigneBrute::Valeur;
using Genre = LigneEtat::Genre;

V v(const QJsonValue &j) { return V::depuisJSON(j); }

// With the automatic format, the name takes part in choosing the display: among "nombre" columns,
// "Montant" gives euros, "Remise" a percentage and "Qté" a plain number. The names used in the
// tests therefore cannot be changed freely.
ColonneEtat colonne(const QString &genre, const QString &dernier,
                    ColonneEtat::Format format = ColonneEtat::Format::automatique)
{
    ColonneEtat c = ColonneEtat::nouvelle({dernier}, dernier, genre);
    c.format = format;
    return c;
}

const QString espace = QLocale(QLocale::French, QLocale::France).groupSeparator();

// Row and cell order is kept, since the output columns refer to cells by index. A default
// QJsonValue makes a null cell.
QList<QList<V>> rangees(const QList<QList<QJsonValue>> &r)
{
    QList<QList<V>> out;
    for (const auto &l : r) {
        QList<V> x;
        for (const auto &j : l)
            x.append(v(j));
        out.append(x);
    }
    return out;
}

QStringList genres(const QList<LigneEtat> &lignes)
{
    // Indexed by the integer value of Genre, so the letters must stay in the order of that
    // enumeration: header, detail, subtotal, total.
    static const QStringList noms{u"E"_s, u"D"_s, u"S"_s, u"T"_s};
    QStringList r;
    // Headers and subtotals add their key, or their label when the key is empty. A header with key
    // a1 reads "Ea1", and a subtotal without a key reads "SSous-total a1".
    for (const auto &l : lignes)
        r.append(noms[int(l.genre)] + (l.genre == Genre::entete || l.genre == Genre::sousTotal ? l.cle.isEmpty() ? l.libelle : l.cle : QString()));
    return r;
}

} // namespace

class tst_EtatLignes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texteCellule_data()
    {
        QTest::addColumn<ColonneEtat>("c");
        QTest::addColumn<QJsonValue>("valeur");
        QTest::addColumn<QString>("texte");
        using F = ColonneEtat::Format;
        const ColonneEtat monnaie = colonne(u"nombre"_s, u"Montant"_s);
        const ColonneEtat remise = colonne(u"nombre"_s, u"Remise"_s);
        const ColonneEtat ouiNon = colonne(u"booleen"_s, u"Payée"_s);
        const ColonneEtat date = colonne(u"date"_s, u"Date"_s);
        const ColonneEtat heure = colonne(u"heure"_s, u"Durée"_s);
        const ColonneEtat texte = colonne(u"texte"_s, u"Nom"_s);
        const QString mille = u"1"_s + espace + u"234,50 €"_s;
        QTest::newRow("vide") << monnaie << QJsonValue() << QString();
        // An empty string counts as no value, not as zero, so no "0,00 €" appears.
        QTest::newRow("texte vide en monnaie") << monnaie << QJsonValue(u""_s) << QString();
        QTest::newRow("monnaie") << monnaie << QJsonValue(1234.5) << mille;
        QTest::newRow("monnaie texte") << monnaie << QJsonValue(u"1 234,5"_s) << mille;
        // Text that cannot be read as a number is shown as received, so nothing sent by the server
        // disappears from the report.
        QTest::newRow("monnaie n/a") << monnaie << QJsonValue(u"n/a"_s) << u"n/a"_s;
        QTest::newRow("monnaie vrai") << monnaie << QJsonValue(true) << u"1,00 €"_s;
        // Halves round away from zero: 1234.5 gives 1 235, where rounding to even would give 1
        // 234.
        QTest::newRow("sans cts") << colonne(u"nombre"_s, u"x"_s, F::monnaieSansCts) << QJsonValue(1234.5) << u"1"_s + espace + u"235 €"_s;
        // In the automatic format a zero discount is left blank, whether it comes as a number, a
        // text or false. The explicit percentage format below does show "0 %".
        QTest::newRow("remise 0") << remise << QJsonValue(0) << QString();
        QTest::newRow("remise 0,0") << remise << QJsonValue(u"0,0"_s) << QString();
        QTest::newRow("remise faux") << remise << QJsonValue(false) << QString();
        QTest::newRow("remise 12.5") << remise << QJsonValue(12.5) << u"12,5 %"_s;
        QTest::newRow("pourcentage 0") << colonne(u"nombre"_s, u"Remise"_s, F::pourcentage) << QJsonValue(0) << u"0 %"_s;
        QTest::newRow("oui vrai") << ouiNon << QJsonValue(true) << u"Oui"_s;
        QTest::newRow("oui 1") << ouiNon << QJsonValue(1) << u"Oui"_s;
        // Among these values, true, the number 1 and the text "1" mean yes. Other values mean no,
        // even the text "Oui", while a null cell stays blank.
        QTest::newRow("non 2") << ouiNon << QJsonValue(2) << u"Non"_s;
        QTest::newRow("oui texte 1") << ouiNon << QJsonValue(u"1"_s) << u"Oui"_s;
        QTest::newRow("non texte Oui") << ouiNon << QJsonValue(u"Oui"_s) << u"Non"_s;
        QTest::newRow("non faux") << ouiNon << QJsonValue(false) << u"Non"_s;
        QTest::newRow("oui vide") << ouiNon << QJsonValue() << QString();
        QTest::newRow("date") << date << QJsonValue(u"2024-02-29"_s) << u"29/02/24"_s;
        QTest::newRow("date zéro") << date << QJsonValue(u"0000-00-00"_s) << QString();
        // A number is not taken for a day count in a date column; it gives an empty text.
        QTest::newRow("date nombre") << date << QJsonValue(45000) << QString();
        // 3661 seconds are 1 h 1 min 1 s, and the leftover second is dropped, not rounded, which
        // is why 59 seconds give "00:00". Hours do not wrap at 24: 360000 / 3600 = 100.
        QTest::newRow("heure") << heure << QJsonValue(3661) << u"01:01"_s;
        QTest::newRow("heure 59") << heure << QJsonValue(59) << u"00:00"_s;
        // Zero is not a positive duration, so it is shown as the plain value instead of "00:00".
        QTest::newRow("heure 0") << heure << QJsonValue(0) << u"0"_s;
        QTest::newRow("heure abc") << heure << QJsonValue(u"abc"_s) << u"abc"_s;
        QTest::newRow("heure 100h") << heure << QJsonValue(360000) << u"100:00"_s;
        // Carriage return and line feed each become a space, hence the two spaces, and the cell
        // stays on one line.
        QTest::newRow("lignes") << texte << QJsonValue(u"ligne 1\r\nligne 2"_s) << u"ligne 1  ligne 2"_s;
        QTest::newRow("nombre") << colonne(u"nombre"_s, u"Qté"_s) << QJsonValue(1234.5) << u"1"_s + espace + u"234,5"_s;
        QTest::newRow("entier") << colonne(u"entier"_s, u"Qté"_s) << QJsonValue(1234.5) << u"1"_s + espace + u"235"_s;
        // Readings past the range of a double are no number: nothing shows "inf".
        QTest::newRow("1e999 en nombre") << colonne(u"nombre"_s, u"Qté"_s) << QJsonValue(u"1e999"_s) << u"1e999"_s;
        QTest::newRow("1e999 en monnaie") << monnaie << QJsonValue(u"1e999"_s) << u"1e999"_s;
        // The text "1e999" can be shown as received, but an infinite number has no such text and
        // comes out blank.
        QTest::newRow("infini en nombre") << colonne(u"nombre"_s, u"Qté"_s) << QJsonValue(std::numeric_limits<double>::infinity()) << QString();
        // Seconds past 64 bits are not a positive duration.
        QTest::newRow("heure 1e300") << heure << QJsonValue(u"1e300"_s) << u"1e300"_s;
    }
    void texteCellule()
    {
        QFETCH(ColonneEtat, c);
        QFETCH(QJsonValue, valeur);
        QFETCH(QString, texte);
        QCOMPARE(EtatLignes::texte(v(valeur), c, FormatMonnaie::parDefaut()), texte);
    }

    void lectures()
    {
        QCOMPARE(EtatLignes::nombre(v(u" 12"_s)), std::optional(12.0));
        // The whole text must be a number once its blanks are trimmed: a trailing "%" rejects it
        // instead of giving 12.
        QCOMPARE(EtatLignes::nombre(v(u"12 %"_s)), std::nullopt);
        QCOMPARE(EtatLignes::nombre(v(u"1e3"_s)), std::optional(1000.0));
        QCOMPARE(EtatLignes::nombre(v(u"1e999"_s)), std::nullopt);
        QCOMPARE(EtatLignes::nombre(v(QJsonObject{{u"a"_s, 1}})), std::nullopt);
        // The first ten characters must form a date with two-digit month and day; what follows
        // them is ignored, be it a time or "xyz".
        QCOMPARE(EtatLignes::date(v(u"2024-1-5"_s)), std::nullopt);
        QCOMPARE(EtatLignes::date(v(u"2024-01-05xyz"_s)), std::optional(QDate(2024, 1, 5)));
        QCOMPARE(EtatLignes::date(v(u"2024-01-31T10:45"_s)), std::optional(QDate(2024, 1, 31)));
        QCOMPARE(EtatLignes::date(v(true)), std::nullopt);
    }

    // The day sent is the day shown whatever the zone: a calendar date never passes through an
    // instant.
    void dateSansFuseau()
    {
        const QByteArray avant = qgetenv("TZ");
        // Midnight UTC on 1 March 2024 is still 29 February in Los Angeles, so a conversion
        // through an instant would show "29/02/24".
        qputenv("TZ", "America/Los_Angeles");
        tzset();
        const QString t = EtatLignes::texte(v(u"2024-03-01"_s), colonne(u"date"_s, u"Date"_s),
                                            FormatMonnaie::parDefaut());
        qputenv("TZ", avant);
        tzset();
        // The comparison comes after the environment calls because a failing QCOMPARE returns at
        // once and would skip them.
        QCOMPARE(t, u"01/03/24"_s);
    }

    void sansGroupe()
    {
        ColonneEtat a = colonne(u"nombre"_s, u"Montant"_s);
        a.pied = ColonneEtat::Pied::somme;
        EtatSpec e = EtatSpec::nouveau(u"F"_s);
        e.colonnes = {a};
        const DonneesEtat d{2, rangees({{1}, {2}}), {v(3)}};
        const auto l = EtatLignes::lignes(e, d, {{0, a}}, FormatMonnaie::parDefaut());
        QCOMPARE(genres(l), (QStringList{u"D"_s, u"D"_s, u"T"_s}));
        // A detail's level is the number of groups around it: 0 here without any sort, 2 in
        // deuxNiveaux.
        QCOMPARE(l[0].niveau, 0);
        QCOMPARE(l[2].textes, QStringList{u"3,00 €"_s});
        // No row: the total still comes from the server.
        const auto vide = EtatLignes::lignes(e, DonneesEtat{0, {}, {v(0)}}, {{0, a}}, FormatMonnaie::parDefaut());
        QCOMPARE(genres(vide), QStringList{u"T"_s});
    }

    void deuxNiveaux()
    {
        ColonneEtat A = colonne(u"texte"_s, u"A"_s);
        ColonneEtat B = colonne(u"texte"_s, u"B"_s);
        ColonneEtat m = colonne(u"nombre"_s, u"Montant"_s);
        m.pied = ColonneEtat::Pied::somme;
        EtatSpec e = EtatSpec::nouveau(u"F"_s);
        e.colonnes = {A, B, m};
        // Both sorts carry a separator, so they form nested groups, A outside and B inside.
        e.tris = {{A.id, false, Separateur{}}, {B.id, false, Separateur{}}};
        // The amounts are powers of two, so each sum tells which rows went into it: 7 can only be
        // 1 + 2 + 4.
        const DonneesEtat d{4, rangees({{u"a1"_s, u"b1"_s, 1}, {u"a1"_s, u"b1"_s, 2},
                                        {u"a1"_s, u"b2"_s, 4}, {u"a2"_s, u"b1"_s, 8}}),
                            {V(), V(), v(15)}};
        const QList<EtatLignes::Colonne> sortie{{0, A}, {1, B}, {2, m}};
        const auto l = EtatLignes::lignes(e, d, sortie, FormatMonnaie::parDefaut());
        // Groups close from the inside out: when a1 gives way to a2, b2's subtotal comes before
        // a1's. The change of A also opens B again, so b1 gets a fresh header under a2.
        QCOMPARE(genres(l), (QStringList{u"Ea1"_s, u"Eb1"_s, u"D"_s, u"D"_s, u"SSous-total b1"_s,
                                         u"Eb2"_s, u"D"_s, u"SSous-total b2"_s, u"SSous-total a1"_s,
                                         u"Ea2"_s, u"Eb1"_s, u"D"_s, u"SSous-total b1"_s,
                                         u"SSous-total a2"_s, u"T"_s}));
        QCOMPARE(l[0].libelle, u"A : a1"_s);
        QCOMPARE(l[2].niveau, 2);
        // Grouping columns are emptied on detail lines but keep their values.
        QCOMPARE(l[2].textes.mid(0, 2), (QStringList{QString(), QString()}));
        QCOMPARE(l[2].valeurs[0], v(u"a1"_s));
        QCOMPARE(l[8].textes[2], u"7,00 €"_s);
        QCOMPARE(l[8].niveau, 0);
    }

    void separateurs()
    {
        ColonneEtat A = colonne(u"texte"_s, u"A"_s);
        // A hidden column still groups the rows: it is left out of the output list but remains in
        // the specification and the source rows.
        A.visible = false;
        ColonneEtat n = colonne(u"texte"_s, u"Nom"_s);
        EtatSpec e = EtatSpec::nouveau(u"F"_s);
        e.colonnes = {A, n};
        e.tris = {{A.id, false, Separateur{false, false, true, true}}};
        // A group opens whenever the value differs from the row before, without gathering equal
        // ones, so x, null, x makes three groups. The null one is labelled "(vide)".
        const DonneesEtat d{3, rangees({{u"x"_s, u"1"_s}, {QJsonValue(), u"2"_s}, {u"x"_s, u"3"_s}}), {}};
        // The shown column reads source cell 1 but becomes output position 0, since texts and
        // values follow the output list.
        const auto l = EtatLignes::lignes(e, d, {{1, n}}, FormatMonnaie::parDefaut());
        // No subtotal, masked headers that still break pages (not the first), unsorted rows
        // opening a group again.
        QCOMPARE(genres(l), (QStringList{u"Ex"_s, u"D"_s, u"E(vide)"_s, u"D"_s, u"Ex"_s, u"D"_s}));
        QVERIFY(l[0].masque && !l[0].saut && l[0].suite);
        QVERIFY(l[2].saut);
        QCOMPARE(l[2].libelle, u"A : (vide)"_s);
        // A hidden grouping column leaves the shown ones alone.
        QCOMPARE(l[1].textes, QStringList{u"1"_s});
    }

    void agregats_data()
    {
        QTest::addColumn<ColonneEtat::Pied>("pied");
        QTest::addColumn<QList<QJsonValue>>("valeurs");
        QTest::addColumn<QJsonValue>("attendu");
        using P = ColonneEtat::Pied;
        const QList<QJsonValue> melange{10, u"abc"_s, QJsonValue()};
        // The average divides by the readable numbers alone, 10 / 1 = 10, while the count takes
        // the cells that are not empty, 10 and "abc", and gives 2.
        QTest::newRow("moyenne") << P::moyenne << melange << QJsonValue(10);
        QTest::newRow("nombre") << P::nombre << melange << QJsonValue(2);
        // Texts are not ranked alphabetically: without any number there is no minimum, and the
        // value is null.
        QTest::newRow("min de textes") << P::min << QList<QJsonValue>{u"a"_s, u"b"_s} << QJsonValue();
        // The text "7,5" is read as 7.5 and takes part in the comparison, so it beats 3.
        QTest::newRow("max") << P::max << QList<QJsonValue>{3, u"7,5"_s, true} << QJsonValue(7.5);
        // A sum past the range of a double is no value, not "inf".
        QTest::newRow("somme infinie") << P::somme << QList<QJsonValue>{1.7e308, 1.7e308} << QJsonValue();
    }
    void agregats()
    {
        QFETCH(ColonneEtat::Pied, pied);
        QFETCH(QList<QJsonValue>, valeurs);
        QFETCH(QJsonValue, attendu);
        ColonneEtat g = colonne(u"texte"_s, u"G"_s);
        ColonneEtat c = colonne(u"nombre"_s, u"Qté"_s);
        c.pied = pied;
        EtatSpec e = EtatSpec::nouveau(u"F"_s);
        e.colonnes = {g, c};
        // Every row carries the same "g", so a single group, and thus a single subtotal, covers
        // all the values.
        e.tris = {{g.id, false, Separateur{}}};
        QList<QList<QJsonValue>> r;
        for (const QJsonValue &x : valeurs)
            r.append({u"g"_s, x});
        const auto l = EtatLignes::lignes(e, DonneesEtat{int(r.size()), rangees(r), {}}, {{1, c}},
                                          FormatMonnaie::parDefaut());
        // The grand total is the last line, which puts the only group's subtotal just before it.
        const LigneEtat &st = l[l.size() - 2];
        QCOMPARE(st.genre, Genre::sousTotal);
        QCOMPARE(st.valeurs[0], v(attendu));
        // A null aggregate must also leave its cell blank, not show a zero.
        if (attendu.isNull())
            QCOMPARE(st.textes[0], QString());
    }

    void piedTexteEtRepetitions()
    {
        ColonneEtat g = colonne(u"texte"_s, u"G"_s);
        g.pied = ColonneEtat::Pied::texte;
        // {groupe} is replaced by the value of the group being closed, here "k". The grand total
        // closes no group, so the marker goes, along with the space before it, and "Total"
        // remains.
        g.piedTexte = u"Total {groupe}"_s;
        g.masquerRepetitions = true;
        EtatSpec e = EtatSpec::nouveau(u"F"_s);
        ColonneEtat k = colonne(u"texte"_s, u"K"_s);
        e.colonnes = {k, g};
        e.tris = {{k.id, false, Separateur{}}};
        // Within the group, a value equal to the one just above is blanked: x, x, y, y, y shows as
        // x, blank, y, blank, blank.
        const DonneesEtat d{5, rangees({{u"k"_s, u"x"_s}, {u"k"_s, u"x"_s}, {u"k"_s, u"y"_s},
                                        {u"k"_s, u"y"_s}, {u"k"_s, u"y"_s}}), {}};
        const auto l = EtatLignes::lignes(e, d, {{1, g}}, FormatMonnaie::parDefaut());
        QStringList details;
        for (const auto &x : l)
            if (x.genre == Genre::detail)
                details.append(x.textes[0]);
        QCOMPARE(details, (QStringList{u"x"_s, QString(), u"y"_s, QString(), QString()}));
        QCOMPARE(l[l.size() - 2].textes[0], u"Total k"_s);
        QCOMPARE(l.last().textes[0], u"Total"_s);
        QCOMPARE(l[3].valeurs[0], v(u"y"_s));
    }
};

TAVOREL_ESSAI_MAIN(tst_EtatLignes)
#include "tst_EtatLignes.moc"
