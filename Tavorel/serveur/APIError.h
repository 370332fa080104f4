#pragma once

#include <QNetworkReply>
#include <QString>

#include <exception>

// The error of every server request, and the French message the user reads when one fails.
// Thrown by the coroutines of APIClient and of the services built on it.
class APIError : public std::exception
{
public:
    enum class Cas
    {
        httpError,
        decodingError,
        networkError,
        acces,
        serveur,
        invalidURL,
        invalidResponse,
        sessionExpired,
        identifiantsRefuses,
        origineQuittee,
    };

    // A status outside 200..399 other than 401 and 403, with the detail read from the error page.
    static APIError httpError(int statusCode, const QString &detail);
    // `cause` is the decoder's complaint: kept for debugging, never part of the message.
    static APIError decodingError(const QString &cause = {});
    // The transfer itself failed. `avantEnvoi` is true when nothing can have reached the server
    // (host not found, connection refused, TLS handshake refused): only then is resending safe
    // for a request that changes something.
    static APIError networkError(QNetworkReply::NetworkError code, bool avantEnvoi,
                                 const QString &cause = {});
    static APIError acces(const QString &texte);
    static APIError serveur(const QString &texte);
    static APIError invalidURL();
    static APIError invalidResponse();
    static APIError sessionExpired();
    static APIError identifiantsRefuses();
    // A record request not sent: the session left the company, server or user the record was
    // opened under; `motif` says which, and is the message.
    static APIError origineQuittee(const QString &motif);

    Cas cas() const { return m_cas; }
    bool est(Cas c) const { return m_cas == c; }

    int statusCode() const { return m_statusCode; }    // httpError
    const QString &detail() const { return m_detail; } // httpError
    const QString &texte() const { return m_texte; }   // acces, serveur, origineQuittee
    const QString &cause() const { return m_cause; }   // decodingError, networkError
    QNetworkReply::NetworkError codeReseau() const { return m_codeReseau; } // networkError
    bool avantEnvoi() const { return m_avantEnvoi; }                        // networkError

    // The message shown to the user; never empty.
    QString errorDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }

    // Whether a failed transfer with this code had sent nothing yet.
    static bool echecAvantEnvoi(QNetworkReply::NetworkError code);

    bool operator==(const APIError &autre) const;

private:
    explicit APIError(Cas cas);

    Cas m_cas;
    int m_statusCode = 0;
    QString m_detail;
    QString m_texte;
    QString m_cause;
    QNetworkReply::NetworkError m_codeReseau = QNetworkReply::NoError;
    bool m_avantEnvoi = false;
    QByteArray m_what;
};

// Readable case name, for test failure messages.
const char *nomCas(APIError::Cas cas);
