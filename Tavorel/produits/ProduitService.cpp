#include "produits/ProduitService.h"

#include "APIClient.h"
#include "APIEndpoint.h"
#include "Formulaire.h"
#include "Normalisation.h"
#include "Reconnexion.h"

#include <QJsonObject>

#include <charconv>

using namespace Qt::StringLiterals;

namespace {

// The reply of the stocks request: the map may be missing or null; present, it must map texts.
struct Stocks
{
    QMap<QString, QString> stocks;

    static std::optional<Stocks> depuisJSON(const QJsonValue &json)
    {
        if (!json.isObject())
            return std::nullopt;
        const QJsonValue v = json.toObject().value("stocks"_L1);
        Stocks r;
        if (v.isUndefined() || v.isNull())
            return r;
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isString())
                return std::nullopt;
            r.stocks.insert(it.key(), it.value().toString());
        }
        return r;
    }
};

// A decimal id: an optional sign, then digits only, within 64 bits.
std::optional<qint64> idDecimal(const QString &cle)
{
    const QByteArray a = cle.toLatin1();
    if (cle.isEmpty() || a.size() != cle.size())
        return std::nullopt;
    const char *debut = a.constData();
    const char *fin = debut + a.size();
    if (*debut == '+') {
        ++debut;
        if (debut == fin || *debut < '0' || *debut > '9')
            return std::nullopt;
    }
    qint64 id = 0;
    const auto [ou, erreur] = std::from_chars(debut, fin, id);
    if (erreur != std::errc() || ou != fin)
        return std::nullopt;
    return id;
}

} // namespace

ProduitService &ProduitService::partage()
{
    static ProduitService service;
    return service;
}

QCoro::Task<QMap<qint64, QString>> ProduitService::stocks(qint64 societe, QList<qint64> ids)
{
    QStringList textes;
    for (qint64 id : ids)
        textes.append(QString::number(id));
    std::optional<Formulaire> champs(Formulaire{});
    champs->insert(u"societe"_s, QString::number(societe));
    champs->insert(u"ids"_s, textes.join(u','));
    const auto envoi = [champs] {
        return APIClient::shared().requeteDecodee<Stocks>(APIEndpoint::stocks(), champs);
    };
    const Stocks reponse = co_await avecReconnexion(envoi);
    QMap<qint64, QString> r;
    for (auto it = reponse.stocks.begin(); it != reponse.stocks.end(); ++it) {
        if (const auto id = idDecimal(it.key()))
            r.insert(*id, Normalisation::sansBlancs(it.value()).toString());
    }
    co_return r;
}
