/*
 * Checks the search pattern rules, in which @ stands for any run of characters and a pattern
 * without a leading @ must match from the start of the text. Each row is tried through the static
 * function and through a prepared MotifRecherche, which must agree.
 */
#include "CritereRecherche.h"
#include "EnvironnementEssai.h"

class tst_CritereRecherche : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void correspond_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("motif");
        QTest::addColumn<bool>("attendu");
        QTest::newRow("début") << QString("Abcdef") << QString("abc") << true;
        QTest::newRow("pas au début") << QString("Le Abcdef") << QString("abc") << false;
        // The end is open even without a final @, so this behaves like plain "abc".
        QTest::newRow("joker final") << QString("Abcdef") << QString("abc@") << true;
        QTest::newRow("contient") << QString("Le Abcdef") << QString("@abc@") << true;
        QTest::newRow("fin") << QString("Abcdef") << QString("@def") << true;
        // After an @, the last part must close the text; the extra "g" makes it fail.
        QTest::newRow("pas la fin") << QString("Abcdefg") << QString("@def") << false;
        QTest::newRow("motif plié") << QString("abcdef") << QString("ÀBC") << true;
        // Parts can't share characters: once "ab" is taken, no "b" is left.
        QTest::newRow("parties sans chevauchement") << QString("ab") << QString("ab@b") << false;
        QTest::newRow("début et fin") << QString("abxyz") << QString("ab@yz") << true;
        QTest::newRow("trois parties") << QString("ab-mn-yz") << QString("ab@mn@yz") << true;
        QTest::newRow("trois parties dans le désordre")
            << QString("ab-yz-mn") << QString("ab@mn@yz") << false;
        QTest::newRow("jokers doublés") << QString("axxb") << QString("a@@b") << true;
        QTest::newRow("joker seul") << QString() << QString("@") << true;
        QTest::newRow("jokers seuls") << QString("x") << QString("@@") << true;
        // A pattern of blanks or @ alone accepts every text, even an empty one.
        QTest::newRow("motif blanc") << QString() << QString(" \t ") << true;
        QTest::newRow("motif vide") << QString("abc") << QString() << true;
        QTest::newRow("motif entouré de blancs") << QString("Abcdef") << QString(" abc ") << true;
        // The pattern is trimmed but the text isn't, so its leading space counts.
        QTest::newRow("texte non rogné") << QString(" Abcdef") << QString("abc") << false;
        // Full-width letters fold to their ordinary forms.
        QTest::newRow("pleine chasse") << QString("ＦＡ-2024") << QString("fa@2024") << true;
        // The middle "12" uses up the only one, leaving nothing for the end.
        QTest::newRow("fin absente du reste") << QString("fa-12") << QString("fa@12@12") << false;
    }
    void correspond()
    {
        QFETCH(QString, texte);
        QFETCH(QString, motif);
        QFETCH(bool, attendu);
        QCOMPARE(CritereRecherche::correspond(texte, motif), attendu);
        // The prepared pattern gives the same answer, for raw and for folded texts.
        const MotifRecherche prepare(motif);
        QCOMPARE(prepare.correspond(texte), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_CritereRecherche)
#include "tst_CritereRecherche.moc"
