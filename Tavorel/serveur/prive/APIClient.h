#pragma once

#include "APIEndpoint.h"
#include "APIError.h"
#include "Echanges.h"
#include "Formulaire.h"
#include "MemoLectures.h"
#include "ReponseHTTP.h"
#include "RequeteDecodee.h"

#include <QFuture>
#include <QHash>
#include <QNetworkRequest>
#include <QObject>

#include <QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// A request as the client builds it: URL and headers, method, and the form body when there is one.
struct RequeteHTTP
{
    QNetworkRequest requete;
    QByteArray methode;
    std::optional<QByteArray> corps;
};

// What the login exchange gives the session service to keep.
struct ResultatConnexion
{
    QString cookies;               // the "Cookie" header text of the session, never empty
    std::optional<qint64> societe; // the company named by the company login

    bool operator==(const ResultatConnexion &) const = default;
};

// The program's only HTTP client. It builds every request itself (URL on the stored server,
// session cookie from the keychain, form body), never follows a redirect, keeps no cookie jar,
// tests the status and the reply's error text, and answers a few slow-changing reads from its
// reply cache. Lives on the main thread; its operations are coroutines that throw APIError.
// It logs nothing.
class APIClient : public QObject
{
    Q_OBJECT

public:
    // Transfer time-outs in milliseconds; tests shorten them on their own client.
    struct Delais
    {
        int normal = 60'000;
        int liste = 180'000;     // APIEndpoint::liste
        int long_ = 115'000;     // ia and scanAchat
        int ressource = 900'000; // whole-request limit, whatever the traffic
    };

    // The client of the application, created on first use (main thread), deleted with the
    // application object.
    static APIClient &shared();
    // Tests: replace the shared client by a fresh one (new network manager, empty reply cache
    // in memory). Requests still running on the old one are abandoned.
    static void reinitialiserShared();

    explicit APIClient(QObject *parent = nullptr);
    ~APIClient() override;

    Delais delais() const { return m_delais; }
    void definirDelais(const Delais &delais) { m_delais = delais; }

    MemoLectures &memoLectures() { return *m_memo; }

    // Sends the request of `point` with the stored cookie, or answers it from the reply cache.
    // Throws APIError (status, transfer, the envelope text "session"); any other error text of
    // the reply is left to the caller.
    QCoro::Task<ReponseEnvoi> envoyer(APIEndpoint point,
                                      std::optional<Formulaire> champs = std::nullopt);
    using Encodage = Echanges::Encodage;
    QCoro::Task<ReponseEnvoi> envoyer(APIEndpoint point, std::optional<Formulaire> champs,
                                      Encodage encodage);

    // The reply as text, trimmed; APIError::invalidResponse when it is not UTF-8.
    QCoro::Task<QString> texte(APIEndpoint point, std::optional<Formulaire> champs = std::nullopt);

    // The reply decoded as T (see RequeteDecodee.h). The envelope's error text wins over the
    // payload: "session" gives sessionExpired, "droits" acces("droits insuffisants"), any other
    // text serveur(text). A reply that does not decode gives decodingError.
    template <typename T>
    QCoro::Task<T> requeteDecodee(APIEndpoint point,
                                  std::optional<Formulaire> champs = std::nullopt);
    template <typename T>
    QCoro::Task<T> requeteDecodee(APIEndpoint point, std::optional<Formulaire> champs,
                                  Encodage encodage);

    // Company login then login; the cookie string and the company number to keep. Stores nothing.
    QCoro::Task<ResultatConnexion> connexion(QString identifiant, QString motDePasse,
                                             bool resterConnecte);

    // The request for `point` on the stored server: URL with the session's company unless the
    // form carries one, method, time-out, fixed headers, Cookie when given and not empty, form
    // body when fields are given (even none). Throws APIError::invalidURL.
    RequeteHTTP construireRequete(const APIEndpoint &point, const std::optional<Formulaire> &champs,
                                  const std::optional<QString> &cookies) const;
    // The same, the form's body left empty for the caller to encode when `encoderCorps` is false.
    RequeteHTTP construireRequete(const APIEndpoint &point, const std::optional<Formulaire> &champs,
                                  const std::optional<QString> &cookies, bool encoderCorps) const;

    // Forgets the kept reply of this request, if any.
    void oublierLecture(const APIEndpoint &point, const std::optional<Formulaire> &champs);

    // Sends the request, waits for the whole body, applies the status rule.
    QCoro::Task<ReponseEnvoi> executer(RequeteHTTP requete);

    // The JSON to decode from a reply body: envelope errors thrown as above, "&euro;" replaced
    // by "€", decodingError when the body is not JSON.
    static QJsonValue jsonReponse(const QByteArray &corps);

    // The detail text of a server error page: its contents/method/line items, else the page's
    // text without tags, cut to 200 characters.
    static QString texteErreurHTML(const QByteArray &corps);
    // The inner text of the first <tag>...</tag> (exact tag, no attributes), "&apos;" and
    // "&quot;" decoded; none when absent.
    static std::optional<QString> element(const QString &tag, const QString &texte);

private:
    QNetworkAccessManager *m_reseau = nullptr;
    // The kept reads, and those on their way to the server.
    std::unique_ptr<MemoLectures> m_memo;
    Delais m_delais;
};

template <typename T>
QCoro::Task<T> APIClient::requeteDecodee(APIEndpoint point, std::optional<Formulaire> champs)
{
    co_return co_await requeteDecodee<T>(std::move(point), std::move(champs), Encodage::ici);
}

template <typename T>
QCoro::Task<T> APIClient::requeteDecodee(APIEndpoint point, std::optional<Formulaire> champs,
                                         Encodage encodage)
{
    const APIEndpoint pointEnvoye = point;
    const std::optional<Formulaire> champsEnvoyes = champs;
    const ReponseEnvoi r = co_await envoyer(std::move(point), std::move(champs), encodage);
    const auto oublier = [&] { oublierLecture(pointEnvoye, champsEnvoyes); };
    co_return Echanges::detail::decoder<T>(r, oublier);
}
