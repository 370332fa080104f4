// A tab's stored list of 50,000 rows of about 40 columns: opening it, the memory it takes, the
// merge of an incremental reply and the write of the file, against a bare simdjson parse, a plain
// write of the same bytes, and the obvious form (QJsonDocument and one QVariantMap per row).
#include "GenerateurListe.h"
#include "listes/ListeSnapshot.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVariantMap>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

using generateur::ligne;

constexpr int nombreLignes = 50000;

// The data shared by the benchmarks, in matching forms: the stored list as a file, as bytes and
// decoded, and one incremental reply both decoded and as JSON rows, so that the compact and naive
// merges start from the same input. The temporary directory also receives the files of the write
// benchmarks and is deleted with this object.
struct Donnees
{
    QTemporaryDir dossier;
    QString fichier;
    QByteArray octets;
    ListeSnapshot snapshot;
    ListeReponse delta;
    QJsonArray deltaJson;

    Donnees()
    {
        // The fixed seed gives the same draws on each run. The list and then the reply draw from
        // this one generator, so changing the order of the draws changes the data.
        QRandomGenerator g(42);
        octets = generateur::listeStockee(g, nombreLignes);
        fichier = dossier.filePath(QStringLiteral("liste.json"));
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
            qFatal("écriture impossible");
        f.close();
        snapshot = *ListeSnapshot::depuisOctets(octets);

        // 500 changed rows and 20 moved to the trash.
        for (int i = 0; i < 500; ++i)
            deltaJson.append(ligne(g, 1 + qint64(g.bounded(nombreLignes))));
        for (int i = 0; i < 20; ++i) {
            // bounded() stops at 49,999, so adding 1 draws from 1 to 50,000. Draws may repeat, and
            // these rows come after the changed ones, so a row can be changed and then trashed in
            // the same reply.
            QJsonObject o = ligne(g, 1 + qint64(g.bounded(nombreLignes)));
            // A leading x in the code marks the trash, the same mark FusionNaive looks for.
            o.insert(QStringLiteral("Code"), QString(u'x' + o.value(u"Code").toString()));
            deltaJson.append(o);
        }
        delta = *ListeReponse::depuisJSON(QJsonObject{
            {QStringLiteral("ok"), true}, {QStringLiteral("horodatage"), "20261216110000"},
            {QStringLiteral("complet"), false}, {QStringLiteral("fiches"), deltaJson},
            {QStringLiteral("noms"), QJsonArray{}}, {QStringLiteral("libelles"), QJsonArray{}}});
    }
};

Donnees &donnees()
{
    static Donnees d;
    return d;
}

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    // A file that cannot be opened gives an empty array; the benchmarks that check their result
    // then report an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The obvious form: the tree of Qt's reader, one QVariantMap per row.
struct ListeNaive
{
    QString horodatage;
    QList<QVariantMap> lignes;
};

// Only the rows and the stamp outlive the call: Qt's JSON tree is released on return, so Memoire
// does not count it.
ListeNaive naive(const QByteArray &octets)
{
    const QJsonObject o = QJsonDocument::fromJson(octets).object();
    ListeNaive n;
    n.horodatage = o.value(u"horodatage").toString();
    const QJsonArray a = o.value(u"lignes").toArray();
    n.lignes.reserve(a.size());
    for (const QJsonValue &v : a)
        n.lignes.append(v.toObject().toVariantMap());
    return n;
}

// glibc's count of the bytes in use within its arenas; Memoire uses only the difference between
// two calls.
qint64 tas()
{
    return qint64(mallinfo2().uordblks);
}

// Writes beside the target, then renames over it, so a reader finds the old file or the new one
// but not a half-written one. fsync comes before the rename so that the new name does not reach
// the disk ahead of its contents. A failed open or a short write ends the program.
void ecrireSynchro(const QString &chemin, const QByteArray &octets)
{
    const QByteArray temporaire = QFile::encodeName(chemin + QStringLiteral(".tmp"));
    const int fd = ::open(temporaire.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, octets.constData(), std::size_t(octets.size())) != octets.size())
        qFatal("écriture impossible");
    ::fsync(fd);
    ::close(fd);
    ::rename(temporaire.constData(), QFile::encodeName(chemin).constData());
}

void OuvrirSimdjsonSeul(benchmark::State &state)
{
    Donnees &d = donnees();
    // Kept across iterations so that its buffers are reused. The element read below points into
    // the parser and is valid only until the next parse.
    simdjson::dom::parser parseur;
    for (auto _ : state) {
        const QByteArray octets = lire(d.fichier);
        simdjson::dom::element e;
        if (parseur.parse(octets.constData(), std::size_t(octets.size())).get(e))
            state.SkipWithError("analyse");
        benchmark::DoNotOptimize(e);
    }
    state.counters["Mo"] = double(d.octets.size()) / 1e6;
}
BENCHMARK(OuvrirSimdjsonSeul)->Unit(benchmark::kMillisecond);

void OuvrirSnapshotSimdjson(benchmark::State &state)
{
    Donnees &d = donnees();
    for (auto _ : state) {
        // The file is read inside the timed loop, as in the other openings, so the differences
        // between them come from decoding.
        auto s = ListeSnapshot::depuisOctets(lire(d.fichier));
        if (!s || s->lignes.taille() != nombreLignes)
            state.SkipWithError("lecture");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(OuvrirSnapshotSimdjson)->Unit(benchmark::kMillisecond);

void OuvrirSnapshotLecteurQt(benchmark::State &state)
{
    Donnees &d = donnees();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(lire(d.fichier));
        // Yields the same snapshot type from Qt's tree, so the gap with OuvrirSnapshotSimdjson
        // shows the cost of going through that reader.
        auto s = ListeSnapshot::depuisArbre(doc.object());
        if (!s || s->lignes.taille() != nombreLignes)
            state.SkipWithError("lecture");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(OuvrirSnapshotLecteurQt)->Unit(benchmark::kMillisecond);

void OuvrirNaif(benchmark::State &state)
{
    Donnees &d = donnees();
    for (auto _ : state) {
        ListeNaive n = naive(lire(d.fichier));
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(OuvrirNaif)->Unit(benchmark::kMillisecond);

void Memoire(benchmark::State &state)
{
    Donnees &d = donnees();
    for (auto _ : state) {
        const qint64 avant = tas();
        auto s = ListeSnapshot::depuisOctets(d.octets);
        const qint64 compact = tas() - avant;
        // The compact form stays alive while the naive one is built, so its release cannot lower
        // the second difference.
        const qint64 avantNaif = tas();
        ListeNaive n = naive(d.octets);
        const qint64 naif = tas() - avantNaif;
        // Heap bytes per byte of stored file: 2.0 would mean that the form takes twice the size of
        // the file.
        state.counters["compact/fichier"] = double(compact) / double(d.octets.size());
        state.counters["naif/fichier"] = double(naif) / double(d.octets.size());
        state.counters["compact Mo"] = double(compact) / 1e6;
        state.counters["naif Mo"] = double(naif) / 1e6;
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(Memoire)->Iterations(1)->Unit(benchmark::kMillisecond);

void Fusion(benchmark::State &state)
{
    Donnees &d = donnees();
    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        ListeSnapshot s = ListeSnapshot::construire(d.delta, d.snapshot, maintenant);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(Fusion)->Unit(benchmark::kMillisecond);

void FusionNaive(benchmark::State &state)
{
    Donnees &d = donnees();
    // Both the list and the reply are converted before the loop, so only the merge is timed.
    const ListeNaive base = naive(d.octets);
    QList<QVariantMap> reponse;
    for (const QJsonValue &v : d.deltaJson)
        reponse.append(v.toObject().toVariantMap());
    for (auto _ : state) {
        QHash<qint64, qsizetype> index;
        // A shallow copy: the first write detaches the list, so base is intact for the next
        // iteration while unchanged rows keep sharing their maps.
        QList<QVariantMap> lignes = base.lignes;
        for (qsizetype i = 0; i < lignes.size(); ++i)
            index.insert(lignes.at(i).value(QStringLiteral("Id")).toLongLong(), i);
        QList<bool> retirees(lignes.size(), false);
        for (const QVariantMap &r : reponse) {
            const qint64 id = r.value(QStringLiteral("Id")).toLongLong();
            const bool corbeille = r.value(QStringLiteral("Code")).toString().startsWith(u'x');
            // A known row is flagged or replaced in place, an unknown one is appended, and an
            // unknown one already in the trash is dropped. Removal waits until the end because
            // taking rows out here would shift the positions held in index.
            const auto it = index.constFind(id);
            if (it != index.cend())
                corbeille ? void(retirees[*it] = true) : void(lignes[*it] = r);
            else if (!corbeille)
                lignes.append(r);
        }
        QList<QVariantMap> fin;
        fin.reserve(lignes.size());
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            // An appended row lies past the end of retirees and is kept: with 50,000 original rows
            // the first one would have index 50,000, while the flags stop at 49,999.
            if (i >= retirees.size() || !retirees[i])
                fin.append(lignes.at(i));
        }
        benchmark::DoNotOptimize(fin);
    }
}
BENCHMARK(FusionNaive)->Unit(benchmark::kMillisecond);

void EcrireSnapshot(benchmark::State &state)
{
    Donnees &d = donnees();
    const QString chemin = d.dossier.filePath(QStringLiteral("ecrit.json"));
    // Serialises at every iteration; subtracting EcrireOctetsSeuls, which writes bytes made ready
    // before its loop, leaves roughly the cost of versOctets().
    for (auto _ : state)
        ecrireSynchro(chemin, d.snapshot.versOctets());
}
BENCHMARK(EcrireSnapshot)->Unit(benchmark::kMillisecond);

void EcrireOctetsSeuls(benchmark::State &state)
{
    Donnees &d = donnees();
    const QString chemin = d.dossier.filePath(QStringLiteral("brut.json"));
    const QByteArray octets = d.snapshot.versOctets();
    for (auto _ : state)
        ecrireSynchro(chemin, octets);
}
BENCHMARK(EcrireOctetsSeuls)->Unit(benchmark::kMillisecond);

void EcrireNaif(benchmark::State &state)
{
    Donnees &d = donnees();
    const ListeNaive n = naive(d.octets);
    const QString chemin = d.dossier.filePath(QStringLiteral("naif.json"));
    for (auto _ : state) {
        QJsonArray a;
        for (const QVariantMap &l : n.lignes)
            a.append(QJsonObject::fromVariantMap(l));
        ecrireSynchro(chemin, QJsonDocument(QJsonObject{{QStringLiteral("horodatage"),
                                                         n.horodatage},
                                                        {QStringLiteral("lignes"), a}})
                                  .toJson(QJsonDocument::Compact));
    }
}
BENCHMARK(EcrireNaif)->Unit(benchmark::kMillisecond);

// One reply row of many columns, with or without one title sent in two spellings that Qt's
// reader keeps apart ("Réf" composed and decomposed): dropping the repeat must stay linear in
// the row's width.
void LigneLargeAvecRepetition(benchmark::State &state)
{
    const int colonnes = int(state.range(0));
    const bool repetition = state.range(1) != 0;
    QJsonObject o;
    for (int i = 0; i < colonnes; ++i)
        o.insert(QStringLiteral("Colonne %1").arg(i), i);
    o.insert(QStringLiteral("R\u00e9f"), 1);
    if (repetition)
        o.insert(QStringLiteral("Re\u0301f"), 2);
    const QJsonArray lignes{o};
    for (auto _ : state) {
        auto t = TableLignes::depuisJSON(lignes);
        // The repeated title must count once: with 20,000 numbered columns both variants expect
        // 20,001, although the one with the repeat sends 20,002 keys.
        if (!t || t->colonnes().size() != colonnes + 1)
            state.SkipWithError("lecture");
        benchmark::DoNotOptimize(t);
    }
    state.SetLabel(repetition ? "titre répété" : "sans répétition");
}
// Four runs, each width with and without the repeat. Going from 20,000 to 80,000 columns should
// take about four times as long if the work is linear.
BENCHMARK(LigneLargeAvecRepetition)
    ->ArgsProduct({{20000, 80000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Built before the benchmarks run, so a failed write of the list file ends the program here,
    // ahead of any result.
    donnees();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
