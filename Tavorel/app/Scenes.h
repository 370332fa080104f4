#pragma once

#include "app/PreferencesView.h"

#include <QSize>

#include <QCoroTask>

#include <functional>

class AuthViewModel;
class DevisFenetreStore;
class GestionState;
class LigneDevisFenetreStore;
class RegistreFenetres;
class RepertoireViewModel;

// What the scenes hand to the windows they build.
class RepertoireViewModel;

struct ContexteScenes
{
    AuthViewModel *auth = nullptr;
    GestionState *gestion = nullptr;
    ReglagesMiseAJour miseAJour;
    // The main window, made once (it is never closed).
    std::function<QWidget *()> fenetreGestion;
    // Reloads the directory from the server (the replace window's refresh of "Répertoire").
    std::function<QCoro::Task<>()> synchroniserRepertoire;
    // The document windows' stores and the directory they, and the contact record windows,
    // read.
    DevisFenetreStore *devisFenetres = nullptr;
    LigneDevisFenetreStore *lignesDevisFenetres = nullptr;
    RepertoireViewModel *repertoire = nullptr;
    // Full reload of the directory (a save refused for a client of another company).
    std::function<QCoro::Task<>()> resynchroniserRepertoire;
};

// Declares every window of the application in the registry: the main window "gestion", the
// tool windows opened by id, the preferences ("preferences"), and the record windows opened by
// value. A window whose content is not there yet says so.
void declarerScenes(RegistreFenetres &registre, const ContexteScenes &contexte);

// The main window's first size: the management size when a session cookie is stored (even an
// empty one), else the login size.
QSize tailleInitialeGestion();
