#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Documents counted for one client: the directory colours its status icon from these counts and
// shows the summary text as its help text.
struct StatutClient
{
    qint64 factures = 0;
    qint64 commandes = 0;
    qint64 devis = 0;
    qint64 achats = 0;

    StatutClient() = default;
    StatutClient(qint64 factures, qint64 commandes, qint64 devis)
        : factures(factures), commandes(commandes), devis(devis)
    {
    }

    // Quotes alone do not make a client.
    bool estClient() const { return factures > 0 || commandes > 0; }
    // "Fournisseur", "Client" or "Prospect".
    QString libelle() const;
    // "1 achat, 2 factures, 1 commande"; empty when nothing was counted.
    QString texte() const;

    // One number per document (client or supplier number); numbers of 0 or less are not clients.
    static QHash<qint64, StatutClient> parClient(const QList<qint64> &factures,
                                                 const QList<qint64> &commandes,
                                                 const QList<qint64> &devis,
                                                 const QList<qint64> &achats);

    bool operator==(const StatutClient &) const = default;
};
