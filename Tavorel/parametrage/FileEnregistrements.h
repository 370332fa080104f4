#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>

// The settings saves of the whole application, sent one at a time in the order they were asked.
// A save holds copies of what it sends, so it runs to its end after the view that started it
// has gone; a failure nobody is left to show goes to `alerte` (title: the operation's prefix).
// Quitting waits until the queue is empty.
class FileEnregistrements : public QObject
{
    Q_OBJECT

public:
    // One save: true when it went through.
    using Operation = std::function<QCoro::Task<bool>()>;

    static FileEnregistrements &shared();

    void ajouter(Operation operation);
    bool occupe() const { return m_actif; }
    // How many saves failed since the start: a caller compares it before and after a wait.
    quint64 echecs() const { return m_echecs; }
    // Returns once every save queued so far has ended.
    QCoro::Task<> attendre();

    // Shows a failure whose view is gone; the application sets an alert box.
    std::function<void(const QString &titre, const QString &message)> alerte;
    void alerter(const QString &titre, const QString &message);

Q_SIGNALS:
    void vide();

private:
    QCoro::Task<> executer();

    QList<Operation> m_file;
    bool m_actif = false;
    quint64 m_echecs = 0;
};
