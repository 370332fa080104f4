/*
 * Sends the draft requests and turns each reply into a result or a thrown APIError::serveur. A
 * request follows one path: build the form, wrap the call in a lambda that owns a copy of it, and
 * hand that lambda to sousOrigine(), so the same fields can be sent again after a re-login.
 * Creation and validation decode a BrouillonReponse and require a true "ok"; ending a draft looks
 * only for an error text in the raw body.
 */
#include "BrouillonService.h"

#include "APIClient.h"
#include "APIError.h"
#include "DecodageJson.h"
#include "EnveloppeReponse.h"
#include "Reconnexion.h"
#include "SousOrigine.h"
#include "TracePerf.h"

#include <QJsonObject>

// Missing keys do not fail the decoding: {} gives a reply whose ok is false, which brouillon() and
// valider() then turn into an APIError::serveur carrying "brouillon".
std::optional<BrouillonReponse> BrouillonReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    BrouillonReponse r;
    r.ok = DecodageJson::booleenOu(o.value(u"ok"));
    r.erreur = DecodageJson::texte(o.value(u"erreur"));
    r.reuse = DecodageJson::booleenOu(o.value(u"reuse"));
    r.table = o.value(u"table").toString();
    r.fiche = LigneBrute::depuisJSON(o.value(u"fiche"));
    return r;
}

BrouillonService &BrouillonService::shared()
{
    static BrouillonService *const instance = new BrouillonService;
    return *instance;
}

Formulaire BrouillonService::formulaireBrouillon(qint64 societe, const QString &table,
                                                 std::optional<qint64> id,
                                                 const std::optional<QString> &code)
{
    Formulaire f;
    f.insert(QStringLiteral("societe"), QString::number(societe));
    f.insert(QStringLiteral("table"), table);
    if (id)
        f.insert(QStringLiteral("id"), QString::number(*id));
    // An empty code counts as no code, so the key is left out instead of being sent blank.
    if (code && !code->isEmpty())
        f.insert(QStringLiteral("code"), *code);
    return f;
}

QCoro::Task<BrouillonReponse> BrouillonService::brouillon(Origine origine, QString table,
                                                          Formulaire champs)
{
    const qint64 societe = origine.societe;
    tracePerf(QStringLiteral("BrouillonService.brouillon BEGIN societe=") %
              QString::number(societe) % QStringLiteral(" table=") % table);
    std::optional<Formulaire> form(std::move(champs));
    // Both keys are set before the lambda below copies the form; a field inserted after that copy
    // would not reach the request.
    form->insert(QStringLiteral("societe"), QString::number(societe));
    form->insert(QStringLiteral("table"), table);
    const auto envoi = [form] {
        return APIClient::shared().requeteDecodee<BrouillonReponse>(APIEndpoint::brouillon(),
                                                                    form);
    };
    BrouillonReponse r = co_await sousOrigine(origine, envoi);
    // A fiche of -1 in the trace means the reply held no record, which is not an error here. The
    // trace comes before the test of "ok", so a refused draft is traced too.
    tracePerf(QStringLiteral("BrouillonService.brouillon END ok=") %
              (r.ok ? QStringLiteral("true") : QStringLiteral("false")) %
              QStringLiteral(" fiche=") % QString::number(r.fiche ? r.fiche->id() : -1));
    if (!r.ok)
        throw APIError::serveur(r.erreur.value_or(QStringLiteral("brouillon")));
    co_return r;
}

QCoro::Task<BrouillonReponse> BrouillonService::valider(Origine origine, QString table,
                                                        std::optional<qint64> id,
                                                        std::optional<QString> code)
{
    const std::optional<Formulaire> form = formulaireBrouillon(origine.societe, table, id, code);
    const auto envoi = [form] {
        return APIClient::shared().requeteDecodee<BrouillonReponse>(
            APIEndpoint::brouillonValider(), form);
    };
    BrouillonReponse r = co_await sousOrigine(origine, envoi);
    if (!r.ok)
        throw APIError::serveur(r.erreur.value_or(QStringLiteral("brouillon")));
    co_return r;
}

QCoro::Task<> BrouillonService::terminer(APIEndpoint point, Origine origine, QString table,
                                         std::optional<qint64> id, std::optional<QString> code)
{
    const std::optional<Formulaire> form = formulaireBrouillon(origine.societe, table, id, code);
    const auto envoi = [point, form] { return APIClient::shared().envoyer(point, form); };
    const ReponseEnvoi r = co_await sousOrigine(origine, envoi);
    // Only the body is examined, and nothing is returned: completing without an exception is the
    // caller's sign of success.
    if (const std::optional<QString> erreur = EnveloppeReponse::erreurDe(r.corps))
        throw APIError::serveur(*erreur);
}

#include "moc_BrouillonService.cpp"
