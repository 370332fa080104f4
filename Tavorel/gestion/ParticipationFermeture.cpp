#include "gestion/ParticipationFermeture.h"

#include "gestion/FicheEnCours.h"

#include <QPointer>

ParticipationFermeture::ParticipationFermeture(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("participationFermeture"));
}

ParticipationFermeture::ParticipationFermeture(FicheEnCours &fiche,
                                               std::function<QCoro::Task<bool>()> enregistrer,
                                               std::function<void()> abandonner, QObject *parent)
    : ParticipationFermeture(parent)
{
    QPointer<FicheEnCours> f(&fiche);
    modifiee = [f] { return f && f->modifiee(); };
    enregistrement = [f] { return f && f->occupe(); };
    this->enregistrer = std::move(enregistrer);
    this->abandonner = std::move(abandonner);
    connect(&fiche, &FicheEnCours::change, this, &ParticipationFermeture::change);
}

namespace {

// The attached participations, oldest first.
QList<QPointer<ParticipationFermeture>> &rattachements()
{
    static QList<QPointer<ParticipationFermeture>> r;
    r.removeAll(nullptr);
    return r;
}

bool sous(const QObject *objet, const QObject *racine)
{
    for (const QObject *o = objet; o; o = o->parent())
        if (o == racine)
            return true;
    return false;
}

} // namespace

void ParticipationFermeture::rattacher(const QObject *proprietaire)
{
    m_proprietaire = proprietaire;
    QList<QPointer<ParticipationFermeture>> &r = rattachements();
    r.removeAll(this);
    if (proprietaire)
        r.append(this);
}

QList<ParticipationFermeture *> ParticipationFermeture::rattachees(const QObject *proprietaire)
{
    QList<ParticipationFermeture *> l;
    for (const QPointer<ParticipationFermeture> &p : rattachements())
        if (p && p->m_proprietaire && p->m_proprietaire == proprietaire)
            l.append(p);
    return l;
}

QList<ParticipationFermeture *> ParticipationFermeture::de(const QObject *racine)
{
    if (!racine)
        return {};
    QList<ParticipationFermeture *> l = racine->findChildren<ParticipationFermeture *>();
    for (const QPointer<ParticipationFermeture> &p : rattachements())
        if (p && p->m_proprietaire && sous(p->m_proprietaire, racine) && !l.contains(p))
            l.append(p);
    return l;
}

#include "moc_ParticipationFermeture.cpp"
