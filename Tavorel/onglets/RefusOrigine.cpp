/*
 * Asks the current session whether it refuses an origin and, if it does, shows the reason it gives
 * before answering true.
 */
#include "onglets/RefusOrigine.h"

#include "commun/Alerte.h"

#include "SessionCourante.h"

namespace RefusOrigine {

QCoro::Task<bool> refuser(Origine origine, QString titre, QPointer<QWidget> fenetre)
{
    const std::optional<QString> motif = SessionCourante::shared().motifRefus(origine);
    if (!motif)
        co_return false;
    // A window already destroyed skips the alert, not the refusal.
    if (fenetre) {
        Alerte::Question q;
        q.titre = titre;
        q.message = *motif;
        QCoro::Task<int> alerte = Alerte::demander(q, fenetre);
        co_await std::move(alerte);
    }
    co_return true;
}

} // namespace RefusOrigine
