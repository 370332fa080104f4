#pragma once

#include "Origine.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class QWidget;

// The steps every window that deletes records goes through: confirmation, deletion on the
// server (records go to its trash, their code prefixed with "x"; payments are deleted in one
// request), then the report of what could not be deleted with the first failure's message.
// Main thread only.
class Suppression
{
public:
    Suppression() = delete;

    // The reply of the payments deletion.
    struct Reponse
    {
        std::optional<bool> ok;
        std::optional<QString> erreur;

        static std::optional<Reponse> depuisJSON(const QJsonValue &json);
        bool operator==(const Reponse &) const = default;
    };

    // What a deletion run could not do: the number of records not deleted and, when known, the
    // first failure's message.
    struct Bilan
    {
        int echecs = 0;
        std::optional<QString> premiereErreur;

        bool operator==(const Bilan &) const = default;
    };

    // "Supprimer 1 fiche ?", "Supprimer 3 tarif fournisseurs ?": the plural adds "s" to the
    // whole name.
    static QString texteConfirmation(int nombre, const QString &libelle);
    // "1 fiche n'a pas pu être supprimée", "2 fiches n'ont pas pu être supprimées".
    static QString texteEchecs(int nombre);

    // Asks, in a warning modal to the parent's window, whether to delete `nombre` records named
    // `libelle` ("fiche", "groupe", "adresse"...); true only when the user chose "Supprimer".
    // Below 1: false at once, nothing shown. The box is opened with open() and awaited; false
    // when it goes with its parent before an answer.
    static QCoro::Task<bool> confirmer(int nombre, QString libelle, QWidget *parent = nullptr);

    // Moves the records `codes` of the table `post` to the server's trash under `origine`
    // (taken when the user acted), one request after the other; a failure does not stop the
    // others. The trash request carries no company: each is sent only while the session is
    // still the origin (each then fails with the refusal line).
    static QCoro::Task<Bilan> mettreALaCorbeille(Origine origine, QString post, QStringList codes);

    // Deletes the payments `ids` of the origin's company (made to suppliers when `achats`) in
    // one request, refused once the session left the origin; all or nothing: the failures are 0
    // or the number of ids. No ids: no request, no failure.
    static QCoro::Task<Bilan> supprimerReglements(QSet<qint64> ids, bool achats, Origine origine);

    // Tells, in an alert modal to the parent's window, how many records could not be deleted,
    // with the first failure's message; done when the alert is closed.
    static QCoro::Task<> signalerEchecs(Bilan bilan, QWidget *parent = nullptr);
};
