#include "APIClient.h"

#include "CookieHeader.h"
#include "DecodageJson.h"
#include "EnveloppeReponse.h"
#include "JarreRefusee.h"
#include "KeychainService.h"
#include "Pliage.h"
#include "Reglages.h"
#include "UrlServeur.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroNetworkReply>

namespace {

APIClient *&instance()
{
    static APIClient *client = nullptr;
    return client;
}

std::optional<QString> utf8Strict(const QByteArray &octets)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8.decode(octets);
    if (utf8.hasError())
        return std::nullopt;
    return texte;
}

// The whole body as one JSON value, scalars and null included; none when it is not JSON.
std::optional<QJsonValue> valeurJson(const QByteArray &octets)
{
    QJsonParseError erreur;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArrayLiteral("[") + octets + QByteArrayLiteral("]"), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

// The reply of the company login: "ok" required boolean, "societe" optional integer.
struct SocieteConnexion
{
    bool ok = false;
    std::optional<qint64> societe;

    static std::optional<SocieteConnexion> depuisJSON(const QJsonValue &json)
    {
        if (!json.isObject())
            return std::nullopt;
        const QJsonObject o = json.toObject();
        const QJsonValue ok = o.value(QLatin1String("ok"));
        if (!ok.isBool())
            return std::nullopt;
        SocieteConnexion s;
        s.ok = ok.toBool();
        const QJsonValue societe = o.value(QLatin1String("societe"));
        if (!societe.isNull() && !societe.isUndefined()) {
            const auto n = DecodageJson::entier64(societe);
            if (!n)
                return std::nullopt;
            s.societe = n;
        }
        return s;
    }
};

// The shared client belongs to the application: it goes with it, and its network manager stops
// its connection thread then, while Qt still stands. Left to the end of the process, that thread
// could still be closing a connection the server had dropped while Qt's own statics were destroyed.
void detruireClient()
{
    delete instance();
}

APIClient *nouveauClient()
{
    auto *client = new APIClient(QCoreApplication::instance());
    QObject::connect(client, &QObject::destroyed, [client] {
        if (instance() == client)
            instance() = nullptr;
    });
    // The current client goes first, while the application is still the application (the TLS
    // layer asks for it when a connection closes); the ones replaced go with its children.
    if (QCoreApplication::instance()) {
        qRemovePostRoutine(detruireClient);
        qAddPostRoutine(detruireClient);
    }
    return client;
}

} // namespace

APIClient &APIClient::shared()
{
    if (!instance())
        instance() = nouveauClient();
    return *instance();
}

void APIClient::reinitialiserShared()
{
    if (instance())
        instance()->deleteLater();
    instance() = nouveauClient();
}

APIClient::APIClient(QObject *parent)
    : QObject(parent), m_reseau(new QNetworkAccessManager(this)),
      m_memo(std::make_unique<MemoLectures>())
{
    m_reseau->setCookieJar(new JarreRefusee(m_reseau));
    m_reseau->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_reseau->setAutoDeleteReplies(false);
}

APIClient::~APIClient() = default;

RequeteHTTP APIClient::construireRequete(const APIEndpoint &point,
                                         const std::optional<Formulaire> &champs,
                                         const std::optional<QString> &cookies) const
{
    return construireRequete(point, champs, cookies, true);
}

RequeteHTTP APIClient::construireRequete(const APIEndpoint &point,
                                         const std::optional<Formulaire> &champs,
                                         const std::optional<QString> &cookies,
                                         bool encoderCorps) const
{
    std::optional<qint64> societe;
    if (!champs || !champs->contains(QStringLiteral("societe"))) {
        const qint64 stockee = Reglages::entier(QStringLiteral("tl_societe_session"), 0);
        if (stockee > 0)
            societe = stockee;
    }
    const QUrl url = point.url(urlServeur(), societe);

    QNetworkRequest requete(url);
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The default load policy: a forced one would add "Cache-Control: no-cache" and "Pragma:
    // no-cache" to every GET. The manager has no cache, so nothing is kept or answered from one.
    requete.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    int delai = m_delais.normal;
    if (point.cas() == APIEndpoint::Cas::liste)
        delai = m_delais.liste;
    else if (point.cas() == APIEndpoint::Cas::ia || point.cas() == APIEndpoint::Cas::scanAchat)
        delai = m_delais.long_;
    requete.setTransferTimeout(delai);

    requete.setRawHeader("X-TL-App", "mac");
    requete.setRawHeader("Accept-Language", "fr-FR");
    if (cookies && !cookies->isEmpty())
        requete.setRawHeader("Cookie", cookies->toUtf8());

    RequeteHTTP r{requete, point.methode(), std::nullopt};
    if (champs) {
        r.requete.setRawHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        r.corps = encoderCorps ? EncodageFormulaire::corps(*champs) : QByteArray();
    }
    return r;
}

QCoro::Task<ReponseEnvoi> APIClient::executer(RequeteHTTP requete)
{
    QNetworkReply *brute = nullptr;
    if (requete.corps)
        brute = m_reseau->sendCustomRequest(requete.requete, requete.methode, *requete.corps);
    else if (requete.methode == "GET")
        brute = m_reseau->get(requete.requete);
    else
        brute = m_reseau->sendCustomRequest(requete.requete, requete.methode);
    // The manager owns its replies: should it go first, the guard must not touch a dead one.
    const QPointer<QNetworkReply> reply(brute);
    const auto liberer = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });

    // Whatever the traffic, a request does not outlive this limit.
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, reply.data(), &QNetworkReply::abort);
    limite.start(m_delais.ressource);

    co_await reply.data();
    limite.stop();
    if (!reply)
        throw APIError::networkError(QNetworkReply::OperationCanceledError, false);

    const QVariant statut = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError code = reply->error();
    // Codes below 200 are the transfer's own (connection, TLS, time-out, cancellation, proxy);
    // the others only restate an HTTP status, which the status rule reads below. A reply cut
    // after its headers is a transfer failure too.
    const bool echecTransfert = code != QNetworkReply::NoError &&
                                (code < QNetworkReply::ContentAccessDenied ||
                                 code == QNetworkReply::ProtocolFailure || !statut.isValid());
    if (echecTransfert)
        throw APIError::networkError(code, APIError::echecAvantEnvoi(code), reply->errorString());
    if (!statut.isValid())
        throw APIError::invalidResponse();

    ReponseEnvoi r;
    r.corps = reply->readAll();
    r.reponse.statut = statut.toInt();
    r.reponse.url = reply->url();
    for (const auto &paire : reply->rawHeaderPairs())
        r.reponse.entetes.append({paire.first, paire.second});

    const int s = r.reponse.statut;
    if (s >= 200 && s <= 299)
        co_return r;
    if ((s >= 300 && s <= 399) || s == 401 || s == 403)
        throw APIError::sessionExpired();
    throw APIError::httpError(s, texteErreurHTML(r.corps));
}

QCoro::Task<ReponseEnvoi> APIClient::envoyer(APIEndpoint point, std::optional<Formulaire> champs)
{
    co_return co_await envoyer(std::move(point), std::move(champs), Encodage::ici);
}

QCoro::Task<ReponseEnvoi> APIClient::envoyer(APIEndpoint point, std::optional<Formulaire> champs,
                                             Encodage encodage)
{
    // The keychain may have to wait for the user before it answers; the client may be gone then.
    const QPointer<APIClient> soi(this);
    const QString cleCookies = QStringLiteral("tl_session_cookies");
    const std::optional<QString> cookies = co_await KeychainService::shared().lire(cleCookies);
    if (!soi)
        throw APIError::networkError(QNetworkReply::OperationCanceledError, false);
    const bool horsFil = encodage == Encodage::horsFil && champs;
    RequeteHTTP requete = construireRequete(point, champs, cookies, !horsFil);
    if (horsFil) {
        const Formulaire formulaire = *champs;
        QFuture<QByteArray> corps =
            QtConcurrent::run([formulaire] { return EncodageFormulaire::corps(formulaire); });
        requete.corps = co_await corps;
        if (!soi)
            throw APIError::networkError(QNetworkReply::OperationCanceledError, false);
    }

    const auto cle = MemoLectures::cle(point, requete.requete.url(), champs);
    if (cle) {
        if (auto memorisee = m_memo->lire(*cle))
            co_return std::move(*memorisee);
        if (auto enVol = m_memo->enVol(*cle)) {
            const MemoLectures::Attente attente = *enVol;
            std::optional<ReponseEnvoi> partagee = co_await attente;
            if (!soi)
                throw APIError::networkError(QNetworkReply::OperationCanceledError, false);
            if (partagee)
                co_return std::move(*partagee);
            // That reply failed or was not kept: this request goes on its own.
        }
    }
    // A write that empties kept reads does so before it leaves, and again when it has been
    // carried out: a read sent meanwhile may have been answered with what stood before it.
    const auto prefixe = MemoLectures::prefixeEffacement(point, champs);
    if (prefixe)
        m_memo->invalider(*prefixe);
    const auto effacee = qScopeGuard([soi, prefixe] {
        if (prefixe && soi)
            soi->m_memo->invalider(*prefixe);
    });

    // Whoever waits for this read goes on once it has landed, with its answer or without.
    const std::optional<quint64> vol =
        cle ? std::optional<quint64>(m_memo->partir(*cle)) : std::nullopt;
    std::optional<ReponseEnvoi> aGarder;
    const auto repondue = qScopeGuard([soi, vol, &aGarder] {
        if (vol && soi)
            soi->m_memo->arriver(*vol, aGarder);
    });

    ReponseEnvoi r = co_await executer(std::move(requete));

    const auto erreur = EnveloppeReponse::erreurDe(r.corps);
    if (erreur && *erreur == QLatin1String("session"))
        throw APIError::sessionExpired();
    if (cle && !erreur && r.reponse.statut >= 200 && r.reponse.statut <= 299)
        aGarder = r;
    co_return r;
}

void APIClient::oublierLecture(const APIEndpoint &point, const std::optional<Formulaire> &champs)
{
    const RequeteHTTP requete = construireRequete(point, champs, std::nullopt);
    if (const auto cle = MemoLectures::cle(point, requete.requete.url(), champs))
        m_memo->oublier(*cle);
}

QCoro::Task<QString> APIClient::texte(APIEndpoint point, std::optional<Formulaire> champs)
{
    const ReponseEnvoi r = co_await envoyer(std::move(point), std::move(champs));
    const auto texte = utf8Strict(r.corps);
    if (!texte)
        throw APIError::invalidResponse();
    co_return texte->trimmed();
}

QJsonValue APIClient::jsonReponse(const QByteArray &corps)
{
    if (const auto erreur = EnveloppeReponse::erreurDe(corps)) {
        if (*erreur == QLatin1String("session"))
            throw APIError::sessionExpired();
        if (*erreur == QLatin1String("droits"))
            throw APIError::acces(QStringLiteral("droits insuffisants"));
        throw APIError::serveur(*erreur);
    }
    // Some server texts carry the euro sign as an HTML entity.
    static const QByteArray entite = QByteArrayLiteral("&euro;");
    std::optional<QJsonValue> json;
    if (corps.contains(entite)) {
        QString texte = QString::fromUtf8(corps); // invalid sequences become U+FFFD
        json = valeurJson(texte.replace(QString::fromLatin1(entite), QStringLiteral("€")).toUtf8());
    } else {
        json = valeurJson(corps);
    }
    if (!json)
        throw APIError::decodingError(QStringLiteral("réponse non JSON"));
    return *json;
}

std::optional<QString> APIClient::element(const QString &tag, const QString &texte)
{
    const QString ouvrant = u'<' + tag + u'>';
    const QString fermant = QStringLiteral("</") + tag + u'>';
    const qsizetype debut = texte.indexOf(ouvrant);
    if (debut < 0)
        return std::nullopt;
    const qsizetype interieur = debut + ouvrant.size();
    const qsizetype fin = texte.indexOf(fermant, interieur);
    if (fin < 0)
        return std::nullopt;
    QString r = texte.mid(interieur, fin - interieur);
    r.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    r.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    return r;
}

QString APIClient::texteErreurHTML(const QByteArray &corps)
{
    const QString texte = utf8Strict(corps).value_or(QString::fromLatin1(corps));

    if (const auto contenu = element(QStringLiteral("contents"), texte)) {
        QStringList parties{*contenu};
        if (const auto methode = element(QStringLiteral("method"), texte))
            parties.append(QStringLiteral("dans ") + *methode);
        if (const auto ligne = element(QStringLiteral("line"), texte))
            parties.append(QStringLiteral("ligne ") + *ligne);
        return parties.join(u' ');
    }

    static const QRegularExpression balise(QStringLiteral("<[^>]+>"));
    QString sansBalises = QString(texte).replace(balise, QStringLiteral(" ")).trimmed();
    // 200 characters as the reader counts them: an accent or an emoji is not cut in two.
    return sansBalises.left(Pliage::apresCaracteres(sansBalises, 200));
}

QCoro::Task<ResultatConnexion> APIClient::connexion(QString identifiant, QString motDePasse,
                                                    bool resterConnecte)
{
    Formulaire champsSociete;
    champsSociete.insert(QStringLiteral("login"), identifiant);
    champsSociete.insert(QStringLiteral("password"), motDePasse);
    const ReponseEnvoi premiere = co_await executer(
        construireRequete(APIEndpoint::societeConnexion(), champsSociete, std::nullopt));

    ResultatConnexion resultat;
    if (const auto json = valeurJson(premiere.corps)) {
        if (const auto s = SocieteConnexion::depuisJSON(*json)) {
            if (!s->ok || !s->societe || *s->societe <= 0)
                throw APIError::identifiantsRefuses();
            resultat.societe = s->societe;
        } else if (json->isObject() || json->isArray()) {
            throw APIError::invalidResponse();
        }
        // A bare JSON scalar counts as no JSON at all: the server named no company.
    }

    Formulaire champs;
    champs.insert(QStringLiteral("login"), identifiant);
    champs.insert(QStringLiteral("password"), motDePasse);
    champs.insert(QStringLiteral("souvenir"), resterConnecte ? QStringLiteral("on") : QString());
    if (resultat.societe)
        champs.insert(QStringLiteral("societe"), QString::number(*resultat.societe));
    const ReponseEnvoi login =
        co_await executer(construireRequete(APIEndpoint::login(), champs, std::nullopt));

    if (utf8Strict(login.corps).value_or(QString()).trimmed() != QLatin1String("Oui"))
        throw APIError::identifiantsRefuses();

    QList<CookieHeader::Cookie> cookies;
    for (const auto &[nom, valeur] : login.reponse.entetes) {
        if (nom.compare("set-cookie", Qt::CaseInsensitive) != 0)
            continue;
        // Qt joins repeated Set-Cookie fields with line feeds; parseCookies reads them all.
        const QList<QNetworkCookie> lus = QNetworkCookie::parseCookies(valeur);
        for (const QNetworkCookie &c : lus)
            cookies.append({QString::fromUtf8(c.name()), QString::fromUtf8(c.value())});
    }
    resultat.cookies = CookieHeader::fusionner(std::nullopt, cookies);
    if (resultat.cookies.isEmpty())
        throw APIError::invalidResponse();
    co_return resultat;
}

#include "moc_APIClient.cpp"
