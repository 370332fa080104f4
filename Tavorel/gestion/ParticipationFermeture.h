#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

class FicheEnCours;

// Pending edits held by a part of a window (an embedded view, a sub-list, a second record):
// placed anywhere under the window, as a child of the part's state or view, it is asked by the
// window's close guard with the window's own record (quitting too). A part that is a window of
// its own (a document's line window) is not under it: it is attached to the window it belongs
// to for now (`rattacher`). Each part says whether it has edits, whether its save runs, how to
// save them and how to drop them.
class ParticipationFermeture : public QObject
{
    Q_OBJECT

public:
    explicit ParticipationFermeture(QObject *parent);
    // The part of a record in progress: its edits, its save, its "Ne pas enregistrer".
    ParticipationFermeture(FicheEnCours &fiche, std::function<QCoro::Task<bool>()> enregistrer,
                           std::function<void()> abandonner, QObject *parent);

    std::function<bool()> modifiee = [] { return false; };
    std::function<bool()> enregistrement = [] { return false; };
    std::function<QCoro::Task<bool>()> enregistrer;
    std::function<void()> abandonner;
    // Its own close, for a part that is a window of its own (it closes with its owner).
    std::function<void()> fermer;

    // Asked with the window `proprietaire` is under (or is), wherever this lives; none:
    // withdrawn.
    void rattacher(const QObject *proprietaire);
    // Those attached to `proprietaire` itself.
    static QList<ParticipationFermeture *> rattachees(const QObject *proprietaire);

    // Every participation of the window `racine`: under it, in creation order, then those
    // attached to it or to something under it.
    static QList<ParticipationFermeture *> de(const QObject *racine);

Q_SIGNALS:
    // What it says may have changed (its edits, its save): the window shows its state again.
    void change();

private:
    QPointer<const QObject> m_proprietaire;
};
