#include "infos/InfosService.h"

#include "AppelAction.h"
#include "DecodageJson.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The save's answer is not read; any JSON object will do.
struct ReponseOk
{
    static std::optional<ReponseOk> depuisJSON(const QJsonValue &) { return ReponseOk{}; }
};

} // namespace

std::optional<InfosReponse> InfosReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    InfosReponse r;
    const QJsonValue onglets = o.value(u"onglets");
    if (onglets.isArray()) {
        bool lisible = true;
        for (const QJsonValue &v : onglets.toArray()) {
            if (!v.isObject()) {
                lisible = false;
                break;
            }
            const QJsonObject d = v.toObject();
            Document doc;
            const QJsonValue source = d.value(u"source"), texte = d.value(u"texte");
            if ((!source.isUndefined() && !source.isNull() && !source.isString()) ||
                (!texte.isUndefined() && !texte.isNull() && !texte.isString())) {
                lisible = false;
                break;
            }
            if (source.isString())
                doc.source = source.toString();
            if (texte.isString())
                doc.texte = texte.toString();
            r.onglets.append(doc);
        }
        if (!lisible)
            r.onglets.clear();
    }
    if (const QJsonValue infos = o.value(u"infos"); infos.isString())
        r.infos = infos.toString();
    r.donnees = LigneBrute::depuisJSON(o.value(u"donnees"));
    return r;
}

std::optional<LienInfos> LienInfos::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    LienInfos l;
    if (o.value(u"table").isString())
        l.table = o.value(u"table").toString();
    if (o.value(u"libelle").isString())
        l.libelle = o.value(u"libelle").toString();
    if (const QJsonValue id = o.value(u"id"); id.isDouble())
        l.id = LigneBrute::entierTronque(id.toDouble());
    return l;
}

InfosService &InfosService::shared()
{
    static InfosService service;
    return service;
}

QCoro::Task<InfosReponse> InfosService::lire(qint64 societe, QString table, qint64 id)
{
    Formulaire f{{u"table"_s, table}, {u"id"_s, QString::number(id)}};
    const APIEndpoint point = APIEndpoint::infos();
    const QString action = u"lire"_s;
    QCoro::Task<InfosReponse> appel = appelAction<InfosReponse>(point, societe, action, f);
    co_return co_await std::move(appel);
}

QCoro::Task<LienInfos> InfosService::lien(qint64 societe, QString type, QString valeur)
{
    Formulaire f{{u"type"_s, type}, {u"valeur"_s, valeur}};
    const APIEndpoint point = APIEndpoint::infos();
    const QString action = u"lien"_s;
    QCoro::Task<LienInfos> appel = appelAction<LienInfos>(point, societe, action, f);
    co_return co_await std::move(appel);
}

QCoro::Task<> InfosService::enregistrer(qint64 societe, QString table, qint64 id,
                                        Formulaire valeurs)
{
    valeurs.insert(u"table"_s, table);
    valeurs.insert(u"id"_s, QString::number(id));
    const APIEndpoint point = APIEndpoint::infos();
    const QString action = u"enregistrer"_s;
    QCoro::Task<ReponseOk> appel = appelAction<ReponseOk>(point, societe, action, valeurs);
    (void)co_await std::move(appel);
}
