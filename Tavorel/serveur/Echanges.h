#pragma once

#include "APIEndpoint.h"
#include "APIError.h"
#include "Formulaire.h"
#include "Origine.h"
#include "ReponseHTTP.h"
#include "RequeteDecodee.h"

#include <QJsonValue>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The way to the company's server for every library above this folder: the HTTP client itself
// is this folder's own. A request that only reads is made for a company or for an origin
// (`Lecteur`); a request that changes anything is made for an origin only, so that it never
// leaves under whatever company the session holds by then. Every request is sent again once
// after a silent re-login (avecReconnexion); under an origin, nothing leaves once the session has
// left it, checked before each sending (sousOrigine). The caller puts the company in the request
// itself (its endpoint or its form): the origin's, never the session's read at send time.
namespace Echanges {

// Where a form's body is encoded: here, or on a worker thread for a form too large to be encoded
// without holding the main thread (documents and pictures sent in Base64).
enum class Encodage
{
    ici,
    horsFil
};

// Who a read is for: a company alone (a list, a catalogue, a panel that follows the session), or
// the origin of a window, whose reads stop once the session has left it.
class Lecteur
{
public:
    Lecteur(qint64 societe) : m_societe(societe) {}
    Lecteur(Origine origine) : m_societe(origine.societe), m_origine(std::move(origine)) {}
    // For a service that serves windows (an origin) and lists (a company alone).
    Lecteur(std::optional<Origine> origine, qint64 societe)
        : m_societe(origine ? origine->societe : societe), m_origine(std::move(origine))
    {}

    qint64 societe() const { return m_societe; }
    const std::optional<Origine> &origine() const { return m_origine; }

private:
    qint64 m_societe = 0;
    std::optional<Origine> m_origine;
};

// The reply as it came (status 2xx, the envelope's "session" already read as an expired session).
QCoro::Task<ReponseEnvoi> lire(Lecteur lecteur, APIEndpoint point,
                               std::optional<Formulaire> champs = std::nullopt,
                               Encodage encodage = Encodage::ici);
QCoro::Task<ReponseEnvoi> ecrire(Origine origine, APIEndpoint point,
                                 std::optional<Formulaire> champs = std::nullopt,
                                 Encodage encodage = Encodage::ici);

// The JSON of a reply body: the envelope's error thrown ("session" gives sessionExpired,
// "droits" acces("droits insuffisants"), any other text serveur(text)), "&euro;" read as "€",
// decodingError when the body is not JSON.
QJsonValue json(const QByteArray &corps);
// The detail text of a server error page: its contents/method/line items, else the page's text
// without tags, cut to 200 characters.
QString texteErreurHTML(const QByteArray &corps);

// Forgets the kept reply of this read, if any: one that cannot be read would fail the same way
// for half an hour.
void oublierLecture(const APIEndpoint &point, const std::optional<Formulaire> &champs);

// How a reply's bytes are read on the thread pool: the value, none when they are not one (it
// may throw APIError).
template <typename T> using LectureCorps = std::function<std::optional<T>(const QByteArray &)>;

namespace detail {

// The value of a reply; `oublier` forgets its kept copy when it does not decode.
template <typename T, typename Oublier> T decoder(const ReponseEnvoi &r, Oublier oublier)
{
    std::optional<T> valeur;
    try {
        valeur = DecodeurReponse<T>::decoder(json(r.corps));
    } catch (...) {
        oublier();
        throw;
    }
    if (!valeur) {
        // A kept reply that cannot be read would fail the same way for half an hour.
        oublier();
        throw APIError::decodingError(QStringLiteral("réponse non conforme au type attendu"));
    }
    return std::move(*valeur);
}

template <typename T>
QCoro::Task<T> decodee(QCoro::Task<ReponseEnvoi> envoi, APIEndpoint point,
                       std::optional<Formulaire> champs)
{
    const ReponseEnvoi r = co_await std::move(envoi);
    const auto oublier = [&] { oublierLecture(point, champs); };
    co_return decoder<T>(r, oublier);
}

// Runs `travail` on the thread pool; throws what it threw.
QCoro::Task<> surReserve(std::function<void()> travail);

template <typename T>
QCoro::Task<T> lueSurReserve(QCoro::Task<ReponseEnvoi> envoi, APIEndpoint point,
                             std::optional<Formulaire> champs, LectureCorps<T> lecture)
{
    const ReponseEnvoi r = co_await std::move(envoi);
    const auto lu = std::make_shared<std::optional<T>>();
    std::function<void()> travail = [lu, corps = r.corps, lecture = std::move(lecture)] {
        *lu = lecture(corps);
    };
    QCoro::Task<> tache = surReserve(std::move(travail));
    std::exception_ptr echec;
    try {
        co_await std::move(tache);
    } catch (...) {
        echec = std::current_exception();
    }
    if (echec || !*lu) {
        oublierLecture(point, champs);
        if (echec)
            std::rethrow_exception(echec);
        throw APIError::decodingError(QStringLiteral("réponse non conforme au type attendu"));
    }
    co_return std::move(**lu);
}

} // namespace detail

// The reply decoded as T (see RequeteDecodee.h); decodingError when it does not decode.
template <typename T>
QCoro::Task<T> lireDecode(Lecteur lecteur, APIEndpoint point,
                          std::optional<Formulaire> champs = std::nullopt,
                          Encodage encodage = Encodage::ici)
{
    QCoro::Task<ReponseEnvoi> envoi = lire(std::move(lecteur), point, champs, encodage);
    return detail::decodee<T>(std::move(envoi), std::move(point), std::move(champs));
}

template <typename T>
QCoro::Task<T> ecrireDecode(Origine origine, APIEndpoint point,
                            std::optional<Formulaire> champs = std::nullopt,
                            Encodage encodage = Encodage::ici)
{
    QCoro::Task<ReponseEnvoi> envoi = ecrire(std::move(origine), point, champs, encodage);
    return detail::decodee<T>(std::move(envoi), std::move(point), std::move(champs));
}

// The same, the reply read on the thread pool by `lecture`: a reply of tens of thousands of
// rows never holds up the main thread.
template <typename T>
QCoro::Task<T> lireSurReserve(Lecteur lecteur, APIEndpoint point, std::optional<Formulaire> champs,
                              LectureCorps<T> lecture)
{
    QCoro::Task<ReponseEnvoi> envoi = lire(std::move(lecteur), point, champs);
    return detail::lueSurReserve<T>(std::move(envoi), std::move(point), std::move(champs),
                                    std::move(lecture));
}

} // namespace Echanges
