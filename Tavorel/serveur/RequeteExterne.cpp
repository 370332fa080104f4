#include "RequeteExterne.h"

#include "JarreRefusee.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <QCoroNetworkReply>

#include <memory>

RequeteExterne::RequeteExterne(QObject *parent)
    : QObject(parent), m_reseau(new QNetworkAccessManager(this))
{
    m_reseau->setCookieJar(new JarreRefusee(m_reseau));
    m_reseau->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_reseau->setAutoDeleteReplies(false);
}

RequeteExterne::~RequeteExterne() = default;

QCoro::Task<RequeteExterne::Reponse> RequeteExterne::envoyer(Demande demande)
{
    QNetworkRequest requete(demande.url);
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    requete.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    const int delai = static_cast<int>(demande.delai.count());
    requete.setTransferTimeout(delai);
    for (auto it = demande.entetes.cbegin(); it != demande.entetes.cend(); ++it)
        requete.setRawHeader(it.key(), it.value());

    // The manager owns its replies: should it go first, the guard must not touch a dead one.
    const QPointer<QNetworkReply> reponse(
        demande.methode == Methode::head ? m_reseau->head(requete) : m_reseau->get(requete));
    const auto liberer = qScopeGuard([reponse] {
        if (reponse)
            reponse->deleteLater();
    });

    // Why the exchange was cut, when it was; shared with the handlers, which may outlive this
    // frame only as long as the reply does.
    const auto coupure = std::make_shared<Echec>(Echec::aucun);
    const auto couper = [r = reponse.data(), coupure](Echec raison) {
        if (*coupure == Echec::aucun)
            *coupure = raison;
        r->abort();
    };
    const qint64 tailleMax = demande.tailleMax;
    // An announced length is refused before any of the body is read.
    QObject::connect(reponse, &QNetworkReply::metaDataChanged, reponse,
                     [r = reponse.data(), couper, tailleMax] {
                         const QVariant longueur = r->header(QNetworkRequest::ContentLengthHeader);
                         if (longueur.isValid() && longueur.toLongLong() > tailleMax)
                             couper(Echec::taille);
                     });
    QObject::connect(reponse, &QNetworkReply::downloadProgress, reponse,
                     [couper, tailleMax](qint64 recu, qint64) {
                         if (recu > tailleMax)
                             couper(Echec::taille);
                     });
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, reponse, [couper] { couper(Echec::delai); });
    limite.start(demande.delai);

    co_await reponse.data();
    limite.stop();
    Reponse r;
    if (!reponse) {
        r.echec = Echec::reseau;
        co_return r;
    }
    const QNetworkReply::NetworkError erreur = reponse->error();
    const QVariant statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.detail = erreur == QNetworkReply::NoError ? QString() : reponse->errorString();
    if (*coupure != Echec::aucun) {
        r.echec = *coupure;
        co_return r;
    }
    // Codes below 200 are the transfer's own (connection, TLS, time-out); the others restate
    // an HTTP status. A reply cut after its headers fails too.
    if (erreur == QNetworkReply::OperationCanceledError || erreur == QNetworkReply::TimeoutError) {
        r.echec = Echec::delai;
        co_return r;
    }
    if (!statut.isValid() ||
        (erreur != QNetworkReply::NoError && (erreur < QNetworkReply::ContentAccessDenied ||
                                              erreur == QNetworkReply::ProtocolFailure))) {
        r.echec = Echec::reseau;
        co_return r;
    }
    r.statut = statut.toInt();
    r.type = reponse->header(QNetworkRequest::ContentTypeHeader).toString().section(u';', 0, 0).trimmed();
    const QVariant cible = reponse->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (cible.isValid())
        r.redirection = reponse->url().resolved(cible.toUrl());
    // Read one byte past the limit, so that a body the progress did not catch still fails.
    r.corps = reponse->read(tailleMax + 1);
    if (r.corps.size() > tailleMax) {
        r.corps.clear();
        r.echec = Echec::taille;
    }
    co_return r;
}

#include "moc_RequeteExterne.cpp"
