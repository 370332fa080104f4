#include "app/TavorelApp.h"

#include "session/AuthViewModel.h"
#include "app/ControleurMiseAJour.h"
#include "documents/DevisFenetreStore.h"
#include "documents/LigneDevisFenetreStore.h"
#include "produits/CatalogueProduits.h"
#include "repertoire/RepertoireViewModel.h"
#include "repertoire/StatutsClients.h"

TavorelApp::TavorelApp(QObject *parent)
    : QObject(parent), m_authVM(std::make_unique<AuthViewModel>()),
      m_repertoireVM(std::make_unique<RepertoireViewModel>()),
      m_devisFenetres(std::make_unique<DevisFenetreStore>()),
      m_lignesDevisFenetres(std::make_unique<LigneDevisFenetreStore>())
{
    // The updater runs from the start, before any window exists.
    ControleurMiseAJour::shared();
}

TavorelApp::~TavorelApp() = default;

ControleurMiseAJour &TavorelApp::miseAJour() const
{
    return ControleurMiseAJour::shared();
}

void TavorelApp::appliquerEntetesMiseAJour(bool connecte)
{
    std::optional<QString> identifiant;
    if (connecte)
        identifiant = m_authVM->identifiant();
    miseAJour().setHttpHeaders(ControleurMiseAJour::entetesPoste(identifiant));
}

void TavorelApp::suivreSession(QObject *contenu)
{
    connect(m_authVM.get(), &AuthViewModel::isAuthenticatedChange, contenu, [this](bool connecte) {
        appliquerEntetesMiseAJour(connecte);
        // Company numbers repeat from one server or user to the next: no product picker of a later
        // session offers this one's products.
        if (!connecte) {
            CatalogueProduits::shared().vider();
            StatutsClients::shared().vider();
        }
    });
    appliquerEntetesMiseAJour(m_authVM->isAuthenticated());
    // The counts load for the window that shows them: once it is gone, they stop instead of
    // asking the server for nobody.
    connect(contenu, &QObject::destroyed, &StatutsClients::shared(), &StatutsClients::vider);
}

#include "moc_TavorelApp.cpp"
