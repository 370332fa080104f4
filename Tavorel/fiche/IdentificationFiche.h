#pragma once

#include "Origine.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

// The four identification values of a contact ("Id TVA", "SIRET", "PA", "Compte Achat"), saved
// by "tl/bloc/app|fiche-infos" apart from the record's other fields.
namespace IdentificationFiche {

inline const QStringList cles{QStringLiteral("Id TVA"), QStringLiteral("SIRET"),
                              QStringLiteral("PA"), QStringLiteral("Compte Achat")};

// The form: "societe", "id", then each of the four keys with its changed value, "~" (keep the
// stored value) for those that did not change. An emptied value is sent empty.
QMap<QString, QString> formulaire(qint64 societe, qint64 id, const QMap<QString, QString> &modifiees);

// Sends it from a record window: the origin's company, nothing sent once the session left it;
// one re-login on an expired session. Throws APIError: httpError for a status outside 200-299,
// serveur for an envelope with "ok" false.
QCoro::Task<> enregistrer(Origine origine, qint64 id, QMap<QString, QString> modifiees);

} // namespace IdentificationFiche
