/*
 * Checks how names are gathered from blocks of text and offered as suggestions. The constructor
 * splits the texts into lines, strips the asterisk mark and blanks, counts identical names across
 * texts and sorts them by falling count, then plain text. Each entry keeps the name and a folded
 * form in lower case without accents, against which suggestions() matches the start of each word.
 */
#include "EnvironnementEssai.h"
#include "NomsFilms.h"

#include <algorithm>

using namespace Qt::StringLiterals;

class tst_NomsFilms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plusFrequentsDabord()
    {
        // CR, LF and CR LF all separate names, and CR LF yields no empty one. "Jean Dupont" counts
        // twice because the mark is not part of the name.
        const NomsFilms n({u"Jean Dupont *\rAnne Martin"_s, u"Jean Dupont\r\nBruno Aubert"_s});
        QStringList noms;
        for (const auto &nom : n.noms)
            noms.append(nom.nom);
        // Same count: plain text order.
        QCOMPARE(noms, (QStringList{u"Jean Dupont"_s, u"Anne Martin"_s, u"Bruno Aubert"_s}));
        QCOMPARE(n.noms.first().pli, u"jean dupont"_s);
    }

    // Thousands of names, counts from one to seven, spread over many texts: each counted once
    // per occurrence however far apart, ties in plain text order.
    void grandeListe()
    {
        QStringList textes(50);
        QList<std::pair<QString, int>> attendus;
        for (int i = 0; i < 3000; ++i) {
            // 7919 has no common factor with 3000, so the products run through every number once
            // in scattered order and each name is distinct.
            const QString nom = u"Nom %1 é"_s.arg((i * 7919) % 3000);
            attendus.append({nom, i % 7 + 1});
            // Name i is written i % 7 + 1 times, each in a different text, with alternating marks
            // and separators. For i = 8 the name is "Nom 352 é", placed in texts 8 and 21.
            for (int k = 0; k <= i % 7; ++k)
                textes[(i + 13 * k) % 50] += nom + (k % 2 ? u"*\r"_s : u"\n"_s);
        }
        // Plain text order puts "Nom 10 é" before "Nom 2 é". Names are distinct, so no tie is left
        // to the unstable std::sort.
        std::sort(attendus.begin(), attendus.end(), [](const auto &a, const auto &b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        const NomsFilms n(textes);
        QCOMPARE(n.noms.size(), attendus.size());
        for (qsizetype i = 0; i < attendus.size(); ++i) {
            QCOMPARE(n.noms.at(i).nom, attendus.at(i).first);
            QCOMPARE(n.noms.at(i).pli, attendus.at(i).first.toLower().replace(u'é', u'e'));
        }
    }

    void marqueSeule()
    {
        // A line holding only the mark gives no name, and the blanks before a trailing mark go
        // with it.
        const NomsFilms n({u" * \rÉlodie Prévost  *"_s});
        QCOMPARE(n.noms.size(), 1);
        QCOMPARE(n.noms.first().nom, u"Élodie Prévost"_s);
        QCOMPARE(n.noms.first().pli, u"elodie prevost"_s);
    }

    void suggestions_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<qsizetype>("limite");
        QTest::addColumn<QStringList>("attendu");
        // A hyphen starts a new word, so "pi" finds "Marie-Pia". Each name occurs once, hence the
        // plain text order.
        QTest::newRow("debut de mot")
            << u"pi"_s << qsizetype(12)
            << QStringList{u"Marie-Pia Rolland"_s, u"Pia Morel"_s, u"Sophie Piron"_s};
        // Fewer than two characters give nothing, although "p" starts several words.
        QTest::newRow("un caractere") << u"p"_s << qsizetype(12) << QStringList();
        // The input is trimmed and folded like the names. The cast to qsizetype matches the column
        // type, which Qt Test checks.
        QTest::newRow("accents et casse")
            << u"  ÉL "_s << qsizetype(12) << QStringList{u"Élodie Prévost"_s};
        QTest::newRow("limite") << u"pi"_s << qsizetype(2)
                                << QStringList{u"Marie-Pia Rolland"_s, u"Pia Morel"_s};
        QTest::newRow("milieu de mot") << u"ore"_s << qsizetype(12) << QStringList();
        QTest::newRow("dernier mot entier") << u"lopez"_s << qsizetype(12) << QStringList{u"Ana Lopez"_s};
        // Input running past the end of the last word must not match.
        QTest::newRow("plus long que le mot") << u"lopezz"_s << qsizetype(12) << QStringList();
    }
    void suggestions()
    {
        QFETCH(QString, saisie);
        QFETCH(qsizetype, limite);
        QFETCH(QStringList, attendu);
        const NomsFilms n({u"Marie-Pia Rolland\rPia Morel\rSophie Piron\rAna Lopez\r"
                           "Élodie Prévost"_s});
        QCOMPARE(n.suggestions(saisie, limite), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_NomsFilms)
#include "tst_NomsFilms.moc"
