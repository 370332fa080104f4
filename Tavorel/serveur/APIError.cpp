/*
 * Builds the errors that server requests throw and the French text shown for each. A factory picks
 * the case, stores the data that case needs, then has errorDescription() compose the message and
 * keeps its UTF-8 bytes for what(). Since those bytes are taken once, the fields must be filled
 * before that call. Equality and the case name serve callers that compare or print errors.
 */
#include "APIError.h"

// Leaves m_what empty: an error is complete only once a factory has filled it.
APIError::APIError(Cas cas) : m_cas(cas)
{}

APIError APIError::httpError(int statusCode, const QString &detail)
{
    APIError e(Cas::httpError);
    e.m_statusCode = statusCode;
    e.m_detail = detail;
    // Must follow the two assignments above: computed earlier, the text would show status 0 and no
    // detail.
    e.m_what = e.errorDescription().toUtf8();
    return e;
}

APIError APIError::decodingError(const QString &cause)
{
    APIError e(Cas::decodingError);
    e.m_cause = cause;
    e.m_what = e.errorDescription().toUtf8();
    return e;
}

APIError APIError::networkError(QNetworkReply::NetworkError code, bool avantEnvoi,
                                const QString &cause)
{
    APIError e(Cas::networkError);
    e.m_codeReseau = code;
    // Stored as the caller gives it, not worked out from the code; echecAvantEnvoi() is there to
    // derive it.
    e.m_avantEnvoi = avantEnvoi;
    e.m_cause = cause;
    e.m_what = e.errorDescription().toUtf8();
    return e;
}

APIError APIError::acces(const QString &texte)
{
    APIError e(Cas::acces);
    e.m_texte = texte;
    e.m_what = e.errorDescription().toUtf8();
    return e;
}

APIError APIError::serveur(const QString &texte)
{
    APIError e(Cas::serveur);
    e.m_texte = texte;
    e.m_what = e.errorDescription().toUtf8();
    return e;
}

APIError APIError::origineQuittee(const QString &motif)
{
    APIError e(Cas::origineQuittee);
    e.m_texte = motif;
    e.m_what = e.errorDescription().toUtf8();
    return e;
}

// Factories for the cases that carry no data, whose message depends on the case alone.
#define TAVOREL_CAS_SIMPLE(nom)                                                                    \
    APIError APIError::nom()                                                                       \
    {                                                                                              \
        APIError e(Cas::nom);                                                                      \
        e.m_what = e.errorDescription().toUtf8();                                                  \
        return e;                                                                                  \
    }
TAVOREL_CAS_SIMPLE(invalidURL)
TAVOREL_CAS_SIMPLE(invalidResponse)
TAVOREL_CAS_SIMPLE(sessionExpired)
TAVOREL_CAS_SIMPLE(identifiantsRefuses)
#undef TAVOREL_CAS_SIMPLE

namespace {
bool blanc(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A server text that already reads as a sentence for the user is shown as it stands.
QString messageServeur(const QString &texte)
{
    // An all-blank text brings debut up to fin, so the second loop stops at once and the trimmed
    // text is empty.
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && blanc(texte.at(debut)))
        ++debut;
    while (fin > debut && blanc(texte.at(fin - 1)))
        --fin;
    const QString nette = texte.mid(debut, fin - debut);
    // Both a space and a final mark are required: "Stock insuffisant. " is trimmed and shown
    // alone, while "Introuvable." has no space and gets the prefix.
    if (nette.contains(u' ') && (nette.endsWith(u'.') || nette.endsWith(u'!')))
        return nette;
    // The prefix goes before the text as received, blanks included, not before the trimmed copy.
    return QStringLiteral("Erreur serveur : ") + texte;
}
} // namespace

QString APIError::errorDescription() const
{
    switch (m_cas) {
    case Cas::httpError:
        if (m_detail.isEmpty())
            return QStringLiteral("Erreur serveur (%1)").arg(m_statusCode);
        // The detail is joined after arg() has run, so a "%1" inside the server's text stays as it
        // is. Status 500 with detail "base occupée" gives "Erreur serveur (500) : base occupée".
        return QStringLiteral("Erreur serveur (%1) : ").arg(m_statusCode) + m_detail;
    case Cas::decodingError:
        return QStringLiteral("Réponse inattendue du serveur (bloc app non déployé ?)");
    case Cas::networkError:
        return QStringLiteral("Erreur réseau — vérifiez votre connexion");
    case Cas::acces:
        return QStringLiteral("Accès refusé : ") + m_texte;
    case Cas::serveur:
        return messageServeur(m_texte);
    case Cas::invalidURL:
        return QStringLiteral("Adresse du serveur invalide");
    case Cas::invalidResponse:
        return QStringLiteral("Réponse serveur invalide");
    case Cas::sessionExpired:
        return QStringLiteral("Votre session a expiré, reconnectez-vous");
    case Cas::identifiantsRefuses:
        return QStringLiteral("Vos identifiants n'ont pas été reconnus");
    case Cas::origineQuittee:
        return m_texte;
    }
    // Reached only by a value outside the enum; with no default label, compilers can warn when a
    // new case lacks its message.
    return QStringLiteral("Réponse serveur invalide");
}

bool APIError::echecAvantEnvoi(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    // Any other code, a time-out for instance, counts as possibly sent, because the server may
    // already have acted on the request.
    default:
        return false;
    }
}

bool APIError::operator==(const APIError &autre) const
{
    // m_cause is left out, so two decoding errors with different complaints are equal. m_what
    // needs no test, being derived from fields compared here.
    return m_cas == autre.m_cas && m_statusCode == autre.m_statusCode &&
           m_detail == autre.m_detail && m_texte == autre.m_texte &&
           m_codeReseau == autre.m_codeReseau && m_avantEnvoi == autre.m_avantEnvoi;
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char *nomCas(APIError::Cas cas)
{
    switch (cas) {
    case APIError::Cas::httpError:
        return "httpError";
    case APIError::Cas::decodingError:
        return "decodingError";
    case APIError::Cas::networkError:
        return "networkError";
    case APIError::Cas::acces:
        return "acces";
    case APIError::Cas::serveur:
        return "serveur";
    case APIError::Cas::invalidURL:
        return "invalidURL";
    case APIError::Cas::invalidResponse:
        return "invalidResponse";
    case APIError::Cas::sessionExpired:
        return "sessionExpired";
    case APIError::Cas::identifiantsRefuses:
        return "identifiantsRefuses";
    case APIError::Cas::origineQuittee:
        return "origineQuittee";
    }
    return "?";
}
