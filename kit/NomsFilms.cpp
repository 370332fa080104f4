#include "NomsFilms.h"

#include "FilmFormat.h"
#include "Normalisation.h"
#include "Pliage.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// Occurrences counted on the lines as they are read. Open addressing, each place holding its
// name's hash, count and where the name lies in one pool of the names met: a probe compares
// hashes before any character, and a name is read from the compact pool rather than from the
// text it first came in, scattered across the whole list.
class Comptes
{
public:
    struct Place
    {
        size_t cle = 0;
        qsizetype debut = -1;
        qsizetype taille = 0;
        qsizetype n = 0;
    };

    Comptes() : m_places(1024) {}

    static size_t cleDe(QStringView nom) { return qHash(nom, size_t(0)); }

    // Asks the memory for the place of a name about to be counted, then for the name it holds:
    // called over a few names before they are counted, the reads overlap instead of waiting
    // one after the other.
    void prevoirPlace(size_t cle) const { __builtin_prefetch(&m_places[cle & masque()]); }
    void prevoirNom(size_t cle) const
    {
        const Place &p = m_places[cle & masque()];
        if (p.debut >= 0)
            __builtin_prefetch(m_reserve.constData() + p.debut);
    }

    void compter(QStringView nom, size_t cle)
    {
        size_t i = cle & masque();
        for (; m_places[i].debut >= 0; i = (i + 1) & masque()) {
            Place &p = m_places[i];
            if (p.cle == cle && p.taille == nom.size() &&
                std::memcmp(m_reserve.constData() + p.debut, nom.data(),
                            size_t(nom.size()) * sizeof(QChar)) == 0) {
                ++p.n;
                return;
            }
        }
        m_places[i] = {cle, m_reserve.size(), nom.size(), 1};
        m_reserve.append(nom);
        if (++m_distincts * 2 > qsizetype(m_places.size()))
            agrandir();
    }

    QStringView nom(const Place &p) const { return QStringView(m_reserve).sliced(p.debut, p.taille); }

    // The names met, in no particular order.
    std::vector<Place> places() const
    {
        std::vector<Place> r;
        r.reserve(size_t(m_distincts));
        std::copy_if(m_places.begin(), m_places.end(), std::back_inserter(r),
                     [](const Place &p) { return p.debut >= 0; });
        return r;
    }

private:
    size_t masque() const { return m_places.size() - 1; }

    void agrandir()
    {
        std::vector<Place> anciennes(m_places.size() * 2);
        anciennes.swap(m_places);
        for (const Place &p : anciennes) {
            if (p.debut < 0)
                continue;
            size_t i = p.cle & masque();
            while (m_places[i].debut >= 0)
                i = (i + 1) & masque();
            m_places[i] = p;
        }
    }

    std::vector<Place> m_places;
    QString m_reserve;
    qsizetype m_distincts = 0;
};

// QString's order (UTF-16 code units), compared inline.
std::u16string_view unites(QStringView v)
{
    return {v.utf16(), size_t(v.size())};
}

} // namespace

NomsFilms::NomsFilms(const QStringList &textes)
{
    Comptes comptes;
    // One text's names at a time: their places and names are asked for before any is counted.
    std::vector<std::pair<QStringView, size_t>> lot;
    for (const QString &texte : textes) {
        lot.clear();
        FilmFormat::pourChaqueLigne(texte, [&](QStringView ligne) {
            if (ligne.endsWith(u'*'))
                ligne = Normalisation::sansBlancs(ligne.chopped(1));
            if (!ligne.isEmpty()) {
                lot.emplace_back(ligne, Comptes::cleDe(ligne));
                comptes.prevoirPlace(lot.back().second);
            }
        });
        for (const auto &[nom, cle] : lot)
            comptes.prevoirNom(cle);
        for (const auto &[nom, cle] : lot)
            comptes.compter(nom, cle);
    }
    std::vector<Comptes::Place> tries = comptes.places();
    std::sort(tries.begin(), tries.end(), [&comptes](const auto &a, const auto &b) {
        if (a.n != b.n)
            return a.n > b.n;
        return unites(comptes.nom(a)) < unites(comptes.nom(b));
    });
    noms.reserve(qsizetype(tries.size()));
    for (const Comptes::Place &p : tries) {
        QString nom = comptes.nom(p).toString();
        QString pli = Pliage::casseEtAccents(nom);
        noms.append({std::move(nom), std::move(pli)});
    }
}

QStringList NomsFilms::suggestions(const QString &saisie, qsizetype limite) const
{
    const QString t = Pliage::casseEtAccents(Normalisation::sansBlancs(saisie).toString());
    if (Pliage::caracteres(t) < 2)
        return {};
    // One pass over each name: its start, then the place after each blank or hyphen; the first
    // character is compared inline before the whole text is.
    const QChar premier = t.front();
    const auto debutDeMot = [&t, premier](QStringView pli) {
        const qsizetype fin = pli.size() - t.size();
        if (fin < 0)
            return false;
        if (pli.front() == premier && pli.startsWith(t))
            return true;
        for (qsizetype i = 0; i < fin; ++i) {
            const QChar c = pli[i];
            if ((c == u' ' || c == u'-') && pli[i + 1] == premier && pli.mid(i + 1).startsWith(t))
                return true;
        }
        return false;
    };
    QStringList resultat;
    for (const Nom &n : noms) {
        if (resultat.size() >= limite)
            break;
        if (debutDeMot(n.pli))
            resultat.append(n.nom);
    }
    return resultat;
}
