#pragma once

#include "APIEndpoint.h"
#include "Formulaire.h"
#include "LigneBrute.h"
#include "Origine.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The reply to the creation and the validation of a draft. Each key is read on its own (absent,
// null or mistyped gives the default); only a reply that is not a JSON object fails to decode.
struct BrouillonReponse
{
    bool ok = false;        // read only as a JSON boolean
    std::optional<QString> erreur;
    bool reuse = false;     // read only as a JSON boolean; the server's, passed on untouched
    QString table;
    std::optional<LigneBrute> fiche; // the draft record, with its "Id" and "Code"

    static std::optional<BrouillonReponse> depuisJSON(const QJsonValue &json);
    bool operator==(const BrouillonReponse &) const = default;
};

// New records start as drafts made by the server: created here, edited by their window like
// any record, then validated, or released or abandoned when given up. Each request re-logs in
// once on an expired session. Main thread; shows nothing.
class BrouillonService : public QObject
{
    Q_OBJECT

public:
    static BrouillonService &shared();

    // Every request goes under `origine`: its company, and nothing sent once the session has
    // left that origin (APIError::origineQuittee).

    // A new draft of `table` with the caller's initial fields ("societe" and "table" replace
    // the caller's own). Throws APIError::serveur (the reply's "erreur", else "brouillon") when
    // the reply has no true "ok".
    QCoro::Task<BrouillonReponse> brouillon(Origine origine, QString table, Formulaire champs);
    // Validates the draft; same reply test as brouillon().
    QCoro::Task<BrouillonReponse> valider(Origine origine, QString table, std::optional<qint64> id,
                                          std::optional<QString> code);
    // Releases (APIEndpoint::brouillonLiberer) or abandons (brouillonAbandonner) the draft.
    // Any error text of the reply fails with APIError::serveur; a reply that is not JSON is a
    // success.
    QCoro::Task<> terminer(APIEndpoint point, Origine origine, QString table,
                           std::optional<qint64> id, std::optional<QString> code);

    // The form of valider() and terminer(): "societe", "table", "id" when given, "code" when
    // given and not empty.
    static Formulaire formulaireBrouillon(qint64 societe, const QString &table,
                                          std::optional<qint64> id,
                                          const std::optional<QString> &code);

private:
    BrouillonService() = default;
};
