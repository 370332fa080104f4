#pragma once

#include "ConversationsIA.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QObject>

// The conversation lists of every company-and-user key, one owner for the application's life:
// an operation that outlives its window, or the company it was asked in, still finds its list.
// A key's file is read and decoded on a worker (`charger`), the list installed on the main
// thread once ready; a change asked before that reads it at once. Main thread only.
class MagasinIA : public QObject
{
    Q_OBJECT

public:
    static MagasinIA &shared();

    // The key's list, read here first when `charger` has not installed it yet.
    QList<ia::Conversation> &liste(const QString &cle);
    // Reads the key's file off the main thread and installs it, unless the list was installed
    // (or changed) meanwhile; callers asking for the same key share one reading.
    QCoro::Task<> charger(QString cle);
    bool charge(const QString &cle) const { return m_entrees.contains(cle); }
    // The installed list; empty while the file is still being read. Never reads.
    const QList<ia::Conversation> &lue(const QString &cle) const;
    // Writes the key's list. When its file had conversations that could not be read, the file as
    // read is first copied beside it ("<key>.json.bak"), once.
    void enregistrer(const QString &cle);

    // The conversation of that key holding the exchange; none when it was deleted meanwhile.
    ia::Conversation *conversationDe(const QString &cle, const QUuid &echange);

    // Operations running under a key.
    int operations(const QString &cle) const { return m_operations.value(cle); }
    void debutOperation(const QString &cle);
    void finOperation(const QString &cle);

    // Answers (confirm, cancel) of a key: the confirmation or operation whose request is on its
    // way, and the exchange an answer works for until its turn ends, which is not deleted
    // meanwhile. Whichever window asked, even one closed since.
    bool enEnvoi(const QString &cle, const QString &id) const
    {
        return m_envois.value(cle).contains(id);
    }
    void debutEnvoi(const QString &cle, const QString &id) { m_envois[cle].append(id); }
    void finEnvoi(const QString &cle, const QString &id) { m_envois[cle].removeOne(id); }
    bool retenu(const QString &cle, const QUuid &echange) const
    {
        return m_retenus.value(cle).contains(echange);
    }
    void retenir(const QString &cle, const QUuid &echange) { m_retenus[cle].append(echange); }
    void relacher(const QString &cle, const QUuid &echange) { m_retenus[cle].removeOne(echange); }

    // Forgets every list read, once the writes asked are done (tests start each case from the
    // files).
    void vider();

Q_SIGNALS:
    // A key's list was written or its operations changed: every window of that key shows it,
    // also one opened after the window that asked was closed.
    void modifiee(const QString &cle);

private:
    struct Entree
    {
        QList<ia::Conversation> conversations;
        std::optional<QByteArray> illisible;
    };
    QHash<QString, Entree> m_entrees;
    QHash<QString, QFuture<ia::Lecture>> m_lectures;
    // Bumped by vider(): a reading started before installs nothing.
    quint64 m_generation = 0;
    QHash<QString, int> m_operations;
    QHash<QString, QStringList> m_envois;
    QHash<QString, QList<QUuid>> m_retenus;
};
