#include "Repertoire.h"

#include "Normalisation.h"
#include "SynchronisationTable.h"

#include <QHash>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

// Code-point order of two UTF-16 texts. Plain code-unit order agrees with it except when a
// surrogate (a character above U+FFFF) meets a unit from U+E000 up, which it must follow.
int comparerPoints(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        const bool sx = QChar::isSurrogate(x);
        const bool sy = QChar::isSurrogate(y);
        if (sx != sy && (sx ? y : x) >= 0xE000)
            return sx ? 1 : -1;
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool estSupprime(const Contact &contact)
{
    return contact.codeCommenceParX() || Normalisation::sansBlancs(contact.nom).isEmpty();
}

// A lower-case ASCII letter or "#", from the sort key (the name already folded).
QChar lettreSection(const Contact &contact)
{
    const QStringView cle = Normalisation::sansBlancs(contact.cleTri);
    if (cle.isEmpty())
        return u'#';
    const char16_t c = cle.front().unicode();
    if (c >= u'a' && c <= u'z')
        return QChar(c - u'a' + u'A');
    if (c >= u'A' && c <= u'Z')
        return QChar(c);
    return u'#';
}

bool avant(const Contact &a, const Contact &b)
{
    if (const int c = comparerPoints(a.cleTri, b.cleTri))
        return c < 0;
    return a.id < b.id;
}

// The changes of an incremental reply put into a directory already in order, without sorting
// it again: the untouched contacts keep their order, the changed ones (a few hundred) are sorted
// and merged in. The same result as merging then sorting the whole; none when the directory is
// not in order or holds an id twice (a copy edited in place), which the whole sort then repairs.
std::optional<QList<Contact>> fusionTriee(const QList<Contact> &base, const QList<Contact> &delta)
{
    // The last row of an id wins; a deletion is kept as none.
    std::unordered_map<qint64, const Contact *> changes;
    changes.reserve(std::size_t(delta.size()));
    for (const Contact &c : delta)
        changes[c.id] = estSupprime(c) ? nullptr : &c;

    QSet<qint64> ids;
    ids.reserve(base.size());
    for (qsizetype i = 0; i < base.size(); ++i) {
        if ((i > 0 && !avant(base[i - 1], base[i])) || ids.contains(base[i].id))
            return std::nullopt;
        ids.insert(base[i].id);
    }

    std::vector<const Contact *> nouveaux;
    nouveaux.reserve(changes.size());
    for (const auto &[id, c] : changes) {
        if (c)
            nouveaux.push_back(c);
    }
    std::sort(nouveaux.begin(), nouveaux.end(),
              [](const Contact *a, const Contact *b) { return avant(*a, *b); });

    QList<Contact> resultat;
    resultat.reserve(base.size() + qsizetype(nouveaux.size()));
    auto n = nouveaux.cbegin();
    for (const Contact &c : base) {
        if (changes.count(c.id))
            continue;
        for (; n != nouveaux.cend() && avant(**n, c); ++n)
            resultat.append(**n);
        resultat.append(c);
    }
    for (; n != nouveaux.cend(); ++n)
        resultat.append(**n);
    return resultat;
}

} // namespace

namespace Repertoire {

RepertoireSnapshot synchroniser(const std::optional<RepertoireSnapshot> &precedent,
                                const RepertoireSyncReponse &reponse)
{
    QDateTime maintenant = QDateTime::currentDateTimeUtc();
    // The cache keeps whole seconds: a snapshot reads back equal to what was written.
    maintenant.setTime(QTime(maintenant.time().hour(), maintenant.time().minute(),
                             maintenant.time().second()));
    return synchroniser(precedent, reponse, maintenant);
}

RepertoireSnapshot synchroniser(const std::optional<RepertoireSnapshot> &precedent,
                                const RepertoireSyncReponse &reponse, const QDateTime &maintenant)
{
    const bool complet = reponse.complet.value_or(!precedent.has_value());
    const QList<Contact> aucun;
    RepertoireSnapshot s;
    std::optional<QList<Contact>> rapide;
    if (!complet && precedent)
        rapide = fusionTriee(precedent->contacts, reponse.fiches.value_or(aucun));
    if (rapide) {
        s.contacts = std::move(*rapide);
    } else {
        s.contacts = trier(SynchronisationTable::fusion(precedent ? precedent->contacts : aucun,
                                                        reponse.fiches.value_or(aucun), complet,
                                                        estSupprime));
    }
    s.horodatage = reponse.horodatage ? *reponse.horodatage
                                      : (precedent ? precedent->horodatage : QString());
    s.dateComplete = complet ? std::optional(maintenant)
                             : (precedent ? precedent->dateComplete : std::nullopt);
    s.dateSynchro = maintenant;
    return s;
}

QList<Contact> trier(const QList<Contact> &contacts)
{
    std::vector<qsizetype> ordre(size_t(contacts.size()));
    std::iota(ordre.begin(), ordre.end(), 0);
    std::sort(ordre.begin(), ordre.end(),
              [&contacts](qsizetype i, qsizetype j) { return avant(contacts[i], contacts[j]); });
    QList<Contact> resultat;
    resultat.reserve(contacts.size());
    for (qsizetype i : ordre)
        resultat.append(contacts[i]);
    return resultat;
}

QList<Contact> filtrer(const QList<Contact> &contacts, const QString &texte,
                       const std::optional<QString> &type)
{
    // The search keys were folded when the contacts were made: only the typed text is folded
    // here, and each word's matcher is built once for the whole list.
    std::vector<QStringMatcher> mots;
    const QString cle = Normalisation::cle(texte);
    for (QStringView mot : QStringView(cle).split(u' ', Qt::SkipEmptyParts))
        mots.emplace_back(mot.toString(), Qt::CaseSensitive);
    const bool avecType = type && !type->isEmpty();
    if (mots.empty() && !avecType)
        return contacts;

    // Matches are found first and copied once: no regrowth, and a search that keeps every
    // contact hands back the shared list itself.
    std::vector<qsizetype> gardes;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        const Contact &contact = contacts[i];
        // A type not even found in the text cannot be one of its parts.
        if (avecType && (!contact.type.contains(*type) || !contact.types().contains(*type)))
            continue;
        const bool tous = std::all_of(mots.begin(), mots.end(), [&contact](const QStringMatcher &m) {
            return m.indexIn(contact.cleRecherche) >= 0;
        });
        if (tous)
            gardes.push_back(i);
    }
    if (qsizetype(gardes.size()) == contacts.size())
        return contacts;
    QList<Contact> resultat;
    resultat.reserve(qsizetype(gardes.size()));
    for (qsizetype i : gardes)
        resultat.append(contacts[i]);
    return resultat;
}

QList<SectionRepertoire> sections(const QList<Contact> &contacts)
{
    // '#' sorts before the letters in a plain map: it is moved to the end below.
    std::map<char16_t, QList<Contact>> groupes;
    for (const Contact &contact : contacts)
        groupes[lettreSection(contact).unicode()].append(contact);
    QList<SectionRepertoire> resultat;
    for (auto &[lettre, liste] : groupes) {
        if (lettre != u'#')
            resultat.append({QString(QChar(lettre)), std::move(liste)});
    }
    if (const auto diese = groupes.find(u'#'); diese != groupes.end())
        resultat.append({QStringLiteral("#"), std::move(diese->second)});
    return resultat;
}

QStringList types(const QList<Contact> &contacts)
{
    QHash<QString, qsizetype> comptes;
    for (const Contact &contact : contacts) {
        for (const QString &t : contact.types())
            ++comptes[t];
    }
    QStringList resultat = comptes.keys();
    std::sort(resultat.begin(), resultat.end(), [&comptes](const QString &a, const QString &b) {
        const qsizetype na = comptes.value(a);
        const qsizetype nb = comptes.value(b);
        if (na != nb)
            return na > nb;
        return comparerPoints(a, b) < 0;
    });
    return resultat;
}

} // namespace Repertoire
