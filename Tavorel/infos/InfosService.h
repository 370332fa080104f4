#pragma once

#include "Formulaire.h"
#include "LigneBrute.h"
#include "Origine.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The reply of "infos" / "lire": the record's tab documents, its Infos text and its Données
// object. Lenient: a missing or mistyped key gives an empty value; one unreadable document
// empties the whole list of documents.
struct InfosReponse
{
    struct Document
    {
        std::optional<QString> source;
        std::optional<QString> texte;
        bool operator==(const Document &) const = default;
    };
    QList<Document> onglets;
    QString infos;
    std::optional<LigneBrute> donnees;

    static std::optional<InfosReponse> depuisJSON(const QJsonValue &json);
    bool operator==(const InfosReponse &) const = default;
};

// The record a typed code points to.
struct LienInfos
{
    std::optional<QString> table;
    std::optional<qint64> id;
    std::optional<QString> libelle;

    static std::optional<LienInfos> depuisJSON(const QJsonValue &json);
};

// The requests of "tl/bloc/app|infos". Each goes through appelAction (one re-login on an
// expired session); failures are APIError. Main thread, keeps nothing.
class InfosService
{
public:
    static InfosService &shared();

    QCoro::Task<InfosReponse> lire(qint64 societe, QString table, qint64 id);
    // `type` is the field's type code ("R" directory, "P" product, "O" account).
    QCoro::Task<LienInfos> lien(qint64 societe, QString type, QString valeur);
    // The same for a record window: sent to the origin's company, and not at all once the
    // session has left that origin (APIError::origineQuittee).
    QCoro::Task<InfosReponse> lire(Origine origine, QString table, qint64 id);
    QCoro::Task<LienInfos> lien(Origine origine, QString type, QString valeur);
    // Only under an origin: `valeurs` are sent as they are, then "table" and "id" (which
    // replace same-named keys).
    QCoro::Task<> enregistrer(Origine origine, QString table, qint64 id, Formulaire valeurs);

private:
    InfosService() = default;

    QCoro::Task<InfosReponse> lireSous(std::optional<Origine> origine, qint64 societe,
                                       QString table, qint64 id);
    QCoro::Task<LienInfos> lienSous(std::optional<Origine> origine, qint64 societe, QString type,
                                    QString valeur);
};
