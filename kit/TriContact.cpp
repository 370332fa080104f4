/*
 * Sorts a contact list by a list of keys. The values of a key are first read into a column,
 * numeric when its texts all read as numbers and text otherwise, so the comparisons need no
 * parsing. The sort then orders positions, and the contacts are moved into place at the end.
 */
#include "TriContact.h"

#include "LectureNombre.h"
#include "Normalisation.h"

#include <algorithm>
#include <numeric>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The values of one key for every contact, of one kind for the whole list.
using Colonne = std::variant<std::vector<double>, std::vector<QString>>;

Colonne lireColonne(const QList<Contact> &contacts, const QString &cle)
{
    if (cle == u"Nom") {
        std::vector<QString> textes;
        textes.reserve(size_t(contacts.size()));
        for (const Contact &c : contacts)
            textes.push_back(c.cleTri);
        return textes;
    }
    std::vector<QString> textes;
    textes.reserve(size_t(contacts.size()));
    for (const Contact &c : contacts)
        textes.push_back(c.valeur(cle));
    // These two columns stay exactly as read: no attempt at numbers and no normalisation.
    if (cle == u"Modification" || cle == u"Création")
        return textes;

    std::vector<double> nombres;
    nombres.reserve(textes.size());
    for (const QString &t : textes) {
        const std::optional<double> n = TriContact::nombre(t);
        // One unreadable value settles the whole column: "12", "abc", "7" leaves one number
        // against three texts, so the sizes differ and the column stays text.
        if (!n)
            break;
        nombres.push_back(*n);
    }
    if (nombres.size() == textes.size())
        return nombres;
    for (QString &t : textes)
        t = Normalisation::cle(t);
    return textes;
}

template <typename T> int comparer(const T &a, const T &b)
{
    if constexpr (std::is_same_v<T, QString>)
        return a.compare(b);
    else
        return a < b ? -1 : (b < a ? 1 : 0);
}

// QString::compare may return any integer; reduced to -1, 0 or 1, the result can be negated for a
// descending key without overflow.
int signe(int r)
{
    return (r > 0) - (r < 0);
}

} // namespace

std::optional<double> TriContact::nombre(const QString &texte)
{
    const QString t = texte.trimmed();
    // A blank counts as -1, so it comes before zero in ascending order and does not turn a numeric
    // column into text.
    if (t.isEmpty())
        return -1.0;
    QString lu = t;
    lu.replace(u',', u'.');
    lu.remove(u' ');
    // Plain decimals only: an exponent would read "1e400" as a number and "10e" as a word.
    if (lu.contains(u'e', Qt::CaseInsensitive))
        return std::nullopt;
    return LectureNombre::decimal(lu);
}

QList<Contact> TriContact::trier(QList<Contact> contacts, const QList<TriContact> &tri)
{
    if (tri.isEmpty() || contacts.size() < 2)
        return contacts;

    std::vector<Colonne> colonnes;
    colonnes.reserve(size_t(tri.size()));
    for (const TriContact &t : tri)
        colonnes.push_back(lireColonne(contacts, t.cle));

    const auto comparerA = [&](size_t a, size_t b) {
        for (qsizetype k = 0; k < tri.size(); ++k) {
            int r = std::visit(
                [a, b](const auto &v) { return signe(comparer(v[a], v[b])); }, colonnes[size_t(k)]);
            if (r != 0)
                return tri[k].order == Ordre::croissant ? r : -r;
            r = signe(contacts[qsizetype(a)].cleTri.compare(contacts[qsizetype(b)].cleTri));
            if (r != 0)
                return r;
        }
        return 0;
    };

    // The columns are indexed by original position, so the contacts must stay in place until the
    // sort is over.
    std::vector<size_t> ordre(size_t(contacts.size()));
    std::iota(ordre.begin(), ordre.end(), size_t(0));
    std::stable_sort(ordre.begin(), ordre.end(),
                     [&](size_t a, size_t b) { return comparerA(a, b) < 0; });

    QList<Contact> tries;
    tries.reserve(contacts.size());
    for (size_t i : ordre)
        tries.append(std::move(contacts[qsizetype(i)]));
    return tries;
}

// Hashes the same two fields that the equality compares, so equal keys hash alike.
size_t qHash(const TriContact &tri, size_t seed) noexcept
{
    return qHashMulti(seed, tri.cle, int(tri.order));
}
