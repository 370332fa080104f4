#pragma once

#include "gestion/SaisieFigee.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class AnnoncesParticipations;
class FicheEnCours;

// Pending edits held by a part of a window (an embedded view, a sub-list, a second record, a
// window of its own such as a document's line window): registered for the window it belongs to
// (`rattacher`; made with a parent, it is registered for that parent), it is asked by that
// window's close guard with the window's own record, on close, on quit and before a move.
// Each part says whether it has edits, whether its save runs, how to save them and how to drop
// them; `formulaire`, when given parts, is the part's form, which the window's frame freezes while the
// part's save runs.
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
    SaisieFigee::Formulaire formulaire;
    // Asked before its window moves to another record too; false for a part that keeps its own
    // record whatever its window shows next (a document's line window): a move leaves its edits
    // to it, only the window's close and quit ask them.
    bool avantDeplacement = true;

    // Asked with the window `proprietaire` is under (or is); none: withdrawn.
    void rattacher(const QObject *proprietaire);
    // Those registered for `proprietaire` itself.
    static QList<ParticipationFermeture *> rattachees(const QObject *proprietaire);

    // Every participation of the window `racine`: those registered for it or for something
    // under it, in the order they were registered.
    static QList<ParticipationFermeture *> de(const QObject *racine);
    // Those a move of the window's record asks (`avantDeplacement`).
    static QList<ParticipationFermeture *> avantDeplacementDe(const QObject *racine);
    // Saves each part of `racine` with edits, one after the other, as long as each goes through;
    // before a move, only those a move asks.
    static QCoro::Task<bool> enregistrerParties(QPointer<const QObject> racine,
                                                bool deplacement = false);
    // "Ne pas enregistrer" for each part of `racine` (before a move, those a move asks).
    static void abandonnerParties(const QObject *racine, bool deplacement = false);

    // Where every participation's `change` is relayed (a frame shows its parts' state again).
    static AnnoncesParticipations *annonces();

Q_SIGNALS:
    // What it says may have changed (its edits, its save): the window shows its state again.
    void change();

private:
    QPointer<const QObject> m_proprietaire;
};

// Where every participation's `change` is relayed, once for the application.
class AnnoncesParticipations : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void change(ParticipationFermeture *partie);
};
