// Folding of search keys over typical contact texts, with the Qt tables used by the kit and, for
// comparison, ICU's transliterator doing the same folding.
#include "Normalisation.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#ifdef TAVOREL_AVEC_ICU
#include <unicode/translit.h>
#include <unicode/unistr.h>
#endif

namespace {

// 100,000 texts as a directory holds them: names, companies, addresses, towns, mails, phones;
// about a third carry accents or capitals.
const QStringList &textes()
{
    // Built once, on the first call, and shared by reference afterwards. The benchmarks call this
    // before their timed loops, so the cost of building the list stays out of the timings.
    static const QStringList liste = [] {
        const char *prenoms[] = {"Éric", "Hélène", "François", "Zoé",    "Jérôme", "Anaïs",
                                 "Marc", "Julie",  "Loïc",     "Cécile", "Thomas", "Agnès"};
        const char *noms[] = {"Martin",   "LEFÈVRE",  "Dubois",   "Benoît",  "Girard", "Moreau",
                              "Fournier", "Lemaître", "Rousseau", "Mercier", "Faure",  "Châtelain"};
        const char *societes[] = {"SARL Les Ateliers du Château",  "Boulangerie Pâtisserie Lenôtre",
                                  "ÉTABLISSEMENTS GÉRARD & FILS",  "Menuiserie Brûlé",
                                  "Cabinet d'expertise comptable", "Garage de l'Église"};
        const char *rues[] = {"rue de l'Église", "avenue Général-de-Gaulle", "place du Marché",
                              "chemin des Prés", "boulevard Saint-Honoré",   "allée des Œillets"};
        const char *villes[] = {
            "Saint-Étienne", "Besançon", "Orléans", "Nîmes",     "Angoulême",
            "Lyon",          "Paris",    "Évreux",  "Périgueux", "Montréal-la-Cluse"};
        QStringList l;
        l.reserve(100000);
        // A fixed seed makes successive runs fold the same texts, so their timings can be
        // compared.
        quint32 graine = 12345;
        // Linear congruential step, wrapping modulo 2^32. The shift drops the low bits, which
        // repeat with short periods. The result lies in 0 to n - 1, so n must not be zero, and a
        // draw used as an index must not exceed the size of its array.
        auto tirer = [&](quint32 n) {
            graine = graine * 1664525u + 1013904223u;
            return (graine >> 8) % n;
        };
        for (int i = 0; i < 100000; ++i) {
            switch (i % 6) {
            case 0:
                l.append(QString::fromUtf8(prenoms[tirer(12)]) + u' ' +
                         QString::fromUtf8(noms[tirer(12)]));
                break;
            case 1:
                l.append(QString::fromUtf8(societes[tirer(6)]));
                break;
            case 2:
                l.append(QString::number(tirer(200) + 1) + u' ' +
                         QString::fromUtf8(rues[tirer(6)]));
                break;
            case 3:
                // Draws 10000 to 99998, so the number has five digits without padding.
                l.append(QString::number(10000 + tirer(89999)) + u' ' +
                         QString::fromUtf8(villes[tirer(10)]));
                break;
            case 4:
                l.append(QStringLiteral("contact%1@exemple-%2.fr").arg(tirer(1000)).arg(tirer(50)));
                break;
            default:
                l.append(QStringLiteral("06 %1 %2 %3 %4")
                             .arg(tirer(90) + 10)
                             .arg(tirer(90) + 10)
                             .arg(tirer(90) + 10)
                             .arg(tirer(90) + 10));
            }
        }
        return l;
    }();
    return liste;
}

qint64 caracteres()
{
    // Counts UTF-16 units, not UTF-8 bytes: a precomposed "É" adds one.
    qint64 n = 0;
    for (const QString &t : textes())
        n += t.size();
    return n;
}

void BM_Normalisation_cle(benchmark::State &etat)
{
    const QStringList &l = textes();
    for (auto _ : etat) {
        for (const QString &t : l)
            benchmark::DoNotOptimize(Normalisation::cle(t));
    }
    // One iteration folds the whole list, hence the product; kIsRate then divides by the measured
    // time. 100,000 texts over 10 iterations in 0.5 s give 2,000,000 per second.
    etat.counters["textes/s"] =
        benchmark::Counter(double(l.size()) * etat.iterations(), benchmark::Counter::kIsRate);
    etat.counters["caracteres/s"] =
        benchmark::Counter(double(caracteres()) * etat.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Normalisation_cle)->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef TAVOREL_AVEC_ICU
void BM_Normalisation_icu(benchmark::State &etat)
{
    // Must start as success: ICU calls return at once when handed a status that already holds a
    // failure.
    UErrorCode statut = U_ZERO_ERROR;
    // The caller owns the created object. NFD has to come first, since it splits "É" into "E" and
    // a combining accent that Remove can then delete; Lower gives "e". "Œ" has no such
    // decomposition and only becomes "œ".
    std::unique_ptr<icu::Transliterator> pliage(icu::Transliterator::createInstance(
        "NFD; [:Nonspacing Mark:] Remove; Fullwidth-Halfwidth; Lower; NFC", UTRANS_FORWARD,
        statut));
    if (U_FAILURE(statut)) {
        etat.SkipWithError("transliterator ICU indisponible");
        return;
    }
    const QStringList &l = textes();
    // Copies the text into an ICU string, folds it in place and copies it back, so the timing
    // includes both conversions.
    auto plier = [&](const QString &t) {
        icu::UnicodeString u(reinterpret_cast<const char16_t *>(t.utf16()), int32_t(t.size()));
        pliage->transliterate(u);
        // The length is passed because the buffer need not end with a null; the copy is made
        // before u is destroyed.
        return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
    };
    // Counted ahead of the timed loop, one per text whose two foldings differ.
    qint64 differences = 0;
    for (const QString &t : l)
        differences += plier(t) != Normalisation::cle(t);
    for (auto _ : etat) {
        for (const QString &t : l)
            benchmark::DoNotOptimize(plier(t));
    }
    etat.counters["caracteres/s"] =
        benchmark::Counter(double(caracteres()) * etat.iterations(), benchmark::Counter::kIsRate);
    // A plain counter without a rate flag, reported as the count itself.
    etat.counters["differences"] = double(differences);
}
BENCHMARK(BM_Normalisation_icu)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

} // namespace

BENCHMARK_MAIN();
