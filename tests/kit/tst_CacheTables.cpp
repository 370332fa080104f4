/*
 * Exercises CacheTables through its public calls: reading, writing, loading through a fetch,
 * replacing, resetting and deleting. Each test starts with a new temporary folder and a new cache,
 * and often opens a second cache on the same folder to see what reached the disk and not just
 * memory. Fetches are coroutines made by recuperation: they log their call in a list, wait at a
 * Porte, then return or throw, so a test decides the moment a load completes. The length of that
 * list shows how many fetches ran, and distinct cursors and ids show whose result was kept.
 */
#include "CacheTables.h"
#include "DecodageJson.h"

#include "Attente.h"
#include "EnvironnementEssai.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A small snapshot: a cursor, a date and a few rows.
struct Copie
{
    QString horodatage;
    QList<qint64> ids;
    QDateTime date;

    // Compares all three fields, so a read that lost the date or changed the order of the ids is
    // not equal to what was written.
    bool operator==(const Copie &) const = default;

    QJsonObject versJson() const
    {
        QJsonArray tableau;
        for (qint64 id : ids)
            tableau.append(id);
        return {{QStringLiteral("horodatage"), horodatage},
                {QStringLiteral("ids"), tableau},
                {QStringLiteral("date"), DateSnapshot::texte(date)}};
    }
    static std::optional<Copie> depuisJSON(const QJsonValue &json)
    {
        // Qt gives an empty object when the value is not an object, so an array such as [1,2,3]
        // fails the field checks below instead of needing its own test.
        const QJsonObject objet = json.toObject();
        const auto date = DateSnapshot::date(objet.value(QStringLiteral("date")));
        if (!objet.value(QStringLiteral("horodatage")).isString() ||
            !objet.value(QStringLiteral("ids")).isArray() || !date)
            return std::nullopt;
        Copie c{objet.value(QStringLiteral("horodatage")).toString(), {}, *date};
        for (const QJsonValue &v : objet.value(QStringLiteral("ids")).toArray())
            c.ids.append(DecodageJson::entier64Ou(v));
        return c;
    }
};

// Another snapshot type, to join a load with the wrong type.
struct AutreCopie
{
    // Accepts nearly anything: its decoder ignores unknown keys and does not return nullopt, so it
    // can also read a file written from a Copie.
    QString horodatage;
    QJsonObject versJson() const { return {{QStringLiteral("horodatage"), horodatage}}; }
    static std::optional<AutreCopie> depuisJSON(const QJsonValue &json)
    {
        return AutreCopie{json.toObject().value(QStringLiteral("horodatage")).toString()};
    }
};

// A snapshot with the fast path; counts which decoder built it.
struct CopieRapide
{
    QString horodatage;
    // Set by the decoder that built the object and left out of versJson, so it tells which path
    // was taken by this read and is not carried by the file.
    QString origine;
    QJsonObject versJson() const { return {{QStringLiteral("horodatage"), horodatage}}; }
    static std::optional<CopieRapide> depuisJSON(const QJsonValue &json)
    {
        return CopieRapide{json.toObject().value(QStringLiteral("horodatage")).toString(),
                           QStringLiteral("typé")};
    }
    static std::optional<CopieRapide> depuisArbre(const QJsonValue &arbre)
    {
        // Stricter than depuisJSON, which lets toString() turn a non-text value into an empty
        // string. The difference makes the fallback from one decoder to the other observable.
        if (!arbre.isObject() || !arbre.toObject().value(QStringLiteral("horodatage")).isString())
            return std::nullopt;
        return CopieRapide{arbre.toObject().value(QStringLiteral("horodatage")).toString(),
                           QStringLiteral("rapide")};
    }
};
// Checked at compile time: Copie has no depuisArbre and must not be taken for a fast type, while
// CopieRapide must satisfy both concepts. If either slipped, the reading tests would no longer
// cover the path they mean to.
static_assert(SnapshotTable<Copie> && !DecodageRapide<Copie>);
static_assert(SnapshotTable<CopieRapide> && DecodageRapide<CopieRapide>);

// Three distinct 14-digit cursors in increasing order. Tests give each competing copy its own, so
// the cursor found afterwards names the winner.
const QString H1 = QStringLiteral("20240307143005");
const QString H2 = QStringLiteral("20240308090000");
const QString H3 = QStringLiteral("20240309100000");
const QString table = QStringLiteral("0123abcd");

// The date is the same for each copy, so two of them differ by cursor and ids alone.
Copie copie(const QString &h, QList<qint64> ids)
{
    return Copie{h, std::move(ids), QDateTime(QDate(2024, 3, 7), QTime(13, 30, 5), Qt::UTC)};
}

// A door the fetch waits behind until the test opens it.
class Porte
{
public:
    // Started at once so that the future is already running when a fetch begins to wait on it.
    Porte() { m_promesse.start(); }
    QCoro::Task<void> passer()
    {
        // Kept in a local so that the future stays in the coroutine frame for as long as the wait
        // lasts. Once the promise is finished, later callers pass straight through: an opened door
        // does not close again.
        const QFuture<void> ouverte = m_promesse.future();
        co_await ouverte;
    }
    void ouvrir()
    {
        // Makes a second call harmless, so a test can open the door again without finishing the
        // promise twice.
        if (!m_promesse.future().isFinished())
            m_promesse.finish();
    }

private:
    QPromise<void> m_promesse;
};

// What one fetch was given.
struct Appel
{
    bool avecPrecedent = false;
    std::optional<QString> curseur;
};

// A fetch that records its call, waits behind a door, then returns `resultat` or throws.
CacheTables::Recuperation<Copie> recuperation(QList<Appel> &appels, Porte &porte, Copie resultat,
                                              bool echoue = false)
{
    return
        [&appels, &porte, resultat, echoue](std::optional<Copie> precedent,
                                            std::optional<QString> curseur) -> QCoro::Task<Copie> {
            // Logged before the wait, so appels.size() counts the fetches that have started, even
            // those still held at the door.
            appels.append(Appel{precedent.has_value(), curseur});
            co_await porte.passer();
            if (echoue)
                throw std::runtime_error("réseau");
            co_return resultat;
        };
}

int mode(const QString &chemin)
{
    struct stat etat;
    // Returns -1 for a path that cannot be examined, a value no real mode can equal.
    if (::stat(QFile::encodeName(chemin).constData(), &etat) != 0)
        return -1;
    // The mask drops the file type and keeps the permissions plus the setuid, setgid and sticky
    // bits, so a folder with an unexpected setgid bit would give 02700 and not match 0700.
    return int(etat.st_mode & 07777);
}

// Flattens the result: a read that failed and a read that found no copy both come back as nullopt.
// Tests that need the error itself call essai::attendre directly.
template <typename T> std::optional<T> lireMaintenant(CacheTables &cache, const QString &nom)
{
    auto r = essai::attendre(cache.lire<T>(nom));
    return r.valeur ? *r.valeur : std::nullopt;
}

} // namespace

class tst_CacheTables : public QObject
{
    Q_OBJECT

private:
    // Owns the folder on disk, which is removed with it. Replacing it in init gives the next test
    // or data row an empty place.
    std::unique_ptr<QTemporaryDir> m_racine;
    QString m_dossier;
    std::unique_ptr<CacheTables> m_cache;

    QString fichier() const { return m_dossier + u'/' + table + QStringLiteral(".json"); }
    // Writes behind the cache's back, so a copy already held in memory is not updated. Call it
    // before the first read, or after reinitialiser. The file is closed when f goes out of scope,
    // which flushes it before the cache reads.
    void ecrireBrut(const QByteArray &octets)
    {
        QDir().mkpath(m_dossier);
        QFile f(fichier());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }

private Q_SLOTS:
    void init()
    {
        m_racine = std::make_unique<QTemporaryDir>();
        // Two levels below the temporary folder and not created here, so tests can check that a
        // read or a refused name leaves even the parent folder absent.
        m_dossier = m_racine->path() + QStringLiteral("/Tavorel/Tables");
        m_cache = std::make_unique<CacheTables>(m_dossier);
    }

    // A read must have no side effect: the check is on the parent Tavorel folder, so creating any
    // part of the path would fail it.
    void lectureSansCopieNeCreeRien()
    {
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), std::nullopt);
        QVERIFY(!QFileInfo::exists(m_racine->path() + QStringLiteral("/Tavorel")));
    }

    void ecritureAtomiqueEtModes()
    {
        const Copie c = copie(H1, {1, 2, 3});
        QVERIFY(essai::attendre(m_cache->ecrire(c, table)).reussi());

        // Exact modes: the owner alone may enter the folder and read or write the file.
        QCOMPARE(mode(m_dossier), 0700);
        QCOMPARE(mode(fichier()), 0600);
        // Nothing left aside: only the table's file.
        QCOMPARE(QDir(m_dossier).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{table + QStringLiteral(".json")});

        QFile f(fichier());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray contenu = f.readAll();
        // The file must be compact JSON, on a single line. An indented document would contain line
        // breaks.
        QVERIFY(!contenu.contains('\n'));
        QVERIFY(contenu.contains("\"date\":\"2024-03-07T13:30:05Z\""));

        // A fresh cache reads it back from the file.
        CacheTables autre(m_dossier);
        QCOMPARE(lireMaintenant<Copie>(autre, table), c);
    }

    void memoireEtReinitialisation()
    {
        const Copie c = copie(H1, {4});
        QVERIFY(essai::attendre(m_cache->ecrire(c, table)).reussi());
        // Set aside under another name so that the table's file can vanish and come back with the
        // same content.
        QFile::copy(fichier(), fichier() + QStringLiteral(".garde"));
        QVERIFY(QFile::remove(fichier()));
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), c); // from memory
        // With memory cleared and the file removed, nothing is left to answer from, which proves
        // that the previous read came from memory.
        m_cache->reinitialiser();
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), std::nullopt);

        // The logout keeps the files: the next session finds its table again.
        QVERIFY(QFile::rename(fichier() + QStringLiteral(".garde"), fichier()));
        m_cache->reinitialiser();
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), c);
        QVERIFY(QFileInfo::exists(fichier()));
    }

    void fichierAbimeLuCommeAbsent_data()
    {
        QTest::addColumn<QByteArray>("octets");
        // Starts from a document that would decode, so the cut row fails because of the cut and
        // not because of its content.
        const QByteArray valide = QJsonDocument(copie(H1, {1, 2}).versJson()).toJson();
        QTest::newRow("coupé") << valide.left(valide.size() / 2);
        // The length is given because the text starts with a zero byte, which would otherwise end
        // the string at once. The 10 covers two raw bytes, a space and the seven letters.
        QTest::newRow("pas du JSON") << QByteArray("\x00\xff garbage", 10);
        QTest::newRow("vide") << QByteArray();
        QTest::newRow("tableau") << QByteArray("[1,2,3]");
        QTest::newRow("clé manquante") << QByteArray("{\"ids\":[1]}");
        // Complete except for the final Z: a time without a zone is refused, as it would be
        // ambiguous.
        QTest::newRow("date sans zone")
            << QByteArray("{\"horodatage\":\"20240307143005\",\"ids\":[],"
                          "\"date\":\"2024-03-07T13:30:05\"}");
    }
    void fichierAbimeLuCommeAbsent()
    {
        QFETCH(QByteArray, octets);
        ecrireBrut(octets);
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), std::nullopt);
        // Reading a damaged file must not delete it; it is the next successful write that replaces
        // it.
        QVERIFY(QFileInfo::exists(fichier()));

        // A load then fetches everything, and its write replaces the bad file.
        QList<Appel> appels;
        Porte porte;
        // Opened before the load, so the fetch does not wait: this test is about its arguments and
        // not its timing.
        porte.ouvrir();
        auto r = essai::attendre(
            m_cache->charger<Copie>(table, false, recuperation(appels, porte, copie(H2, {9}))));
        QVERIFY(r.reussi());
        QCOMPARE(appels.size(), 1);
        // A damaged copy counts as no copy, so the fetch gets neither a previous value nor a
        // cursor although an incremental load was asked for.
        QVERIFY(!appels[0].avecPrecedent);
        QCOMPARE(appels[0].curseur, std::nullopt);
        CacheTables autre(m_dossier);
        QCOMPARE(lireMaintenant<Copie>(autre, table), copie(H2, {9}));
    }

    void decodageRapideEssayeDabord()
    {
        ecrireBrut("{\"horodatage\":\"20240307143005\"}");
        QCOMPARE(lireMaintenant<CopieRapide>(*m_cache, table)->origine, QStringLiteral("rapide"));
        // Drops the copy kept by the first read; otherwise the second could be answered from
        // memory without decoding the new file.
        m_cache->reinitialiser();
        // The fast path refuses a number where a text is expected; the typed decoder takes it.
        ecrireBrut("{\"horodatage\":5}");
        // depuisArbre returns nullopt because 5 is not a string. depuisJSON then accepts it with
        // an empty horodatage, and origine shows that it was the one used.
        QCOMPARE(lireMaintenant<CopieRapide>(*m_cache, table)->origine, QStringLiteral("typé"));
    }

    void nomsDeTableRefuses_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("vide") << QString();
        // Joined to the folder, this name would point to Tavorel/dehors.json, outside Tables. The
        // check on the Tavorel folder below covers that place too.
        QTest::newRow("remontée") << QStringLiteral("../dehors");
        QTest::newRow("caché") << QStringLiteral(".json");
        QTest::newRow("sous-dossier") << QStringLiteral("a/b");
    }
    void nomsDeTableRefuses()
    {
        QFETCH(QString, nom);
        const auto r = essai::attendre(m_cache->ecrire(copie(H1, {}), nom));
        QCOMPARE(r.erreur<CacheTables::Erreur>()->cas(), CacheTables::Erreur::Cas::fichier);
        // A write reports a refused name as an error, whereas a read simply finds nothing.
        QCOMPARE(lireMaintenant<Copie>(*m_cache, nom), std::nullopt);
        QVERIFY(!QFileInfo::exists(m_racine->path() + QStringLiteral("/Tavorel")));
    }

    void ecritureImpossibleGardeLaCopie()
    {
        const Copie c = copie(H1, {1});
        QVERIFY(essai::attendre(m_cache->ecrire(c, table)).reussi());
        // A folder in the file's place: the final rename fails whoever runs the test.
        QVERIFY(QFile::remove(fichier()));
        // Holding a subfolder makes it a non-empty directory, which a file cannot replace by
        // renaming, even for an administrator whom permissions would not stop.
        QVERIFY(QDir().mkpath(fichier() + QStringLiteral("/occupe")));
        const auto r = essai::attendre(m_cache->ecrire(copie(H2, {2}), table));
        QCOMPARE(r.erreur<CacheTables::Erreur>()->cas(), CacheTables::Erreur::Cas::fichier);
        // The path now holds a folder, so this value comes from memory: a failed write must not
        // have put H2 there.
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), c);
        // Only files are listed, so the blocking folder does not appear and an empty list means
        // that no temporary file was left behind.
        QCOMPARE(QDir(m_dossier).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void laDerniereEcritureGagne()
    {
        // Writes encode in parallel: an older one that finishes later must not land after.
        QList<qint64> beaucoup;
        // Makes the older copy much slower to encode than the newer one with its single id, so
        // that it is likely to finish last.
        for (qint64 i = 0; i < 50000; ++i)
            beaucoup.append(i);
        // Order is set by these two calls and not by the waits below: the second call is the later
        // write, although it is awaited first.
        auto ancienne = m_cache->ecrire(copie(H1, beaucoup), table);
        auto recente = m_cache->ecrire(copie(H2, {2}), table);
        QVERIFY(essai::attendre(std::move(recente)).reussi());
        QVERIFY(essai::attendre(std::move(ancienne)).reussi());
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), copie(H2, {2}));
        CacheTables autre(m_dossier);
        QCOMPARE(lireMaintenant<Copie>(autre, table), copie(H2, {2}));
    }

    void deuxAppelsUnSeulChargement()
    {
        QList<Appel> appels;
        Porte porte;
        auto premier =
            m_cache->charger<Copie>(table, false, recuperation(appels, porte, copie(H1, {1})));
        // Offers a different result from the first call. Both callers receiving H1 shows that this
        // fetch was not used and that the first load was shared.
        auto second =
            m_cache->charger<Copie>(table, false, recuperation(appels, porte, copie(H2, {2})));
        porte.ouvrir();
        const auto a = essai::attendre(std::move(premier));
        const auto b = essai::attendre(std::move(second));
        QCOMPARE(appels.size(), 1);
        QCOMPARE(a.valeur, copie(H1, {1}));
        QCOMPARE(b.valeur, copie(H1, {1}));
    }

    void incrementalRecoitLePrecedentEtSonCurseur_data()
    {
        QTest::addColumn<QString>("curseur");
        QTest::addColumn<bool>("delta");
        QTest::newRow("valide") << H1 << true;
        QTest::newRow("vide") << QString() << false;
        // One digit short: 2024030714300 must be refused although all its characters are digits.
        QTest::newRow("13 chiffres") << H1.left(13) << false;
        // Has the right length, but names a day that does not exist, so checking for 14 digits is
        // not enough.
        QTest::newRow("30 février") << QStringLiteral("20240230120000") << false;
    }
    void incrementalRecoitLePrecedentEtSonCurseur()
    {
        QFETCH(QString, curseur);
        QFETCH(bool, delta);
        // ecrire accepts a copy whatever its cursor; it is the next load that decides whether the
        // cursor can be used.
        QVERIFY(essai::attendre(m_cache->ecrire(copie(curseur, {1}), table)).reussi());
        QList<Appel> appels;
        Porte porte;
        porte.ouvrir();
        QVERIFY(essai::attendre(m_cache->charger<Copie>(
                                    table, false, recuperation(appels, porte, copie(H2, {2}))))
                    .reussi());
        QCOMPARE(appels.size(), 1);
        // The previous copy and its cursor go together. With an unusable cursor the fetch gets
        // neither, and so has to return a whole table.
        QCOMPARE(appels[0].avecPrecedent, delta);
        QCOMPARE(appels[0].curseur, delta ? std::optional(curseur) : std::nullopt);

        // A full load gives neither, whatever is cached.
        QVERIFY(essai::attendre(m_cache->charger<Copie>(
                                    table, true, recuperation(appels, porte, copie(H3, {3}))))
                    .reussi());
        QVERIFY(!appels[1].avecPrecedent);
        QCOMPARE(appels[1].curseur, std::nullopt);
    }

    void completAttendPuisRemplaceIncremental_data()
    {
        QTest::addColumn<bool>("incrementalEchoue");
        QTest::newRow("incrémental réussi") << false;
        QTest::newRow("incrémental en échec") << true;
    }
    void completAttendPuisRemplaceIncremental()
    {
        QFETCH(bool, incrementalEchoue);
        QList<Appel> appels;
        Porte porteIncrementale, porteComplete;
        auto incremental = m_cache->charger<Copie>(
            table, false,
            recuperation(appels, porteIncrementale, copie(H1, {1}), incrementalEchoue));
        // Makes sure that the incremental fetch is the one running before the full load is asked
        // for; the reverse order is a different case, tested below.
        QTRY_COMPARE(appels.size(), 1);
        auto complet = m_cache->charger<Copie>(table, true,
                                               recuperation(appels, porteComplete, copie(H2, {2})));
        // The full call does not fetch yet: it waits for the incremental load.
        QTest::qWait(20);
        QCOMPARE(appels.size(), 1);
        // Opened first, so from here on only the incremental load holds back the full one.
        porteComplete.ouvrir();
        porteIncrementale.ouvrir();
        const auto rc = essai::attendre(std::move(complet));
        const auto ri = essai::attendre(std::move(incremental));
        QCOMPARE(appels.size(), 2);
        // The full call gets its own result, even when the load it waited for failed: that error
        // goes to the incremental caller alone.
        QCOMPARE(rc.valeur, copie(H2, {2}));
        QCOMPARE(ri.reussi(), !incrementalEchoue);
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), copie(H2, {2}));
    }

    // The reverse of the previous test: a running full load already covers an incremental request,
    // so the second call shares it and gets H1 without fetching.
    void incrementalRejointComplet()
    {
        QList<Appel> appels;
        Porte porte;
        auto complet =
            m_cache->charger<Copie>(table, true, recuperation(appels, porte, copie(H1, {1})));
        auto incremental =
            m_cache->charger<Copie>(table, false, recuperation(appels, porte, copie(H2, {2})));
        porte.ouvrir();
        QCOMPARE(essai::attendre(std::move(incremental)).valeur, copie(H1, {1}));
        QCOMPARE(essai::attendre(std::move(complet)).valeur, copie(H1, {1}));
        QCOMPARE(appels.size(), 1);
    }

    void curseurInvalideNEcritRien()
    {
        const Copie avant = copie(H1, {1});
        QVERIFY(essai::attendre(m_cache->ecrire(avant, table)).reussi());
        QList<Appel> appels;
        Porte porte;
        porte.ouvrir();
        const auto r = essai::attendre(m_cache->charger<Copie>(
            table, false, recuperation(appels, porte, copie(H2.left(13), {2}))));
        // The cursor of a fetched copy is checked before anything is stored, so both the file and
        // memory keep the previous table.
        QCOMPARE(r.erreur<CacheTables::Erreur>()->cas(), CacheTables::Erreur::Cas::curseurInvalide);
        CacheTables autre(m_dossier);
        QCOMPARE(lireMaintenant<Copie>(autre, table), avant);
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), avant);
    }

    void erreurDeLaRecuperationPartagee()
    {
        QList<Appel> appels;
        Porte porte;
        auto a = m_cache->charger<Copie>(table, false,
                                         recuperation(appels, porte, copie(H1, {1}), true));
        // Its own fetch would succeed, but it joins the load already running and so receives that
        // load's error.
        auto b = m_cache->charger<Copie>(table, false, recuperation(appels, porte, copie(H1, {1})));
        porte.ouvrir();
        QVERIFY(essai::attendre(std::move(a)).erreur<std::runtime_error>());
        QVERIFY(essai::attendre(std::move(b)).erreur<std::runtime_error>());
        QCOMPARE(appels.size(), 1);
        QVERIFY(!QFileInfo::exists(fichier()));
        // The table is idle again: the next call fetches.
        porte.ouvrir();
        QVERIFY(essai::attendre(m_cache->charger<Copie>(
                                    table, false, recuperation(appels, porte, copie(H1, {1}))))
                    .reussi());
        QCOMPARE(appels.size(), 2);
    }

    // An explicit write made during a load takes precedence. The fetch ends afterwards, its caller
    // gets Annulation, and its H2 copy reaches neither memory nor the file.
    void remplacerPendantUnChargement()
    {
        QList<Appel> appels;
        Porte porte;
        auto chargement =
            m_cache->charger<Copie>(table, false, recuperation(appels, porte, copie(H2, {2})));
        const Copie ecrite = copie(H1, {7});
        QVERIFY(essai::attendre(m_cache->remplacer(ecrite, table)).reussi());
        porte.ouvrir();
        QVERIFY(essai::attendre(std::move(chargement)).erreur<Annulation>());
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), ecrite);
        CacheTables autre(m_dossier);
        QCOMPARE(lireMaintenant<Copie>(autre, table), ecrite);
    }

    void reinitialiserPendantUnChargement()
    {
        QList<Appel> appels;
        Porte porte;
        auto chargement =
            m_cache->charger<Copie>(table, true, recuperation(appels, porte, copie(H2, {2})));
        // Reset while the fetch is still waiting, so its result arrives too late. Storing it would
        // bring back a table after the reset.
        m_cache->reinitialiser();
        porte.ouvrir();
        QVERIFY(essai::attendre(std::move(chargement)).erreur<Annulation>());
        QVERIFY(!QFileInfo::exists(fichier()));
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), std::nullopt);
    }

    // A running load can be shared only by callers expecting the same type. The second call fails,
    // without disturbing the load it tried to join.
    void typeIncompatible()
    {
        QList<Appel> appels;
        Porte porte;
        auto chargement =
            m_cache->charger<Copie>(table, false, recuperation(appels, porte, copie(H1, {1})));
        auto autre = m_cache->charger<AutreCopie>(
            table, false,
            [](std::optional<AutreCopie>, std::optional<QString>) -> QCoro::Task<AutreCopie> {
                co_return AutreCopie{H1};
            });
        porte.ouvrir();
        QCOMPARE(essai::attendre(std::move(autre)).erreur<CacheTables::Erreur>()->cas(),
                 CacheTables::Erreur::Cas::typeIncompatible);
        QVERIFY(essai::attendre(std::move(chargement)).reussi());
        // Reading as another type skips the memory copy and decodes the file afresh.
        QCOMPARE(lireMaintenant<AutreCopie>(*m_cache, table)->horodatage, H1);
    }

    void supprimerEtEffacer()
    {
        QVERIFY(essai::attendre(m_cache->ecrire(copie(H1, {1}), table)).reussi());
        // The result is checked right after the call, with no task to wait for: the file and the
        // memory copy are both gone when it returns.
        m_cache->supprimer(table);
        QVERIFY(!QFileInfo::exists(fichier()));
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), std::nullopt);
        // Written again so that effacerDossier has a file and a memory copy to remove.
        QVERIFY(essai::attendre(m_cache->ecrire(copie(H1, {1}), table)).reussi());
        m_cache->effacerDossier();
        QVERIFY(!QFileInfo::exists(m_dossier));
        QCOMPARE(lireMaintenant<Copie>(*m_cache, table), std::nullopt);
    }
};

TAVOREL_ESSAI_MAIN(tst_CacheTables)
#include "tst_CacheTables.moc"
