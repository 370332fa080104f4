/*
 * Checks the text folding used for comparison, the index letter, the trimming of blanks and the
 * replacement of one field in a map. Folding lowers case, drops accents and brings full-width and
 * half-width forms to their usual width, and leaves other characters alone. The index letter
 * builds on the same idea, giving A to Z or "#". Literals are read as UTF-8, so the accented and
 * Asian texts need this source saved in that encoding.
 */
#include "EnvironnementEssai.h"
#include "Normalisation.h"

class tst_Normalisation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cle_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("vide") << QString() << QString();
        QTest::newRow("majuscules accentuées") << QString("ÉCOLE") << QString("ecole");
        QTest::newRow("cédille") << QString("Ça") << QString("ca");
        QTest::newRow("deux mots") << QString("Élève Modèle") << QString("eleve modele");
        // Folding does not trim; blanks at either end stay.
        QTest::newRow("blancs gardés") << QString("  Été ") << QString("  ete ");
        QTest::newRow("pleine chasse") << QString("ＡＢｃ１２") << QString("abc12");
        // The ideographic space is a full-width form too and becomes an ordinary space, while the
        // no-break space below is kept.
        QTest::newRow("espace idéographique") << QString("Ａ\u3000Ｂ") << QString("a b");
        QTest::newRow("demi-chasse") << QString("ｱｲ") << QString("アイ");
        // Ligatures are lowered but not split into letters, so a full compatibility decomposition
        // such as NFKD would be too strong here.
        QTest::newRow("ligatures gardées") << QString("Œuvre ﬁnale Æ") << QString("œuvre ﬁnale æ");
        // Letters followed by a combining accent must give the same key as precomposed ones.
        QTest::newRow("forme décomposée") << QString("e\u0301te\u0301") << QString("ete");
        QTest::newRow("ponctuation et chiffres")
            << QString("N° 12-B, Rue") << QString("n° 12-b, rue");
        QTest::newRow("espace insécable gardée") << QString("1\u00A0000") << QString("1\u00A0000");
        // The sigma at the end becomes σ, not the final form ς: lowering does not depend on
        // position.
        QTest::newRow("grec") << QString("ΆΣ") << QString("ασ");
        // Lowering İ can leave a combining dot after the i; it has to go for the key to be plain
        // "istanbul".
        QTest::newRow("i pointé") << QString("İstanbul") << QString("istanbul");
        // Hangul syllables break into separate letters under canonical decomposition, so they must
        // come out whole after accents are removed.
        QTest::newRow("hangul intact") << QString("한국") << QString("한국");
        // These characters take two UTF-16 units each; handling units singly must not split or
        // alter the pairs.
        QTest::newRow("hors BMP") << QString("𝐀x😀") << QString("𝐀x😀");
        QTest::newRow("CR LF gardés") << QString("A\r\nB") << QString("a\r\nb");
    }
    void cle()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(Normalisation::cle(texte), attendu);
    }

    void lettre_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        // Text without a usable first letter, whether empty, blank or starting with a digit, goes
        // under "#".
        QTest::newRow("vide") << QString() << QString("#");
        QTest::newRow("blancs devant") << QString("  élodie") << QString("E");
        QTest::newRow("tabulation") << QString("\tÉric") << QString("E");
        QTest::newRow("chiffre") << QString("42 rue") << QString("#");
        QTest::newRow("minuscule") << QString("zoé") << QString("Z");
        // Œ is not split into O and E, so it has no letter from A to Z and also goes under "#".
        QTest::newRow("ligature hors ASCII") << QString("Œuvre") << QString("#");
        QTest::newRow("pleine chasse") << QString("Ｚèbre") << QString("Z");
        QTest::newRow("blancs seuls") << QString("   ") << QString("#");
    }
    void lettre()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(Normalisation::lettre(texte), attendu);
    }

    // The model's blanks are ASCII spaces and tabs; the Unicode reading also drops no-break
    // spaces. Neither touches line breaks nor blanks inside the text.
    void sansBlancs_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("sansBlancs");
        QTest::addColumn<QString>("sansBlancsUnicode");
        QTest::newRow("vide") << QString() << QString() << QString();
        QTest::newRow("espaces et tabulations")
            << QString(" \t a b\t ") << QString("a b") << QString("a b");
        QTest::newRow("que des blancs") << QString(" \t ") << QString() << QString();
        QTest::newRow("insécables")
            << QString("\u00A0a b\u202F") << QString("\u00A0a b\u202F") << QString("a b");
        // ASCII trimming stops at the no-break space, while the Unicode reading goes on through
        // mixed blanks up to the letter.
        QTest::newRow("insécable sous une espace")
            << QString(" \u00A0a\u00A0 ") << QString("\u00A0a\u00A0") << QString("a");
        QTest::newRow("espace idéographique")
            << QString("\u3000a\u3000") << QString("\u3000a\u3000") << QString("a");
        // Line breaks stay at both ends, so QString::trimmed(), which removes them, could not
        // replace either function.
        QTest::newRow("fins de ligne gardées")
            << QString("\na\r\n") << QString("\na\r\n") << QString("\na\r\n");
        // A line break also stops the trimming: the space before it goes, but nothing beyond it
        // does.
        QTest::newRow("fin de ligne sous une espace")
            << QString(" \na ") << QString("\na") << QString("\na");
        QTest::newRow("séparateur de ligne gardé")
            << QString("\u2028a") << QString("\u2028a") << QString("\u2028a");
    }
    void sansBlancs()
    {
        QFETCH(QString, texte);
        QFETCH(QString, sansBlancs);
        QFETCH(QString, sansBlancsUnicode);
        QCOMPARE(Normalisation::sansBlancs(texte).toString(), sansBlancs);
        QCOMPARE(Normalisation::sansBlancsUnicode(texte).toString(), sansBlancsUnicode);
    }

    void avecChampRemplace()
    {
        const QMap<QString, QString> dans{{"a", "1"}, {"b", "3"}};
        const QMap<QString, QString> attendu{{"a", "2"}, {"b", "3"}};
        // The result is a new map with "a" replaced and "b" untouched; the next check confirms
        // that the source map keeps its old value.
        QCOMPARE(avecChamp("a", "2", dans), attendu);
        QCOMPARE(dans.value("a"), QString("1"));
    }
};

TAVOREL_ESSAI_MAIN(tst_Normalisation)
#include "tst_Normalisation.moc"
