#pragma once

#include "session/ConnexionMemorisee.h"
#include "session/EntreeConnexion.h"

#include "FormatMonnaie.h"
#include "Origine.h"
#include "UtilisateurSession.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The session as the interface sees it: the login form's fields, the logged-in user, the
// company in use, the loading and checking flags, the message shown in the form, and the
// remembered connections. One instance per application (TavorelApp), main thread only. It talks
// to the server only through AuthService.
//
// Every property announces its change; isAuthenticatedChange is emitted on every assignment,
// also one that repeats the current value, because the updater's headers follow each of them.
class AuthViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString serveur READ serveur WRITE setServeur NOTIFY serveurChange)
    Q_PROPERTY(QString identifiant READ identifiant WRITE setIdentifiant NOTIFY identifiantChange)
    Q_PROPERTY(QString motDePasse READ motDePasse WRITE setMotDePasse NOTIFY motDePasseChange)
    Q_PROPERTY(bool resterConnecte READ resterConnecte WRITE setResterConnecte
                   NOTIFY resterConnecteChange)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChange)
    Q_PROPERTY(bool isCheckingSession READ isCheckingSession NOTIFY isCheckingSessionChange)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChange)
    Q_PROPERTY(QString error READ texteErreur NOTIFY errorChange)
    Q_PROPERTY(bool doitChoisirSociete READ doitChoisirSociete NOTIFY doitChoisirSocieteChange)
    Q_PROPERTY(QString titreSociete READ texteTitreSociete NOTIFY societeChange)

public:
    static inline const QString cleServeur = QStringLiteral("tl_serveur");
    static inline const QString cleSociete = QStringLiteral("tl_societe");
    static inline const QString cleConnexions = QStringLiteral("tl_connexions");
    static inline const QString cleLogin = QStringLiteral("tl_login");
    static inline const QString clePasse = QStringLiteral("tl_passe");
    static inline const QString cleCookies = QStringLiteral("tl_session_cookies");

    static inline const QString messageChampsManquants =
        QStringLiteral("Indiquez votre identifiant et votre mot de passe");
    static inline const QString messageSessionExpiree =
        QStringLiteral("Votre session a expiré, reconnectez-vous");
    static inline const QString messageErreur = QStringLiteral("Une erreur est survenue");

    explicit AuthViewModel(QObject *parent = nullptr);
    ~AuthViewModel() override;

    // --- Static helpers
    // The user kept under "tl_utilisateur"; none when absent or unreadable.
    static std::optional<UtilisateurSession> utilisateurEnregistre();
    static void enregistrerUtilisateur(const std::optional<UtilisateurSession> &utilisateur);
    // " - Dev Go", " - Dev 4D" or "" for an address.
    static QString suffixeServeur(const QString &adresse);
    // The address used when none was ever typed.
    static QString serveurParDefaut();

    // --- Remembered connections (stored list)
    static QList<ConnexionMemorisee> chargerConnexions();
    static void enregistrerConnexions(const QList<ConnexionMemorisee> &connexions);
    // Menu rows: each connection's rows in list order.
    static QList<EntreeConnexion> entrees(const QList<ConnexionMemorisee> &connexions);
    // A connection's rows: its recent then default companies that it still knows, at most 6;
    // else one row with its only company, or without company.
    static QList<EntreeConnexion> entreesConnexion(const ConnexionMemorisee &connexion);

    // --- Properties
    QString serveur() const { return m_serveur; }
    void setServeur(const QString &v);
    QString identifiant() const { return m_identifiant; }
    void setIdentifiant(const QString &v);
    QString motDePasse() const { return m_motDePasse; }
    void setMotDePasse(const QString &v);
    bool resterConnecte() const { return m_resterConnecte; }
    void setResterConnecte(bool v);
    bool isLoading() const { return m_isLoading; }
    bool isCheckingSession() const { return m_isCheckingSession; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<UtilisateurSession> &utilisateur() const { return m_utilisateur; }
    const std::optional<UtilisateurSession::Societe> &societe() const { return m_societe; }
    // The origin of this session's company and user on the stored server now; none without a
    // company. What it publishes to SessionCourante while logged in.
    std::optional<Origine> origine() const;
    const std::optional<QString> &error() const { return m_error; }
    QString texteErreur() const { return m_error.value_or(QString()); }
    const QList<ConnexionMemorisee> &connexions() const { return m_connexions; }
    const std::optional<QString> &connexionChoisie() const { return m_connexionChoisie; }
    const std::optional<qint64> &societeVoulue() const { return m_societeVoulue; }
    void setSocieteVoulue(std::optional<qint64> id);

    // --- Derived values
    QList<UtilisateurSession::Societe> societesDisponibles() const;
    bool doitChoisirSociete() const { return m_isAuthenticated && !m_societe; }
    FormatMonnaie formatMonnaie() const;
    // The company's name and the server's suffix; none without a company in use.
    std::optional<QString> titreSociete() const;
    QString texteTitreSociete() const { return titreSociete().value_or(QString()); }
    // The row of the form's current choice (the menus' checkmark).
    std::optional<EntreeConnexion> entreeChoisie() const;
    // The companies of the chosen connection.
    QList<UtilisateurSession::Societe> societesConnexion() const;

    // --- Session
    // Logs in with the form's fields. A request made while a login runs is ignored.
    QCoro::Task<> connecter();
    // Closes the session here and on the server; never fails.
    QCoro::Task<> deconnecter();
    // The launch's session check: opens the stored session at once, then lets the server confirm.
    QCoro::Task<> restaurerSession();
    // The server no longer accepts the session.
    QCoro::Task<> sessionExpiree();
    // Drops the local session without asking the server ("Changer de connexion").
    QCoro::Task<> abandonnerSession();
    QCoro::Task<> oublierSession() { return abandonnerSession(); }

    // --- Company
    void choisirSociete(const UtilisateurSession::Societe &societe);
    void restaurerSociete();
    // Refreshes tabs, types, currency and accounting flag for a company; failures are dropped.
    QCoro::Task<> actualiserSociete(qint64 societeId);

    // --- Remembered connections
    void memoriserConnexion(const QString &identifiant);
    QCoro::Task<> memoriserSessionCourante();
    void oublier(const ConnexionMemorisee &connexion);
    // Shows a connection in the form; none empties the form for a new connection.
    void choisir(const std::optional<ConnexionMemorisee> &connexion);
    // Switches the running session to a menu row's connection and company.
    QCoro::Task<> changerConnexion(EntreeConnexion entree);

Q_SIGNALS:
    void serveurChange();
    void identifiantChange();
    void motDePasseChange();
    void resterConnecteChange();
    void isLoadingChange();
    void isCheckingSessionChange();
    void isAuthenticatedChange(bool valeur);
    void utilisateurChange();
    void societeChange();
    void errorChange();
    void connexionsChange();
    void connexionChoisieChange();
    void societeVoulueChange();
    void doitChoisirSocieteChange();

private:
    void setIsLoading(bool v);
    void setIsCheckingSession(bool v);
    void setIsAuthenticated(bool v);
    void setUtilisateur(const std::optional<UtilisateurSession> &u);
    void setSociete(const std::optional<UtilisateurSession::Societe> &s);
    // Tells the requests below the interface which session is current (SessionCourante).
    void publierSession();
    void setError(const std::optional<QString> &e);
    void setConnexions(const QList<ConnexionMemorisee> &c);
    void setConnexionChoisie(const std::optional<QString> &c);
    void enregistrerSocieteRecente(qint64 id);
    void effacerSessionLocale();
    QCoro::Task<> lireSessionStockee();
    void memoriserSession(const UtilisateurSession &utilisateur,
                          const std::optional<QString> &login, const std::optional<QString> &passe);
    QCoro::Task<> choisirConnexion(std::optional<ConnexionMemorisee> connexion);
    QCoro::Task<> oublierIdentifiantsSession(QString cle);

    QString m_serveur;
    QString m_identifiant;
    QString m_motDePasse;
    bool m_resterConnecte = true;
    bool m_isLoading = false;
    bool m_isCheckingSession = true;
    bool m_isAuthenticated = false;
    std::optional<UtilisateurSession> m_utilisateur;
    std::optional<UtilisateurSession::Societe> m_societe;
    std::optional<QString> m_error;
    QList<ConnexionMemorisee> m_connexions;
    std::optional<QString> m_connexionChoisie;
    std::optional<qint64> m_societeVoulue;
    // The reading of the stored session begun at construction, until restaurerSession() awaits it.
    std::optional<QCoro::Task<>> m_lectureSession;
};
