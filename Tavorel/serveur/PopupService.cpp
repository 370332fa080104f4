/*
 * Answers from a cache and asks the server on a miss. popups() relies on lire() and turns its
 * missing value into Popups::vide(); lire() sends through avecReconnexion and caches only a
 * decoded reply, so that a failure is never remembered as an empty table.
 */
#include "PopupService.h"

#include "APIClient.h"
#include "Reconnexion.h"
#include "UrlServeur.h"
#include "UtilisateurEnregistre.h"

PopupService &PopupService::shared()
{
    static PopupService *const instance = new PopupService;
    return *instance;
}

PopupService::Cle PopupService::cle(qint64 societe, const QString &table)
{
    const std::optional<UtilisateurSession> u = utilisateurEnregistre();
    // Without a stored user the id part is an empty text, which keeps those entries apart from any
    // user's.
    return Cle(urlServeur().toString(), u ? QString::number(u->id) : QString(), societe, table);
}

QCoro::Task<Popups> PopupService::popups(qint64 societe, QString table)
{
    std::optional<Popups> p = co_await lire(societe, std::move(table));
    co_return p ? std::move(*p) : Popups::vide();
}

QCoro::Task<std::optional<Popups>> PopupService::lire(qint64 societe, QString table)
{
    // The key is taken before the request: an answer that arrives after a change of session is
    // filed under the session that asked for it.
    const Cle k = cle(societe, table);
    if (const auto it = m_cache.find(k); it != m_cache.end())
        co_return it->second;
    try {
        const APIEndpoint point = APIEndpoint::popup(societe, table);
        const auto envoi = [point] { return APIClient::shared().requeteDecodee<Popups>(point); };
        Popups p = co_await avecReconnexion(envoi);
        // Overlapping calls for one key can each send a request; the later answer replaces the
        // earlier.
        m_cache.insert_or_assign(k, p);
        co_return p;
    } catch (...) {
    }
    co_return std::nullopt;
}

#include "moc_PopupService.cpp"
