/*
 * Decodes the accounting setup all or nothing: a decoding error raised at any depth ends in the
 * one catch, which turns it into an absent value.
 */
#include "ComptaInit.h"

#include "DecodageStrict.h"

using namespace Qt::StringLiterals;

std::optional<QString> ComptaInit::journalParDefaut() const
{
    // A single journal gives no default, not that journal; the test also keeps at(1) within range.
    if (journaux.size() < 2)
        return std::nullopt;
    return journaux.at(1).code;
}

std::optional<ComptaInit> ComptaInit::depuisJSON(const QJsonValue &json)
{
    using namespace DecodageStrict;
    try {
        const QJsonObject o = objet(json);
        ComptaInit r;
        for (const QJsonValue &v : tableau(o, "journaux"_L1)) {
            const QJsonObject j = objet(v);
            r.journaux.append({texte(j, "code"_L1), texte(j, "libelle"_L1)});
        }
        for (const QJsonValue &v : tableau(o, "clotures"_L1)) {
            // Throwing joins the common exit, so one closing date that is not a text also discards
            // the journals already read.
            if (!v.isString())
                throw ErreurDecodage(u"clotures"_s);
            r.clotures.append(v.toString());
        }
        r.devise = texte(o, "devise"_L1);
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}
