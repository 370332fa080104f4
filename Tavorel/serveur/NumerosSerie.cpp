/*
 * Decodes the replies of the series endpoint and gives the texts to print under a document line.
 * numeros() asks for the list, receives it as a Reponse, keeps the text of each entry and drops
 * its id.
 */
#include "NumerosSerie.h"

#include "AppelAction.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace NumerosSerie {

std::optional<Reponse> Reponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Reponse r;
    if (const QJsonValue ok = o.value(u"ok"_s); ok.isBool())
        r.ok = ok.toBool();
    if (const QJsonValue e = o.value(u"erreur"_s); e.isString())
        r.erreur = e.toString();
    // An absent key leaves `series` unset and an empty array sets an empty list; a present value
    // that is not an array, null included, refuses the reply.
    if (o.contains(u"series"_s)) {
        const QJsonValue liste = o.value(u"series"_s);
        if (!liste.isArray())
            return std::nullopt;
        QList<Serie> series;
        for (const QJsonValue &v : liste.toArray()) {
            // An entry that is not an object reads as an empty one, so both values are undefined
            // and the check below refuses it.
            const QJsonValue id = v.toObject().value(u"id"_s);
            const QJsonValue numero = v.toObject().value(u"numero"_s);
            if (!id.isDouble() || !std::isfinite(id.toDouble()) || !numero.isString())
                return std::nullopt;
            series.append({qint64(id.toDouble()), numero.toString()});
        }
        r.series = std::move(series);
    }
    return r;
}

QCoro::Task<QStringList> numeros(qint64 societe, QString tableLignes, qint64 ligne)
{
    if (ligne < 1)
        co_return QStringList{};
    Formulaire champs;
    champs.insert(u"table"_s, tableLignes);
    champs.insert(u"ligne"_s, QString::number(ligne));
    try {
        const Reponse r =
            co_await lectureAction<Reponse>(APIEndpoint::series(), societe, u"liste"_s, champs);
        QStringList textes;
        // A reply without "series" gives no texts.
        for (const Serie &s : r.series.value_or(QList<Serie>()))
            textes.append(s.numero);
        co_return textes;
    } catch (...) {
        co_return QStringList{};
    }
}

} // namespace NumerosSerie
