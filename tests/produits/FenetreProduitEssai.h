#pragma once

#include "BancApp.h"
#include "HorlogeEssai.h"
#include "SessionProduit.h"
#include "produits/FenetreProduitVue.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

// What a test of the product window holds for each of its functions: Marie's session in company
// 3, the lists' state, and the clock that holds the field exchanges until the test lets them go.
class FenetreProduitEssai
{
protected:
    BancApp banc;
    AuthViewModel *auth = nullptr;
    GestionState *gestion = nullptr;
    HorlogeEssai *horloge = nullptr;

    bool ouvrirSession()
    {
        banc.remettreAZero();
        auth = new AuthViewModel;
        gestion = new GestionState;
        horloge = new HorlogeEssai;
        return ouvrirSessionProduit(banc, *auth);
    }

    void fermerSession()
    {
        horloge->liberer();
        delete horloge;
        delete gestion;
        delete auth;
    }

    // The window of product `id` (0: a new draft), shown offscreen; it loads as it shows.
    FenetreProduitVue *ouvrir(qint64 id)
    {
        ProduitWindow::Environnement e;
        e.auth = auth;
        e.gestion = gestion;
        e.pause = horloge->pause();
        auto *f = new FenetreProduitVue(FenetreProduit{id, {}}, e);
        f->resize(1120, 900);
        f->show();
        return f;
    }
};
