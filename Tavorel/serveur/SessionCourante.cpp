/*
 * Holds the one session value of the process and decides whether a request tied to an earlier
 * origin may still leave. The stored session carries no server: each read pairs its company and
 * user with the server in the settings at that moment. The refusal check compares this fresh
 * origin with the one the caller kept, and change() tells listeners to compare again.
 */
#include "SessionCourante.h"

#include "UrlServeur.h"

SessionCourante &SessionCourante::shared()
{
    static SessionCourante *instance = new SessionCourante;
    return *instance;
}

Origine SessionCourante::composer(qint64 societe, qint64 utilisateur, const QString &nomSociete)
{
    return Origine{serveurCourant().cle(), societe, utilisateur, nomSociete};
}

std::optional<Origine> SessionCourante::origine() const
{
    if (!m_session)
        return std::nullopt;
    return composer(m_session->societe, m_session->utilisateur, m_session->nomSociete);
}

void SessionCourante::publier(const void *source, std::optional<Origine> session)
{
    if (session)
        session->serveur = QString(); // read from the settings at each check
    // A new source with an equal session still gets through: it must become the owner, or its
    // later retirer would be ignored.
    if (m_source == source && m_session == session)
        return;
    m_source = source;
    m_session = std::move(session);
    Q_EMIT change();
}

void SessionCourante::retirer(const void *source)
{
    // If A publishes and then B does, a late retirer from A stops here and B's session stays.
    if (m_source != source)
        return;
    m_source = nullptr;
    m_session.reset();
    Q_EMIT change();
}

std::optional<Origine> SessionCourante::origineDe(qint64 societe) const
{
    std::optional<Origine> o = origine();
    if (!o || o->societe != societe || societe <= 0)
        return std::nullopt;
    return o;
}

std::optional<Origine> SessionCourante::origineOu(const std::optional<Origine> &origine,
                                                  qint64 societe) const
{
    // A given origin comes back unchecked, even when the session has left it; verifier is what
    // refuses it.
    return origine ? origine : origineDe(societe);
}

std::optional<QString> SessionCourante::motifRefus(const Origine &origine) const
{
    const QString fiche = origine.nomSociete.isEmpty()
                              ? QStringLiteral("Cette fiche")
                              : QStringLiteral("Cette fiche de « %1 »").arg(origine.nomSociete);
    // A window opened while no company was open never had anything to send.
    if (origine.societe <= 0)
        return QStringLiteral("Cette fenêtre a été ouverte sans session : connectez-vous, puis "
                              "rouvrez-la.");
    const auto maintenant = this->origine();
    if (!maintenant)
        return fiche + QStringLiteral(" n'est plus envoyée : la session est fermée.");
    // The first difference decides the text: when server and company have both changed, only the
    // server is named.
    if (maintenant->serveur != origine.serveur)
        return fiche + QStringLiteral(" n'est plus envoyée : la session est passée sur un autre "
                                      "serveur.");
    if (maintenant->utilisateur != origine.utilisateur)
        return fiche + QStringLiteral(" n'est plus envoyée : la session est passée à un autre "
                                      "utilisateur.");
    if (maintenant->societe != origine.societe)
        return fiche + QStringLiteral(" n'est plus envoyée : la session est passée à une autre "
                                      "société.");
    return std::nullopt;
}

void SessionCourante::verifier(const Origine &origine) const
{
    if (const auto motif = motifRefus(origine))
        throw APIError::origineQuittee(*motif);
}

#include "moc_SessionCourante.cpp"
