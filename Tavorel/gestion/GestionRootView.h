#pragma once

#include "commun/FenetreAccesseur.h"
#include "session/Nouveaute.h"
#include "session/SocieteDemo.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;

class QStackedLayout;

// The content of the main window once the server answered. In this order of precedence it
// shows: a demonstration company opened from the login form; the session-opening screen while
// the stored session is checked; the management view, or the company choice while the user
// must pick one; otherwise the login form. It gives the window the size of what it shows,
// restores the stored session when first shown, resets the shared state at logout, and shows
// the release notes the user has not seen.
class GestionRootView : public QWidget
{
    Q_OBJECT

public:
    enum class Ecran { demonstration, ouvertureSession, gestion, choixSociete, connexion };
    Q_ENUM(Ecran)

    // The screens made by other parts of the application; each is built when first needed and
    // kept while it is shown.
    struct Vues
    {
        // The login form; `ouvrirDemo` opens a demonstration company.
        std::function<QWidget *(std::function<void(SocieteDemo)> ouvrirDemo)> connexion;
        std::function<QWidget *()> gestion;
        std::function<QWidget *()> choixSociete;
        std::function<QWidget *(SocieteDemo societe, std::function<void()> quitter)> demonstration;
        // Told the hosting window and whether closing it quits the application (the login
        // layout and the demonstration); may be empty.
        std::function<void(QWidget *fenetre, bool connexion)> fenetre;
        // The contact list model's three uses, each may be empty: move it to the session's
        // company while the management view shows; empty it at logout; call `perdue` whenever
        // it finds the server session expired, for as long as `contexte` lives (the hook clears
        // the model's flag first).
        std::function<void(qint64 societe)> activerSociete;
        std::function<void()> reinitialiserRepertoire;
        std::function<void(QObject *contexte, std::function<void()> perdue)> suivreSessionPerdue;
    };

    GestionRootView(AuthViewModel &auth, GestionState &gestion, Vues vues,
                    QWidget *parent = nullptr);
    ~GestionRootView() override;

    // The screen that wins now.
    Ecran ecran() const;
    static Ecran ecranPour(bool demonstration, bool verificationSession, bool authentifie,
                           bool doitChoisirSociete);
    // Whether the window takes the login layout (login size, toolbar hidden).
    bool afficheConnexion() const;
    // Closing the main window quits the application (else it only beeps).
    bool quitteALaFermeture() const;

    std::optional<SocieteDemo> demonstration() const { return m_demonstration; }
    void ouvrirDemonstration(SocieteDemo societe);
    void quitterDemonstration();

    // The widget of the screen shown.
    QWidget *vueCourante() const;
    // The release-notes sheet, while it is up.
    QDialog *feuilleNouveautes() const { return m_feuille; }
    const QList<Nouveaute> &nouveautes() const { return m_nouveautes; }

    // The release-notes check of a session's start: the notes newer than the stored build
    // ("nouveautesVues", 1000001 when absent), then the running build is stored.
    void verifierNouveautes();

    static inline const QString cleNouveautesVues = QStringLiteral("nouveautesVues");

Q_SIGNALS:
    void ecranChange(GestionRootView::Ecran ecran);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void actualiser();
    void configurerFenetre(QWidget *fenetre, bool connexion);
    QWidget *creerOuvertureSession();
    QWidget *creerVue(Ecran e);

    AuthViewModel &m_auth;
    GestionState &m_gestion;
    Vues m_vues;
    QStackedLayout *m_pile = nullptr;
    QPointer<QWidget> m_vue;
    std::optional<Ecran> m_ecranAffiche;
    std::optional<SocieteDemo> m_demonstration;
    QList<Nouveaute> m_nouveautes;
    QPointer<QDialog> m_feuille;
    std::optional<QStringList> m_ongletsVerifies;
    FenetreAccesseur<bool> m_accesseur;
    bool m_restaurationLancee = false;
    // The company last handed to the contact list while the management view shows.
    std::optional<qint64> m_societeActivee;
};
