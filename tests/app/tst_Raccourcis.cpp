/*
 * Holds the application's shortcut table to its rules: no key sequence and no command appears
 * twice, the platform's standard keys lead to the expected command or to none, and a tab's name
 * finds its command and can be had back from it. The tests read the table directly or through the
 * lookups of Raccourcis and change nothing, so their order does not matter. A test with a _data
 * slot runs once for each row that slot adds.
 */
#include "EnvironnementEssai.h"

#include "commun/Raccourcis.h"

#include <QSet>

class tst_Raccourcis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aucuneSequenceEnDouble()
    {
        QHash<QKeySequence, int> vues;
        for (const auto &e : Raccourcis::table()) {
            // Refused before the duplicate check, because two entries without keys would otherwise
            // be reported as one sequence bound twice. The message gives the command's number,
            // since an empty sequence has no text to show.
            QVERIFY2(!e.sequence.isEmpty(), qPrintable(QString::number(int(e.commande))));
            QVERIFY2(!vues.contains(e.sequence),
                     qPrintable(e.sequence.toString() + QStringLiteral(" liée deux fois")));
            vues.insert(e.sequence, int(e.commande));
        }
        // One entry per command, too.
        QSet<int> commandes;
        for (const auto &e : Raccourcis::table())
            commandes.insert(int(e.commande));
        // The set drops repeats, so the sizes agree only when each command has a single entry: ten
        // entries with one command listed twice would give 9 against 10.
        QCOMPARE(commandes.size(), Raccourcis::table().size());
    }

    // Undo is the replace window's "Annuler le remplacement" on its main key (text fields keep
    // their own); its other keys (Alt+Backspace) stay free.
    void annuler()
    {
        // The platform decides which keys these are and which comes first, so the test asks Qt for
        // them.
        const auto sequences = QKeySequence::keyBindings(QKeySequence::Undo);
        QVERIFY(!sequences.isEmpty());
        QCOMPARE(Raccourcis::sequence(Commande::annulerRemplacement), sequences.first());
        // Starts at 1: the first binding is the one the table must hold.
        for (qsizetype i = 1; i < sequences.size(); ++i)
            for (const auto &e : Raccourcis::table())
                QVERIFY(e.sequence != sequences.at(i));
    }

    void touchesStandard_data()
    {
        // Both columns are plain int, so neither enum has to be known to the meta-type system, and
        // -1 can stand beside real commands.
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("commande"); // -1: bound to nothing of ours
        QTest::newRow("copier") << int(QKeySequence::Copy) << -1;
        QTest::newRow("coller") << int(QKeySequence::Paste) << -1;
        QTest::newRow("couper") << int(QKeySequence::Cut) << -1;
        QTest::newRow("rétablir") << int(QKeySequence::Redo) << -1;
        QTest::newRow("chercher") << int(QKeySequence::Find) << -1;
        QTest::newRow("tout sélectionner") << int(QKeySequence::SelectAll) << int(Commande::toutSelectionner);
        QTest::newRow("enregistrer") << int(QKeySequence::Save) << int(Commande::enregistrer);
        QTest::newRow("imprimer") << int(QKeySequence::Print) << int(Commande::imprimer);
        QTest::newRow("nouveau") << int(QKeySequence::New) << int(Commande::nouveau);
        QTest::newRow("quitter") << int(QKeySequence::Quit) << int(Commande::quitter);
        QTest::newRow("mot précédent") << int(QKeySequence::MoveToPreviousWord) << -1;
        QTest::newRow("mot suivant") << int(QKeySequence::MoveToNextWord) << -1;
    }

    void touchesStandard()
    {
        QFETCH(int, standard);
        QFETCH(int, commande);
        const auto sequences = QKeySequence::keyBindings(QKeySequence::StandardKey(standard));
        // Each binding is checked by itself: a command tied to only one of two standard keys fails
        // on the other with -1. Where the platform binds nothing to the key, the loop does not run
        // and the row passes.
        for (const auto &s : sequences) {
            int liee = -1;
            for (const auto &e : Raccourcis::table())
                if (e.sequence == s)
                    liee = int(e.commande);
            QCOMPARE(liee, commande);
        }
    }

    void onglets_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("touches");
        QTest::newRow("Répertoire") << QStringLiteral("Répertoire") << QStringLiteral("Ctrl+Shift+R");
        QTest::newRow("Devis") << QStringLiteral("Devis") << QStringLiteral("Ctrl+Shift+D");
        QTest::newRow("Commandes") << QStringLiteral("Commandes") << QStringLiteral("Ctrl+Shift+C");
        QTest::newRow("Factures") << QStringLiteral("Factures") << QStringLiteral("Ctrl+Shift+F");
        QTest::newRow("Réglements") << QStringLiteral("Réglements") << QStringLiteral("Ctrl+$");
        QTest::newRow("Produits") << QStringLiteral("Produits") << QStringLiteral("Ctrl+Shift+P");
        QTest::newRow("Achats") << QStringLiteral("Achats") << QStringLiteral("Ctrl+Shift+A");
        // No expected keys means that the name must find no command at all.
        QTest::newRow("Livraisons: aucun") << QStringLiteral("Livraisons") << QString();
        QTest::newRow("casse significative") << QStringLiteral("devis") << QString();
        // "é" written as "e" and a combining accent names the same tab.
        QTest::newRow("forme décomposée") << QStringLiteral("Re\u0301pertoire") << QStringLiteral("Ctrl+Shift+R");
    }

    void onglets()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, touches);
        const auto c = Raccourcis::pourOnglet(onglet);
        // PortableText keeps the expected text the same on each platform and in each language,
        // unlike the wording that textes() checks.
        QCOMPARE(c ? Raccourcis::sequence(*c).toString(QKeySequence::PortableText) : QString(), touches);
        // The way back gives the composed name, so the input is composed before comparing: the 11
        // code units of the decomposed "Répertoire" become 10.
        if (c)
            QCOMPARE(Raccourcis::onglet(*c), onglet.normalized(QString::NormalizationForm_C));
    }

    void textes()
    {
        // Text meant for the user: French key names, "Maj" and "Échap", where the portable form
        // has "Shift" and "Esc".
        QCOMPARE(Raccourcis::texte(Commande::enregistrer), QStringLiteral("Ctrl+S"));
        QCOMPARE(Raccourcis::texte(Commande::assistant), QStringLiteral("Ctrl+Maj+I"));
        QCOMPARE(Raccourcis::texte(Commande::fermer), QStringLiteral("Échap"));
        // The Mac key signs are replaced wherever they stand in a sentence, and the words around
        // them stay as they are.
        QCOMPARE(Raccourcis::adapterTexte(QStringLiteral("Supprimer la sélection (⌘K)")),
                 QStringLiteral("Supprimer la sélection (Ctrl+K)"));
        QCOMPARE(Raccourcis::adapterTexte(QStringLiteral("⌘⌥R")), QStringLiteral("Ctrl+Alt+R"));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Raccourcis)
#include "tst_Raccourcis.moc"
