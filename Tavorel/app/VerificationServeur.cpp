#include "app/VerificationServeur.h"

#include "session/AuthViewModel.h"
#include "app/ControleurMiseAJour.h"

#include "Reglages.h"
#include "UrlServeur.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoroNetworkReply>
#include <QCoroTimer>

VerificationServeur::VerificationServeur(AuthViewModel &auth, ControleurMiseAJour &miseAJour,
                                         QObject *parent)
    : QObject(parent), m_auth(auth), m_miseAJour(miseAJour),
      m_reseau(new QNetworkAccessManager(this))
{
}

VerificationServeur::~VerificationServeur() = default;

void VerificationServeur::setEtat(Etat e)
{
    if (m_etat == e)
        return;
    m_etat = e;
    Q_EMIT etatChange(e);
}

QString VerificationServeur::hote()
{
    const QString h = urlServeur().host();
    if (!h.isEmpty())
        return h;
    const QString stocke = Reglages::texte(AuthViewModel::cleServeur);
    return stocke.isEmpty() ? hoteServeurParDefaut() : stocke;
}

QString VerificationServeur::texteVerification()
{
    return QStringLiteral("Connexion à ") + hote() + QStringLiteral("…");
}

QString VerificationServeur::texteTitreInjoignable()
{
    return QStringLiteral("Le serveur Tavorel ne répond pas");
}

QString VerificationServeur::texteInjoignable()
{
    return hote() + QStringLiteral(" est injoignable : vérifiez la connexion internet ou "
                                   "réessayez dans quelques instants.");
}

QCoro::Task<bool> VerificationServeur::serveurJoignable()
{
    // A plain request of its own: no cookie, none of the client's headers.
    QNetworkRequest requete(urlServeur());
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    const int delai = static_cast<int>(m_reglage.delaiRequete.count());
    requete.setTransferTimeout(delai);

    QPointer<QNetworkReply> reponse = m_reseau->head(requete);
    // The whole try is bounded, connection included.
    QTimer::singleShot(delai, reponse, [r = reponse.data()] { r->abort(); });
    co_await reponse.data();
    if (!reponse)
        co_return false;
    reponse->deleteLater();
    // Any answer below 500 proves the server is there, a 401 or 404 too.
    const QVariant statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    co_return statut.isValid() && statut.toInt() > 0 && statut.toInt() < 500;
}

QCoro::Task<> VerificationServeur::verifier()
{
    setEtat(Etat::verification);
    QPointer<VerificationServeur> soi(this);
    for (int essai = 1;; ++essai) {
        const bool joignable = co_await serveurJoignable();
        if (!soi)
            co_return;
        if (joignable) {
            setEtat(Etat::ok);
            m_miseAJour.lancerVerificationAutomatique();
            co_return;
        }
        if (essai >= m_reglage.essais || m_annule) {
            setEtat(Etat::injoignable);
            co_return;
        }
        co_await QCoro::sleepFor(m_reglage.pause);
        if (!soi)
            co_return;
    }
}

QCoro::Task<> VerificationServeur::choisirAutreConnexion()
{
    QPointer<VerificationServeur> soi(this);
    co_await m_auth.abandonnerSession();
    if (soi)
        setEtat(Etat::ok);
}

void VerificationServeur::quitter()
{
    Q_EMIT quitterDemande();
}

void VerificationServeur::annuler()
{
    m_annule = true;
}

#include "moc_VerificationServeur.cpp"
