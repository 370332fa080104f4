#pragma once

#include "APIClient.h"
#include "APIEndpoint.h"
#include "Formulaire.h"
#include "Origine.h"
#include "Reconnexion.h"
#include "SousOrigine.h"

#include <QCoroTask>

// Asks the server for one named action that only reads, and decodes its answer as T. The form
// gets the fields "societe" (the company number in decimal) and "action", replacing any of the
// caller's own; the caller's map is left as it was. An expired session is renewed once and the
// same form sent again. Keeps nothing, shows nothing, logs nothing. An action that changes
// anything goes through appelAction with an origin: a plain company number would let it leave
// under whatever company the session holds by then.
template <typename T>
QCoro::Task<T> lectureAction(APIEndpoint point, qint64 societe, QString action,
                             Formulaire parametres = {})
{
    std::optional<Formulaire> champs(std::move(parametres));
    champs->insert(QStringLiteral("societe"), QString::number(societe));
    champs->insert(QStringLiteral("action"), action);
    const auto envoi = [point, champs] {
        return APIClient::shared().requeteDecodee<T>(point, champs);
    };
    co_return co_await avecReconnexion(envoi);
}

// Performs one named action under `origine`: the company is the origin's, and nothing is sent
// once the session has left that origin (see sousOrigine).
template <typename T>
QCoro::Task<T> appelAction(APIEndpoint point, Origine origine, QString action,
                           Formulaire parametres = {})
{
    co_return co_await appelAction<T>(std::move(point), std::move(origine), std::move(action),
                                      std::move(parametres), APIClient::Encodage::ici);
}

// The same, the form encoded where `encodage` says (a worker thread for documents).
template <typename T>
QCoro::Task<T> appelAction(APIEndpoint point, Origine origine, QString action,
                           Formulaire parametres, APIClient::Encodage encodage)
{
    std::optional<Formulaire> champs(std::move(parametres));
    champs->insert(QStringLiteral("societe"), QString::number(origine.societe));
    champs->insert(QStringLiteral("action"), action);
    const auto envoi = [point, champs, encodage] {
        return APIClient::shared().requeteDecodee<T>(point, champs, encodage);
    };
    co_return co_await sousOrigine(std::move(origine), envoi);
}
