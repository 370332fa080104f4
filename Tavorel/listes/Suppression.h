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

    // A run stopped because the session left its origin: why (the refusal line) and the codes
    // moved before the stop.
    struct Arret
    {
        QString motif;
        QStringList deplaces;

        bool operator==(const Arret &) const = default;
    };

    // What a deletion run could not do: the number of records not deleted and, when known, the
    // first failure's message; the codes not moved (refused, or never sent after a stop), in
    // the run's order; `arret` when it stopped at a change of session.
    struct Bilan
    {
        int echecs = 0;
        std::optional<QString> premiereErreur;
        QStringList nonDeplaces;
        std::optional<Arret> arret;

        bool operator==(const Bilan &) const = default;
    };

    // "Supprimer 1 fiche ?", "Supprimer 3 tarif fournisseurs ?": the plural adds "s" to the
    // whole name.
    static QString texteConfirmation(int nombre, const QString &libelle);
    // "1 fiche n'a pas pu être supprimée", "2 fiches n'ont pas pu être supprimées".
    static QString texteEchecs(int nombre);
    // The text under a report's title: the first failure's message or, for a stopped run, its
    // reason, then "1 fiche passée à la corbeille : C101" and "2 fiches non supprimées : C102,
    // C103" (a line for each list that is not empty).
    static QString texteArret(const Bilan &bilan);

    // Asks, in a warning modal to the parent's window, whether to delete `nombre` records named
    // `libelle` ("fiche", "groupe", "adresse"...); true only when the user chose "Supprimer".
    // Below 1: false at once, nothing shown. The box is opened with open() and awaited; false
    // when it goes with its parent before an answer.
    static QCoro::Task<bool> confirmer(int nombre, QString libelle, QWidget *parent = nullptr);

    // Moves the records `codes` of the table `post` to the server's trash under `origine`
    // (taken when the user acted), one request after the other; a refusal of the server does
    // not stop the others. The trash request carries no company: each is sent only while the
    // session is still the origin, and the run stops at the first that is not (`arret`).
    static QCoro::Task<Bilan> mettreALaCorbeille(Origine origine, QString post, QStringList codes);

    // Deletes the payments `ids` of the origin's company (made to suppliers when `achats`) in
    // one request, refused once the session left the origin; all or nothing: the failures are 0
    // or the number of ids. No ids: no request, no failure.
    static QCoro::Task<Bilan> supprimerReglements(QSet<qint64> ids, bool achats, Origine origine);

    // Tells, in an alert modal to the parent's window, how many records could not be deleted,
    // with the first failure's message, or, for a stopped run, what was moved and what was not;
    // done when the alert is closed.
    static QCoro::Task<> signalerEchecs(Bilan bilan, QWidget *parent = nullptr);
};
