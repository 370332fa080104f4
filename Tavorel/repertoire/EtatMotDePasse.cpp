/*
 * Reads a password reply strictly, giving nothing when a field has the wrong type.
 */
#include "repertoire/EtatMotDePasse.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

std::optional<EtatMotDePasse> EtatMotDePasse::depuisJSON(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    const QJsonValue ok = o.value("ok"_L1);
    if (!ok.isBool())
        return std::nullopt;
    EtatMotDePasse e;
    e.ok = ok.toBool();
    // Absent or null leaves `defini` empty; a text or a number there rejects the whole reply.
    const QJsonValue defini = o.value("defini"_L1);
    if (defini.isBool())
        e.defini = defini.toBool();
    else if (!defini.isUndefined() && !defini.isNull())
        return std::nullopt;
    return e;
}
