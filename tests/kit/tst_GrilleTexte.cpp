/*
 * Exercises the text side of a cell grid and the editor that changes it. Most tests are pairs: a
 * _data slot fills a table of named cases, and the slot of the same name runs once per case on
 * values built from scratch, so no case depends on another. Texts go through GrilleTexte in both
 * directions, with tabs between cells and line breaks between rows. Edits go through an
 * EditionGrille made of a grid and an optional active cell, both of which are compared after the
 * operation.
 */
#include "EditionGrille.h"
#include "EnvironnementEssai.h"
#include "GrilleTexte.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registers the grid as a meta type, the kind of type that addColumn and QFETCH carry through the
// data table.
Q_DECLARE_METATYPE(Grille)

namespace {

// The state with no active cell, in which the operations pick their own place or do nothing.
std::optional<CaseGrille> sans()
{
    return std::nullopt;
}
// An active cell, row first and then column, both counted from 0.
std::optional<CaseGrille> en(int l, int c)
{
    return CaseGrille{l, c};
}

// Rows given as "a|b" strings, cells split by "|".
Grille g(std::initializer_list<const char *> lignes)
{
    Grille r;
    // Empty parts are kept by the split: "" gives a row of one empty cell, "|" a row of two, and
    // "c|" a filled cell followed by an empty one.
    for (const char *l : lignes)
        r.append(QString::fromUtf8(l).split(u'|'));
    return r;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<CaseGrille>)

class tst_GrilleTexte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversions_data()
    {
        // Each case holds the text read, the grid it must give, and the text that grid is stored
        // as. The last often differs from the first, because storing normalises it.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<Grille>("grille");
        QTest::addColumn<QString>("stocke");
        QTest::newRow("vide") << u""_s << Grille() << u""_s;
        // Breaks and tabs without any content give no rows at all, not a grid of empty cells.
        QTest::newRow("blancs seuls") << u"\r\n\t\n\r"_s << Grille() << u""_s;
        // The short row is padded to the width of the widest, then its empty last cell is dropped
        // again on storing: "c" becomes {"c", ""} and goes back to "c".
        QTest::newRow("CR LF final") << u"a\tb\r\nc\r\n"_s << g({"a|b", "c|"}) << u"a\tb\rc"_s;
        QTest::newRow("largeurs") << u"a\tb\tc\nd\ne\tf"_s << g({"a|b|c", "d||", "e|f|"})
                                  << u"a\tb\tc\rd\re\tf"_s;
        // Empty cells before a filled one hold its position, so they survive storing, unlike those
        // at the end of a row.
        QTest::newRow("vides en tête") << u"\t\tx"_s << g({"||x"}) << u"\t\tx"_s;
        // An empty row between filled rows is kept; empty rows are cut at the end of the text.
        QTest::newRow("ligne vide au milieu") << u"a\n\nb"_s << g({"a", "", "b"}) << u"a\r\rb"_s;
        // A space counts as content, so neither cell is empty here and nothing is trimmed.
        QTest::newRow("espaces gardés") << u" \t "_s << g({" | "}) << u" \t "_s;
        QTest::newRow("CR seuls") << u"a\rb\r"_s << g({"a", "b"}) << u"a\rb"_s;
        // The last row has four empty cells against two above. It must be cut before the width is
        // measured, or the first row would be padded to four.
        QTest::newRow("ligne vide finale plus large")
            << u"a\tb\n\t\t\t"_s << g({"a|b"}) << u"a\tb"_s;
    }
    void conversions()
    {
        QFETCH(QString, texte);
        QFETCH(Grille, grille);
        QFETCH(QString, stocke);
        QCOMPARE(GrilleTexte::grilleDepuisTexte(texte), grille);
        QCOMPARE(GrilleTexte::texteDepuisGrille(grille), stocke);
        // The displayed text is the stored one with LF in place of CR.
        QCOMPARE(GrilleTexte::texteAffiche(grille), QString(stocke).replace(u'\r', u'\n'));
        // The same list with padding cells and rows, or one cell changed.
        Grille large = grille;
        for (QStringList &l : large)
            l.append(QString());
        large.append(QStringList{QString(), QString()});
        QVERIFY(GrilleTexte::memeListe(grille, large));
        if (!grille.isEmpty()) {
            // One extra letter in the first cell makes the content differ, which padding alone
            // must not do.
            large.first().first().append(u'x');
            QVERIFY(!GrilleTexte::memeListe(grille, large));
        }
    }

    // What a save sends after one change: CR line ends, one CR when the loaded text had a final break.
    void texteEnvoye_data()
    {
        QTest::addColumn<QString>("charge");
        QTest::addColumn<Grille>("edite");
        QTest::addColumn<QString>("envoye");
        // The loaded text ends with a break, so the sent one ends with a single CR, even though it
        // had CR LF before.
        QTest::newRow("retour final") << u"a\tb\r\nc\r\n"_s << g({"z|b", "c|"}) << u"z\tb\rc\r"_s;
        QTest::newRow("sans retour final") << u"a\nb"_s << g({"z", "b"}) << u"z\rb"_s;
        // An emptied grid sends an empty text: the final CR is not added back, although the loaded
        // text had one.
        QTest::newRow("vidée") << u"a\r"_s << g({""}) << u""_s;
    }
    void texteEnvoye()
    {
        QFETCH(QString, charge);
        QFETCH(Grille, edite);
        QFETCH(QString, envoye);
        QCOMPARE(GrilleTexte::texteAEnvoyer(edite, GrilleTexte::finRetour(charge)), envoye);
    }

    void horodatage_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("affiche");
        // Read as year, month, day, hour, minute and shown day first; the seconds of the longer
        // form are dropped.
        QTest::newRow("14 chiffres") << u"20240105093000"_s << u"05/01/2024 09:30"_s;
        QTest::newRow("12 chiffres") << u"202401050930"_s << u"05/01/2024 09:30"_s;
        // Eleven digits match neither accepted length, so the text is shown as it came.
        QTest::newRow("court") << u"20240105093"_s << u"20240105093"_s;
        QTest::newRow("vide") << u""_s << u""_s;
    }
    void horodatage()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, affiche);
        QCOMPARE(GrilleTexte::horodatageAffiche(stamp), affiche);
    }

    void lecture()
    {
        // CR LF counts as one break, a lone CR as another, and a tab becomes four spaces.
        QCOMPARE(GrilleTexte::texteLecture(u"a\r\n\tb\rc"_s), u"a\n    b\nc"_s);
        // Going through LF first is what keeps CR LF from turning into two CRs.
        QCOMPARE(GrilleTexte::versCR(GrilleTexte::versLF(u"a\r\nb\rc\nd"_s)), u"a\rb\rc\rd"_s);
    }

    // The editor's operations: grid and active cell before, operation, grid and active cell after.
    void operations_data()
    {
        QTest::addColumn<Grille>("avant");
        QTest::addColumn<std::optional<CaseGrille>>("focus");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Grille>("apres");
        QTest::addColumn<std::optional<CaseGrille>>("focusApres");
        const Grille trois = g({"a|b", "c|d", "e|f"});
        // Adding a row or a column to an empty grid gives the same result: one empty cell, made
        // active.
        QTest::newRow("ligne+ vide") << Grille() << sans() << u"ligne+"_s << g({""}) << en(0, 0);
        QTest::newRow("colonne+ vide") << Grille() << sans() << u"colonne+"_s << g({""}) << en(0, 0);
        // Without an active cell the row goes to the end, and its first cell becomes active.
        QTest::newRow("ligne+ sans focus") << trois << sans() << u"ligne+"_s
                                           << g({"a|b", "c|d", "e|f", "|"}) << en(3, 0);
        // The new row goes right below the active one; the active cell follows it and keeps its
        // column.
        QTest::newRow("ligne+ sous la 1") << trois << en(1, 1) << u"ligne+"_s
                                          << g({"a|b", "c|d", "|", "e|f"}) << en(2, 1);
        // Row 2 no longer exists after the removal, so the active cell moves back to row 1, the
        // new last one.
        QTest::newRow("ligne- dernière") << trois << en(2, 1) << u"ligne-"_s << g({"a|b", "c|d"})
                                         << en(1, 1);
        QTest::newRow("ligne- sans focus") << trois << sans() << u"ligne-"_s << trois << sans();
        // Removing the only row empties the grid, and then no cell can be active.
        QTest::newRow("ligne- seule case") << g({"x"}) << en(0, 0) << u"ligne-"_s << Grille() << sans();
        QTest::newRow("colonne+ sans focus") << trois << sans() << u"colonne+"_s
                                             << g({"a|b|", "c|d|", "e|f|"}) << en(0, 2);
        QTest::newRow("colonne+ après 0") << trois << en(2, 0) << u"colonne+"_s
                                          << g({"a||b", "c||d", "e||f"}) << en(2, 1);
        QTest::newRow("colonne- dernière") << trois << en(1, 1) << u"colonne-"_s << g({"a", "c", "e"})
                                           << en(1, 0);
        // The only column stays, unlike the only row above.
        QTest::newRow("colonne- une seule") << g({"x"}) << en(0, 0) << u"colonne-"_s << g({"x"})
                                            << en(0, 0);
        // Moving on from the last row creates one, so the active cell goes from (2, 1) to (3, 1).
        QTest::newRow("retour dernière") << trois << en(2, 1) << u"suivante"_s
                                         << g({"a|b", "c|d", "e|f", "|"}) << en(3, 1);
        QTest::newRow("retour milieu") << trois << en(0, 1) << u"suivante"_s << trois << en(1, 1);
    }
    void operations()
    {
        QFETCH(Grille, avant);
        QFETCH(std::optional<CaseGrille>, focus);
        QFETCH(QString, operation);
        QFETCH(Grille, apres);
        QFETCH(std::optional<CaseGrille>, focusApres);
        // Any operation name not matched below falls to caseSuivante, which reads the active cell,
        // so such a case must supply one.
        EditionGrille e{avant, focus};
        if (operation == u"ligne+"_s)
            e.ajouterLigne();
        else if (operation == u"ligne-"_s)
            e.supprimerLigne();
        else if (operation == u"colonne+"_s)
            e.ajouterColonne();
        else if (operation == u"colonne-"_s)
            e.supprimerColonne();
        else
            e.caseSuivante(focus->l, focus->c);
        QCOMPARE(e.cellules, apres);
        QCOMPARE(e.focus.has_value(), focusApres.has_value());
        // Reached only when both sides agree on having a cell, since a failed QCOMPARE leaves the
        // function. The parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        if (focusApres)
            QCOMPARE((QList<int>{e.focus->l, e.focus->c}), (QList<int>{focusApres->l, focusApres->c}));
    }

    void ecriture()
    {
        EditionGrille e{g({"a|b"}), std::nullopt};
        // A tab or break inside a cell would split it when stored, so each such character becomes
        // a space: CR LF gives two.
        QVERIFY(e.ecrire(0, 1, u"x\ty\r\nz"_s));
        QCOMPARE(e.lire(0, 1), u"x y  z"_s);
        // A write outside the grid is refused, and so is one that changes nothing; the result
        // tells whether the grid changed.
        QVERIFY(!e.ecrire(1, 0, u"hors"_s));
        QVERIFY(!e.ecrire(0, 1, u"x y  z"_s));
        QCOMPARE(e.lire(5, 5), QString());
    }

    // Drops on row handles: the dropped texts and the target, the resulting order of rows.
    void depots_data()
    {
        QTest::addColumn<QStringList>("textes");
        QTest::addColumn<int>("cible");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<QString>("ordre");
        // The row is taken out first and inserted at the target index in what remains: 0123
        // without 0 is 123, and 0 at index 2 gives 1203.
        QTest::newRow("0 sur 2") << QStringList{u"ligne:0"_s} << 2 << true << u"1203"_s;
        QTest::newRow("3 sur 1") << QStringList{u"ligne:3"_s} << 1 << true << u"0312"_s;
        // A leading plus sign is accepted as part of the number, whereas a blank or a break after
        // it is not.
        QTest::newRow("signe plus") << QStringList{u"ligne:+1"_s} << 0 << true << u"1023"_s;
        QTest::newRow("sur elle-même") << QStringList{u"ligne:2"_s} << 2 << false << u"0123"_s;
        QTest::newRow("sans nombre") << QStringList{u"ligne:"_s} << 1 << false << u"0123"_s;
        QTest::newRow("lettres") << QStringList{u"ligne:ab"_s} << 1 << false << u"0123"_s;
        QTest::newRow("fin de ligne après")
            << QStringList{u"ligne:3\n"_s} << 1 << false << u"0123"_s;
        QTest::newRow("blanc après") << QStringList{u"ligne:3 "_s} << 1 << false << u"0123"_s;
        QTest::newRow("hors grille") << QStringList{u"ligne:7"_s} << 1 << false << u"0123"_s;
        QTest::newRow("autre texte") << QStringList{u"0"_s} << 1 << false << u"0123"_s;
        QTest::newRow("rien") << QStringList() << 1 << false << u"0123"_s;
    }
    void depots()
    {
        QFETCH(QStringList, textes);
        QFETCH(int, cible);
        QFETCH(bool, accepte);
        QFETCH(QString, ordre);
        EditionGrille e{g({"0", "1", "2", "3"}), CaseGrille{0, 0}};
        const auto s = EditionGrille::ligneGlissee(textes);
        // A refusal may come from reading the text or from the move. When the text is not read,
        // the move is not tried, and either way the order must stay 0123.
        QCOMPARE(s.has_value() && e.deplacerLigne(*s, cible), accepte);
        QString obtenu;
        for (const QStringList &l : e.cellules)
            obtenu += l.first();
        QCOMPARE(obtenu, ordre);
        // The text put on a dragged row has the form that ligneGlissee reads.
        QCOMPARE(EditionGrille::texteGlisse(3), u"ligne:3"_s);
    }
};

TAVOREL_ESSAI_MAIN(tst_GrilleTexte)
#include "tst_GrilleTexte.moc"
