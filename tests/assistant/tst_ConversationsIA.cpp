/*
 * Tests how conversations are written to and read from the local file, how the shared MagasinIA
 * keeps them in memory, and how server JSON is decoded. Two time scales meet here: the file counts
 * seconds from 2001, the server from 1970. Writes run on another thread, and a read that follows
 * must see them. The store lasts as long as the process, so it is emptied before each test; tests
 * that use the disk share keys and must set up their own file first.
 */
#include "Attente.h"
#include "EnvironnementEssai.h"
#include "assistant/ConversationsIA.h"
#include "assistant/MagasinIA.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Here maj is in seconds since 1 January 2001 UTC, so 10 means ten seconds past that midnight.
ia::Conversation conversation(const QString &id, double maj)
{
    ia::Conversation c;
    c.id = id;
    c.maj = ia::depuisSecondes2001(maj);
    return c;
}

// A file that cannot be opened gives empty bytes, just like an empty file, so the caller checks
// existence separately.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because a failed QVERIFY leaves the function with a plain return. The file is
// closed when f goes out of scope, so the bytes are on disk before the store reads them.
void ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// A complete record from which other cases are made by text replacement. Keep the spelling of
// "maj":0, "date":10.5 and the auteur pair in step with those replacements: a pattern that is not
// found changes nothing, and the case would then test the intact record.
const QByteArray bonne =
    R"({"id":"c1","echanges":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","question":"Q","auteur":"Marie DURAND","date":10.5,"fichiers":[],"reponses":["<p>R</p>"]}],"annulables":[],"maj":0})";

} // namespace

class tst_ConversationsIA : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every row as well. Without it, a key read by one row would be
    // served from memory to the next, and the new file would not be read.
    void init() { MagasinIA::shared().vider(); }

    // The local file's forms: 2001 dates, upper-case ids, absent optionals left out.
    void formesDuFichier()
    {
        ia::Conversation c = conversation(u""_s, 0);
        ia::Echange e;
        e.id = QUuid(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);
        e.question = u"Q"_s;
        e.auteur = u"Marie"_s;
        // One and a half seconds after the start of 2001, so the file must hold 1.5: fractions of
        // a second are kept.
        e.date = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC);
        c.echanges.append(e);
        const QJsonObject o = c.versJSON();
        QCOMPARE(o.value("maj"_L1).toDouble(), 0.0);
        QVERIFY(!o.contains("fournisseur"_L1));
        const QJsonObject oe = o.value("echanges"_L1).toArray().first().toObject();
        // The id was given in lower case; the file's form is upper case without braces.
        QCOMPARE(oe.value("id"_L1).toString(), u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
        QCOMPARE(oe.value("date"_L1).toDouble(), 1.5);
        QVERIFY(!oe.contains("titre"_L1));
        QVERIFY(!oe.contains("liens"_L1));
        // The round trip must give back an equal conversation, including the optional fields that
        // were left out.
        const ia::Lecture relu = ia::decoderConversations(ia::encoderConversations({c}));
        QCOMPARE(relu.conversations, QList<ia::Conversation>{c});
        QVERIFY(!relu.illisible);
        QCOMPARE(ia::depuisSecondes2001(0), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    }

    // A damaged conversation costs only itself; the file as read is kept aside before the
    // next write replaces it.
    void fichiersAbimes_data()
    {
        // The raw file, then the ids that must be read, in file order, and whether a ".bak" copy
        // must appear on the next write.
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QStringList>("lues");
        QTest::addColumn<bool>("copie");
        // The annulables key is required, so leaving it out loses the record, even though an empty
        // list would be accepted.
        const QByteArray sansAnnulables = R"({"id":"c2","echanges":[],"maj":3})";
        // The copy is needed because replace() edits in place and the constant serves other rows.
        const QByteArray sansAuteur = QByteArray(bonne).replace(R"("auteur":"Marie DURAND",)", "");
        const QByteArray autre = R"({"id":"c3","echanges":[],"annulables":[],"maj":1})";
        QTest::newRow("intact") << "[" + bonne + "," + autre + "]" << QStringList{u"c1"_s, u"c3"_s} << false;
        QTest::newRow("sans annulables") << "[" + bonne + "," + sansAnnulables + "," + autre + "]"
                                         << QStringList{u"c1"_s, u"c3"_s} << true;
        QTest::newRow("échange sans auteur")
            << "[" + autre + "," + sansAuteur + "]" << QStringList{u"c3"_s} << true;
        // Nothing can be read from this file, yet its bytes still have to be kept aside.
        QTest::newRow("pas du JSON") << QByteArray("[{\"id\":") << QStringList{} << true;
        // Empty content means no file is created. A missing file is not a damaged one, so no copy
        // is expected.
        QTest::newRow("absent") << QByteArray() << QStringList{} << false;
    }
    void fichiersAbimes()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(QStringList, lues);
        QFETCH(bool, copie);
        const QString cle = u"12-345"_s;
        const QString chemin = ia::cheminConversations(cle);
        QVERIFY(chemin.endsWith(u"/Tavorel/IA/12-345.json"_s));
        // The rows share one key, so a file or copy left by the previous row would falsify the
        // existence checks.
        QFile::remove(chemin);
        QFile::remove(chemin + u".bak"_s);
        if (!contenu.isEmpty())
            ecrire(chemin, contenu);
        QStringList ids;
        // The store has just been emptied, so this call reads the file. Reading alone makes no
        // copy; the save below does.
        for (const ia::Conversation &c : MagasinIA::shared().liste(cle))
            ids.append(c.id);
        QCOMPARE(ids, lues);
        MagasinIA::shared().enregistrer(cle);
        QCOMPARE(QFile::exists(chemin + u".bak"_s), copie);
        if (copie)
            QCOMPARE(lire(chemin + u".bak"_s), contenu);
        // The rewritten file holds the conversations that could be read and no others, which is
        // why the copy had to come first.
        QCOMPARE(ia::lireConversations(cle).conversations.size(), lues.size());
        // Once put aside, a later write leaves the copy as it was.
        MagasinIA::shared().liste(cle).clear();
        // The file now differs from the damaged one twice over. The copy must still hold the first
        // bytes, not those of the file rewritten in between.
        MagasinIA::shared().enregistrer(cle);
        if (copie)
            QCOMPARE(lire(chemin + u".bak"_s), contenu);
    }

    // The cut follows list order, not date: "0", the oldest, is kept, and "50", the newest, is
    // lost. A caller must therefore sort newest first before saving.
    void cinquanteAuPlus()
    {
        QList<ia::Conversation> l;
        for (int i = 0; i < 51; ++i)
            l.append(conversation(QString::number(i), i));
        ia::enregistrerConversations(l, u"3-17"_s);
        const QList<ia::Conversation> relu = ia::lireConversations(u"3-17"_s).conversations;
        QCOMPARE(relu.size(), 50);
        QCOMPARE(relu.first().id, u"0"_s);
        QCOMPARE(relu.last().id, u"49"_s);
    }

    // Writes go on another thread, in the order asked: the last one asked is the file read.
    void ecrituresDansLOrdre()
    {
        // Each list has a different length, so the size read back tells which write came last.
        for (int n = 1; n <= 20; ++n) {
            QList<ia::Conversation> l;
            for (int i = 0; i < n; ++i)
                l.append(conversation(QString::number(i), i));
            ia::enregistrerConversations(l, u"3-17"_s);
        }
        // No explicit wait comes before this read, so lireConversations has to take account of the
        // writes still pending.
        QCOMPARE(ia::lireConversations(u"3-17"_s).conversations.size(), 20);
    }

    // The file is read off the main thread: nothing shows before the list is installed, and
    // a list changed meanwhile (read at once by a change), or forgotten, is not replaced.
    void lectureHorsFil_data()
    {
        // What happens between the start of the read and its end, then the ids the store must show
        // afterwards.
        QTest::addColumn<QString>("pendant");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("rien") << QString() << QStringList{u"c1"_s, u"c2"_s};
        QTest::newRow("changement") << u"changement"_s << QStringList{u"neuve"_s, u"c1"_s, u"c2"_s};
        QTest::newRow("oubli") << u"oubli"_s << QStringList();
    }
    void lectureHorsFil()
    {
        QFETCH(QString, pendant);
        QFETCH(QStringList, ids);
        const QString cle = u"12-346"_s;
        ia::enregistrerConversations({conversation(u"c1"_s, 20), conversation(u"c2"_s, 10)}, cle);
        // The file must be complete before the background read starts, or the expected ids would
        // depend on timing.
        ia::attendreEcritures();
        MagasinIA &magasin = MagasinIA::shared();
        auto lecture = magasin.charger(cle);
        QVERIFY(!magasin.charge(cle));
        // Unlike liste(), lue() gives what is in memory without reading the file, so it stays
        // empty until the read is installed.
        QVERIFY(magasin.lue(cle).isEmpty());
        if (pendant == u"changement"_s)
            magasin.liste(cle).prepend(conversation(u"neuve"_s, 30));
        else if (pendant == u"oubli"_s)
            magasin.vider();
        // The read counts as a success in all three rows, even when its result is discarded
        // because the list changed or was forgotten.
        QVERIFY(essai::attendre(std::move(lecture)).reussi());
        QStringList lus;
        for (const ia::Conversation &c : magasin.lue(cle))
            lus.append(c.id);
        QCOMPARE(lus, ids);
    }

    void tri()
    {
        // An undated conversation (its date could not be read) goes last.
        QList<ia::Conversation> l{conversation(u"D"_s, 1e16), conversation(u"A"_s, 10),
                                  conversation(u"B"_s, 20), conversation(u"C"_s, 10)};
        // Newest first, and equal dates keep their order: A and C both have 10, and A stays ahead.
        // An unstable sort could swap them.
        ia::trierParMaj(l);
        QCOMPARE(l.at(0).id, u"B"_s);
        QCOMPARE(l.at(1).id, u"A"_s);
        QCOMPARE(l.at(2).id, u"C"_s);
        QCOMPARE(l.at(3).id, u"D"_s);
    }

    // Server dates count from 1970, so maj 0 is not the 2001 date it would be in the local file.
    // The session's author is carried over to its exchanges.
    void sessionPartagee()
    {
        const auto json = QJsonDocument::fromJson(R"({"codex":true,"sessions":[{"id":"s1","auteur":"Julie","utilisateur":23,"maj":0,
            "echanges":[{"question":"Q1","date":60,"fichiers":["a.csv"],"reponses":["R1"]},
                        {"question":"Q2","date":120,"fichiers":[],"reponses":[]}]}]})");
        const auto catalogue = ia::Catalogue::depuisJSON(json.object());
        QVERIFY(catalogue);
        const ia::Conversation c = catalogue->sessions.first().conversation();
        QCOMPARE(c.maj, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
        QCOMPARE(c.echanges.size(), 2);
        // The server sends no id for an exchange, so each must be given one of its own.
        QVERIFY(c.echanges.at(0).id != c.echanges.at(1).id);
        QCOMPARE(c.echanges.at(1).date, QDateTime::fromSecsSinceEpoch(120, Qt::UTC));
        QCOMPARE(c.echanges.at(0).auteur, u"Julie"_s);
        QVERIFY(!c.echanges.at(0).titre && !c.echanges.at(0).liens);
    }

    // A date beyond the years 1 to 9999, from a damaged file or a hostile reply, reads as
    // absent; the rest of the record is kept, and written back it reads again.
    void datesHorsLimites_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QDateTime>("attendue");
        // A default QDateTime is invalid, which is how a date that could not be read is
        // represented.
        const QDateTime absente;
        const QDateTime derniere(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
        // 1e16 seconds is some 317 million years, far beyond the year 9999.
        QTest::newRow("fichier, maj 1e16") << u"fichier"_s << u"maj"_s << 1e16 << absente;
        QTest::newRow("fichier, date 1e16") << u"fichier"_s << u"date"_s << 1e16 << absente;
        QTest::newRow("fichier, maj -1e16") << u"fichier"_s << u"maj"_s << -1e16 << absente;
        QTest::newRow("fichier, maj 1e300") << u"fichier"_s << u"maj"_s << 1e300 << absente;
        QTest::newRow("fichier, maj 0") << u"fichier"_s << u"maj"_s << 0.0
                                        << QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        // 978307200 is the number of seconds from 1 January 1970 to 1 January 2001 (11323 days of
        // 86400). Subtracting it moves the last accepted second, 253402300799, to the file's
        // scale: 252423993599.
        QTest::newRow("fichier, dernière seconde")
            << u"fichier"_s << u"maj"_s << double(derniere.toSecsSinceEpoch() - 978307200)
            << derniere;
        // This is midnight on 1 January 10000, the first second refused.
        QTest::newRow("fichier, une seconde après")
            << u"fichier"_s << u"maj"_s << double(derniere.toSecsSinceEpoch() - 978307200 + 1)
            << absente;
        // 1e19 is above the largest qint64, about 9.22e18, so the range has to be tested on the
        // double, before any conversion to an integer.
        QTest::newRow("session, maj 1e19") << u"session"_s << u"maj"_s << 1e19 << absente;
        QTest::newRow("session, date 1e19") << u"session"_s << u"date"_s << 1e19 << absente;
        QTest::newRow("session, maj -1e19") << u"session"_s << u"maj"_s << -1e19 << absente;
        QTest::newRow("session, date -1e300") << u"session"_s << u"date"_s << -1e300 << absente;
        QTest::newRow("session, maj 0")
            << u"session"_s << u"maj"_s << 0.0 << QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    }
    void datesHorsLimites()
    {
        QFETCH(QString, source);
        QFETCH(QString, champ);
        QFETCH(double, valeur);
        QFETCH(QDateTime, attendue);
        // Seventeen significant digits give back the same double. With the default six,
        // 252423993599 would be written 2.52424e+11, which is past the limit, and the last valid
        // second would read as absent.
        const QByteArray nombre = QByteArray::number(valeur, 'g', 17);
        ia::Conversation c;
        if (source == u"fichier"_s) {
            QByteArray json = bonne;
            const QByteArray remplacement = "\"" + champ.toLatin1() + "\":" + nombre;
            json.replace(champ == u"maj"_s ? "\"maj\":0" : "\"date\":10.5", remplacement);
            const ia::Lecture lue = ia::decoderConversations("[" + json + "]");
            QCOMPARE(lue.conversations.size(), 1);
            // An impossible date costs just that date; it does not mark the file as unreadable.
            QVERIFY(!lue.illisible);
            c = lue.conversations.first();
            // An absent date must be encoded in a form the decoder accepts, otherwise the
            // conversation would be lost after its next save.
            const ia::Lecture relue = ia::decoderConversations(ia::encoderConversations({c}));
            QCOMPARE(relue.conversations.size(), 1);
            QCOMPARE(relue.conversations.first().echanges.first().question, u"Q"_s);
        } else {
            // The other date stays at 0, so one value at a time is out of range.
            const QByteArray maj = champ == u"maj"_s ? nombre : "0";
            const QByteArray date = champ == u"date"_s ? nombre : "0";
            const auto catalogue = ia::Catalogue::depuisJSON(
                QJsonDocument::fromJson(
                    R"({"codex":false,"sessions":[{"id":"s1","auteur":"Julie","utilisateur":23,"maj":)" +
                    maj + R"(,"echanges":[{"question":"Q","date":)" + date +
                    R"(,"fichiers":[],"reponses":[]}]}]})")
                    .object());
            QVERIFY(catalogue);
            c = catalogue->sessions.first().conversation();
        }
        QCOMPARE(c.echanges.size(), 1);
        QCOMPARE(champ == u"maj"_s ? c.maj : c.echanges.first().date, attendue);
    }

    // Server replies are strict: a missing required key or a wrong type fails the reply,
    // optional keys may be missing or null.
    void reponsesStrictes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lu");
        // Of the reply's keys, statut is the one that must be there.
        QTest::newRow("minimal") << QByteArray(R"({"statut":"en_cours"})") << true;
        QTest::newRow("nuls") << QByteArray(R"({"statut":"x","html":null,"etapes":null,"annulables":null})") << true;
        QTest::newRow("sans statut") << QByteArray(R"({"html":"<p/>"})") << false;
        QTest::newRow("statut nombre") << QByteArray(R"({"statut":1})") << false;
        // One bad confirmation fails the whole reply, whereas in the local file a bad record costs
        // only itself.
        QTest::newRow("confirmation sans texte")
            << QByteArray(R"({"statut":"fini","confirmations":[{"id":"a"}]})") << false;
    }
    void reponsesStrictes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lu);
        QCOMPARE(bool(ia::Etat::depuisJSON(QJsonDocument::fromJson(json).object())), lu);
    }

    void formulaireFichiers()
    {
        // No file still gives a valid JSON array, not an empty text.
        QCOMPARE(ia::fichiersJSON({}), u"[]"_s);
        const QString t = ia::fichiersJSON({{u"a.csv"_s, u"text/csv"_s, "x;y", u"/tmp/a.csv"_s}});
        const QJsonObject o = QJsonDocument::fromJson(t.toUtf8()).array().first().toObject();
        QCOMPARE(o.value("nom"_L1).toString(), u"a.csv"_s);
        QCOMPARE(o.value("type"_L1).toString(), u"text/csv"_s);
        // The content travels in base64: the bytes of "x;y" (78 3B 79 in hexadecimal) become
        // "eDt5".
        QCOMPARE(o.value("donnees"_L1).toString(), u"eDt5"_s);
        QVERIFY(!o.contains("lien"_L1));
        // The JSON must be compact, all on one line.
        QVERIFY(!t.contains(u'\n'));
    }
};

TAVOREL_ESSAI_MAIN(tst_ConversationsIA)
#include "tst_ConversationsIA.moc"
