/*
 * Checks the contact directory: merging a server reply into a stored snapshot, sorting, filtering,
 * grouping by letter, listing types, and the JSON forms of the snapshot and the reply. The helpers
 * build contacts, a cached snapshot dated t0 and a reply, and the merge tests pass t1 as the
 * current time, so the dates can be compared exactly. One test runs the same merge through the
 * cache, where the cursor saved by one load is handed to the next.
 */
#include "Attente.h"
#include "CacheTables.h"
#include "EnvironnementEssai.h"
#include "Repertoire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using Ids = QList<qint64>;

namespace {

// An empty code becomes "C" plus the id, for example "C12". A test passes a code starting with x
// when the contact is to count as trashed, so the default must not start with that letter.
Contact contact(qint64 id, const QString &nom, const QString &code = {},
                const QString &type = {}, const QString &ville = {})
{
    return Contact(id, code.isEmpty() ? "C" + QString::number(id) : code, nom, "", "", "", "",
                   ville, "", "", "", type, false, 0, "", {});
}

// Keeps the order and the duplicates of the list, so one comparison checks content and sorting
// together.
Ids ids(const QList<Contact> &contacts)
{
    Ids resultat;
    for (const Contact &c : contacts)
        resultat << c.id;
    return resultat;
}

const QDateTime t0(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
const QDateTime t1(QDate(2024, 3, 7), QTime(13, 30, 5), Qt::UTC);

// The contacts go in as given, unsorted and with any repeated id, which lets a test start from a
// disordered cache. Both dates are t0, so a date that moves to t1 stands out.
RepertoireSnapshot cache(const QList<Contact> &contacts)
{
    RepertoireSnapshot s;
    s.horodatage = "20240301090000";
    s.contacts = contacts;
    s.dateSynchro = t0;
    s.dateComplete = t0;
    return s;
}

// An absent optional stands for a key the server did not send. Passing {} as fiches gives an
// absent list, not an empty one. The default horodatage is later than the one in cache().
RepertoireSyncReponse reponse(std::optional<bool> complet, std::optional<QList<Contact>> fiches,
                              std::optional<QString> horodatage = QStringLiteral("20240307143005"))
{
    RepertoireSyncReponse r;
    r.ok = true;
    r.complet = complet;
    r.fiches = std::move(fiches);
    r.horodatage = std::move(horodatage);
    return r;
}

// The contact service's fetch, the network left out: the reply is merged into what the cache
// hands over, and the cursor it was given is noted.
QCoro::Task<RepertoireSnapshot> recuperer(std::optional<RepertoireSnapshot> precedent,
                                          std::optional<QString> curseur,
                                          RepertoireSyncReponse reponse,
                                          std::shared_ptr<QList<std::optional<QString>>> curseurs)
{
    // Noted before the merge, so the list shows the cursors in the order of the loads.
    curseurs->append(curseur);
    co_return Repertoire::synchroniser(precedent, reponse);
}

} // namespace

class tst_Repertoire : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void synchroniser_data()
    {
        QTest::addColumn<bool>("avecCache");
        QTest::addColumn<RepertoireSyncReponse>("reponse");
        QTest::addColumn<Ids>("attendus");
        QTest::addColumn<QString>("horodatage");
        QTest::addColumn<bool>("complete"); // dateComplete moved to now

        // None of the stored contacts survives a full reply, and the new ones come out by name:
        // Xray, Yankee, Zulu.
        QTest::newRow("complet remplace")
            << true
            << reponse(true, QList<Contact>{contact(12, "Zulu"), contact(10, "Yankee"),
                                            contact(11, "Xray")})
            << Ids{11, 10, 12} << "20240307143005" << true;
        // A full reply without a list empties the directory, where a partial one without a list
        // leaves it alone (see "sans horodatage").
        QTest::newRow("complet sans fiches") << true << reponse(true, std::nullopt) << Ids{}
                                             << "20240307143005" << true;
        // With a cache, a reply that does not say whether it is full is merged as a partial one.
        // From Alpha, Bravo, Charlie, Delta, Echo: 2 becomes Zèbre and moves to the end, 9 is
        // inserted as Bis, 3 goes because of its code x3, 4 goes because its name is blank, 5
        // stays since a capital X does not mark a removal, and the unknown 77 is not added. That
        // leaves 1, 9, 5, 2.
        QTest::newRow("incrément")
            << true
            << reponse(std::nullopt, QList<Contact>{contact(2, "Zèbre"), contact(9, "Bis"),
                                                    contact(3, "Charlie", "x3"),
                                                    contact(4, "   "), contact(5, "Echo", "X5"),
                                                    contact(77, "Fantôme", "x77")})
            << Ids{1, 9, 5, 2} << "20240307143005" << false;
        // Without a new cursor the old one is kept, so the next request can still start from it.
        QTest::newRow("sans horodatage") << true << reponse(false, {}, std::nullopt)
                                         << Ids{1, 2, 3, 4, 5} << "20240301090000" << false;
        // With no cache there is nothing to merge into, so an unspecified reply counts as a full
        // load and sets dateComplete.
        QTest::newRow("premier chargement")
            << false << reponse(std::nullopt, QList<Contact>{contact(3, "B"), contact(1, "A")})
            << Ids{1, 3} << "20240307143005" << true;
        // With neither a reply cursor nor a stored one, the cursor is an empty string.
        QTest::newRow("premier sans horodatage") << false << reponse(true, {}, std::nullopt)
                                                 << Ids{} << "" << true;
        // The removal rules hold for a full reply as well: 1 is dropped for its code x1 and 2 for
        // a name made of white space.
        QTest::newRow("complet sans code x")
            << false
            << reponse(true, QList<Contact>{contact(1, "A", "x1"), contact(2, " \t"),
                                            contact(3, "C")})
            << Ids{3} << "20240307143005" << true;
    }
    void synchroniser()
    {
        QFETCH(bool, avecCache);
        QFETCH(RepertoireSyncReponse, reponse);
        QFETCH(Ids, attendus);
        QFETCH(QString, horodatage);
        QFETCH(bool, complete);
        const QList<Contact> cinq = {contact(1, "Alpha"), contact(2, "Bravo"),
                                     contact(3, "Charlie"), contact(4, "Delta"),
                                     contact(5, "Echo")};
        std::optional<RepertoireSnapshot> precedent;
        if (avecCache)
            precedent = cache(cinq);
        const RepertoireSnapshot s = Repertoire::synchroniser(precedent, reponse, t1);
        QCOMPARE(ids(s.contacts), attendus);
        QCOMPARE(s.horodatage, horodatage);
        // The synchronisation date moves with every reply, full or partial; dateComplete moves
        // only with a full load.
        QCOMPARE(s.dateSynchro, t1);
        if (complete)
            QCOMPARE(s.dateComplete, t1);
        else
            QCOMPARE(s.dateComplete, precedent ? precedent->dateComplete : std::nullopt);
    }

    // An incremental reply merged into the stored order gives what a whole sort gives, also
    // when the stored copy was edited out of order or holds an id twice.
    void incrementDansLOrdre_data()
    {
        QTest::addColumn<QList<Contact>>("base");
        QTest::addColumn<Ids>("attendus");
        const QList<Contact> trie = {contact(1, "Alpha"), contact(2, "Bravo"),
                                     contact(3, "Charlie"), contact(4, "Delta"),
                                     contact(5, "Echo")};
        // Expected names in order: Bis, Bravo, Delta bis, Echo, Zulu.
        QTest::newRow("dans l'ordre") << trie << Ids{6, 2, 4, 5, 1};
        QTest::newRow("désordonné")
            << QList<Contact>{contact(2, "Bravo"), contact(1, "Alpha"), contact(5, "Echo"),
                              contact(3, "Charlie"), contact(4, "Delta")}
            << Ids{6, 2, 4, 5, 1};
        // Id 2 is stored as Bravo and again as Golf. The later entry wins, so 2 comes out once,
        // between Foxtrot and Zulu.
        QTest::newRow("id en double")
            << (trie + QList<Contact>{contact(7, "Foxtrot"), contact(2, "Golf")})
            << Ids{6, 4, 5, 7, 2, 1};
    }
    void incrementDansLOrdre()
    {
        QFETCH(QList<Contact>, base);
        QFETCH(Ids, attendus);
        // Alpha renamed to the end, a new contact, Charlie trashed, Delta trashed then back under
        // another name, an unknown id trashed.
        const QList<Contact> delta = {contact(1, "Zulu"),          contact(6, "Bis"),
                                      contact(3, "Charlie", "x3"), contact(4, "Delta", "x4"),
                                      contact(4, "Delta bis"),     contact(99, "Inconnu", "x99")};
        // Changes apply in the order of the reply: contact 4 is removed by x4, then added again as
        // "Delta bis", so it must be present at the end.
        const RepertoireSnapshot s = Repertoire::synchroniser(cache(base), reponse(false, delta), t1);
        QCOMPARE(ids(s.contacts), attendus);
        QCOMPARE(s.contacts.last().nom, QStringLiteral("Zulu"));
    }

    void changementGardeLaNouvelleVersion()
    {
        // The name, and so the sorting place, is unchanged; the merge must still take the new
        // contact instead of keeping the old one or holding both.
        const auto s = Repertoire::synchroniser(
            cache({contact(1, "Alpha", "", "", "Lyon")}),
            reponse(false, QList<Contact>{contact(1, "Alpha", "", "", "Paris")}), t1);
        QCOMPARE(s.contacts.size(), 1);
        QCOMPARE(s.contacts.first().ville, QStringLiteral("Paris"));
    }

    void trier()
    {
        // Case and accents are ignored: "dupont" and "Dupont" tie, so 7 precedes 12, and Élodie
        // sorts under e. The ligature U+FB01 is not opened into "fi", which would put contact 4
        // before Zoé. Comparing UTF-16 units would put the emoji before it, since its first unit,
        // D83D, is below FB01.
        const auto tries = Repertoire::trier({contact(12, "dupont"), contact(3, "Zoé"),
                                              contact(7, "Dupont"), contact(1, "Élodie"),
                                              contact(2, "😀"), contact(4, "\uFB01n")});
        // Same key: by id. U+1F600 sorts after U+FB01 in code-point order.
        QCOMPARE(ids(tries), (Ids{7, 12, 1, 3, 4, 2}));
    }

    void filtrer_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("type");
        QTest::addColumn<Ids>("attendus");
        QTest::newRow("vide") << "  " << QString() << Ids{1, 2, 3, 4};
        // The words must all be found, but may lie in different fields: "Dupont" is the name and
        // "École" the town of contact 1. The double space adds no empty word.
        QTest::newRow("deux mots") << "Dupont  ÉCOLE" << QString() << Ids{1};
        // A word may match part of a field: "dup" finds Dupont.
        QTest::newRow("ordre libre") << "ecole dup" << QString() << Ids{1};
        QTest::newRow("un mot") << "DUPONT" << QString() << Ids{1, 2};
        // Words are split at spaces and not at tabs, so this is one long word that no contact
        // holds.
        QTest::newRow("tab dans le mot") << "dupont\tecole" << QString() << Ids{};
        // The type is compared with whole entries of the comma-separated list, case included.
        // Contact 1 matches through "Prospect, Client", while "client" and "Clients" do not match.
        QTest::newRow("type") << "" << "Client" << Ids{1, 3};
        QTest::newRow("type et mot") << "lyon" << "Client" << Ids{3};
        // This type is empty but not null, so it reaches filtrer as a present, empty filter, and
        // that must let everything through.
        QTest::newRow("type vide") << "" << "" << Ids{1, 2, 3, 4};
        QTest::newRow("type partiel") << "" << "Cli" << Ids{};
    }
    void filtrer()
    {
        QFETCH(QString, texte);
        QFETCH(QString, type);
        QFETCH(Ids, attendus);
        const QList<Contact> liste = {contact(1, "Dupont", "", "Prospect, Client", "École"),
                                      contact(2, "Dupont", "", "client", "Paris"),
                                      contact(3, "Martin", "", "Client", "Lyon"),
                                      contact(4, "Durand", "", "Clients", "")};
        // A null string in the table stands for no type filter; an empty one is passed on as it
        // is.
        const std::optional<QString> t = type.isNull() ? std::nullopt : std::optional(type);
        QCOMPARE(ids(Repertoire::filtrer(liste, texte, t)), attendus);
    }

    void sections()
    {
        const auto s = Repertoire::sections({contact(1, "Zoé"), contact(2, "3M"),
                                             contact(3, "Élodie"), contact(4, "abc"),
                                             contact(5, "  alpha")});
        QStringList lettres;
        for (const auto &section : s)
            lettres << section.lettre;
        // Accents are dropped for the letter, so Élodie goes under E, and a name that starts with
        // a digit goes under "#", placed after the letters.
        QCOMPARE(lettres, (QStringList{"A", "E", "Z", "#"}));
        // The leading spaces of "  alpha" are ignored, so it shares section A with "abc".
        QCOMPARE(ids(s.first().contacts), (Ids{4, 5}));
        QCOMPARE(ids(s.last().contacts), Ids{2});
        QVERIFY(Repertoire::sections({}).isEmpty());
    }

    void types()
    {
        const auto t = Repertoire::types({contact(1, "A", "", "Client"),
                                          contact(2, "B", "", "Client, Fournisseur"),
                                          contact(3, "C", "", "Fournisseur"),
                                          contact(4, "D", "", "Agent")});
        // "Client, Fournisseur" is split into two types, and a type carried by two contacts is
        // listed once. The list is not alphabetical, as Agent comes last.
        QCOMPARE(t, (QStringList{"Client", "Fournisseur", "Agent"}));
    }

    void perime()
    {
        RepertoireSnapshot s = cache({});
        s.dateComplete.reset();
        // A snapshot that never had a full load counts as out of date at once.
        QVERIFY(s.completPerime(t0));
        s.dateComplete = t0;
        // 604800 seconds are seven days. Exactly seven days is still fresh; one second more is
        // not.
        QVERIFY(!s.completPerime(t0.addSecs(604800)));
        QVERIFY(s.completPerime(t0.addSecs(604801)));
    }

    void fichierCache()
    {
        RepertoireSnapshot s = cache({contact(1, "Alpha", "", "Client")});
        s.contacts.first().supplement.insert("I-Note", "x");
        s.contacts = {Contact::depuisJSON(s.contacts.first().versJson()).value()};
        const QByteArray octets = QJsonDocument(s.versJson()).toJson(QJsonDocument::Compact);
        QVERIFY(octets.contains("\"dateSynchro\":\"2024-03-01T08:00:00Z\""));
        QCOMPARE(RepertoireSnapshot::depuisJSON(QJsonDocument::fromJson(octets).object()), s);

        s.dateComplete.reset();
        // An absent date is left out of the file, not written as null, and reading accepts the
        // missing key.
        QVERIFY(!s.versJson().contains("dateComplete"));
        QCOMPARE(RepertoireSnapshot::depuisJSON(s.versJson()), s);

        // These three keys are required: without any one of them the snapshot is absent, not
        // partly filled.
        for (const char *cle : {"horodatage", "contacts", "dateSynchro"}) {
            QJsonObject incomplet = s.versJson();
            incomplet.remove(QLatin1StringView(cle));
            QCOMPARE(RepertoireSnapshot::depuisJSON(incomplet), std::nullopt);
        }
        QJsonObject contactIllisible = s.versJson();
        // One contact without an id makes the whole snapshot unreadable, so a damaged file cannot
        // pass for a shorter directory.
        contactIllisible["contacts"] = QJsonArray{QJsonObject{{"Nom", "sans id"}}};
        QCOMPARE(RepertoireSnapshot::depuisJSON(contactIllisible), std::nullopt);
    }

    void chargementParLeCache()
    {
        QTemporaryDir dossier;
        CacheTables cache(dossier.path());
        auto curseurs = std::make_shared<QList<std::optional<QString>>>();
        // Loads the same table name with a chosen reply, so a second call finds what the first one
        // stored.
        const auto charger = [&](RepertoireSyncReponse r) {
            return essai::attendre(cache.charger<RepertoireSnapshot>(
                "repertoire", false,
                [r, curseurs](std::optional<RepertoireSnapshot> p, std::optional<QString> c) {
                    // The lambda is not a coroutine itself. It passes its arguments by value to
                    // recuperer, whose coroutine frame then owns them for as long as it runs.
                    return recuperer(std::move(p), std::move(c), r, curseurs);
                }));
        };
        auto premier = charger(reponse(std::nullopt, QList<Contact>{contact(1, "A"), contact(2, "B")},
                                       "20240307143005"));
        QVERIFY(premier.reussi());
        auto second = charger(reponse(std::nullopt,
                                      QList<Contact>{contact(1, "A", "x1"), contact(3, "C")},
                                      "20240307150000"));
        QVERIFY(second.reussi());
        // The first load has no cursor; the second receives the horodatage of the first reply.
        QCOMPARE(*curseurs, (QList<std::optional<QString>>{std::nullopt, "20240307143005"}));
        // Contact 1 is removed by its code x1, 2 is kept from the first load and 3 is added.
        QCOMPARE(ids(second.valeur->contacts), (Ids{2, 3}));
        // The second load was a merge, so the date of the last full load must not move.
        QCOMPARE(second.valeur->dateComplete, premier.valeur->dateComplete);

        // Another cache object finds the same directory in the file.
        CacheTables relu(dossier.path());
        auto lu = essai::attendre(relu.lire<RepertoireSnapshot>("repertoire"));
        QVERIFY(lu.reussi());
        // The read result holds an optional snapshot inside its own optional; one dereference
        // brings it to the type of second.valeur.
        QCOMPARE(*lu.valeur, second.valeur);
    }

    void reponseServeur_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lisible");
        QTest::newRow("complète")
            << QByteArray(R"({"ok":true,"horodatage":"20240307143005","complet":false,"fiches":[{"Id":1}]})")
            << true;
        // The key ok is enough for a readable reply, even when it is false, and a null erreur is
        // accepted.
        QTest::newRow("minimale") << QByteArray(R"({"ok":false,"erreur":null})") << true;
        QTest::newRow("sans ok") << QByteArray(R"({"fiches":[]})") << false;
        // One row without an id refuses the whole reply, so a merge never runs on part of a list.
        QTest::newRow("ligne sans id") << QByteArray(R"({"ok":true,"fiches":[{"Nom":"A"}]})")
                                       << false;
        QTest::newRow("fiches objet") << QByteArray(R"({"ok":true,"fiches":{}})") << false;
        QTest::newRow("tableau") << QByteArray(R"([1])") << false;
    }
    void reponseServeur()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lisible);
        const QJsonDocument d = QJsonDocument::fromJson(json);
        // An array document is passed on as an array value, so that the decoder itself has to
        // refuse it.
        const QJsonValue v = d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array());
        const auto r = RepertoireSyncReponse::depuisJSON(v);
        QCOMPARE(r.has_value(), lisible);
        // Among the readable rows, "complète" is the one with a list. Its complet must be read as
        // a present false, which is different from an absent value.
        if (r && r->fiches) {
            QCOMPARE(r->complet, false);
            QCOMPARE(r->fiches->size(), 1);
        }
    }
};

TAVOREL_ESSAI_MAIN(tst_Repertoire)
#include "tst_Repertoire.moc"
