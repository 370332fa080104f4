/*
 * Fills a DonneesEtat straight from a reply's bytes with simdjson. depuisOctets parses with the
 * thread's own parser, walks the root keys once and converts cells through valeurs and valeur,
 * which hand scalars to LigneBrute::Valeur::depuisJSON so that both readers give them the same
 * meaning. A nullopt from either helper abandons the whole reading, not just the cell or row.
 */
#include "DonneesEtat.h"

#include "DecodageJson.h"

#include <simdjson.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using namespace simdjson;

// One value as LigneBrute::Valeur::depuisJSON keeps it from Qt's tree; none for an object,
// left to that reader. Null and arrays are empty values there too.
std::optional<LigneBrute::Valeur> valeur(dom::element e)
{
    // value_unsafe skips the error test, which is valid only because each case has already settled
    // the type.
    switch (e.type()) {
    case dom::element_type::STRING: {
        // The view points into the parser's memory; fromUtf8 makes the copy that outlives it.
        const std::string_view t = e.get_string().value_unsafe();
        return LigneBrute::Valeur::depuisJSON(
            QJsonValue(QString::fromUtf8(t.data(), qsizetype(t.size()))));
    }
    case dom::element_type::INT64:
        // Passed on as qint64, not double, so a whole number beyond 2^53 is not rounded on the
        // way.
        return LigneBrute::Valeur::depuisJSON(QJsonValue(qint64(e.get_int64().value_unsafe())));
    case dom::element_type::UINT64:
        // Beyond 64 signed bits Qt's reader keeps the nearest double.
        return LigneBrute::Valeur::depuisJSON(QJsonValue(double(e.get_uint64().value_unsafe())));
    case dom::element_type::DOUBLE:
        return LigneBrute::Valeur::depuisJSON(QJsonValue(e.get_double().value_unsafe()));
    case dom::element_type::BOOL:
        return LigneBrute::Valeur::depuisJSON(QJsonValue(e.get_bool().value_unsafe()));
    case dom::element_type::OBJECT:
        return std::nullopt;
    default:
        return LigneBrute::Valeur();
    }
}

std::optional<QList<LigneBrute::Valeur>> valeurs(dom::array a)
{
    QList<LigneBrute::Valeur> r;
    r.reserve(qsizetype(a.size()));
    for (const dom::element e : a) {
        std::optional<LigneBrute::Valeur> v = valeur(e);
        if (!v)
            return std::nullopt;
        r.append(std::move(*v));
    }
    return r;
}

dom::parser &parseur()
{
    // One parser per thread, kept between calls so its buffers are reused. Elements and views
    // become invalid at the next parse on the same thread, so nothing drawn from them may be kept
    // uncopied.
    thread_local dom::parser p;
    return p;
}

} // namespace

std::optional<DonneesEtat> DonneesEtat::depuisOctets(const QByteArray &octets)
{
    dom::element racine;
    // The last argument lets simdjson copy the bytes into a padded buffer, because it may read
    // past the end of its input. get() returns an error code, so true means failure.
    if (parseur().parse(octets.constData(), std::size_t(octets.size()), true).get(racine))
        return std::nullopt;
    dom::object o;
    if (racine.get_object().get(o))
        return std::nullopt;
    DonneesEtat d;
    std::vector<std::string_view> vues;
    for (const dom::key_value_pair champ : o) {
        // Unknown keys count too: a second copy of any root key ends the reading.
        if (std::find(vues.begin(), vues.end(), champ.key) != vues.end())
            return std::nullopt;
        vues.push_back(champ.key);
        dom::array a;
        if (champ.key == "lignes" && !champ.value.get_array().get(a)) {
            const bool toutes = std::all_of(a.begin(), a.end(), [](dom::element l) {
                return l.type() == dom::element_type::ARRAY;
            });
            // Leaves `lignes` empty but still reads the other keys, as depuisJSON does.
            if (!toutes)
                continue;
            d.lignes.reserve(qsizetype(a.size()));
            for (const dom::element l : a) {
                std::optional<QList<LigneBrute::Valeur>> ligne = valeurs(l.get_array().value_unsafe());
                if (!ligne)
                    return std::nullopt;
                d.lignes.append(std::move(*ligne));
            }
        } else if (champ.key == "totaux" && !champ.value.get_array().get(a)) {
            std::optional<QList<LigneBrute::Valeur>> t = valeurs(a);
            if (!t)
                return std::nullopt;
            d.totaux = std::move(*t);
        } else if (champ.key == "nombre") {
            double n = 0;
            // get_double also converts integers, so 50000 and 50000.0 both give 50000, while 2.5
            // ends as 0.
            if (!champ.value.get_double().get(n))
                d.nombre = DecodageJson::entier32(n).value_or(0);
        }
    }
    return d;
}
