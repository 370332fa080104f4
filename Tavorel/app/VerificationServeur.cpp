/*
 * Probes the server with repeated HEAD requests and publishes the result as a state that changes
 * through one setter. A check goes from verification to ok, which also starts the automatic update
 * check, or to injoignable once its attempts run out. Choosing another connection drops the
 * session and goes to ok without a probe. Both coroutines advance a shared counter, so an older
 * loop that resumes later ends without touching the state.
 */
#include "app/VerificationServeur.h"

#include "session/AuthViewModel.h"
#include "app/ControleurMiseAJour.h"

#include "RequeteExterne.h"
#include "UrlServeur.h"

#include <QCoroTimer>

VerificationServeur::VerificationServeur(AuthViewModel &auth, ControleurMiseAJour &miseAJour,
                                         QObject *parent)
    : QObject(parent), m_auth(auth), m_miseAJour(miseAJour), m_externe(new RequeteExterne(this))
{
}

VerificationServeur::~VerificationServeur() = default;

void VerificationServeur::setEtat(Etat e)
{
    // A check restarted while one is running emits nothing here, as the state is already
    // verification.
    if (m_etat == e)
        return;
    m_etat = e;
    Q_EMIT etatChange(e);
}

QString VerificationServeur::hote()
{
    const Serveur serveur = serveurCourant();
    // An address that yields no host is shown as typed; the default host appears only when nothing
    // was typed.
    if (!serveur.url.host().isEmpty())
        return serveur.url.host();
    return serveur.saisi.isEmpty() ? hoteServeurParDefaut() : serveur.saisi;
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

QString VerificationServeur::texteChangerConnexion()
{
    return QStringLiteral("Pour saisir l’adresse d’un autre serveur\n"
                          "sans attendre la fin de la vérification.");
}

QCoro::Task<bool> VerificationServeur::serveurJoignable()
{
    // A plain request of its own: no cookie, none of the client's headers.
    RequeteExterne::Demande demande;
    demande.url = urlServeur();
    demande.methode = RequeteExterne::Methode::head;
    demande.delai = m_reglage.delaiRequete;
    const RequeteExterne::Reponse reponse = co_await m_externe->envoyer(std::move(demande));
    // Any answer below 500 proves the server is there, a 401 or 404 too.
    co_return reponse.aboutie() && reponse.statut > 0 && reponse.statut < 500;
}

QCoro::Task<> VerificationServeur::verifier()
{
    setEtat(Etat::verification);
    const quint64 boucle = ++m_boucle;
    QPointer<VerificationServeur> soi(this);
    for (int essai = 1;; ++essai) {
        const bool joignable = co_await serveurJoignable();
        // The pointer is tested first: reading m_boucle after the object's destruction would be
        // invalid.
        if (!soi || boucle != m_boucle)
            co_return;
        if (joignable) {
            setEtat(Etat::ok);
            m_miseAJour.lancerVerificationAutomatique();
            co_return;
        }
        // With essais at 3, three failed requests and two pauses lead here; at 1 or less, a single
        // request does.
        if (essai >= m_reglage.essais || m_annule) {
            setEtat(Etat::injoignable);
            co_return;
        }
        co_await QCoro::sleepFor(m_reglage.pause);
        if (!soi || boucle != m_boucle)
            co_return;
    }
}

QCoro::Task<> VerificationServeur::choisirAutreConnexion()
{
    // Done before the wait, so a probe answered meanwhile cannot publish injoignable.
    ++m_boucle;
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
    // Read only after a failed request: called during a pause, it still lets one more request run,
    // whose success gives ok.
    m_annule = true;
}

#include "moc_VerificationServeur.cpp"
