// Searching the directory while the user types: a two-word search over 20,000 contacts must stay
// well under 10 ms so that the list follows each keystroke.
#include "CritereRecherche.h"
#include "RechercheContacts.h"
#include "Repertoire.h"
#include "TriContact.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

namespace {

QList<Contact> annuaire(int nombre)
{
    const QStringList noms = {"Dupont", "Martin", "Bernard", "Thomas", "Petit", "Robert",
                              "Richard", "Durand", "Dubois", "Moreau", "Laurent", "Simon",
                              "Michel", "Lefèvre", "Leroy", "Roux", "David", "Bertrand",
                              "Morel", "Fournier", "Girard", "Bonnet", "Dupré", "Lambert"};
    const QStringList prenoms = {"Élodie", "Jean", "Marie", "Luc", "Chloé", "Hélène", "Noël",
                                 "Inès", "Paul", "Zoé", "Léa", "Hugo", "Jérôme", "Amélie"};
    const QStringList villes = {"Paris", "Lyon", "Marseille", "Besançon", "Orléans", "Nîmes",
                                "Saint-Étienne", "Grenoble", "Annecy", "Brest", "Évreux"};
    const QStringList fonctions = {"Gérant", "Comptable", "Directrice", "Acheteur", ""};
    QRandomGenerator alea(42);
    QList<Contact> contacts;
    contacts.reserve(nombre);
    for (int i = 0; i < nombre; ++i) {
        const QString nom = noms[alea.bounded(noms.size())];
        const QString prenom = prenoms[alea.bounded(prenoms.size())];
        const QString telephones =
            QStringLiteral("Tél. bureau\t0%1 %2 %3 %4 %5\r\nPortable\t06 %6 %7 %8 %9\r\neMail\t")
                .arg(alea.bounded(1, 6))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
            + prenom.toLower() + QLatin1Char('.') + nom.toLower() + QStringLiteral("@exemple.fr");
        contacts.append(Contact(i + 1, QStringLiteral("C%1").arg(i + 1),
                                nom + QLatin1Char(' ') + prenom, prenom, nom,
                                QStringLiteral("%1 rue des Lilas").arg(alea.bounded(1, 200)),
                                QStringLiteral("%1").arg(alea.bounded(10000, 96000)),
                                villes[alea.bounded(villes.size())],
                                QStringLiteral("France"), fonctions[alea.bounded(fonctions.size())],
                                telephones, i % 3 ? QStringLiteral("Client") : QStringLiteral("Prospect"),
                                false, i % 7 ? 0 : 1, QStringLiteral("20240307143005"), {}));
    }
    return contacts;
}

const QList<Contact> &vingtMille()
{
    static const QList<Contact> contacts = annuaire(20000);
    return contacts;
}

void BM_FiltrerDeuxMots(benchmark::State &etat)
{
    const QList<Contact> &contacts = vingtMille();
    qsizetype trouves = 0;
    for (auto _ : etat) {
        const QList<Contact> resultat =
            Repertoire::filtrer(contacts, QStringLiteral("dupont ÉLO"), std::nullopt);
        trouves = resultat.size();
        benchmark::DoNotOptimize(resultat);
    }
    etat.counters["trouves"] = double(trouves);
}
BENCHMARK(BM_FiltrerDeuxMots)->Unit(benchmark::kMillisecond);

// A search whose words hit most contacts: the cost of copying the result shows here.
void BM_FiltrerDeuxMotsLarges(benchmark::State &etat)
{
    const QList<Contact> &contacts = vingtMille();
    qsizetype trouves = 0;
    for (auto _ : etat) {
        const QList<Contact> resultat =
            Repertoire::filtrer(contacts, QStringLiteral("an 9"), std::nullopt);
        trouves = resultat.size();
        benchmark::DoNotOptimize(resultat);
    }
    etat.counters["trouves"] = double(trouves);
}
BENCHMARK(BM_FiltrerDeuxMotsLarges)->Unit(benchmark::kMillisecond);

// The directory search of the management window: words, then the company filter.
void BM_FiltrerMotsEtMasquer(benchmark::State &etat)
{
    const QList<Contact> &contacts = vingtMille();
    for (auto _ : etat) {
        const QList<Contact> mots =
            Repertoire::filtrer(contacts, QStringLiteral("mar lyon"), QStringLiteral("Client"));
        benchmark::DoNotOptimize(CritereRecherche::filtrer(mots, {}, true));
    }
}
BENCHMARK(BM_FiltrerMotsEtMasquer)->Unit(benchmark::kMillisecond);

// Building the contacts (search and sort keys folded once) when a snapshot is read or merged.
void BM_Creer20000(benchmark::State &etat)
{
    for (auto _ : etat)
        benchmark::DoNotOptimize(annuaire(20000));
}
BENCHMARK(BM_Creer20000)->Unit(benchmark::kMillisecond)->Iterations(3);

const QList<Contact> &cinquanteMille()
{
    static const QList<Contact> contacts = annuaire(50000);
    return contacts;
}

// Runs `a` then `b` once per iteration and reports both times and their ratio, measured in the
// same run.
template <typename A, typename B>
void comparer(benchmark::State &etat, A a, B b)
{
    double totalA = 0;
    double totalB = 0;
    for (auto _ : etat) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(a());
        totalA += double(t.nsecsElapsed());
        t.restart();
        benchmark::DoNotOptimize(b());
        totalB += double(t.nsecsElapsed());
    }
    const double n = double(etat.iterations());
    etat.counters["a_ms"] = totalA / n / 1e6;
    etat.counters["b_ms"] = totalB / n / 1e6;
    etat.counters["ratio"] = totalB > 0 ? totalA / totalB : 0;
}

// The management window's background search pass (text, type, one criterion, sort on "Nom")
// against the bare text-and-type filtering of the same 50,000 contacts.
void BM_PasseRechercheContreFiltrer(benchmark::State &etat)
{
    RechercheContacts r;
    r.contacts = cinquanteMille();
    r.texte = QStringLiteral("mar");
    r.typeFiltre = QStringLiteral("Client");
    r.criteres = {CritereListe::creer(QStringLiteral("Ville"), CritereListe::Genre::texte,
                                      std::nullopt, QStringLiteral("l"))};
    r.tri = {{QStringLiteral("Nom"), TriContact::Ordre::croissant}};
    comparer(
        etat, [&r] { return r.executer(); },
        [&r] { return Repertoire::filtrer(r.contacts, r.texte, r.typeFiltre); });
}
BENCHMARK(BM_PasseRechercheContreFiltrer)->Unit(benchmark::kMillisecond)->Iterations(10);

// Sorting 50,000 contacts on a numeric column ("Code Postal") and on a text column read for
// numbers first ("Adresse"), each against the sort on the sort keys ("Nom").
void BM_TriNumeriqueContreCleTri(benchmark::State &etat)
{
    const QList<Contact> &c = cinquanteMille();
    comparer(
        etat, [&c] { return TriContact::trier(c, {{QStringLiteral("Code Postal"), {}}}); },
        [&c] { return TriContact::trier(c, {{QStringLiteral("Nom"), {}}}); });
}
BENCHMARK(BM_TriNumeriqueContreCleTri)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TriMixteContreCleTri(benchmark::State &etat)
{
    const QList<Contact> &c = cinquanteMille();
    comparer(
        etat, [&c] { return TriContact::trier(c, {{QStringLiteral("Adresse"), {}}}); },
        [&c] { return TriContact::trier(c, {{QStringLiteral("Nom"), {}}}); });
}
BENCHMARK(BM_TriMixteContreCleTri)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
