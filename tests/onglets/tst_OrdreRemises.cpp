/*
 * Checks how OrdreRemises turns a move of rules into new numbers, and how a neighbour is found
 * from a selection or a drop. Rules are written as letters: `regles` makes a table of them, `ids`
 * and `affichees` give the ids and row indexes that `calculer` takes, and `changements` turns its
 * result back into text. `voisin` and `deposer` are tested on plain id lists; they yield the
 * neighbour, and for a drop also the side of it, that `calculer` needs.
 */
#include "EnvironnementEssai.h"

#include "onglets/OrdreRemises.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Fixed and passed to `calculer`, so that which rules are archived does not depend on the day of
// the run.
const QDate aujourdhui(2026, 6, 15);

// One rule per letter, id 1 for A, 2 for B...: its "Ordre", and its end date when given.
struct Regle
{
    QChar lettre;
    // A QJsonValue, so that a rule can also carry text or null where a number is usual.
    QJsonValue ordre;
    QString fin = u"2026-12-31"_s;
    QString code = QString(); // the letter when empty
};

TableLignes regles(const QList<Regle> &r)
{
    QJsonArray lignes;
    for (const Regle &x : r) {
        // 'A' gives 1 and 'E' gives 5. `id(char)` and `changements` rely on the same mapping and
        // must change with it.
        const qint64 id = x.lettre.unicode() - u'A' + 1;
        // The test is `isNull`, not `isEmpty`: an omitted code becomes the letter, while one given
        // as empty stays empty and makes a rule without a code.
        QJsonObject o{{u"Id"_s, id}, {u"Date Fin"_s, x.fin}, {u"Code"_s, x.code.isNull() ? QString(x.lettre) : x.code}};
        if (!x.ordre.isUndefined())
            o.insert(u"Ordre"_s, x.ordre);
        lignes.append(o);
    }
    return *TableLignes::depuisJSON(lignes);
}

qint64 id(char lettre)
{
    return lettre - 'A' + 1;
}

QSet<qint64> ids(const char *lettres)
{
    QSet<qint64> s;
    for (const char *c = lettres; *c; ++c)
        s.insert(id(*c));
    return s;
}

// The shown rows: the rules of these letters, in this order.
std::vector<qsizetype> affichees(const TableLignes &t, const char *lettres)
{
    // The values are row indexes in `t`, not ids. Letters left out stand for rules hidden from
    // view, and a letter with no rule adds nothing.
    std::vector<qsizetype> v;
    for (const char *c = lettres; *c; ++c)
        for (qsizetype l = 0; l < t.taille(); ++l)
            if (t.id(l) == id(*c))
                v.push_back(l);
    return v;
}

// "C2 B3": each change as its letter and the new number.
QString changements(const OrdreRemises::Deplacement &d)
{
    // `rang` counts from 0 and is shown from 1: id 3 with rang 1 gives "C2". The order of the
    // changes is kept, so the tests check that too.
    QStringList l;
    for (const auto &c : d.changements)
        l.append(QChar(char16_t(u'A' + c.id - 1)) + QString::number(c.rang + 1));
    return l.join(u' ');
}

} // namespace

class tst_OrdreRemises : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // `descendre` true puts the moved rules after `voisin`, false before it. The expected text
    // lists just the rules whose number changes.
    void deplacement_data()
    {
        QTest::addColumn<QList<Regle>>("toutes");
        QTest::addColumn<QString>("montrees");
        QTest::addColumn<QString>("deplacees");
        QTest::addColumn<char>("voisin");
        QTest::addColumn<bool>("descendre");
        // In "recherche", the places 1, 3 and 5 of A, C and E are dealt out again to A, E and C,
        // hence E3 C5. In "archivée", B is not counted: E, A, C and D become 1, 2, 3 and 4, and C
        // and D already had 3 and 4.
        QTest::addColumn<QString>("attendu");
        const QList<Regle> abcd = {{'A', 1}, {'B', 2}, {'C', 3}, {'D', 4}};
        const QList<Regle> abcde = {{'A', 1}, {'B', 2}, {'C', 3}, {'D', 4}, {'E', 5}};
        // C goes before B, which gives A, C, B, D: C becomes 2 and B 3, while A and D keep their
        // numbers.
        QTest::newRow("C monte") << abcd << "ABCD" << "C" << 'B' << false << "C2 B3";
        // The selection is gathered after the neighbour: A, C, E, B, D.
        QTest::newRow("B et D descendent") << abcde << "ABCDE" << "BD" << 'E' << true
                                           << "C2 E3 B4 D5";
        // B and D hidden by a search keep their places among the numbers.
        QTest::newRow("recherche") << abcde << "ACE" << "E" << 'C' << false << "E3 C5";
        // Gaps are closed on the way: A, C, B become 1, 2, 3, so C drops from 9 to 2 and B from 5
        // to 3.
        QTest::newRow("numéros espacés")
            << QList<Regle>{{'A', 1}, {'B', 5}, {'C', 9}} << "ABC" << "C" << 'B' << false
            << "C2 B3";
        // Yesterday's rule is archived and keeps its number; today's, an empty, a short and a
        // "0000-00-00" end date are active.
        QTest::newRow("archivée")
            << QList<Regle>{{'A', 1, u"2026-06-15"_s},
                            {'B', 2, u"2026-06-14"_s},
                            {'C', 3, u""_s},
                            {'D', 4, u"2026"_s},
                            {'E', 5, u"0000-00-00"_s}}
            << "ACDE" << "E" << 'A' << false << "E1 A2";
        // C already follows B, so the order stays as it is. A and B are still renumbered, because
        // the text "1" and null do not count as numbers; C already has 3.
        QTest::newRow("sans ordre numérique")
            << QList<Regle>{{'A', u"1"_s}, {'B', QJsonValue()}, {'C', 3}} << "ABC" << "C" << 'B'
            << true << "A1 B2";
    }

    void deplacement()
    {
        QFETCH(QList<Regle>, toutes);
        QFETCH(QString, montrees);
        QFETCH(QString, deplacees);
        QFETCH(char, voisin);
        QFETCH(bool, descendre);
        QFETCH(QString, attendu);
        const TableLignes t = regles(toutes);
        const auto d = OrdreRemises::calculer(t, affichees(t, qPrintable(montrees)),
                                              ids(qPrintable(deplacees)), id(voisin), descendre,
                                              aujourdhui);
        // An empty result means that there is no move to make, `erreur` that the move cannot be
        // sent; these rows expect neither.
        QVERIFY(d);
        QVERIFY(!d->erreur);
        QCOMPARE(changements(*d), attendu);
    }

    void arrets()
    {
        const TableLignes t = regles({{'A', 1}, {'B', 2}, {'C', 3}});
        const auto abc = affichees(t, "ABC");
        // The neighbour among the moved rows, nothing to move, a neighbour not shown.
        QVERIFY(!OrdreRemises::calculer(t, abc, ids("AB"), id('B'), true, aujourdhui));
        QVERIFY(!OrdreRemises::calculer(t, abc, {}, id('B'), true, aujourdhui));
        QVERIFY(!OrdreRemises::calculer(t, affichees(t, "AC"), ids("A"), id('B'), true, aujourdhui));
        // A rule to renumber without a code: nothing is sent.
        const TableLignes sansCode = regles({{'A', 1}, {'B', 2, u"2026-12-31"_s, u""_s}});
        const auto d = OrdreRemises::calculer(sansCode, affichees(sansCode, "AB"), ids("A"),
                                              id('B'), true, aujourdhui);
        // The move itself is valid here, so a result exists, unlike in the three calls above. B
        // and A would become 1 and 2, but B has no code, and A's change is withheld along with
        // B's.
        QVERIFY(d);
        QVERIFY(d->changements.isEmpty());
        QCOMPARE(d->erreur, u"Une remise n’a pas de code d’enregistrement."_s);
    }

    void voisin_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("descendre");
        QTest::addColumn<char>("attendu"); // 0: none
        QTest::newRow("premier vers le haut") << "A" << false << '\0';
        QTest::newRow("dernier vers le bas") << "E" << true << '\0';
        // The neighbour is sought beyond the edge of the selection, on the side of the move: E
        // after D, or A before B. C, lying between the two, is not taken.
        QTest::newRow("B et D vers le bas") << "BD" << true << 'E';
        QTest::newRow("B et D vers le haut") << "BD" << false << 'A';
        QTest::newRow("rien") << "" << false << '\0';
    }

    void voisin()
    {
        QFETCH(QString, selection);
        QFETCH(bool, descendre);
        QFETCH(char, attendu);
        const QList<qint64> affiches = {id('A'), id('B'), id('C'), id('D'), id('E')};
        const auto v = OrdreRemises::voisin(affiches, ids(qPrintable(selection)), descendre);
        QCOMPARE(v.has_value(), attendu != '\0');
        if (v)
            QCOMPARE(*v, id(attendu));
    }

    void depot_data()
    {
        QTest::addColumn<QStringList>("textes");
        QTest::addColumn<int>("index");
        QTest::addColumn<std::optional<OrdreRemises::Depot>>("attendu");
        // Each dragged text is this prefix followed by an id. `deposer` gets the same prefix and
        // turns down texts that lack it.
        const QString p = u"ABC-1/"_s;
        using D = OrdreRemises::Depot;
        // `index` counts from 0, so 2 is the row of id 3, and false means that the drop goes
        // before it.
        QTest::newRow("avant la troisième") << QStringList{p + u"1"_s} << 2
                                            << std::optional(D{{1}, 3, false});
        // Below the last row: after the last row that was not dragged.
        QTest::newRow("sous la dernière") << QStringList{p + u"4"_s, p + u"2"_s} << 4
                                          << std::optional(D{{2, 4}, 3, true});
        QTest::newRow("autre glissement") << QStringList{u"XYZ-9/1"_s, u"1"_s} << 0
                                          << std::optional<D>();
        QTest::newRow("pas un nombre") << QStringList{p + u"un"_s} << 0 << std::optional<D>();
        // With four rows, 4 is the place below the last one and is still accepted; 5 is refused.
        QTest::newRow("hors de la liste") << QStringList{p + u"1"_s} << 5 << std::optional<D>();
        // Every row is dragged, so none is left to serve as the neighbour.
        QTest::newRow("tout glissé")
            << QStringList{p + u"1"_s, p + u"2"_s, p + u"3"_s, p + u"4"_s} << 1
            << std::optional<D>();
    }

    void depot()
    {
        QFETCH(QStringList, textes);
        QFETCH(int, index);
        QFETCH(std::optional<OrdreRemises::Depot>, attendu);
        QCOMPARE(OrdreRemises::deposer(u"ABC-1/"_s, textes, index, {1, 2, 3, 4}), attendu);
    }
};

Q_DECLARE_METATYPE(QList<Regle>)
Q_DECLARE_METATYPE(std::optional<OrdreRemises::Depot>)

TAVOREL_ESSAI_MAIN(tst_OrdreRemises)
#include "tst_OrdreRemises.moc"
