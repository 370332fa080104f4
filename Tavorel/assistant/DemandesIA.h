#pragma once

#include "ConversationsIA.h"

#include <QHash>

// The requests side bar's rules over conversation lists, without widgets.
namespace ia {

// The rows of the side bar: the conversations that have an exchange and, when `recherche` is
// not empty, one exchange whose question, a blank and title hold it (case ignored, accents
// kept); newest first, equal dates in the order given.
QList<Conversation> demandesAffichees(QList<Conversation> source, const QString &recherche);

// A row's label: its first exchange's title, else its question, else its document names.
QString titreDemande(const Conversation &conversation);

// The first exchange with that id, conversation by conversation.
const Echange *echangeDe(const QList<Conversation> &conversations, const QUuid &id);

// The user picker: the current user first ("Moi" without a name), then the others by name,
// compared by code point once canonically composed.
struct EntreeUtilisateur
{
    qint64 id = 0;
    QString nom;
    bool operator==(const EntreeUtilisateur &) const = default;
};
QList<EntreeUtilisateur> entreesUtilisateurs(const QHash<qint64, QString> &utilisateurs, qint64 moi,
                                             const QString &nomMoi);

// Appends the own sessions of the server that the list lacks (by conversation id), newest
// first; the current conversation stays in front. Returns how many were added.
qsizetype ajouterSessionsPropres(QList<Conversation> &conversations, QList<Conversation> propres);

} // namespace ia
