#include "EnvironnementEssai.h"
#include "TriContact.h"

#include <QTest>

#include <algorithm>

namespace {

using Ordre = TriContact::Ordre;

// A contact whose name and free column "Note" are given; its sort key follows its name.
Contact contact(qint64 id, const QString &nom, const QString &note = {},
                const QString &modification = {})
{
    QMap<QString, QString> supplement;
    if (!note.isNull())
        supplement.insert(QStringLiteral("Note"), note);
    return Contact(id, QString(), nom, {}, {}, {}, {}, {}, {}, {}, {}, {}, false, 0, modification,
                   supplement);
}

// The names of the sorted contacts.
QStringList noms(const QList<Contact> &contacts)
{
    QStringList n;
    for (const Contact &c : contacts)
        n.append(c.nom);
    return n;
}

} // namespace

class tst_TriContact : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One column of the free field "Note"; each contact is named after its note so that the
    // order of names reads as the order of values. The names' own order runs against the
    // expected one wherever possible, so a tie broken by name would show.
    void colonne_data()
    {
        QTest::addColumn<QStringList>("valeurs");
        QTest::addColumn<bool>("descendant");
        QTest::addColumn<QStringList>("attendu");

        QTest::newRow("virgule décimale et vide") << QStringList{"10", "9,5", ""} << false
                                                  << QStringList{"", "9,5", "10"};
        QTest::newRow("virgule décimale, décroissant") << QStringList{"9,5", "", "10"} << true
                                                       << QStringList{"10", "9,5", ""};
        QTest::newRow("négatifs et espaces") << QStringList{"1 000", "-2", " 3 "} << false
                                             << QStringList{"-2", " 3 ", "1 000"};
        // A word makes the whole column compare by search keys: "10" before "9".
        QTest::newRow("un mot parmi des nombres") << QStringList{"9", "abc", "10"} << false
                                                  << QStringList{"10", "9", "abc"};
        // Compared pair by pair these three make a cycle (9 < 10 as numbers, "10" < "1a" and
        // "1a" < "9" as texts): the column is read once as texts instead.
        QTest::newRow("cycle par paires") << QStringList{"9", "1a", "10"} << false
                                          << QStringList{"10", "1a", "9"};
        QTest::newRow("nan n'est pas un nombre") << QStringList{"2", "nan", "10"} << false
                                                 << QStringList{"10", "2", "nan"};
        QTest::newRow("pas d'exposant") << QStringList{"2", "1e3", "10"} << false
                                        << QStringList{"10", "1e3", "2"};
        QTest::newRow("clés de recherche sans casse ni accents")
            << QStringList{"Été", "eta", "ETZ"} << false << QStringList{"eta", "Été", "ETZ"};
    }
    void colonne()
    {
        QFETCH(QStringList, valeurs);
        QFETCH(bool, descendant);
        QFETCH(QStringList, attendu);

        const TriContact tri{QStringLiteral("Note"), descendant ? Ordre::decroissant : Ordre::croissant};
        // Every order of the input gives the same result: a comparison that is not a strict weak
        // ordering would let it depend on where the values start.
        std::sort(valeurs.begin(), valeurs.end());
        do {
            QList<Contact> contacts;
            for (qsizetype i = 0; i < valeurs.size(); ++i)
                contacts.append(contact(i + 1, valeurs.at(i), valeurs.at(i)));
            QCOMPARE(noms(TriContact::trier(contacts, {tri})), attendu);
        } while (std::next_permutation(valeurs.begin(), valeurs.end()));
    }

    // Equal on the key, contacts follow their sort key ascending, even in descending order; a
    // second key decides only between contacts equal on the first and on the sort key.
    void departages()
    {
        const QList<Contact> contacts{contact(1, "Dupont", "5"), contact(2, "Albert", "5"),
                                      contact(3, "Martin", "7")};
        QCOMPARE(noms(TriContact::trier(contacts, {{"Note", Ordre::decroissant}})),
                 QStringList({"Martin", "Albert", "Dupont"}));
        QCOMPARE(noms(TriContact::trier(contacts, {{"Note", Ordre::croissant}})),
                 QStringList({"Albert", "Dupont", "Martin"}));

        const QList<Contact> homonymes{contact(1, "Roux", "1", "20240101000000"),
                                       contact(2, "Roux", "1", "20250101000000")};
        QCOMPARE(TriContact::trier(homonymes, {{"Nom", Ordre::croissant},
                                               {"Modification", Ordre::decroissant}})
                     .first()
                     .id,
                 2);
    }

    // "Nom" reads the contacts' sort keys, the stamps compare as texts; no key keeps the order.
    void clesParticulieres()
    {
        const QList<Contact> contacts{contact(1, "bravo", {}, "20250101000000"),
                                      contact(2, "Alpha", {}, "20240101000000")};
        QCOMPARE(noms(TriContact::trier(contacts, {{"Nom", Ordre::croissant}})),
                 QStringList({"Alpha", "bravo"}));
        QCOMPARE(noms(TriContact::trier(contacts, {{"Modification", Ordre::croissant}})),
                 QStringList({"Alpha", "bravo"}));
        QCOMPARE(noms(TriContact::trier(contacts, {})), QStringList({"bravo", "Alpha"}));
    }
};

TAVOREL_ESSAI_MAIN(tst_TriContact)
#include "tst_TriContact.moc"
