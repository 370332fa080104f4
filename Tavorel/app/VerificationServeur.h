#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>

class AuthViewModel;
class ControleurMiseAJour;
class RequeteExterne;

// The gate in front of the main window's content: nothing is built until the server stored
// under "tl_serveur" has answered one HEAD request. Up to four tries, 3 s apart, each with a
// 4 s time-out; then the window offers "Réessayer", "Changer de connexion" and "Quitter".
// "Changer de connexion" is offered during the tries too: it ends them at once. The first success of the process also starts the updater's background look. Main thread.
class VerificationServeur : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Etat etat READ etat NOTIFY etatChange)

public:
    enum class Etat
    {
        verification, // a check is running
        injoignable,  // the last check failed
        ok            // the server answered; the content is shown
    };
    Q_ENUM(Etat)

    // Tries and delays of one check; tests shorten them on their own gate.
    struct Reglage
    {
        int essais = 4;
        std::chrono::milliseconds pause{3000};
        std::chrono::milliseconds delaiRequete{4000};
    };

    VerificationServeur(AuthViewModel &auth, ControleurMiseAJour &miseAJour,
                        QObject *parent = nullptr);
    ~VerificationServeur() override;

    Etat etat() const { return m_etat; }
    Reglage reglage() const { return m_reglage; }
    void setReglage(const Reglage &r) { m_reglage = r; }

    // The check loop ("Réessayer" starts it again from the first try).
    QCoro::Task<> verifier();
    // One try: a HEAD to the base address, reachable for any status below 500.
    QCoro::Task<bool> serveurJoignable();
    // The host named in the gate's texts.
    static QString hote();
    // "Changer de connexion": forgets the local session and lets the login form through; a
    // running check stops without changing the state again.
    QCoro::Task<> choisirAutreConnexion();
    // "Quitter": asks the application to terminate (quitterDemande).
    void quitter();
    // The window closes: the running loop stops after the try in progress.
    void annuler();

    // Texts of the waiting and failed states.
    static QString texteVerification();
    static QString texteTitreInjoignable();
    static QString texteInjoignable();
    // What "Changer de connexion" leads to, under the button while the check runs.
    static QString texteChangerConnexion();

Q_SIGNALS:
    void etatChange(VerificationServeur::Etat etat);
    void quitterDemande();

private:
    void setEtat(Etat e);

    AuthViewModel &m_auth;
    ControleurMiseAJour &m_miseAJour;
    RequeteExterne *m_externe = nullptr;
    Reglage m_reglage;
    Etat m_etat = Etat::verification;
    bool m_annule = false;
    // A new check or a change of connection ends the loop that started before it.
    quint64 m_boucle = 0;
};
