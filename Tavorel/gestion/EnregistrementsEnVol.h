#pragma once

#include <QCoroTask>
#include <QEventLoopLocker>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

// Every user action of the application that is on its way to the server (a record's save, an
// upload, a confirmation, a trash or mail run…). Each is kept here until it ends, whoever started
// it: a window closed meanwhile does not drop it mid-flight, and quitting waits until none is
// left, naming each. A write counts itself one way, by an `Inscription` held for its whole run:
// `lancer` holds one for the coroutine it keeps; a coroutine whose caller awaits its result (a
// save the close guard waits for, a queue of saves) holds its own. A state whose window is gone
// can be handed over (`liberer`): it is deleted once its last action has ended, so the action
// stores its answer in a live object.
class EnregistrementsEnVol : public QObject
{
    Q_OBJECT

public:
    static EnregistrementsEnVol &shared();

    // Runs `action` to its end on behalf of `proprietaire` (may be null), kept here and
    // counted. `quoi` says what it is, for the wait at quit ("La réponse de l'assistant");
    // empty: a save.
    void lancer(QObject *proprietaire, QCoro::Task<> action, QString quoi = {});

    // Counted from its making to its end: a coroutine's local that keeps its whole run, across
    // its waits, in the registry (for a coroutine its caller awaits, which `lancer` cannot keep).
    class Inscription
    {
    public:
        explicit Inscription(QObject *proprietaire, QString quoi = {})
            : m_numero(shared().inscrire(proprietaire, std::move(quoi)))
        {
        }
        ~Inscription() { shared().finir(m_numero); }
        Inscription(const Inscription &) = delete;
        Inscription &operator=(const Inscription &) = delete;

    private:
        quint64 m_numero;
    };

    // What the registry waits for, one line per kind: the named ones, then the saves.
    QStringList enAttente() const;

    int enCours() const { return int(m_actions.size()); }
    bool occupe() const { return !m_actions.isEmpty(); }
    bool occupe(const QObject *proprietaire) const;
    // Returns once every action started so far has ended.
    QCoro::Task<> attendre();
    // Deletes `etat` now, or once its actions have ended (it leaves its parent meanwhile).
    void liberer(QObject *etat);

Q_SIGNALS:
    void vide();
    void termine(QObject *proprietaire);

private:
    quint64 inscrire(QObject *proprietaire, QString quoi);
    void finir(quint64 numero);
    QCoro::Task<> executer(QObject *proprietaire, QString quoi, QCoro::Task<> action);

    // Number → owner (null when none, or gone).
    QHash<quint64, QPointer<QObject>> m_actions;
    // Held while an action runs: the application does not end by itself (its last window
    // closed) before the action's reply came back.
    std::unique_ptr<QEventLoopLocker> m_verrou;
    // Number → what it is, for the named ones.
    QHash<quint64, QString> m_libelles;
    QList<QPointer<QObject>> m_liberes;
    quint64 m_suivant = 0;
};
