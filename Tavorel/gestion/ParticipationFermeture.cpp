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

QList<ParticipationFermeture *> ParticipationFermeture::de(const QObject *racine)
{
    if (!racine)
        return {};
    return racine->findChildren<ParticipationFermeture *>();
}

#include "moc_ParticipationFermeture.cpp"
