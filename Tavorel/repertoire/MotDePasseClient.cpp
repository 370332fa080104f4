/*
 * Carries the password sheet from the first check to the save. verifier() asks the server about
 * the client, and either it or continuer() sets m_pret, without which nothing can be saved. The
 * setters then feed the two texts that peutEnregistrer() compares, and enregistrer() sends the
 * password. Both server calls keep a QPointer across co_await, because the object can be destroyed
 * before the answer comes.
 */
#include "repertoire/MotDePasseClient.h"

#include "repertoire/IssueAppel.h"
#include "repertoire/RepertoireService.h"

#include "commun/Alerte.h"

#include "APIError.h"
#include "SessionCourante.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <exception>

using namespace Qt::StringLiterals;

MotDePasseClient::MotDePasseClient(Contact client, qint64 societe, QObject *parent)
    : QObject(parent), m_client(std::move(client)), m_societe(societe),
      m_origine(SessionCourante::shared().origineDe(societe))
{
}

void MotDePasseClient::setPasse(const QString &passe)
{
    // An unchanged text emits nothing, so a view that writes back on change() cannot loop.
    if (passe == m_passe)
        return;
    m_passe = passe;
    Q_EMIT change();
}

void MotDePasseClient::setConfirmation(const QString &confirmation)
{
    if (confirmation == m_confirmation)
        return;
    m_confirmation = confirmation;
    Q_EMIT change();
}

int MotDePasseClient::longueur(const QString &texte)
{
    // Each positive boundary closes one grapheme, and -1 marks the end: an "e" followed by a
    // combining accent has its boundary at 2 and counts 1; an empty text counts 0.
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texte);
    int n = 0;
    while (limites.toNextBoundary() > 0)
        ++n;
    return n;
}

bool MotDePasseClient::peutEnregistrer() const
{
    return m_pret && !m_enregistrement && longueur(m_passe) >= 8 && m_confirmation == m_passe;
}

QCoro::Task<> MotDePasseClient::verifier()
{
    const TacheCle::Jeton jeton = m_verification.demarrer();
    QPointer<MotDePasseClient> moi(this);
    QCoro::Task<IssueAppel<EtatMotDePasse>> appel =
        issue(RepertoireService::shared().etatMotDePasse(m_societe, m_client.id));
    const IssueAppel<EtatMotDePasse> r = co_await std::move(appel);
    const std::optional<EtatMotDePasse> &etat = r.valeur;
    const std::exception_ptr echec = r.echec;
    // Checked before any member is touched: the object may be gone, or the token may no longer
    // hold.
    if (!moi || !jeton)
        co_return;
    if (echec) {
        // On both error paths m_pret stays false, so the entry stays closed and only the message
        // appears.
        m_erreur = Alerte::messageEchec(echec);
    } else if (!etat->defini) {
        m_erreur = APIError::serveur(u"Vérification impossible."_s).errorDescription();
    } else if (*etat->defini) {
        m_pret = true;
        Q_EMIT change();
        Q_EMIT saisie();
        co_return;
    } else {
        Q_EMIT avertissement();
        co_return;
    }
    Q_EMIT change();
}

void MotDePasseClient::continuer()
{
    m_pret = true;
    Q_EMIT change();
    Q_EMIT saisie();
}

QCoro::Task<> MotDePasseClient::enregistrer()
{
    if (!peutEnregistrer())
        co_return;
    QPointer<MotDePasseClient> moi(this);
    // Set before the wait, so peutEnregistrer() turns false and a second call returns at once.
    m_enregistrement = true;
    Q_EMIT change();
    // Without an origin (no session of the client's company at the opening) nothing leaves.
    QCoro::Task<IssueAppel<EtatMotDePasse>> appel =
        issue(RepertoireService::shared().modifierMotDePasse(m_origine.value_or(Origine{}),
                                                             m_client.id, m_passe));
    const IssueAppel<EtatMotDePasse> r = co_await std::move(appel);
    const std::exception_ptr echec = r.echec;
    if (!moi)
        co_return;
    m_enregistrement = false;
    // A failure keeps both texts, so the user can try again without retyping.
    if (echec) {
        m_erreur = Alerte::messageEchec(echec);
        Q_EMIT change();
        co_return;
    }
    m_passe.clear();
    m_confirmation.clear();
    Q_EMIT change();
    Q_EMIT fermer();
}

#include "moc_MotDePasseClient.cpp"
