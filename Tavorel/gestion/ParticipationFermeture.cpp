/*
 * Keeps a registry of participations, each tied to an owner object, so that the edits pending
 * under a root can be saved or dropped together. rattacher() maintains the registry, and de()
 * selects from it by climbing the QObject parents of each owner. enregistrerParties() and
 * abandonnerParties() act on that selection, and one shared relay repeats the change() of each
 * participation for listeners that follow them all.
 */
#include "gestion/ParticipationFermeture.h"

#include "gestion/FicheEnCours.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// The registered participations, oldest first.
QList<QPointer<ParticipationFermeture>> &rattachements()
{
    static QList<QPointer<ParticipationFermeture>> r;
    // Each call drops the entries whose participation was destroyed, so a loop over this list must
    // not call the function again.
    r.removeAll(nullptr);
    return r;
}

bool sous(const QObject *objet, const QObject *racine)
{
    // The climb starts at the object itself, so a root counts as being under itself.
    for (const QObject *o = objet; o; o = o->parent())
        if (o == racine)
            return true;
    return false;
}

AnnoncesParticipations *relais()
{
    // The relay belongs to the application object; once it is destroyed the pointer reads null and
    // the next call makes another.
    static QPointer<AnnoncesParticipations> a;
    if (!a)
        a = new AnnoncesParticipations(QCoreApplication::instance());
    return a;
}

} // namespace

ParticipationFermeture::ParticipationFermeture(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("participationFermeture"));
    rattacher(parent);
    connect(this, &ParticipationFermeture::change, relais(),
            [this] { Q_EMIT relais()->change(this); });
}

ParticipationFermeture::ParticipationFermeture(FicheEnCours &fiche,
                                               std::function<QCoro::Task<bool>()> enregistrer,
                                               std::function<void()> abandonner, QObject *parent)
    : ParticipationFermeture(parent)
{
    // The callbacks hold a weak pointer, so after the record is destroyed they answer false.
    QPointer<FicheEnCours> f(&fiche);
    modifiee = [f] { return f && f->modifiee(); };
    enregistrement = [f] { return f && f->occupe(); };
    this->enregistrer = std::move(enregistrer);
    this->abandonner = std::move(abandonner);
    connect(&fiche, &FicheEnCours::change, this, &ParticipationFermeture::change);
}

AnnoncesParticipations *ParticipationFermeture::annonces()
{
    return relais();
}

void ParticipationFermeture::rattacher(const QObject *proprietaire)
{
    if (proprietaire && m_proprietaire == proprietaire)
        return;
    m_proprietaire = proprietaire;
    QList<QPointer<ParticipationFermeture>> &r = rattachements();
    // Removed before being appended, so a participation appears once and a new owner moves it to
    // the end of the order. A null owner leaves it out of the registry.
    r.removeAll(this);
    if (proprietaire)
        r.append(this);
    Q_EMIT change();
}

QList<ParticipationFermeture *> ParticipationFermeture::rattachees(const QObject *proprietaire)
{
    QList<ParticipationFermeture *> l;
    // Matches the exact owner, whereas de() accepts owners anywhere below the root.
    for (const QPointer<ParticipationFermeture> &p : rattachements())
        if (p && p->m_proprietaire && p->m_proprietaire == proprietaire)
            l.append(p);
    return l;
}

QList<ParticipationFermeture *> ParticipationFermeture::de(const QObject *racine)
{
    if (!racine)
        return {};
    QList<ParticipationFermeture *> l;
    for (const QPointer<ParticipationFermeture> &p : rattachements())
        if (p && p->m_proprietaire && sous(p->m_proprietaire, racine))
            l.append(p);
    return l;
}

QList<ParticipationFermeture *> ParticipationFermeture::avantDeplacementDe(const QObject *racine)
{
    QList<ParticipationFermeture *> l = de(racine);
    l.removeIf([](const ParticipationFermeture *p) { return !p->avantDeplacement; });
    return l;
}

QCoro::Task<bool> ParticipationFermeture::enregistrerParties(QPointer<const QObject> racine,
                                                             bool deplacement)
{
    // Weak copies are needed because participations, and the root itself, can be destroyed while a
    // save is awaited.
    QList<QPointer<ParticipationFermeture>> parties;
    for (ParticipationFermeture *p : deplacement ? avantDeplacementDe(racine) : de(racine))
        parties.append(QPointer<ParticipationFermeture>(p));
    for (const QPointer<ParticipationFermeture> &p : std::as_const(parties)) {
        if (!racine)
            co_return false;
        // Tested when its turn comes, so a part that an earlier save has already left unmodified
        // is skipped.
        if (!p || !p->modifiee() || !p->enregistrer)
            continue;
        QCoro::Task<bool> tache = p->enregistrer();
        // The first failure ends the run: if the second of three parts fails, the first stays
        // saved and the third is not tried.
        if (!co_await std::move(tache))
            co_return false;
    }
    // The root may have vanished during the last save. With nothing to save, a live root gives
    // true.
    co_return bool(racine);
}

void ParticipationFermeture::abandonnerParties(const QObject *racine, bool deplacement)
{
    for (ParticipationFermeture *p : deplacement ? avantDeplacementDe(racine) : de(racine))
        if (p->abandonner)
            p->abandonner();
}

#include "moc_ParticipationFermeture.cpp"
