#pragma once

#include <QCoroTask>
#include <QEventLoopLocker>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

// Every user action of the application that is on its way to the server (a record's save, an
// upload, a confirmation…). Each is kept here until it ends, whoever started it: a window closed
// meanwhile does not drop it mid-flight, and quitting waits until none is left. A state whose
// window is gone can be handed over (`liberer`): it is deleted once its last action has ended,
// so the action stores its answer in a live object.
class EnregistrementsEnVol : public QObject
{
    Q_OBJECT

public:
    static EnregistrementsEnVol &shared();

    // Runs `action` to its end on behalf of `proprietaire` (may be null).
    void lancer(QObject *proprietaire, QCoro::Task<> action);
    // The same for work counted without being owned here (a queue of its own): call `finir`
    // with the returned number when it ends.
    quint64 inscrire(QObject *proprietaire);
    void finir(quint64 numero);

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
    QCoro::Task<> executer(quint64 numero, QCoro::Task<> action);

    // Number → owner (null when none, or gone).
    QHash<quint64, QPointer<QObject>> m_actions;
    // Held while an action runs: the application does not end by itself (its last window
    // closed) before the action's reply came back.
    std::unique_ptr<QEventLoopLocker> m_verrou;
    QList<QPointer<QObject>> m_liberes;
    quint64 m_suivant = 0;
};
