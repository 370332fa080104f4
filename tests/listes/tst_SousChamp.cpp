/*
 * Checks how sub-field descriptions become typed keys, either from comma-separated text, from
 * server rows, or from a map of keys already seen. In the text, each entry is a type letter
 * followed by a name. Results are compared as "key:type" strings, so "I-nom:T" covers prefix, name
 * and type at once.
 */
#include "EnvironnementEssai.h"

#include "SousChamp.h"

#include "LigneBrute.h"

#include <QJsonObject>

using P = SousChamp::Prefixe;

namespace {

QStringList decrire(const QList<SousChamp> &champs)
{
    QStringList l;
    for (const SousChamp &s : champs)
        l.append(s.cle() % u':' % s.type);
    return l;
}

LigneBrute texte(const QString &t)
{
    return LigneBrute::depuisJSON(QJsonObject{{QString("Texte"), t}}).value();
}

} // namespace

class tst_SousChamp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void analyser_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("attendu");
        // What precedes the first tab is dropped. The last entry repeats the first apart from
        // case, so the first spelling stays.
        QTest::newRow("exemple") << "Article\tTcouleur, Npoids,tCouleur"
                                 << QStringList{"I-couleur:T", "I-poids:N"};
        // The empty row between the two returns adds nothing.
        QTest::newRow("deux lignes CR") << "A\tTun\r\rB\tNdeux"
                                        << QStringList{"I-un:T", "I-deux:N"};
        QTest::newRow("CRLF") << "A\tTun\r\nB\tNdeux" << QStringList{"I-un:T", "I-deux:N"};
        // One character cannot hold both a type and a name, so both entries are skipped.
        QTest::newRow("sans tab courts") << "a,b" << QStringList{};
        QTest::newRow("sans tab") << "Ta,Nb" << QStringList{"I-a:T", "I-b:N"};
        QTest::newRow("blancs et casse") << "x\t  Tnom \t,tNOM" << QStringList{"I-nom:T"};
        // Only the first tab separates; a later one stays in the name.
        QTest::newRow("tabs suivants") << "x\tTa\tb,Nc" << QStringList{"I-a\tb:T", "I-c:N"};
        QTest::newRow("vide") << "" << QStringList{};
    }
    void analyser()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, attendu);
        QCOMPARE(decrire(SousChamp::analyser(texte, P::infos)), attendu);
    }

    // No duplicates are removed across rows nor across prefixes.
    void depuisReponse()
    {
        // Rows of the first list get "I-", those of the second "D-". The empty row adds no field.
        const auto champs = SousChamp::depuis({texte(QString("x\tTnom")), texte(QString("y\tTnom"))},
                                              {texte(QString("z\tTnom")), LigneBrute{}});
        QCOMPARE(decrire(champs), (QStringList{"I-nom:T", "I-nom:T", "D-nom:T"}));
    }

    void detectes()
    {
        // "I-" has no name and "X-" is no known prefix, so both go. Among the spellings of
        // couleur, "I-Couleur" comes first in the map's key order and is the one kept, with its
        // type B. Numbers in names sort by value, 2 before 10.
        const QMap<QString, QChar> cles = {
            {QString("I-"), u'T'},          {QString("X-nom"), u'T'},
            {QString("D-poids"), u'N'},     {QString("I-couleur"), u'T'},
            {QString("i-couleur"), u'T'},   {QString("I-article 10"), u'T'},
            {QString("I-article 2"), u'T'}, {QString("I-Couleur"), u'B'},
        };
        QCOMPARE(decrire(SousChamp::detectes(cles)),
                 (QStringList{"D-poids:N", "I-article 2:T", "I-article 10:T", "I-Couleur:B"}));
    }

    void prefixes()
    {
        QCOMPARE(SousChamp::depuisTexte(u"D-"), std::optional(P::donnees));
        // Prefixes are matched with their exact case.
        QCOMPARE(SousChamp::depuisTexte(u"d-"), std::nullopt);
        QCOMPARE((SousChamp{P::donnees, QString("Zone"), u'T'}).cle(), QString("D-Zone"));
    }
};

TAVOREL_ESSAI_MAIN(tst_SousChamp)
#include "tst_SousChamp.moc"
