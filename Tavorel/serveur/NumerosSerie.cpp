#include "NumerosSerie.h"

#include "AppelAction.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// {"series": [{"numero": text}...]}; anything else in an entry is ignored.
struct ReponseSeries
{
    QStringList numeros;

    static std::optional<ReponseSeries> depuisJSON(const QJsonValue &json)
    {
        ReponseSeries r;
        for (const QJsonValue &s : json.toObject().value(u"series"_s).toArray()) {
            const QJsonValue n = s.toObject().value(u"numero"_s);
            if (n.isString())
                r.numeros.append(n.toString());
            else if (n.isDouble())
                r.numeros.append(QString::number(n.toDouble(), 'g', 17));
        }
        return r;
    }
};

} // namespace

namespace NumerosSerie {

QCoro::Task<QStringList> numeros(qint64 societe, QString tableLignes, qint64 ligne)
{
    if (ligne < 1)
        co_return QStringList{};
    Formulaire champs;
    champs.insert(u"table"_s, tableLignes);
    champs.insert(u"ligne"_s, QString::number(ligne));
    try {
        const ReponseSeries r = co_await appelAction<ReponseSeries>(APIEndpoint::series(), societe,
                                                                    u"liste"_s, champs);
        co_return r.numeros;
    } catch (...) {
        co_return QStringList{};
    }
}

} // namespace NumerosSerie
