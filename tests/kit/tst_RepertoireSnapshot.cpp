/*
 * Checks that the directory's cache file reads the same by two roads: versOctets and depuisOctets,
 * which work on the bytes directly, and the QJson road, taken as the reference through parQt and
 * texteQt. The fast reader may return nothing, and the cache then falls back on the QJson road,
 * but it must not return a different snapshot. The tests cover hard texts and numbers, damaged
 * files, unusual layouts and lists of 12000 contacts, then go through the cache and a real file.
 */
#include "Attente.h"
#include "CacheTables.h"
#include "EnvironnementEssai.h"
#include "RepertoireSnapshot.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

// Qt needs this at global scope, because the macro specialises one of its own templates.
Q_DECLARE_METATYPE(RepertoireSnapshot)

namespace tst_RepertoireSnapshot_ns {

namespace {

const QDateTime t0(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

// The fixed fields hold quotes, a backslash, a tab, a line break and accents, so any contact built
// here exercises escaping. A nonzero idSociete, negative ones included, also sets the company
// flag.
Contact fiche(qint64 id, const QString &nom, qint64 idSociete = 0,
              QMap<QString, QString> supplement = {})
{
    return Contact(id, "C" + QString::number(id), nom, "Prénom \"x\"", "", "1 rue \\ B", "",
                   "Saint-Étienne", "", "", "t\t0478\n06 12", "Client, Prospect", idSociete != 0,
                   idSociete, "20240307143005", std::move(supplement));
}

// With complet false, dateComplete stays absent; otherwise it is a day before dateSynchro, so a
// mix-up of the two dates would show.
RepertoireSnapshot snapshot(QList<Contact> contacts, bool complet = true)
{
    RepertoireSnapshot s;
    s.horodatage = "2024-03-07 \"14:30\"";
    s.contacts = std::move(contacts);
    s.dateSynchro = t0;
    if (complet)
        s.dateComplete = t0.addDays(-1);
    return s;
}

// The reference reader: Qt parses the bytes, then depuisJSON decodes them. A parse error or a top
// level that is not an object gives an absent snapshot, the same answer the fast reader gives for
// a file it does not take.
std::optional<RepertoireSnapshot> parQt(const QByteArray &octets)
{
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(octets, &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return RepertoireSnapshot::depuisJSON(document.object());
}

QByteArray texteQt(const RepertoireSnapshot &s)
{
    return QJsonDocument(s.versJson()).toJson(QJsonDocument::Compact);
}

// A cache file around one hand-written contact.
QByteArray fichier(const QByteArray &contact)
{
    // The contact text is inserted as it stands, so a row can pass broken JSON or something that
    // is not an object.
    return R"({"horodatage":"h","dateSynchro":"2024-03-01T08:00:00Z","contacts":[)" + contact
           + "]}";
}

} // namespace

class tst_RepertoireSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allerRetour_data()
    {
        QTest::addColumn<RepertoireSnapshot>("s");
        QTest::newRow("vide") << snapshot({}, false);
        // The NUL character is appended as a QChar, since a C string literal would end there and
        // lose the rest of the name.
        QTest::newRow("textes difficiles") << snapshot({
            fiche(1, "Guillemet \" et \\ barre"),
            fiche(2, QString("contrôle \x01\x1f\x7f fin") + QChar(0) + "nul"),
            fiche(3, "Œuvre Ñandú ü ß — 中文 😀👍🏽"),
            fiche(4, ""),
            fiche(5, "\u2028\u2029 </script>", 0,
                  {{"I-Note \"1\"", "a\\b\nc"}, {"D-Émoji", "🎉"}, {"D-vide", ""}}),
        });
        // Values such as 2^62 + 1 and 9007199254740993 (2^53 + 1) have no exact double, so a
        // reader or writer that went through one would change the id.
        QTest::newRow("grands nombres") << snapshot({
            fiche((qint64(1) << 62) + 1, "au-delà de 2^53", -(qint64(1) << 62) - 3),
            fiche(std::numeric_limits<qint64>::min(), "minimum", -1),
            fiche(-7, "négatif", 9007199254740993),
        });
    }

    // Each road reads what the other wrote, and both give the snapshot back.
    void allerRetour()
    {
        QFETCH(RepertoireSnapshot, s);
        const QByteArray rapide = s.versOctets();
        QCOMPARE(RepertoireSnapshot::depuisOctets(rapide), s);
        QCOMPARE(parQt(rapide), s);
        QCOMPARE(RepertoireSnapshot::depuisOctets(texteQt(s)), s);
        // The objects are compared, not the bytes, so the two writers may order their keys
        // differently.
        QCOMPARE(QJsonDocument::fromJson(rapide).object(), s.versJson());
    }

    // A lone surrogate cannot go to UTF-8: the file stays valid with U+FFFD in its place.
    void surrogateIsole()
    {
        // D800 is followed by "b" and DC00 ends the string, so neither half has a partner, and
        // each becomes its own U+FFFD.
        const QString nom =
            QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
        const RepertoireSnapshot s = snapshot({fiche(1, nom)});
        const auto lu = RepertoireSnapshot::depuisOctets(s.versOctets());
        QVERIFY(lu);
        QCOMPARE(lu->contacts.first().nom, QStringLiteral("a\uFFFDb\uFFFD"));
    }

    // Whatever the bytes, the fast reader gives what the QJson road gives, or leaves the file
    // to it (absent) — and a torn or malformed file is absent on both.
    void lesDeuxRoutesSAccordent_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<bool>("lisible");
        // The id is the strict field here: a null name, a number as code and a text in place of a
        // boolean do not make the contact unreadable.
        QTest::newRow("nuls") << fichier(
            R"({"Id":3,"Nom":null,"Code":12,"Id Société":null,"Est Une Société":"oui","_supplement":null})")
                              << true;
        // A null dateComplete is accepted, and 1.0 is a whole number, so it serves as an id.
        QTest::newRow("dateComplete nulle")
            << QByteArray(R"({"horodatage":"h","dateSynchro":"2024-03-01T08:00:00Z",)"
                          R"("dateComplete":null,"contacts":[{"Id":1.0}]})")
            << true;
        // A company id that is fractional, or too large as in the next row, does not refuse the
        // contact, unlike a fractional Id.
        QTest::newRow("id société fractionnaire")
            << fichier(R"({"Id":4,"Id Société":2.5,"_supplement":{}})") << true;
        QTest::newRow("id société énorme")
            << fichier(R"({"Id":4,"Id Société":1e300,"_supplement":{}})") << true;
        // The largest qint64 is refused as an id, while 2^62 + 1 is accepted in the round-trip
        // test.
        QTest::newRow("id 2^63") << fichier(R"({"Id":9223372036854775807})") << false;
        QTest::newRow("id 2^64") << fichier(R"({"Id":18446744073709551615})") << false;
        QTest::newRow("id texte") << fichier(R"({"Id":"1"})") << false;
        QTest::newRow("id fractionnaire") << fichier(R"({"Id":1.5})") << false;
        QTest::newRow("id absent") << fichier(R"({"Nom":"x"})") << false;
        QTest::newRow("contact non objet") << fichier("[1]") << false;
        QTest::newRow("supplement mal typé")
            << fichier(R"({"Id":1,"_supplement":{"a":"b","c":2}})") << true;
        QTest::newRow("date sans zone")
            << QByteArray(R"({"horodatage":"h","dateSynchro":"2024-03-01T08:00:00","contacts":[]})")
            << false;
        QTest::newRow("tableau") << QByteArray("[]") << false;
        QTest::newRow("vide") << QByteArray() << false;
        // C3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte.
        QTest::newRow("utf-8 invalide") << fichier("{\"Id\":1,\"Nom\":\"\xC3\x28\"}") << false;
        // The length is given because the first byte is zero; without it the array would be empty
        // and repeat the row above.
        QTest::newRow("déchets") << QByteArray("\x00\xff{{", 4) << false;
        // Gives [{"Id":1},], whose last comma JSON does not allow.
        QTest::newRow("virgule finale") << fichier(R"({"Id":1},)") << false;
    }

    void lesDeuxRoutesSAccordent()
    {
        QFETCH(QByteArray, octets);
        QFETCH(bool, lisible);
        // The QJson road is checked against the table first, so it can then serve as the reference
        // for the fast one.
        const auto lent = parQt(octets);
        QCOMPARE(lent.has_value(), lisible);
        const auto rapide = RepertoireSnapshot::depuisOctets(octets);
        // The fast reader may give up only on rows marked unreadable; a readable row that it
        // declined would fail in the else branch.
        if (rapide)
            QCOMPARE(rapide, lent);
        else
            QCOMPARE(lisible, false);
    }

    void fichierDechireLuCommeAbsent()
    {
        const QByteArray entier = snapshot({fiche(1, "Alpha"), fiche(2, "Bêta 😀")}).versOctets();
        // Tries every cut from the empty file to one byte short, so some fall inside the four
        // bytes of the emoji and the last one lacks just the closing brace.
        for (qsizetype longueur = 0; longueur < entier.size(); ++longueur) {
            const QByteArray coupe = entier.left(longueur);
            QCOMPARE(RepertoireSnapshot::depuisOctets(coupe), std::nullopt);
            QCOMPARE(parQt(coupe), std::nullopt);
        }
    }

    // A server row left in the file with its own columns goes through the QJson road, which
    // alone knows how to sort them.
    void colonnesLibresParLaRouteLente()
    {
        // "Infos" and "Remise" are not columns the fast reader knows, so it must decline instead
        // of dropping them.
        const QByteArray octets = fichier(R"({"Id":1,"Nom":"A","Infos":"Note\tx","Remise":5})");
        QCOMPARE(RepertoireSnapshot::depuisOctets(octets), std::nullopt);
        QTemporaryDir dossier;
        QFile f(dossier.path() + "/repertoire.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(octets);
        f.close();
        CacheTables cache(dossier.path());
        auto lu = essai::attendre(cache.lire<RepertoireSnapshot>("repertoire"));
        QVERIFY(lu.reussi());
        QVERIFY(lu.valeur->has_value());
        // The cache still returns the contact, so it falls back on the QJson road when the fast
        // reader declines. The number 5 arrives in supplement as the text "5".
        QCOMPARE(*lu.valeur, parQt(octets));
        QCOMPARE((*lu.valeur)->contacts.first().supplement.value("Remise"), QString("5"));
    }

    // A large directory is read in pieces on several threads: the order is kept, whichever road
    // wrote the file, and one unreadable contact far into it still makes the whole file
    // unreadable.
    void grandRepertoireEnTranches()
    {
        QList<Contact> contacts;
        for (qint64 id = 1; id <= 12000; ++id)
            contacts.append(fiche(id, "Contact " + QString::number(id)));
        const RepertoireSnapshot s = snapshot(contacts);
        const QByteArray octets = s.versOctets();
        // Contact ids run from 1 to 12000 in order, so equality would reveal pieces joined in the
        // wrong order.
        QCOMPARE(RepertoireSnapshot::depuisOctets(octets), s);
        QCOMPARE(RepertoireSnapshot::depuisOctets(texteQt(s)), s);
        QByteArray abime = octets;
        const QByteArray contact = "{\"Id\":11000,";
        // Makes sure the text to damage is really there. Otherwise replace would change nothing
        // and the failure below would wrongly point at the reader. It relies on versOctets writing
        // Id first and without spaces.
        QVERIFY(abime.contains(contact));
        // The id becomes a text, which is valid JSON but not a valid contact, so the refusal has
        // to come from decoding a piece far into the list.
        abime.replace(contact, "{\"Id\":\"11000\",");
        QCOMPARE(RepertoireSnapshot::depuisOctets(abime), std::nullopt);
    }

    // Objects side by side inside a contact look like the border between two contacts: a piece
    // cut there does not parse, and the file is still read whole, as the QJson road reads it.
    void objetsVoisinsDansUnContact()
    {
        QList<Contact> contacts;
        for (qint64 id = 1; id <= 12000; ++id)
            contacts.append(fiche(id, "Contact " + QString::number(id)));
        QByteArray octets = snapshot(contacts).versOctets();
        // Puts a list of small objects into every contact, so "},{" also occurs inside contacts
        // and not just between them.
        octets.replace(R"("_supplement":{})",
                       R"("_supplement":{"Liste":[{"a":"x"},{"b":"y"},{"c":"z"},{"d":"w"}]})");
        // The reference must be present and complete; otherwise the last comparison could succeed
        // with two absent snapshots.
        const auto attendu = parQt(octets);
        QVERIFY(attendu);
        QCOMPARE(attendu->contacts.size(), 12000);
        QCOMPARE(RepertoireSnapshot::depuisOctets(octets), attendu);
    }

    // Files laid out otherwise than the two roads write them: the fast reader gives what the
    // QJson road gives, or leaves them to it.
    void autresMisesEnPage_data()
    {
        QTest::addColumn<QByteArray>("octets");
        // The word contacts occurs in the bytes but not at the top level, so a plain search for it
        // would pick up the nested list.
        QTest::newRow("contacts dans une autre clé seulement")
            << QByteArray(R"({"horodatage":"h","dateSynchro":"2024-03-01T08:00:00Z",)"
                          R"("x":{"contacts":[{"Id":1}]}})");
        QTest::newRow("clé contacts écrite autrement")
            << QByteArray(R"({"horodatage":"h","dateSynchro":"2024-03-01T08:00:00Z",)"
                          R"("cont\u0061cts":[],"x":{"contacts":[{"Id":1}]}})");
        // With the key given twice, a fast reader that takes either list must agree with the one
        // the QJson road keeps.
        QTest::newRow("contacts en double")
            << QByteArray(R"({"horodatage":"h","dateSynchro":"2024-03-01T08:00:00Z",)"
                          R"("contacts":[{"Id":1}],"contacts":[{"Id":2}]})");
        // The closing bracket inside "[h]" comes after the list, so a search backwards from the
        // end of the file would stop in the wrong place.
        QTest::newRow("crochet après le tableau")
            << QByteArray(R"({"contacts":[{"Id":1}],"dateSynchro":"2024-03-01T08:00:00Z",)"
                          R"("horodatage":"[h]"})");
        // White space around colons, commas and brackets breaks any search for a fixed byte
        // sequence such as "contacts":[.
        QTest::newRow("espaces")
            << QByteArray("{ \"horodatage\" : \"h\", \"dateSynchro\" : \"2024-03-01T08:00:00Z\",\n"
                          "  \"contacts\" : [ { \"Id\" : 1 } , { \"Id\" : 2 } ] }");
    }

    void autresMisesEnPage()
    {
        QFETCH(QByteArray, octets);
        const auto rapide = RepertoireSnapshot::depuisOctets(octets);
        // Declining is allowed for all of these layouts, so an absent result ends the row without
        // a comparison.
        if (rapide)
            QCOMPARE(rapide, parQt(octets));
    }

    void parLeCache()
    {
        const RepertoireSnapshot s =
            snapshot({fiche(1, "Alpha \"1\""), fiche(2, "Bêta", 1, {{"D-x", "y\u0001"}})});
        QTemporaryDir dossier;
        {
            // The inner block destroys the writing cache before the file is opened, so the bytes
            // read below are what it left on disk.
            CacheTables cache(dossier.path());
            QVERIFY(essai::attendre(cache.ecrire(s, "repertoire")).reussi());
        }
        QFile f(dossier.path() + "/repertoire.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The cache must write the bytes of versOctets unchanged, with no wrapper around them.
        QCOMPARE(f.readAll(), s.versOctets());
        // A new cache object did not take part in the write, so it has to get the snapshot from
        // the file.
        CacheTables relu(dossier.path());
        auto lu = essai::attendre(relu.lire<RepertoireSnapshot>("repertoire"));
        QVERIFY(lu.reussi());
        QCOMPARE(*lu.valeur, s);
    }
};

} // namespace tst_RepertoireSnapshot_ns

using tst_RepertoireSnapshot_ns::tst_RepertoireSnapshot;

TAVOREL_ESSAI_MAIN(tst_RepertoireSnapshot)
#include "tst_RepertoireSnapshot.moc"
