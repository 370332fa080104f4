#pragma once

#include "Formulaire.h"
#include "LigneBrute.h"
#include "Origine.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The reply of the page endpoint: the record as the server has worked it out. Each key is read
// on its own (absent, null or mistyped gives the default); only a reply that is not a JSON
// object fails to decode.
struct FichePageReponse
{
    bool ok = false;                // read only as a JSON boolean
    std::optional<QString> erreur;
    QString table;
    QString phase;
    std::optional<LigneBrute> fiche;

    static std::optional<FichePageReponse> depuisJSON(const QJsonValue &json);
    bool operator==(const FichePageReponse &) const = default;
};

// Sends a record's fields to "tl/bloc/app|page" for one step of its page and takes back the
// record as the server now has it. Main thread; shows and logs nothing.
class FichePageService : public QObject
{
    Q_OBJECT

public:
    enum class Phase { debut, page, enregistrer };
    // "page-debut", "page", "page-enregistrer".
    static QString texte(Phase phase);

    static FichePageService &shared();

    // Posts `champs` with "societe", "table", "phase", and "id", "code", "top" when given and
    // not empty (these replace the caller's fields of the same name), under `origine`: its
    // company, nothing sent once the session has left it (APIError::origineQuittee). Re-logs in
    // once on an expired session. Returns the reply when it is a success carrying the record;
    // throws APIError::invalidResponse for a success without record, APIError::serveur (the
    // reply's "erreur", else "page") for a reply without a true "ok", or the request's error.
    QCoro::Task<FichePageReponse> page(Phase phase, Origine origine, QString table,
                                       std::optional<qint64> id, QString code, QString top,
                                       Formulaire champs);

    // The form `page` sends.
    static Formulaire formulaire(Phase phase, qint64 societe, const QString &table,
                                 std::optional<qint64> id, const QString &code,
                                 const QString &top, Formulaire champs);

private:
    FichePageService() = default;
};
