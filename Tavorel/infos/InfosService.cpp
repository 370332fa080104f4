/*
 * Builds the forms of the "infos" requests and turns the JSON answers into values. The public
 * overloads of lire and lien differ only in how the company is named: each pair ends in lireSous
 * or lienSous, which fill the form and hand it to appelInfos. That template picks the route by
 * whether an origin is present. Saving goes straight to appelAction, because it requires an
 * origin. The service holds no state, so its calls need no order among themselves.
 */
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

// One read of "infos": under the record window's origin when there is one, else for the
// company alone.
template <typename T>
QCoro::Task<T> appelInfos(std::optional<Origine> origine, qint64 societe, QString action,
                          Formulaire champs)
{
    const APIEndpoint point = APIEndpoint::infos();
    // With an origin, societe goes unread: the request takes its company from the origin, from
    // which the callers copied that number.
    if (origine) {
        QCoro::Task<T> appel = appelAction<T>(point, std::move(*origine), action, champs);
        co_return co_await std::move(appel);
    }
    QCoro::Task<T> appel = lectureAction<T>(point, societe, action, champs);
    co_return co_await std::move(appel);
}

} // namespace

// Only a reply that is not an object is refused. The three parts are then read independently, so a
// bad tab list still leaves the Infos text and the Données object usable.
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
            // Absent and null are both accepted and leave the optional empty. A number, for
            // instance, ends the loop, and the documents appended so far are cleared below.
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
    // Only a JSON number counts: an id sent as the string "12" leaves l.id empty. The link itself
    // still decodes, so callers must test each optional.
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
    QCoro::Task<InfosReponse> t = lireSous(std::nullopt, societe, std::move(table), id);
    co_return co_await std::move(t);
}

QCoro::Task<InfosReponse> InfosService::lire(Origine origine, QString table, qint64 id)
{
    // Read before origine is moved from; after the move its fields can no longer be relied on.
    const qint64 societe = origine.societe;
    QCoro::Task<InfosReponse> t = lireSous(std::move(origine), societe, std::move(table), id);
    co_return co_await std::move(t);
}

QCoro::Task<LienInfos> InfosService::lien(qint64 societe, QString type, QString valeur)
{
    QCoro::Task<LienInfos> t = lienSous(std::nullopt, societe, std::move(type), std::move(valeur));
    co_return co_await std::move(t);
}

QCoro::Task<LienInfos> InfosService::lien(Origine origine, QString type, QString valeur)
{
    const qint64 societe = origine.societe;
    QCoro::Task<LienInfos> t =
        lienSous(std::move(origine), societe, std::move(type), std::move(valeur));
    co_return co_await std::move(t);
}

QCoro::Task<InfosReponse> InfosService::lireSous(std::optional<Origine> origine, qint64 societe,
                                                 QString table, qint64 id)
{
    Formulaire f{{u"table"_s, table}, {u"id"_s, QString::number(id)}};
    QCoro::Task<InfosReponse> appel =
        appelInfos<InfosReponse>(std::move(origine), societe, u"lire"_s, f);
    co_return co_await std::move(appel);
}

QCoro::Task<LienInfos> InfosService::lienSous(std::optional<Origine> origine, qint64 societe,
                                              QString type, QString valeur)
{
    Formulaire f{{u"type"_s, type}, {u"valeur"_s, valeur}};
    QCoro::Task<LienInfos> appel = appelInfos<LienInfos>(std::move(origine), societe, u"lien"_s, f);
    co_return co_await std::move(appel);
}

QCoro::Task<> InfosService::enregistrer(Origine origine, QString table, qint64 id,
                                        Formulaire valeurs)
{
    // valeurs is this coroutine's own parameter, so these insertions do not reach a form the
    // caller kept.
    valeurs.insert(u"table"_s, table);
    valeurs.insert(u"id"_s, QString::number(id));
    const APIEndpoint point = APIEndpoint::infos();
    // The decoded value is dropped, but the wait matters: a failed request throws from it to the
    // caller.
    QCoro::Task<ReponseOk> appel =
        appelAction<ReponseOk>(point, std::move(origine), u"enregistrer"_s, valeurs);
    (void)co_await std::move(appel);
}
