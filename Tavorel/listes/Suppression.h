#pragma once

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

    // The first failure's message of the last deletion run (cleared when a run starts).
    static std::optional<QString> derniereErreur();

    // "Supprimer 1 fiche ?", "Supprimer 3 tarif fournisseurs ?": the plural adds "s" to the
    // whole name.
    static QString texteConfirmation(int nombre, const QString &libelle);
    // "1 fiche n'a pas pu être supprimée", "2 fiches n'ont pas pu être supprimées".
    static QString texteEchecs(int nombre);

    // Asks, in a modal warning, whether to delete `nombre` records named `libelle` ("fiche",
    // "groupe", "adresse"...); true only when the user chose "Supprimer". Below 1: false at
    // once, nothing shown. Runs its own event loop: call it from an event handler, never from
    // inside a coroutine.
    static bool confirmer(int nombre, const QString &libelle, QWidget *parent = nullptr);

    // Moves the records `codes` of the table `post` to the server's trash, one request after
    // the other; a failure does not stop the others. The number of failures.
    static QCoro::Task<int> mettreALaCorbeille(QString post, QStringList codes);

    // Deletes the payments `ids` of company `societe` (made to suppliers when `achats`) in one
    // request; all or nothing: the number of failures is 0 or the number of ids. No ids: no
    // request, 0.
    static QCoro::Task<int> supprimerReglements(QSet<qint64> ids, bool achats, qint64 societe);

    // Tells, in a modal alert, how many records could not be deleted, with the stored message.
    // Same rule as confirmer() about coroutines.
    static void signalerEchecs(int nombre, QWidget *parent = nullptr);
};
