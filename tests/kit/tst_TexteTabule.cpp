/*
 * Checks two tab-separated formats. The first holds key and value pairs, one per line, read by
 * decoderTableau and valeur and changed by remplacerValeur; its values carry {CR} and {TAB} as
 * escapes. The second is a plain table of rows and cells, read by lignes and written by texte,
 * with no escapes at all. Both readers accept CR, LF and CRLF as line ends and skip empty lines,
 * while the writers separate lines with a single CR.
 */
#include "EnvironnementEssai.h"
#include "TexteTabule.h"

using TexteTabule::Paire;
using Paires = QList<Paire>;
using Table = QList<QStringList>;
// Qt Test stores row data by metatype, so these list types must be known to it before addColumn
// and QFETCH can use them.
Q_DECLARE_METATYPE(Paires)
Q_DECLARE_METATYPE(Table)

class tst_TexteTabule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodage_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<Paires>("attendu");
        QTest::newRow("vide") << QString() << Paires{};
        // The first tab alone separates key from value; later tabs belong to the value.
        QTest::newRow("deux tabs") << QStringLiteral("a\tb\tc") << Paires{{"a", "b\tc"}};
        QTest::newRow("sans tab") << QStringLiteral("seul") << Paires{{"seul", ""}};
        // A line whose key is empty is dropped, value included.
        QTest::newRow("cle vide") << QStringLiteral("\tx\rb\t2") << Paires{{"b", "2"}};
        QTest::newRow("fins de ligne") << QStringLiteral("a\t1\r\nb\t2\n\nc\t3\r\rd\t4")
                                       << Paires{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}};
        // Escapes are decoded in the value but left as they stand in the key.
        QTest::newRow("echappements") << QStringLiteral("{CR}k{TAB}\tx{CR}y{TAB}z")
                                      << Paires{{"{CR}k{TAB}", "x\ry\tz"}};
        // Decoding keeps duplicates in their order; choosing between them is left to valeur, which
        // takes the first.
        QTest::newRow("doublons") << QStringLiteral("a\t1\ra\t2") << Paires{{"a", "1"}, {"a", "2"}};
    }
    void decodage()
    {
        QFETCH(QString, texte);
        QFETCH(Paires, attendu);
        QCOMPARE(TexteTabule::decoderTableau(texte), attendu);
    }

    void valeur_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("premiere") << "a" << "a\t1\ra\t2" << "1";
        // Keys are compared exactly: case counts here, and the accent counts in the last row. A
        // key that isn't found gives an empty text.
        QTest::newRow("casse") << "A" << "a\t1" << "";
        QTest::newRow("absente") << "b" << "a\t1" << "";
        QTest::newRow("accent") << "é" << "e\t1\ré\t2" << "2";
    }
    void valeur()
    {
        QFETCH(QString, cle);
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(TexteTabule::valeur(cle, texte), attendu);
    }

    void remplacement_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("texte vide") << "a" << "1" << "" << "a\t1";
        // Setting an absent key to 0 adds nothing, but the text is still rewritten: the empty line
        // goes, LF becomes CR and the bare key gains its tab.
        QTest::newRow("zero absent") << "z" << "0" << "a\t1\n\nseul" << "a\t1\rseul\t";
        QTest::newRow("vide absent") << "z" << "" << "a\t1\r\n" << "a\t1";
        QTest::newRow("ajout en fin") << "b" << "2" << "a\t1" << "a\t1\rb\t2";
        // The first a takes the new value in place; the later one holds 9, which differs from 3,
        // and is removed.
        QTest::newRow("double different") << "a" << "3" << "a\t1\rb\t2\ra\t9" << "a\t3\rb\t2";
        // The later duplicate already holds the new value 3, so it stays.
        QTest::newRow("double deja egal") << "a" << "3" << "a\t1\ra\t3" << "a\t3\ra\t3";
        // The value 0 removes the first a, while the later one stays because it already holds 0. A
        // caller can therefore still find the key after a removal.
        QTest::newRow("suppression") << "a" << "0" << "a\t1\rb\t2\ra\t0" << "b\t2\ra\t0";
        QTest::newRow("echappe") << "a" << "x\ry\tz" << "" << "a\tx{CR}y{TAB}z";
        // A line feed has no escape: it is written as a CR, not as a new line.
        QTest::newRow("saut de ligne") << "a" << "x\ny\r\nz" << "" << "a\tx{CR}y{CR}z";
    }
    void remplacement()
    {
        QFETCH(QString, cle);
        QFETCH(QString, valeur);
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(TexteTabule::remplacerValeur(cle, valeur, texte), attendu);
    }

    // Whatever a value holds, it reads back equal once written (a LF comes back as a CR).
    void allerRetour_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("relue");
        QTest::newRow("cr et tab") << "x\ry\tz" << "x\ry\tz";
        QTest::newRow("lf") << "l1\nl2" << "l1\rl2";
        QTest::newRow("crlf") << "l1\r\nl2" << "l1\rl2";
    }
    void allerRetour()
    {
        QFETCH(QString, valeur);
        QFETCH(QString, relue);
        const QString ecrit = TexteTabule::remplacerValeur("k", valeur, QString());
        // The extra parentheses keep the comma inside the braces from being read as a macro
        // argument separator.
        QCOMPARE(TexteTabule::decoderTableau(ecrit), (Paires{{"k", relue}}));
    }

    void table_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<Table>("attendu");
        QTest::newRow("vide") << QString() << Table{};
        // Consecutive tabs are not merged: three tabs between a and b make four cells, two of them
        // empty.
        QTest::newRow("trois tabs") << "a\t\t\tb" << Table{{"a", "", "", "b"}};
        QTest::newRow("tab final") << "a\t" << Table{{"a", ""}};
        QTest::newRow("fins de ligne") << "a\r\nb\n\nc\rd" << Table{{"a"}, {"b"}, {"c"}, {"d"}};
        // The table reader leaves the escape marks of the pair format as ordinary text.
        QTest::newRow("sans echappement") << "{CR}\t{TAB}" << Table{{"{CR}", "{TAB}"}};
    }
    void table()
    {
        QFETCH(QString, texte);
        QFETCH(Table, attendu);
        QCOMPARE(TexteTabule::lignes(texte), attendu);
    }

    void ecritureTable_data()
    {
        QTest::addColumn<Table>("lignes");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("aucune") << Table{} << "";
        QTest::newRow("deux rangs") << Table{{"a", "b"}, {"c"}} << "a\tb\rc";
        // With no escapes to rely on, the writer turns a tab or CR inside a cell into a space. The
        // original characters are lost, but the row and cell layout holds.
        QTest::newRow("tab et cr") << Table{{"x\ty\rz"}} << "x y z";
        // A line feed in a cell would read back as a second row.
        QTest::newRow("lf") << Table{{"x\ny", "u\r\nv"}} << "x y\tu v";
    }
    void ecritureTable()
    {
        QFETCH(Table, lignes);
        QFETCH(QString, attendu);
        const QString ecrit = TexteTabule::texte(lignes);
        QCOMPARE(ecrit, attendu);
        // The written text must give back as many rows as went in, including none for an empty
        // table.
        QCOMPARE(TexteTabule::lignes(ecrit).size(), lignes.size());
    }
};

TAVOREL_ESSAI_MAIN(tst_TexteTabule)
#include "tst_TexteTabule.moc"
