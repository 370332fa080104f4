#pragma once

#include <QObject>

#include <memory>

class AuthViewModel;
class ControleurMiseAJour;
class DevisFenetreStore;
class LigneDevisFenetreStore;
class RepertoireViewModel;

// The application: owns the state objects every window shares, each made once and kept until
// the application ends (a logout clears them, it does not replace them), and starts the updater
// before any window exists. The scenes receive the objects from here.
class TavorelApp : public QObject
{
    Q_OBJECT

public:
    explicit TavorelApp(QObject *parent = nullptr);
    ~TavorelApp() override;

    AuthViewModel &authVM() const { return *m_authVM; }
    RepertoireViewModel &repertoireVM() const { return *m_repertoireVM; }
    ControleurMiseAJour &miseAJour() const;

    // The stores of new documents and of line windows, one each for the application's life.
    DevisFenetreStore &devisFenetres() const { return *m_devisFenetres; }
    LigneDevisFenetreStore &lignesDevisFenetres() const { return *m_lignesDevisFenetres; }

    // The management state (GestionState) is made here too once it moves up from Demarrage.

    // Rewrites the updater's headers for a login state: the computer always, the login while
    // connected.
    void appliquerEntetesMiseAJour(bool connecte);
    // The main window's content calls this once it is shown: the headers follow every published
    // login state from now on, the current one first, for as long as `contenu` lives.
    void suivreSession(QObject *contenu);

private:
    std::unique_ptr<AuthViewModel> m_authVM;
    std::unique_ptr<RepertoireViewModel> m_repertoireVM;
    std::unique_ptr<DevisFenetreStore> m_devisFenetres;
    std::unique_ptr<LigneDevisFenetreStore> m_lignesDevisFenetres;
};
