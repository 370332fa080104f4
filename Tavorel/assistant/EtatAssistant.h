#pragma once

#include "ConversationsIA.h"
#include "Formulaire.h"
#include "Origine.h"
#include "commun/TacheCle.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class AuthViewModel;

// The assistant window's state, without widgets: the current key's conversations (the first is
// the current one), the question bar's text and attachments, and the life of the running
// operation. An operation keeps the company, key and exchange it was asked for: its polls are
// sent for them and its reply goes to the conversation holding that exchange, shown or not.
// The user's actions (send, confirm, cancel, replay) go to `lancer`: the state outlives a window
// closed meanwhile until they end, and quitting waits for them. Main thread only.
class EtatAssistant : public QObject
{
    Q_OBJECT

public:
    using Pause = std::function<QCoro::Task<>()>;

    // `pause`: the wait between two polls (1.5 s when none).
    explicit EtatAssistant(AuthViewModel &auth, Pause pause = {}, QObject *parent = nullptr);
    ~EtatAssistant() override;

    QString cleStockage() const;
    const QList<ia::Conversation> &conversations() const;
    // The current conversation's exchanges; empty when there is none.
    QList<ia::Echange> echangesAffiches() const;
    QString nomUtilisateur() const;
    qint64 idUtilisateur() const;

    QString modele() const { return m_modele; }
    void setModele(const QString &modele);

    bool enCours() const;
    QString etape() const { return m_etape; }
    std::optional<QString> erreur() const { return m_erreur; }
    // The red line's message, set by the question bar's readings (none clears it).
    void signalerErreur(std::optional<QString> erreur);
    QList<ia::Confirmation> confirmations() const { return m_confirmations; }

    // Starts an empty conversation in front, dropping the conversations without exchange; the
    // window starts clean: no confirmation, no error, and the operations of the conversation
    // left no longer show in it.
    void nouvelleConversation();
    // Adds an answer to the current conversation's last exchange and saves.
    void ajouterReponse(const QString &reponse);

    // Keeps a user action's coroutine in the application-wide registry until it ends, on
    // behalf of this state, under `texteAttente`.
    void lancer(QCoro::Task<> action);
    static inline const QString texteAttente = QStringLiteral("La réponse de l'assistant");
    // Without a session (the demonstration, or after the logout) there is no server to ask.
    static inline const QString texteSansSession =
        QStringLiteral("L'assistant a besoin d'une connexion à un serveur : connectez-vous à "
                       "votre société pour lui poser une question.");

    // Records the exchange, sends it and follows its turn to the end, whether this state still
    // lives or not.
    QCoro::Task<> envoyer(QString question, QList<ia::Fichier> fichiers);

    // "oui" once spaces and tabs around are trimmed, whatever the case.
    static bool estOui(const QString &saisie);
    // What an answer acts on, taken when the user acts (before any question): the session's
    // origin, its key, the current conversation and the exchange the answer follows. Another
    // company chosen meanwhile in the main window does not change it: the answer is then
    // refused, never sent for the other company.
    struct Cible
    {
        Origine origine;
        QString cle;
        QString conversation;
        // The exchange the note goes to; a fresh id when the conversation has none.
        QUuid echange;
        bool sansEchange = false;
        quint64 affichage = 0;
    };
    // None when no session with a company is open.
    std::optional<Cible> cible();
    // A change proposed by the assistant, accepted with the text typed beside it or refused.
    // Nothing changes here before the server has taken the answer: on failure the confirmation
    // stays, without note, and the message shows.
    QCoro::Task<> repondre(ia::Confirmation confirmation, bool accepte, QString saisie);
    // Cancels an applied operation of the conversation `cible` was taken in, after a typed
    // "oui"; the same order as answering.
    QCoro::Task<> annuler(ia::Confirmation operation, QString saisie, std::optional<Cible> cible);
    // A confirmation or operation whose request is on its way.
    bool enEnvoi(const QString &id) const;

    // The requests side bar and the shared sessions. `filtre` is the user whose conversations
    // the side bar lists: the own view for the session's user, the shared view otherwise.
    qint64 filtre() const { return m_filtre.value_or(idUtilisateur()); }
    bool vuePropre() const { return filtre() == idUtilisateur(); }
    // Another user's sessions, or back to one's own; the session read is forgotten.
    void setFiltre(qint64 filtre);
    QString recherche() const { return m_recherche; }
    void setRecherche(const QString &recherche);
    const QHash<qint64, QString> &utilisateurs() const { return m_utilisateurs; }
    bool codexDisponible() const { return m_codexDisponible; }
    std::optional<ia::Conversation> sessionLue() const { return m_sessionLue; }
    // Shows that session of another user, read-only.
    void lireSession(const ia::Conversation &session);
    QList<ia::Conversation> sessionsAffichees() const;

    // Start-up for the current key: back to the own view, then the server's catalogue.
    QCoro::Task<> chargementInitial();
    QCoro::Task<> chargerSessions();

    // Brings the own conversation starting with that exchange to the front and saves.
    void ouvrirConversation(const QUuid &premier);
    // The exchange a replay of that id would send (own or shown user's sessions); none while
    // an operation runs.
    std::optional<ia::Echange> echangeARejouer(const QUuid &id) const;
    // The own exchange a deletion would remove; none in the shared view, while an operation
    // runs, or while an answer to a confirmation of that exchange is on its way.
    std::optional<ia::Echange> echangeASupprimer(const QUuid &id) const;
    // Removes that exchange from every own conversation and saves; the server is not told.
    void supprimer(const QUuid &id);
    // Reads the kept links, then sends the question again in a new own conversation.
    QCoro::Task<> relancer(ia::Echange echange, QStringList liens);
    // Reads one kept link (a file path or a web address) into a document; throws on failure.
    // The document reader (ia::lireFichier) when none is set.
    using Lecteur = std::function<QCoro::Task<ia::Fichier>(QString lien)>;
    Lecteur lecteur;

Q_SIGNALS:
    void change();
    // A new conversation started: the question bar drops its attachments and takes the focus.
    void conversationCommencee();

private:
    // What an operation keeps from the moment it was asked.
    struct Operation
    {
        Origine origine;
        QString cle;
        QUuid echange;
        // The conversation shown when it was asked (see m_affichage).
        quint64 affichage = 0;
    };

    QList<ia::Conversation> &liste();
    ia::Conversation &courante();
    void enregistrer() const;
    // Needs no state: a turn is followed to its end once its window and state are gone.
    static QCoro::Task<> suivre(QPointer<EtatAssistant> moi, Pause pause, Operation operation,
                                QString tour);
    // Window fields follow an operation only while the window shows its key and the
    // conversation it was asked in.
    bool montre(const Operation &operation) const;
    void finir(const Operation &operation, std::optional<QString> erreur);
    // The reply goes into the conversation holding the operation's exchange, in its key's list.
    static void installer(const Operation &operation, const ia::Etat &etat);
    // Sends one answer for the exchange of `cible`; `appliquer` makes the local changes once the
    // server returned a turn, which is then followed.
    QCoro::Task<> repondreOperation(std::optional<Cible> cible, QString action, QString id,
                                    Formulaire champs, QString note,
                                    std::function<void(ia::Conversation *)> appliquer);

    AuthViewModel &m_auth;
    Pause m_pause;
    QString m_modele = QStringLiteral("Claude");
    QString m_etape;
    std::optional<QString> m_erreur;
    QList<ia::Confirmation> m_confirmations;
    // Bumped when another conversation is started or opened.
    quint64 m_affichage = 0;
    // None until another user is picked: the own view, whoever the session's user is.
    std::optional<qint64> m_filtre;
    QString m_recherche;
    QHash<qint64, QString> m_utilisateurs;
    QHash<qint64, QList<ia::Conversation>> m_partagees;
    bool m_codexDisponible = false;
    std::optional<ia::Conversation> m_sessionLue;
    TacheCle m_chargement;
};
