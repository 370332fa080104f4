#include "TresorerieAnnuelle.h"

#include "DecodageJson.h"
#include "FormatMonnaie.h"
#include "LectureNombre.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Centimes = std::array<qint64, 12>;

// Whole cents of an amount, rounded by the money rounding; an amount beyond the 64-bit range
// of cents (or not a number) counts as nothing.
qint64 centimes(double montant)
{
    // Rounded to the cent first: the binary product 1.005 × 100 is just under 100.5.
    const double auCentime = FormatMonnaie::arrondi(montant);
    return DecodageJson::entier64(FormatMonnaie::arrondi(auCentime * 100, 0)).value_or(0);
}

// Amounts come from the server: sums saturate rather than overflow.
void ajouter(qint64 &somme, qint64 c)
{
    if (__builtin_add_overflow(somme, c, &somme))
        somme = c > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

void retrancher(qint64 &somme, qint64 c)
{
    if (__builtin_sub_overflow(somme, c, &somme))
        somme = c < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

TresorerieAnnuelle::Mois enEuros(const Centimes &c)
{
    TresorerieAnnuelle::Mois m{};
    for (int i = 0; i < 12; ++i)
        m[i] = double(c[i]) / 100;
    return m;
}

// The month (0 to 11) of a date text of the given year, or -1.
int moisDe(const QString &date, int annee)
{
    const QList<QStringView> morceaux = QStringView(date).left(10).split(u'-', Qt::SkipEmptyParts);
    if (morceaux.size() != 3)
        return -1;
    const auto a = LectureNombre::entier(morceaux[0]);
    if (!a || *a != annee)
        return -1;
    const auto m = LectureNombre::entier(morceaux[1]);
    if (!m || *m < 1 || *m > 12)
        return -1;
    return int(*m - 1);
}

// Names in the order a file browser gives: locale-aware, case ignored, numbers by value; names
// the collator finds equal keep a fixed order by code points.
QList<TresorerieAnnuelle::Ligne> lignes(const QHash<QString, Centimes> &rangees,
                                        const QCollator &collateur)
{
    // Each name's collation key made once: the sort then compares bytes.
    QList<TresorerieAnnuelle::Ligne> lignes;
    std::vector<QCollatorSortKey> cles;
    lignes.reserve(rangees.size());
    cles.reserve(size_t(rangees.size()));
    for (auto it = rangees.cbegin(); it != rangees.cend(); ++it) {
        lignes.append({it.key(), enEuros(it.value())});
        cles.push_back(collateur.sortKey(it.key()));
    }
    std::vector<qsizetype> ordre(size_t(lignes.size()));
    std::iota(ordre.begin(), ordre.end(), qsizetype(0));
    std::sort(ordre.begin(), ordre.end(), [&](qsizetype a, qsizetype b) {
        const int c = cles[size_t(a)].compare(cles[size_t(b)]);
        return c != 0 ? c < 0 : lignes.at(a).nom < lignes.at(b).nom;
    });
    QList<TresorerieAnnuelle::Ligne> resultat;
    resultat.reserve(lignes.size());
    for (const qsizetype i : ordre)
        resultat.append(lignes.at(i));
    return resultat;
}

} // namespace

double TresorerieAnnuelle::Ligne::total() const
{
    qint64 somme = 0;
    for (const double m : mois)
        ajouter(somme, centimes(m));
    return double(somme) / 100;
}

TresorerieAnnuelle TresorerieAnnuelle::calculer(int annee, const QList<MouvementBanque> &mouvements,
                                                const QList<TiersBanque> &tiers,
                                                double soldeInitial)
{
    QHash<QString, QString> noms;
    for (const TiersBanque &t : tiers) {
        if (!noms.contains(t.code))
            noms.insert(t.code, t.nom);
    }
    const auto nom = [&](const QString &code, const QString &defaut) {
        return code.isEmpty() ? defaut : noms.value(code, code);
    };

    QHash<QString, Centimes> clients;
    QHash<QString, Centimes> categories;
    QHash<QString, QHash<QString, Centimes>> tiersParCategorie;
    Centimes recettes{};
    Centimes depenses{};

    for (const MouvementBanque &m : mouvements) {
        const int mois = moisDe(m.date, annee);
        if (mois < 0)
            continue;
        const QString categorie = m.categorie.trimmed();
        const QString cle = categorie.isEmpty() ? u"(Sans catégorie)"_s : categorie;
        if (m.credit > 0) {
            const qint64 c = centimes(m.credit);
            if (categorie.isEmpty() || categorie.compare(u"Client"_s, Qt::CaseInsensitive) == 0) {
                ajouter(clients[nom(m.client, u"(sans nom)"_s)][mois], c);
                ajouter(recettes[mois], c);
            } else {
                // Money back in an expense category (a refund) lowers that category.
                retrancher(categories[cle][mois], c);
                retrancher(tiersParCategorie[cle][nom(m.client, u"(sans tiers)"_s)][mois], c);
                retrancher(depenses[mois], c);
            }
        }
        if (m.debit > 0) {
            const qint64 c = centimes(m.debit);
            ajouter(categories[cle][mois], c);
            ajouter(tiersParCategorie[cle][nom(m.fournisseur, u"(sans tiers)"_s)][mois], c);
            ajouter(depenses[mois], c);
        }
    }

    // The "C" locale compares code points and ignores the numeric mode: a session without a
    // locale of its own sorts as the French users of the application expect.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::French, QLocale::France) : QLocale();
    QCollator collateur{locale};
    collateur.setNumericMode(true);
    collateur.setCaseSensitivity(Qt::CaseInsensitive);

    TresorerieAnnuelle t;
    t.clients = lignes(clients, collateur);
    for (const Ligne &c : std::as_const(t.clients))
        t.totalClients += c.total();

    struct Rang
    {
        QString nom;
        qint64 total;
    };
    QList<Rang> rangs;
    for (auto it = categories.cbegin(); it != categories.cend(); ++it) {
        qint64 total = 0;
        for (const qint64 c : it.value())
            ajouter(total, c);
        rangs.append({it.key(), total});
    }
    std::sort(rangs.begin(), rangs.end(), [](const Rang &a, const Rang &b) {
        return a.total != b.total ? a.total > b.total : a.nom < b.nom;
    });
    for (const Rang &r : rangs)
        t.charges.append({{r.nom, enEuros(categories.value(r.nom))},
                          lignes(tiersParCategorie.value(r.nom), collateur)});

    t.credits = enEuros(recettes);
    t.debits = enEuros(depenses);
    qint64 solde = centimes(soldeInitial);
    for (int i = 0; i < 12; ++i) {
        ajouter(solde, recettes[i]);
        retrancher(solde, depenses[i]);
        t.soldes[i] = double(solde) / 100;
        t.moisActifs[i] = recettes[i] != 0 || depenses[i] != 0;
    }
    return t;
}
