#pragma once

#include "LigneBrute.h"
#include "Origine.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

// The reminder levels of unpaid invoices, in the dunning order, and the move of selected
// invoices to one of them through the server's dunning treatment ("traiter" of the reminders
// endpoint): the customers are blocked when the level reaches the one of the dunning preferences.
struct NiveauRappel
{
    QString code;         // sent to the server
    QString titrePluriel; // "Rappels 1"
    QString titre;        // "Rappel 1", shown in the menu and the messages

    static const QList<NiveauRappel> &niveaux();
    static std::optional<NiveauRappel> depuisCode(const QString &code);

    // The server's answer; any key may be missing, one of another type fails the reply.
    struct Reponse
    {
        std::optional<bool> ok;
        std::optional<QString> erreur;
        std::optional<qint64> factures;
        std::optional<qint64> clients;

        static std::optional<Reponse> depuisJSON(const QJsonValue &json);
        bool operator==(const Reponse &) const = default;
    };

    // The invoices among `lignes` (in their order) whose id is in `ids` and whose "Solde" is a
    // number above 0.005: those that still have something to pay.
    static QList<qint64> facturesAChanger(const QList<LigneBrute> &lignes, const QSet<qint64> &ids);
    // "Passer 2 factures au niveau « Rappel 1 » ?"
    QString texteConfirmation(int nombre) const;
    // The confirmation's details; `selection` the size of the selection, settled ones included.
    static QString texteDetails(int nombre, int selection);
    // The report of a level applied: none when no customer was blocked.
    std::optional<QString> texteRapport(const Reponse &reponse) const;

    // Sends the move of `ids` to this level for the origin's company; nothing once the session
    // has left that origin (APIError::origineQuittee).
    QCoro::Task<Reponse> envoyer(Origine origine, QList<qint64> ids) const;

    // The whole action on the selected invoices of a list (`lignes`, its rows; `ids`, the
    // selection): confirmation, request and report, each in an alert modal to `parent`'s window.
    // True when the list should reload (the level was applied). `origine`: the session the rows
    // were listed under; left during the confirmation, nothing is sent and the alert says why.
    static QCoro::Task<bool> changer(Origine origine, QList<LigneBrute> lignes, QSet<qint64> ids,
                                     QString code, QWidget *parent);
};
