#pragma once

#include "ConversationsIA.h"

#include <QHash>

// The conversation lists of every company-and-user key, one owner for the application's life:
// an operation that outlives its window, or the company it was asked in, still finds its list.
// A key's file is read on first use. Main thread only.
class MagasinIA
{
public:
    static MagasinIA &shared();

    QList<ia::Conversation> &liste(const QString &cle);
    // Writes the key's list. When its file had conversations that could not be read, the file as
    // read is first copied beside it ("<key>.json.bak"), once.
    void enregistrer(const QString &cle);

    // The conversation of that key holding the exchange; none when it was deleted meanwhile.
    ia::Conversation *conversationDe(const QString &cle, const QUuid &echange);

    // Operations running under a key.
    int operations(const QString &cle) const { return m_operations.value(cle); }
    void debutOperation(const QString &cle) { ++m_operations[cle]; }
    void finOperation(const QString &cle) { --m_operations[cle]; }

    // Forgets every list read, once the writes asked are done (tests start each case from the
    // files).
    void vider();

private:
    struct Entree
    {
        QList<ia::Conversation> conversations;
        std::optional<QByteArray> illisible;
    };
    QHash<QString, Entree> m_entrees;
    QHash<QString, int> m_operations;
};
