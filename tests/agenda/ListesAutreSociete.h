#pragma once

#include "Attente.h"
#include "BancApp.h"

#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QMap>

namespace essai {

// Every value list answers late: a window's lists are still on their way when the test acts.
inline void listesEnRetard(BancApp &banc)
{
    Panne lente;
    lente.point = QStringLiteral("tl/bloc/app|listes");
    lente.action = QStringLiteral("liste");
    lente.delaiMs = 800;
    lente.fois = -1;
    banc.serveur.panne(lente);
}

// Once a window has asked for its lists: the session gone over to company 5, and the main
// window's cache holding that company's lists, `autres` under their names.
inline bool listesDeLaSociete5(BancApp &banc, AuthViewModel &auth, GestionState &principale,
                               bool table,
                               const QMap<QString, QList<GestionState::ValeurListe>> &autres)
{
    if (!attendreQue([&] { return !banc.requetes(QStringLiteral("tl/bloc/app|listes")).isEmpty(); },
                     10000))
        return false;
    auth.choisirSociete({5, QStringLiteral("Durand Négoce")});
    if (autres.isEmpty() || !attendre(principale.valeursListe(autres.firstKey(), table, 5)).reussi())
        return false;
    for (auto it = autres.cbegin(); it != autres.cend(); ++it)
        principale.definirListeFiltre(it.key(), it.value());
    return true;
}

} // namespace essai
