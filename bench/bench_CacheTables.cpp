// Writing then reading back a 20,000-contact snapshot and a tab's stored list of 50,000 rows
// through the table cache, against reading and parsing the same file with the fastest JSON parser
// installed, and against a plain write and sync of the same bytes.
#include "Attente.h"
#include "CacheTables.h"
#include "DecodageJson.h"
#include "GenerateurListe.h"
#include "Repertoire.h"
#include "RepertoireSnapshot.h"
#include "RepertoireSyncReponse.h"
#include "listes/ListeSnapshot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unistd.h>

#ifdef TAVOREL_AVEC_SIMDJSON
#include <simdjson.h>
#endif

namespace {

constexpr int nombreContacts = 20000;

// The fields a directory row carries, as texts and numbers of realistic length.
struct Fiche
{
    qint64 id = 0;
    QString code, nom, prenom, societe, adresse, codePostal, ville, pays, telephones, email, type,
        modification;
    bool estUneSociete = false;
    double encours = 0;
};

struct Annuaire
{
    QString horodatage;
    QList<Fiche> fiches;
    QDateTime dateSynchro;

    QJsonObject versJson() const
    {
        QJsonArray tableau;
        for (const Fiche &f : fiches) {
            tableau.append(QJsonObject{
                {QStringLiteral("Id"), f.id},
                {QStringLiteral("Code"), f.code},
                {QStringLiteral("Nom"), f.nom},
                {QStringLiteral("Prénom"), f.prenom},
                {QStringLiteral("Société"), f.societe},
                {QStringLiteral("Adresse"), f.adresse},
                {QStringLiteral("Code Postal"), f.codePostal},
                {QStringLiteral("Ville"), f.ville},
                {QStringLiteral("Pays"), f.pays},
                {QStringLiteral("Téléphones"), f.telephones},
                {QStringLiteral("Email"), f.email},
                {QStringLiteral("Type"), f.type},
                {QStringLiteral("Modification"), f.modification},
                {QStringLiteral("Est Une Société"), f.estUneSociete},
                {QStringLiteral("Encours"), f.encours},
            });
        }
        return {{QStringLiteral("horodatage"), horodatage},
                {QStringLiteral("contacts"), tableau},
                {QStringLiteral("dateSynchro"), DateSnapshot::texte(dateSynchro)}};
    }

    static std::optional<Annuaire> depuisJSON(const QJsonValue &json)
    {
        const QJsonObject o = json.toObject();
        const auto date = DateSnapshot::date(o.value(QStringLiteral("dateSynchro")));
        if (!date || !o.value(QStringLiteral("horodatage")).isString())
            return std::nullopt;
        Annuaire a{o.value(QStringLiteral("horodatage")).toString(), {}, *date};
        const QJsonArray tableau = o.value(QStringLiteral("contacts")).toArray();
        a.fiches.reserve(tableau.size());
        for (const QJsonValue &v : tableau) {
            const QJsonObject f = v.toObject();
            const auto id = DecodageJson::entier64(f.value(QStringLiteral("Id")));
            if (!id)
                return std::nullopt;
            a.fiches.append(Fiche{
                *id,
                f.value(QStringLiteral("Code")).toString(),
                f.value(QStringLiteral("Nom")).toString(),
                f.value(QStringLiteral("Prénom")).toString(),
                f.value(QStringLiteral("Société")).toString(),
                f.value(QStringLiteral("Adresse")).toString(),
                f.value(QStringLiteral("Code Postal")).toString(),
                f.value(QStringLiteral("Ville")).toString(),
                f.value(QStringLiteral("Pays")).toString(),
                f.value(QStringLiteral("Téléphones")).toString(),
                f.value(QStringLiteral("Email")).toString(),
                f.value(QStringLiteral("Type")).toString(),
                f.value(QStringLiteral("Modification")).toString(),
                f.value(QStringLiteral("Est Une Société")).toBool(),
                f.value(QStringLiteral("Encours")).toDouble(),
            });
        }
        return a;
    }
};

Annuaire annuaire()
{
    Annuaire a{QStringLiteral("20240307143005"), {}, QDateTime::currentDateTimeUtc()};
    a.fiches.reserve(nombreContacts);
    for (int i = 0; i < nombreContacts; ++i) {
        const QString n = QString::number(i);
        a.fiches.append(Fiche{
            i + 1,
            QStringLiteral("C") + n,
            QStringLiteral("Durand-Lefèvre ") + n,
            QStringLiteral("Hélène"),
            QStringLiteral("Établissements Martin & Fils ") + n,
            QStringLiteral("12 rue de la République, bâtiment B"),
            QStringLiteral("69002"),
            QStringLiteral("Lyon"),
            QStringLiteral("France"),
            QStringLiteral("04 78 12 34 56 / 06 12 34 56 78"),
            QStringLiteral("contact") + n + QStringLiteral("@exemple.fr"),
            QStringLiteral("Client, Prospect"),
            QStringLiteral("20240307143005"),
            i % 3 == 0,
            i * 1.25,
        });
    }
    return a;
}

struct Banc
{
    QTemporaryDir racine;
    Annuaire donnees = annuaire();
    QString dossier() const { return racine.path() + QStringLiteral("/Tables"); }
    QString fichier() const { return dossier() + QStringLiteral("/annuaire.json"); }
};

Banc &banc()
{
    static Banc b;
    return b;
}

const QString table = QStringLiteral("annuaire");

// The whole round trip: encode and write atomically, then a fresh cache (no memory copy) reads
// and decodes the file.
void ecrireEtRelire(benchmark::State &etat)
{
    Banc &b = banc();
    for (auto _ : etat) {
        CacheTables cache(b.dossier());
        attente::attendre(cache.ecrire(b.donnees, table));
        cache.reinitialiser();
        auto relu = attente::attendre(cache.lire<Annuaire>(table));
        if (!relu || relu->fiches.size() != nombreContacts)
            etat.SkipWithError("relecture incomplète");
        benchmark::DoNotOptimize(relu);
    }
    etat.SetBytesProcessed(etat.iterations() * QFileInfo(b.fichier()).size());
}
BENCHMARK(ecrireEtRelire)->Unit(benchmark::kMillisecond)->UseRealTime();

void ecrireSeulement(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    for (auto _ : etat)
        attente::attendre(cache.ecrire(b.donnees, table));
}
BENCHMARK(ecrireSeulement)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same number of bytes written to a file of the same folder and synced the way the cache's
// writer syncs them (QSaveFile: fdatasync), without encoding nor renaming: what the writer cannot
// go below.
void ecrireEtSynchroniser(benchmark::State &etat, const QString &chemin, const QByteArray &octets)
{
    const QByteArray nom = QFile::encodeName(chemin);
    for (auto _ : etat) {
        const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 ||
            ::write(fd, octets.constData(), std::size_t(octets.size())) != octets.size() ||
            ::fdatasync(fd) != 0) {
            etat.SkipWithError("écriture");
            if (fd >= 0)
                ::close(fd);
            break;
        }
        ::close(fd);
    }
}

void ecritureBruteEtSync(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    attente::attendre(cache.ecrire(b.donnees, table));
    QFile f(b.fichier());
    f.open(QIODevice::ReadOnly);
    ecrireEtSynchroniser(etat, b.dossier() + QStringLiteral("/brut.json"), f.readAll());
}
BENCHMARK(ecritureBruteEtSync)->Unit(benchmark::kMillisecond)->UseRealTime();

void relireSeulement(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    attente::attendre(cache.ecrire(b.donnees, table));
    for (auto _ : etat) {
        cache.reinitialiser();
        benchmark::DoNotOptimize(attente::attendre(cache.lire<Annuaire>(table)));
    }
}
BENCHMARK(relireSeulement)->Unit(benchmark::kMillisecond)->UseRealTime();

// Qt's parser alone on the same file, to tell parsing from building the rows.
void analyseQt(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    attente::attendre(cache.ecrire(b.donnees, table));
    for (auto _ : etat) {
        QFile f(b.fichier());
        f.open(QIODevice::ReadOnly);
        const QJsonDocument d = QJsonDocument::fromJson(f.readAll());
        benchmark::DoNotOptimize(d.object().value(QStringLiteral("contacts")).toArray().size());
    }
}
BENCHMARK(analyseQt)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the JSON text alone, to tell encoding from the atomic write.
void encodageQt(benchmark::State &etat)
{
    Banc &b = banc();
    for (auto _ : etat) {
        const QByteArray octets =
            QJsonDocument(b.donnees.versJson()).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(octets.size());
    }
}
BENCHMARK(encodageQt)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the rows from an already parsed document, the snapshot's own decoding.
void constructionDesLignes(benchmark::State &etat)
{
    Banc &b = banc();
    const QJsonObject objet = b.donnees.versJson();
    for (auto _ : etat)
        benchmark::DoNotOptimize(Annuaire::depuisJSON(objet));
}
BENCHMARK(constructionDesLignes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The directory snapshot itself, through its byte-level hooks, and the same value through the
// QJson road alone (a wrapper that hides the hooks) to show what they save.
RepertoireSnapshot repertoire()
{
    RepertoireSnapshot s;
    s.horodatage = QStringLiteral("20240307143005");
    s.dateSynchro = QDateTime::currentDateTimeUtc();
    s.dateComplete = s.dateSynchro;
    s.contacts.reserve(nombreContacts);
    for (const Fiche &f : banc().donnees.fiches) {
        QMap<QString, QString> supplement{{QStringLiteral("Email"), f.email},
                                          {QStringLiteral("Société"), f.societe}};
        s.contacts.append(Contact(f.id, f.code, f.nom, f.prenom, f.nom, f.adresse, f.codePostal,
                                  f.ville, f.pays, QString(), f.telephones, f.type,
                                  f.estUneSociete, 0, f.modification, std::move(supplement)));
    }
    // In the directory's order, as every stored copy is.
    s.contacts = Repertoire::trier(s.contacts);
    return s;
}

const RepertoireSnapshot &leRepertoire()
{
    static const RepertoireSnapshot s = repertoire();
    return s;
}

struct RepertoireQt
{
    RepertoireSnapshot s;
    QString horodatage;
    QJsonObject versJson() const { return s.versJson(); }
    static std::optional<RepertoireQt> depuisJSON(const QJsonValue &json)
    {
        auto s = RepertoireSnapshot::depuisJSON(json);
        if (!s)
            return std::nullopt;
        QString h = s->horodatage;
        return RepertoireQt{std::move(*s), std::move(h)};
    }
};

const QString tableRepertoire = QStringLiteral("repertoire");

QString fichierRepertoire()
{
    return banc().dossier() + QStringLiteral("/repertoire.json");
}

template <typename T> void ecrireEtRelireRepertoire(benchmark::State &etat, const T &valeur)
{
    Banc &b = banc();
    for (auto _ : etat) {
        CacheTables cache(b.dossier());
        attente::attendre(cache.ecrire(valeur, tableRepertoire));
        cache.reinitialiser();
        auto relu = attente::attendre(cache.lire<T>(tableRepertoire));
        if (!relu)
            etat.SkipWithError("relecture impossible");
        benchmark::DoNotOptimize(relu);
    }
    etat.SetBytesProcessed(etat.iterations() * QFileInfo(fichierRepertoire()).size());
}

void repertoireEcrireEtRelire(benchmark::State &etat)
{
    ecrireEtRelireRepertoire(etat, leRepertoire());
}
BENCHMARK(repertoireEcrireEtRelire)->Unit(benchmark::kMillisecond)->UseRealTime();

void repertoireEcrireEtRelireParQt(benchmark::State &etat)
{
    ecrireEtRelireRepertoire(etat, RepertoireQt{leRepertoire(), leRepertoire().horodatage});
}
BENCHMARK(repertoireEcrireEtRelireParQt)->Unit(benchmark::kMillisecond)->UseRealTime();

void repertoireRelireSeulement(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    attente::attendre(cache.ecrire(leRepertoire(), tableRepertoire));
    cache.reinitialiser();
    for (auto _ : etat) {
        auto lu = attente::attendre(cache.lire<RepertoireSnapshot>(tableRepertoire));
        benchmark::DoNotOptimize(lu);
        // Freeing the directory read is not part of opening it: the cache keeps a reference of
        // its own, dropped here too.
        etat.PauseTiming();
        lu.reset();
        cache.reinitialiser();
        etat.ResumeTiming();
    }
}
BENCHMARK(repertoireRelireSeulement)->Unit(benchmark::kMillisecond)->UseRealTime();

// The decoding alone, from this thread (the pool's threads helping): the bytes of the stored copy
// to a snapshot ready to search.
void repertoireDecodage(benchmark::State &etat)
{
    const QByteArray octets = leRepertoire().versOctets();
    for (auto _ : etat) {
        auto lu = RepertoireSnapshot::depuisOctets(octets);
        benchmark::DoNotOptimize(lu);
        etat.PauseTiming();
        lu.reset();
        etat.ResumeTiming();
    }
}
BENCHMARK(repertoireDecodage)->Unit(benchmark::kMillisecond)->UseRealTime();

void repertoireEcrireSeulement(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    for (auto _ : etat)
        attente::attendre(cache.ecrire(leRepertoire(), tableRepertoire));
}
BENCHMARK(repertoireEcrireSeulement)->Unit(benchmark::kMillisecond)->UseRealTime();

// An incremental reply merged into the 20,000 contacts, as the contact service does on the
// thread pool: the reply's JSON decoded (500 changed contacts, 20 moved to the trash), merged by
// id and the whole sorted again.
QByteArray reponseIncrementale()
{
    const QList<Contact> &tous = leRepertoire().contacts;
    QJsonArray fiches;
    for (int i = 0; i < 520; ++i) {
        QJsonObject o = tous.at(i * 37).versJson();
        if (i < 500)
            o.insert(QStringLiteral("Nom"), QString(QStringLiteral("Renommé ") + QString::number(i)));
        else
            o.insert(QStringLiteral("Code"), QString(u'x' + tous.at(i * 37).code));
        fiches.append(o);
    }
    const QJsonObject reponse{{QStringLiteral("ok"), true},
                              {QStringLiteral("horodatage"), QStringLiteral("20240308090000")},
                              {QStringLiteral("complet"), false},
                              {QStringLiteral("fiches"), fiches}};
    return QJsonDocument(reponse).toJson(QJsonDocument::Compact);
}

void repertoireFusion(benchmark::State &etat)
{
    const std::optional<RepertoireSnapshot> precedent = leRepertoire();
    const QByteArray octets = reponseIncrementale();
    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    for (auto _ : etat) {
        const auto reponse =
            RepertoireSyncReponse::depuisJSON(QJsonDocument::fromJson(octets).object());
        if (!reponse) {
            etat.SkipWithError("réponse illisible");
            break;
        }
        const RepertoireSnapshot s = Repertoire::synchroniser(precedent, *reponse, maintenant);
        if (s.contacts.size() != nombreContacts - 20)
            etat.SkipWithError("fusion inexacte");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(repertoireFusion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The merge alone, the reply already decoded.
void repertoireFusionSansDecodage(benchmark::State &etat)
{
    const std::optional<RepertoireSnapshot> precedent = leRepertoire();
    const auto reponse =
        RepertoireSyncReponse::depuisJSON(QJsonDocument::fromJson(reponseIncrementale()).object());
    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    for (auto _ : etat)
        benchmark::DoNotOptimize(Repertoire::synchroniser(precedent, *reponse, maintenant));
}
BENCHMARK(repertoireFusionSansDecodage)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TAVOREL_AVEC_SIMDJSON
// The reference the cache's reads are measured against: simdjson loading and parsing a file the
// cache wrote, its array `cle` checked to hold `attendu` elements. `dimensionner`: the parser is
// sized once before, so that a file large enough for one iteration measures the parse itself and
// not the first growth of its buffers.
void lireAvecSimdjson(benchmark::State &etat, const QString &fichier, const char *cle,
                      std::size_t attendu, bool dimensionner = false)
{
    const std::string chemin = QFile::encodeName(fichier).toStdString();
    simdjson::dom::parser analyseur;
    if (simdjson::padded_string octets;
        dimensionner && !simdjson::padded_string::load(chemin).get(octets))
        benchmark::DoNotOptimize(analyseur.parse(octets).error());
    for (auto _ : etat) {
        simdjson::padded_string octets;
        simdjson::dom::element racine;
        simdjson::dom::array tableau;
        if (simdjson::padded_string::load(chemin).get(octets) || analyseur.parse(octets).get(racine)
            || racine[cle].get_array().get(tableau) || tableau.size() != attendu) {
            etat.SkipWithError("lecture");
            break;
        }
        benchmark::DoNotOptimize(tableau);
    }
}

// The reference for the directory: the very file the cache wrote.
void repertoireLectureSimdjson(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    attente::attendre(cache.ecrire(leRepertoire(), tableRepertoire));
    lireAvecSimdjson(etat, fichierRepertoire(), "contacts", nombreContacts);
}
BENCHMARK(repertoireLectureSimdjson)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: read the file and parse it with simdjson.
void lectureSimdjson(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    attente::attendre(cache.ecrire(b.donnees, table));
    lireAvecSimdjson(etat, b.fichier(), "contacts", nombreContacts);
}
BENCHMARK(lectureSimdjson)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// A tab's stored list: 50,000 rows of about 40 columns, as the list service keeps it.
constexpr int nombreLignes = 50000;

const ListeSnapshot &laListe()
{
    static const ListeSnapshot s = [] {
        QRandomGenerator g(42);
        return *ListeSnapshot::depuisOctets(generateur::listeStockee(g, nombreLignes));
    }();
    return s;
}

const QString tableListe = QStringLiteral("liste");

QString fichierListe()
{
    return banc().dossier() + QStringLiteral("/liste.json");
}

// The stored list opened through the cache's reader, as the tab does when it is shown.
void listeRelireSeulement(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    attente::attendre(cache.ecrire(laListe(), tableListe));
    cache.reinitialiser();
    for (auto _ : etat) {
        auto lu = attente::attendre(cache.lire<ListeSnapshot>(tableListe));
        if (!lu || lu->lignes.taille() != nombreLignes)
            etat.SkipWithError("relecture incomplète");
        benchmark::DoNotOptimize(lu);
        // Freeing the list is not part of opening it.
        etat.PauseTiming();
        lu.reset();
        cache.reinitialiser();
        etat.ResumeTiming();
    }
    etat.SetBytesProcessed(etat.iterations() * QFileInfo(fichierListe()).size());
}
BENCHMARK(listeRelireSeulement)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TAVOREL_AVEC_SIMDJSON
// The reference for the list: the very file the cache wrote.
void listeLectureSimdjson(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    attente::attendre(cache.ecrire(laListe(), tableListe));
    lireAvecSimdjson(etat, fichierListe(), "lignes", nombreLignes, true);
}
BENCHMARK(listeLectureSimdjson)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The list encoded and written atomically by the cache's writer.
void listeEcrireSeulement(benchmark::State &etat)
{
    Banc &b = banc();
    CacheTables cache(b.dossier());
    for (auto _ : etat)
        attente::attendre(cache.ecrire(laListe(), tableListe));
}
BENCHMARK(listeEcrireSeulement)->Unit(benchmark::kMillisecond)->UseRealTime();

void listeEcritureBruteEtSync(benchmark::State &etat)
{
    ecrireEtSynchroniser(etat, banc().dossier() + QStringLiteral("/liste-brut.json"),
                         laListe().versOctets());
}
BENCHMARK(listeEcritureBruteEtSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, keeping each benchmark's real time per iteration (ms) for the ratios.
class Releve : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> temps;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions, the fastest run: the one the other programs on the machine
        // disturbed least.
        for (const Run &r : runs) {
            if (r.error_occurred || r.iterations <= 0 || r.run_type != Run::RT_Iteration)
                continue;
            const std::string nom = r.run_name.str();
            const double t = r.GetAdjustedRealTime();
            if (const auto it = temps.find(nom); it == temps.end() || t < it->second)
                temps[nom] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Releve releve;
    benchmark::RunSpecifiedBenchmarks(&releve);
    benchmark::Shutdown();
    // Ratios of this run only: the machine's speed cancels out.
    const auto rapport = [&releve](const char *titre, const char *mesure, const char *reference) {
        const auto m = releve.temps.find(mesure);
        const auto r = releve.temps.find(reference);
        if (m != releve.temps.end() && r != releve.temps.end() && r->second > 0)
            std::printf("%-52s %6.2f x  (%.2f ms / %.2f ms)\n", titre, m->second / r->second,
                        m->second, r->second);
    };
    rapport("répertoire : ouverture / analyse simdjson", "repertoireRelireSeulement/real_time",
            "repertoireLectureSimdjson/real_time");
    rapport("répertoire : décodage seul / analyse simdjson", "repertoireDecodage/real_time",
            "repertoireLectureSimdjson/real_time");
    rapport("répertoire : écriture + ouverture / analyse simdjson",
            "repertoireEcrireEtRelire/real_time", "repertoireLectureSimdjson/real_time");
    rapport("annuaire : écriture / écriture brute + sync", "ecrireSeulement/real_time",
            "ecritureBruteEtSync/real_time");
    rapport("liste : ouverture / analyse simdjson", "listeRelireSeulement/real_time",
            "listeLectureSimdjson/real_time");
    rapport("liste : écriture / écriture brute + sync", "listeEcrireSeulement/real_time",
            "listeEcritureBruteEtSync/real_time");
    if (const auto f = releve.temps.find("repertoireFusion/real_time"); f != releve.temps.end())
        std::printf("%-52s %6.2f ms (objectif 20 ms)\n", "répertoire : 500 + 20 fusionnés dans 20 000",
                    f->second);
    return 0;
}
