#pragma once

#include "LigneBrute.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The reply of "tl/bloc/app|sous-liste": one list of a contact (its addresses, its quotes...).
// Read leniently: a missing or mistyped key takes its default, and one row that is not an object
// empties its list rather than failing the reply.
struct SousListeReponse
{
    bool ok = false;
    std::optional<QString> erreur;
    std::optional<QString> quoi;
    QList<LigneBrute> fiches;
    QList<LigneBrute> titres;

    // None only for a reply that is not an object.
    static std::optional<SousListeReponse> depuisJSON(const QJsonValue &json);

    bool operator==(const SousListeReponse &) const = default;
};

// The document lists of a contact gathered tab by tab.
struct DocumentsRepertoire
{
    // The non-empty lists, under the word asked for ("devis", "reglements"...).
    QMap<QString, SousListeReponse> listes;
    // The tab titles whose list failed or was refused, in tab order.
    QStringList echecs;

    bool operator==(const DocumentsRepertoire &) const = default;
};
