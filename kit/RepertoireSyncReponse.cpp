/*
 * Turns the parsed JSON of a directory reply into a typed value in a single pass, returning at the
 * first key that does not fit, so a caller gets either the complete reply or nothing.
 */
#include "RepertoireSyncReponse.h"

#include <QJsonArray>
#include <QJsonObject>

std::optional<RepertoireSyncReponse> RepertoireSyncReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject objet = json.toObject();
    const auto present = [](const QJsonValue &v) { return !v.isUndefined() && !v.isNull(); };

    RepertoireSyncReponse r;
    const QJsonValue ok = objet.value(QStringLiteral("ok"));
    if (!ok.isBool())
        return std::nullopt;
    r.ok = ok.toBool();
    // The two optional texts share one rule: missing or null leaves the field without a value,
    // while an empty string is stored as a present, empty text.
    for (auto [cle, champ] : {std::pair{"erreur", &r.erreur}, std::pair{"horodatage", &r.horodatage}}) {
        const QJsonValue v = objet.value(QLatin1StringView(cle));
        if (!present(v))
            continue;
        if (!v.isString())
            return std::nullopt;
        *champ = v.toString();
    }
    const QJsonValue complet = objet.value(QStringLiteral("complet"));
    if (present(complet)) {
        if (!complet.isBool())
            return std::nullopt;
        r.complet = complet.toBool();
    }
    const QJsonValue fiches = objet.value(QStringLiteral("fiches"));
    // An empty array gives a present, empty list, which stays distinct from a reply without
    // "fiches".
    if (present(fiches)) {
        if (!fiches.isArray())
            return std::nullopt;
        const QJsonArray lignes = fiches.toArray();
        QList<Contact> contacts;
        contacts.reserve(lignes.size());
        for (const QJsonValue &ligne : lignes) {
            auto contact = Contact::depuisJSON(ligne);
            if (!contact)
                return std::nullopt;
            contacts.append(std::move(*contact));
        }
        r.fiches = std::move(contacts);
    }
    return r;
}
