#pragma once

#include "APIError.h"
#include "Origine.h"

#include <QObject>

#include <optional>

// The session as it stands now, below the interface: logged in or not, the company in use and the
// user. The session's state (AuthViewModel) publishes it at every change; record requests are
// checked against it just before they leave (`verifier`), so that a window that outlived its
// company, server or user sends nothing, whatever the window itself remembered to check.
// Main thread only.
class SessionCourante : public QObject
{
    Q_OBJECT

public:
    static SessionCourante &shared();

    // The origin of a session of `societe` under `utilisateur` on the stored server now: the one
    // place an origin is made from a session's parts.
    static Origine composer(qint64 societe, qint64 utilisateur, const QString &nomSociete);

    // The session's origin now (the server read from the settings at each call); none when no
    // session with a company is open.
    std::optional<Origine> origine() const;
    // The same when the session's company is `societe`: the origin a piece that knows its
    // company by number takes when the user acts, none when the session is elsewhere.
    std::optional<Origine> origineDe(qint64 societe) const;
    // A piece's own origin when it has one (its record window's), else origineDe(societe).
    std::optional<Origine> origineOu(const std::optional<Origine> &origine, qint64 societe) const;

    // Published by the session's state; `source` names the publisher, so that an older one going
    // away does not erase a newer one's session.
    void publier(const void *source, std::optional<Origine> session);
    void retirer(const void *source);
    // The stored server may have changed: every window checks its origin again.
    void annoncer() { Q_EMIT change(); }

    // Why a request of `origine` may not be sent now; none while the session is still that one.
    std::optional<QString> motifRefus(const Origine &origine) const;
    // The session has left `origine` (the reason is motifRefus); never for no origin.
    bool quittee(const std::optional<Origine> &origine) const
    {
        return origine && motifRefus(*origine).has_value();
    }
    // Throws APIError::origineQuittee with that reason.
    void verifier(const Origine &origine) const;

Q_SIGNALS:
    void change();

private:
    SessionCourante() = default;

    const void *m_source = nullptr;
    std::optional<Origine> m_session;
};
