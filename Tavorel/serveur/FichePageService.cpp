/*
 * Posts one step of a record's page and hands back the record the server answers with. `page`
 * builds the form, sends it through APIClient inside `sousOrigine`, then turns a refusal or a
 * missing record into an exception, so its caller can use `fiche` without testing it.
 */
#include "FichePageService.h"

#include "SousOrigine.h"

#include "APIClient.h"
#include "APIError.h"
#include "DecodageJson.h"
#include "Reconnexion.h"

#include <QJsonObject>

std::optional<FichePageReponse> FichePageReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    FichePageReponse r;
    r.ok = DecodageJson::booleenOu(o.value(u"ok"));
    r.erreur = DecodageJson::texte(o.value(u"erreur"));
    r.table = o.value(u"table").toString();
    r.phase = o.value(u"phase").toString();
    r.fiche = LigneBrute::depuisJSON(o.value(u"fiche"));
    return r;
}

QString FichePageService::texte(Phase phase)
{
    switch (phase) {
    case Phase::debut:
        return QStringLiteral("page-debut");
    case Phase::page:
        return QStringLiteral("page");
    case Phase::enregistrer:
        return QStringLiteral("page-enregistrer");
    }
    return QStringLiteral("page");
}

FichePageService &FichePageService::shared()
{
    // Never deleted, so no destructor runs at exit, when the application object may already be
    // gone.
    static FichePageService *const instance = new FichePageService;
    return *instance;
}

Formulaire FichePageService::formulaire(Phase phase, qint64 societe, const QString &table,
                                        std::optional<qint64> id, const QString &code,
                                        const QString &top, Formulaire champs)
{
    champs.insert(QStringLiteral("societe"), QString::number(societe));
    champs.insert(QStringLiteral("table"), table);
    champs.insert(QStringLiteral("phase"), texte(phase));
    // Without an id nothing is removed: an "id" already in `champs` is sent as it stands. The same
    // goes for an empty `code` or `top`.
    if (id)
        champs.insert(QStringLiteral("id"), QString::number(*id));
    if (!code.isEmpty())
        champs.insert(QStringLiteral("code"), code);
    if (!top.isEmpty())
        champs.insert(QStringLiteral("top"), top);
    return champs;
}

QCoro::Task<FichePageReponse> FichePageService::page(Phase phase, Origine origine, QString table,
                                                     std::optional<qint64> id, QString code,
                                                     QString top, Formulaire champs)
{
    // Reads `origine.societe` before `origine` is moved away below.
    const std::optional<Formulaire> form =
        formulaire(phase, origine.societe, table, id, code, top, std::move(champs));
    // Owns a copy of the form, so a second call sends the same fields.
    const auto envoi = [form] {
        return APIClient::shared().requeteDecodee<FichePageReponse>(APIEndpoint::page(), form);
    };
    FichePageReponse r = co_await sousOrigine(std::move(origine), envoi);
    // Tested before the record: a refusal without `fiche` must give the server's message, not
    // invalidResponse.
    if (!r.ok)
        throw APIError::serveur(r.erreur.value_or(QStringLiteral("page")));
    if (!r.fiche)
        throw APIError::invalidResponse();
    co_return r;
}

#include "moc_FichePageService.cpp"
