#pragma once

#include "PagesLarges.h"

#include <QByteArray>

#include <cstddef>
#include <string_view>
#include <vector>

namespace MorceauxJson {

// The content of a JSON array of objects (without its brackets) cut between two elements into
// pieces of about `taille` bytes, for several threads to read; one comma separates two pieces.
// Cuts are made only before `{"` after `},`: a quote opening a key, never one inside a text
// (where quotes are escaped). A cut between objects nested inside an element leaves pieces that
// do not parse: the reader then reads the content whole.
inline std::vector<std::string_view> decouper(std::string_view contenu, std::size_t taille)
{
    std::vector<std::string_view> morceaux;
    std::size_t debut = 0;
    while (debut < contenu.size()) {
        std::size_t fin = contenu.size();
        if (fin - debut > taille + taille / 2) {
            if (const std::size_t coupe = contenu.find("},{\"", debut + taille);
                coupe != std::string_view::npos)
                fin = coupe + 1;
        }
        morceaux.push_back(contenu.substr(debut, fin - debut));
        debut = fin + 1; // past the comma
    }
    return morceaux;
}

// Consecutive pieces of text appended to `sortie` one after the other, each freed once copied; a
// single piece into an empty buffer is taken as it is.
inline void joindre(QByteArray &sortie, std::vector<QByteArray> morceaux)
{
    if (morceaux.size() == 1 && sortie.isEmpty()) {
        sortie = std::move(morceaux.front());
        return;
    }
    qsizetype taille = sortie.size();
    for (const QByteArray &m : morceaux)
        taille += m.size();
    sortie.reserve(taille);
    PagesLarges::demander(sortie.data() + sortie.size(), std::size_t(taille - sortie.size()));
    for (QByteArray &m : morceaux) {
        sortie += m;
        m = QByteArray();
    }
}

} // namespace MorceauxJson
