/*
 * Decodes a film reply key by key into typed fields; the first decoding error drops what was
 * already read, and the caller gets nullopt.
 */
#include "films/FilmReponse.h"

#include "DecodageStrict.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace DecodageStrict;

namespace {

// Guards booleen and entier64, which are called only past this test: an explicit null leaves the
// field empty, as a missing key does.
bool present(const QJsonObject &o, QLatin1String cle)
{
    return o.contains(cle) && !o.value(cle).isNull();
}

} // namespace

std::optional<FilmReponse> FilmReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    try {
        FilmReponse r;
        if (const auto f = objetFacultatif(o, "film"_L1))
            r.film = LigneBrute::depuisJSON(*f);
        if (present(o, "affiche"_L1))
            r.affiche = booleen(o, "affiche"_L1);
        r.modification = texteFacultatif(o, "modification"_L1);
        if (present(o, "id"_L1))
            r.id = entier64(o, "id"_L1);
        r.data = texteFacultatif(o, "data"_L1);
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}
