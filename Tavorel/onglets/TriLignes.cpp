/*
 * Sorts rows by turning each column into integer ranks, then ordering those ranks with counting
 * passes. A cell becomes a Cle, a number or a folded text; classer() sorts the distinct keys of a
 * column and gives each row the rank of its own. Cles keeps these ranks by column name under a
 * mutex, while the passes work on local vectors, so that one object serves several threads.
 */
#include "onglets/TriLignes.h"

#include "LigneBrute.h"
#include "Normalisation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace TriLignes {

// Any number precedes any text. The makers of keys let only finite numbers through, since a NaN
// would compare equal to everything and break the ordering.
int Cle::comparer(const Cle &autre) const
{
    if (texte != autre.texte)
        return texte ? 1 : -1;
    if (!texte)
        return nombre < autre.nombre ? -1 : (autre.nombre < nombre ? 1 : 0);
    const int c = plie.compare(autre.plie);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<double> nombreDuTexte(QStringView texte)
{
    const QStringView t = texte.trimmed();
    if (t.isEmpty())
        return -1.0;
    QByteArray octets;
    octets.reserve(t.size());
    for (const QChar c : t) {
        // Tested before the ASCII limit below, so that a no-break space between thousands is
        // dropped rather than making the text unreadable as a number.
        if (c.isSpace())
            continue;
        if (c.unicode() > 0x7f)
            return std::nullopt;
        octets.append(c == u',' ? '.' : char(c.unicode()));
    }
    if (octets.isEmpty())
        return std::nullopt;
    const char *debut = octets.constData();
    // std::from_chars accepts a leading minus but not a plus.
    if (*debut == '+')
        ++debut;
    double valeur = 0;
    const auto r = std::from_chars(debut, octets.constData() + octets.size(), valeur);
    // The whole text must be consumed: "1 234,50" becomes "1234.50" and gives 1234.5, while "12a"
    // stops at the "a" and stays a text. The finite test turns away "inf" and "nan", which
    // from_chars does read.
    if (r.ec != std::errc() || r.ptr != octets.constData() + octets.size() || !std::isfinite(valeur))
        return std::nullopt;
    return valeur;
}

namespace {

Cle depuisTexte(const QString &texte)
{
    Cle c;
    if (const std::optional<double> n = nombreDuTexte(texte)) {
        c.nombre = *n;
        return c;
    }
    c.texte = true;
    c.plie = Normalisation::cle(texte);
    return c;
}

Cle depuisValeur(const std::optional<LigneBrute::Valeur> &v)
{
    if (v && v->estNombre() && std::isfinite(v->nombre())) {
        Cle c;
        c.nombre = v->nombre();
        return c;
    }
    // A missing value takes the path of an empty text and so sorts as -1.
    return depuisTexte(v ? v->texte() : QString());
}

} // namespace

Cle cle(const TableLignes &table, qsizetype ligne, const QString &cle)
{
    if (cle == u"Cumulable"_s) {
        // The key is the reverse of the stored column: only a boolean cell holding true gives
        // "Non", and a missing cell gives "Oui".
        const int c = table.colonne(u"Non cumulable"_s);
        const TableLignes::Cellule *cellule = table.cellule(ligne, c);
        const bool non = cellule && cellule->cas == TableLignes::Cas::booleen && cellule->booleen;
        return depuisTexte(non ? u"Non"_s : u"Oui"_s);
    }
    if (cle.startsWith(u"I-"_s))
        return depuisTexte(table.ligne(ligne).info(cle.mid(2)));
    if (cle.startsWith(u"D-"_s))
        return depuisValeur(table.ligne(ligne).donnee(cle.mid(2)));
    return depuisValeur(table.valeur(ligne, table.colonne(cle)));
}

// The ranks last for this call only; a Cles object kept by the caller reuses them.
std::vector<qsizetype> trier(const TableLignes &table, const QList<TriCle> &tri)
{
    return Cles(table).trier(tri);
}

namespace {

// The rank of every row's key among the column's keys in the order of Cle::comparer. A text cell
// is read once per distinct text: rows sharing a text share its key.
std::vector<quint32> classer(const TableLignes &table, const QString &colonne)
{
    const auto n = std::size_t(table.taille());
    const bool cellule =
        colonne != u"Cumulable"_s && !colonne.startsWith(u"I-"_s) && !colonne.startsWith(u"D-"_s);
    const int indice = cellule ? table.colonne(colonne) : -1;
    std::vector<Cle> cles;
    cles.reserve(n);
    std::vector<quint32> cleDe(n);
    std::unordered_map<std::string_view, quint32> textes;
    textes.reserve(n);
    for (std::size_t l = 0; l < n; ++l) {
        const auto ligne = qsizetype(l);
        const TableLignes::Cellule *c = cellule ? table.cellule(ligne, indice) : nullptr;
        if (c && c->cas == TableLignes::Cas::texte) {
            const QByteArrayView u = table.utf8(ligne, indice);
            // The map's keys are views on the table's bytes, not copies. The value offered is the
            // index the new key is about to take, so the key must be appended right after a
            // successful insertion.
            const auto [it, nouveau] =
                textes.try_emplace(std::string_view(u.data(), std::size_t(u.size())),
                                   quint32(cles.size()));
            if (nouveau)
                cles.push_back(depuisTexte(QString::fromUtf8(u)));
            cleDe[l] = it->second;
        } else {
            cleDe[l] = quint32(cles.size());
            cles.push_back(cellule ? depuisValeur(table.valeur(ligne, indice))
                                   : cle(table, ligne, colonne));
        }
    }
    // Numbers by value, then texts by their folded form; a text is first ordered by its first
    // four UTF-16 units packed in an integer, its whole form compared only on a tie.
    std::vector<std::pair<double, quint32>> nombres;
    std::vector<std::pair<quint64, quint32>> plies;
    for (quint32 i = 0; i < quint32(cles.size()); ++i) {
        const Cle &k = cles[i];
        if (!k.texte) {
            nombres.emplace_back(k.nombre, i);
            continue;
        }
        quint64 prefixe = 0;
        // Shorter texts are padded with zeros, which puts "ab" before "abc" as the full comparison
        // would.
        for (qsizetype j = 0; j < 4; ++j)
            prefixe = (prefixe << 16) | (j < k.plie.size() ? k.plie.at(j).unicode() : 0u);
        plies.emplace_back(prefixe, i);
    }
    std::sort(nombres.begin(), nombres.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto avant = [&cles](const std::pair<quint64, quint32> &a,
                               const std::pair<quint64, quint32> &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return cles[a.second].plie.compare(cles[b.second].plie) < 0;
    };
    std::sort(plies.begin(), plies.end(), avant);
    std::vector<quint32> rangDe(cles.size());
    quint32 rang = 0;
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        // Once sorted, neighbours that are not strictly increasing are equal and share a rank: 5,
        // 5, 8 get 0, 0, 1.
        if (i > 0 && nombres[i - 1].first < nombres[i].first)
            ++rang;
        rangDe[nombres[i].second] = rang;
    }
    // Without this step the first text would share the rank of the greatest number.
    if (!nombres.empty())
        ++rang;
    for (std::size_t i = 0; i < plies.size(); ++i) {
        if (i > 0 && avant(plies[i - 1], plies[i]))
            ++rang;
        rangDe[plies[i].second] = rang;
    }
    std::vector<quint32> rangs(n);
    for (std::size_t l = 0; l < n; ++l)
        rangs[l] = rangDe[cleDe[l]];
    return rangs;
}

} // namespace

Cles::Cles(TableLignes table) : m_table(std::move(table)) {}

std::shared_ptr<const Cles::Rangs> Cles::rangs(const QString &cle)
{
    {
        const std::lock_guard verrou(m_verrou);
        if (const auto it = m_rangs.constFind(cle); it != m_rangs.cend())
            return *it;
    }
    // Made outside the lock: two threads asking for the same column at once both make it.
    auto r = std::make_shared<const Rangs>(classer(m_table, cle));
    const std::lock_guard verrou(m_verrou);
    // A second thread replaces the entry with equal ranks; the shared pointer keeps the earlier
    // vector alive for whoever is still reading it.
    return *m_rangs.insert(cle, std::move(r));
}

std::vector<qsizetype> Cles::trier(const QList<TriCle> &tri)
{
    const auto n = std::size_t(m_table.taille());
    std::vector<qsizetype> ordre(n);
    std::iota(ordre.begin(), ordre.end(), 0);
    if (tri.isEmpty() || n == 0)
        return ordre;
    // Ranks are below n: a counting pass per key, stable, from the last key to the first, gives
    // the first key's order with ties broken by the next keys, then by row number.
    std::vector<qsizetype> suivant(n);
    std::vector<std::size_t> places(n + 1);
    for (qsizetype k = tri.size(); k-- > 0;) {
        const std::shared_ptr<const Rangs> r = rangs(tri.at(k).cle);
        const bool descendant = tri.at(k).ordre == TriCle::Ordre::decroissant;
        const auto place = [&](qsizetype ligne) {
            const quint32 rang = (*r)[std::size_t(ligne)];
            // Mirroring the rank, rather than reversing the result, keeps tied rows in their order
            // when descending. With 5 rows, rank 0 goes to place 4.
            return descendant ? n - 1 - rang : std::size_t(rang);
        };
        std::fill(places.begin(), places.end(), 0);
        // Counts are shifted by one so that the running sum turns each entry into the first slot
        // of its place. Ranks 1, 0, 1 give starts 0 and 1, hence the row order 1, 0, 2.
        for (const qsizetype l : ordre)
            ++places[place(l) + 1];
        std::partial_sum(places.begin(), places.end(), places.begin());
        // Rows must be walked in the order left by the previous pass: this is what keeps the later
        // keys as tie-breakers.
        for (const qsizetype l : ordre)
            suivant[places[place(l)]++] = l;
        ordre.swap(suivant);
    }
    return ordre;
}

} // namespace TriLignes
