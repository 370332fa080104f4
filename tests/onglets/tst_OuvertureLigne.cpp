/*
 * Checks how `documentsOrigine` turns the `ConvertiDe` text of a purchase into links to its source
 * documents. The text is cut into references made of a prefix and a number: the prefix picks the
 * wording of the label, and the number is looked up among the rows of the same list. The test
 * reduces the result to pairs of label and row id, in the order of the text.
 */
#include "EnvironnementEssai.h"

#include "onglets/OuvertureLigne.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

using Ouverture = std::pair<QString, qint64>;
// The alias is needed because the comma inside the pair type would split the macro's argument.
Q_DECLARE_METATYPE(QList<Ouverture>)

class tst_OuvertureLigne : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentsOrigine_data()
    {
        QTest::addColumn<QString>("convertiDe");
        QTest::addColumn<QList<Ouverture>>("attendus");
        QTest::newRow("commande et facture")
            << u"C-12, F-40"_s
            << QList<Ouverture>{{u"Ouvrir la commande d'origine 12"_s, 2},
                                {u"Ouvrir la facture d'origine 40"_s, 3}};
        // X and the lowercase c are not among the known prefixes and get the purchase wording, yet
        // their numbers are still looked up.
        QTest::newRow("livraison, séparateurs ; et blanc")
            << u"L-40;X-7  c-12"_s
            << QList<Ouverture>{{u"Ouvrir la livraison d'origine 40"_s, 3},
                                {u"Ouvrir l'achat d'origine 7"_s, 4},
                                {u"Ouvrir l'achat d'origine 12"_s, 2}};
        // Each of the three references lacks one part and is dropped.
        QTest::newRow("sans tiret, sans préfixe, sans numéro")
            << u"C12 -12 C-"_s << QList<Ouverture>{};
        QTest::newRow("seul le premier tiret sépare")
            << u"C-12-3"_s << QList<Ouverture>{{u"Ouvrir la commande d'origine 12-3"_s, 5}};
        // 1 is the number of the purchase being asked about.
        QTest::newRow("l'achat lui-même ne compte pas") << u"C-1"_s << QList<Ouverture>{};
        QTest::newRow("numéro inconnu") << u"F-99"_s << QList<Ouverture>{};
        QTest::newRow("rien") << QString() << QList<Ouverture>{};
    }

    // The source documents of a purchase, read from its "ConvertiDe" and found by number.
    void documentsOrigine()
    {
        QFETCH(QString, convertiDe);
        QFETCH(QList<Ouverture>, attendus);
        QJsonObject achat{{u"Id"_s, 1}, {u"Numéro"_s, 1}};
        // A null text leaves out the whole `Données` object, so "rien" covers a purchase without
        // one.
        if (!convertiDe.isNull())
            achat.insert(u"Données"_s, QJsonObject{{u"ConvertiDe"_s, convertiDe}});
        // `Numéro` is a number in some rows and text in others; 12 and "40" must both be found.
        const QJsonArray lignes{achat, QJsonObject{{u"Id"_s, 2}, {u"Numéro"_s, 12}},
                                QJsonObject{{u"Id"_s, 3}, {u"Numéro"_s, u"40"_s}},
                                QJsonObject{{u"Id"_s, 4}, {u"Numéro"_s, 7}},
                                QJsonObject{{u"Id"_s, 5}, {u"Numéro"_s, u"12-3"_s}}};
        ListeSnapshot snapshot;
        snapshot.lignes = *TableLignes::depuisJSON(lignes);
        QList<Ouverture> obtenus;
        for (const auto &[libelle, fenetre] : OuvertureLigne::documentsOrigine(snapshot, 1)) {
            QCOMPARE(fenetre.table.value_or(QString()), u"Achats"_s);
            QVERIFY(!fenetre.instance);
            obtenus.append({libelle, fenetre.id});
        }
        QCOMPARE(obtenus, attendus);
        // No snapshot, or an id that is not in it, gives an empty list.
        QVERIFY(OuvertureLigne::documentsOrigine(std::nullopt, 1).isEmpty());
        QVERIFY(OuvertureLigne::documentsOrigine(snapshot, 77).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN(tst_OuvertureLigne)
#include "tst_OuvertureLigne.moc"
