#pragma once

#include "Origine.h"

#include <QString>

class DevisFenetreStore;
class RegistreFenetres;

// The one road to a new sales or purchase document, for the menu's "Nouveau" and the toolbar's
// Ajouter alike: the store prepares the window's value, the window opens on it, then the draft
// is created and loaded while the window shows its loading state.
namespace CreationDocument {

// The five document tabs.
bool estOngletDocument(const QString &onglet);

// False (nothing opened) when `onglet` is no document tab, no company is chosen or a creation
// is already running.
bool lancer(DevisFenetreStore &store, qint64 societe, RegistreFenetres &registre,
            const QString &onglet);
// The same under `origine`: the draft is made in its company and the window keeps it.
bool lancer(DevisFenetreStore &store, const Origine &origine, RegistreFenetres &registre,
            const QString &onglet);

} // namespace CreationDocument
