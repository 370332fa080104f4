#include "TextesPartages.h"
#include "EnvironnementEssai.h"

#include <memory>

class tst_TextesPartages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The same text as QString::fromUtf8(), whatever the bytes.
    void commeFromUtf8_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("ascii") << QByteArray("Durand 69002");
        QTest::newRow("accents") << QByteArray("Hélène Lefèvre, Œuvre");
        QTest::newRow("marque d'ordre en tête") << QByteArray("\xEF\xBB\xBF" "abc");
        QTest::newRow("hors du plan de base") << QByteArray("a \xF0\x9F\x98\x80 b");
        QTest::newRow("octets invalides") << QByteArray("a\xC3\x28" "b\xFF");
        QTest::newRow("séquence coupée") << QByteArray("fin \xE2\x82");
        QTest::newRow("nul") << QByteArray("a\0b", 3);
        QTest::newRow("long") << QByteArray(5000, 'x') + "é";
    }
    void commeFromUtf8()
    {
        QFETCH(QByteArray, octets);
        TextesPartages textes;
        const QString attendu = QString::fromUtf8(octets);
        const std::string_view vue(octets.constData(), size_t(octets.size()));
        const QString lu = textes.depuisUtf8(vue);
        QCOMPARE(lu, attendu);
        // Each text is read on its own: nothing carries over from the one before.
        QCOMPARE(textes.depuisUtf8(vue), attendu);
        QCOMPARE(lu.size(), attendu.size());
        QCOMPARE(lu.utf16()[lu.size()], u'\0');
        QCOMPARE(textes.texte(attendu), attendu);
    }

    void videEstNul()
    {
        TextesPartages textes;
        QVERIFY(textes.depuisUtf8({}).isNull());
        QVERIFY(textes.texte(QStringView()).isNull());
    }

    // Thousands of texts over several blocks outlive the object that made them, each ends with
    // a zero, and changing one leaves its neighbours alone.
    void textesIndependants()
    {
        QStringList attendus;
        QList<QString> lus;
        {
            TextesPartages textes;
            for (int i = 0; i < 6000; ++i) {
                attendus.append(QStringLiteral("Contact n° %1 à Lyon").arg(i));
                lus.append(i % 2 ? textes.texte(attendus.last())
                                 : textes.depuisUtf8(attendus.last().toUtf8().toStdString()));
            }
        }
        for (qsizetype i = 0; i < lus.size(); ++i) {
            QCOMPARE(lus.at(i), attendus.at(i));
            QCOMPARE(lus.at(i).utf16()[lus.at(i).size()], u'\0');
        }
        lus[10].append(QStringLiteral(" (modifié)"));
        lus[11][0] = u'c';
        lus[12].prepend(u'>');
        lus[13].resize(3);
        QCOMPARE(lus.at(9), attendus.at(9));
        QCOMPARE(lus.at(10), attendus.at(10) + QStringLiteral(" (modifié)"));
        QCOMPARE(lus.at(11), u'c' + attendus.at(11).mid(1));
        QCOMPARE(lus.at(12), u'>' + attendus.at(12));
        QCOMPARE(lus.at(13), attendus.at(13).left(3));
        QCOMPARE(lus.at(14), attendus.at(14));
    }

    // The last text left in its block is changed in place like any string of its own: the
    // neighbours' former room is no longer anybody's.
    void dernierTexteDuBloc()
    {
        QString garde;
        {
            TextesPartages textes;
            auto autres = std::make_unique<QStringList>();
            for (int i = 0; i < 10; ++i)
                autres->append(textes.texte(QStringLiteral("voisin %1").arg(i)));
            garde = textes.texte(QStringLiteral("gardé"));
            autres->append(textes.texte(QStringLiteral("après")));
            autres.reset();
        }
        garde.append(QStringLiteral(" puis allongé"));
        garde.prepend(QStringLiteral("texte "));
        QCOMPARE(garde, QStringLiteral("texte gardé puis allongé"));
        garde.squeeze();
        QCOMPARE(garde, QStringLiteral("texte gardé puis allongé"));
    }
};

TAVOREL_ESSAI_MAIN(tst_TextesPartages)
#include "tst_TextesPartages.moc"
