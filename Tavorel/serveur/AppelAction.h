#pragma once

#include "APIEndpoint.h"
#include "Echanges.h"
#include "Formulaire.h"
#include "Origine.h"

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
    QCoro::Task<T> lecture = Echanges::lireDecode<T>(societe, std::move(point), std::move(champs));
    co_return co_await std::move(lecture);
}

// Performs one named action under `origine`: the company is the origin's, and nothing is sent
// once the session has left that origin (see Echanges). The form encoded where `encodage` says
// (a worker thread for documents).
template <typename T>
QCoro::Task<T> appelAction(APIEndpoint point, Origine origine, QString action,
                           Formulaire parametres = {},
                           Echanges::Encodage encodage = Echanges::Encodage::ici)
{
    std::optional<Formulaire> champs(std::move(parametres));
    champs->insert(QStringLiteral("societe"), QString::number(origine.societe));
    champs->insert(QStringLiteral("action"), action);
    QCoro::Task<T> appel = Echanges::ecrireDecode<T>(std::move(origine), std::move(point),
                                                     std::move(champs), encodage);
    co_return co_await std::move(appel);
}
