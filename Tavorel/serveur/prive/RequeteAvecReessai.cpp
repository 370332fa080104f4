/*
 * Decides whether a failed request may be sent a second time and provides the pause before it,
 * both used by requeteAvecReessai between its attempts.
 */
#include "RequeteAvecReessai.h"

#include <QTimer>

#include <QCoroTimer>

namespace RequeteAvecReessai {

bool estLecture(const Formulaire &champs)
{
    const QString action = champs.value(QStringLiteral("action"));
    return action == u"liste" || action == u"champs" || action == u"logo" || action == u"donnees";
}

bool peutReessayer(const APIError &erreur, const Formulaire &champs)
{
    if (!erreur.est(APIError::Cas::networkError))
        return false;
    return erreur.avantEnvoi() || estLecture(champs);
}

QCoro::Task<> patienter()
{
    // Held in the coroutine's frame, so it outlives the suspension below.
    QTimer minuterie;
    minuterie.setSingleShot(true);
    minuterie.setTimerType(Qt::PreciseTimer);
    minuterie.start(attente);
    co_await minuterie;
}

} // namespace RequeteAvecReessai
