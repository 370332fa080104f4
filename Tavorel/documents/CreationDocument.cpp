/*
 * Checks that a new document may be started, then registers it, opens its window and launches the
 * creation. Both overloads refuse before the window opens, so false leaves none behind.
 */
#include "documents/CreationDocument.h"

#include "SessionCourante.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisFenetreStore.h"
#include "gestion/EnregistrementsEnVol.h"

bool CreationDocument::estOngletDocument(const QString &onglet)
{
    return onglet == QLatin1String("Devis") || onglet == QLatin1String("Commandes") ||
           onglet == QLatin1String("Livraisons") || onglet == QLatin1String("Factures") ||
           onglet == QLatin1String("Achats");
}

bool CreationDocument::lancer(DevisFenetreStore &store, qint64 societe, RegistreFenetres &registre,
                              const QString &onglet)
{
    // The session must still be on the requested company, otherwise the draft would be created
    // under another one.
    const auto session = SessionCourante::shared().origine();
    if (!session || session->societe != societe)
        return false;
    return lancer(store, *session, registre, onglet);
}

bool CreationDocument::lancer(DevisFenetreStore &store, const Origine &origine,
                              RegistreFenetres &registre, const QString &onglet)
{
    if (!estOngletDocument(onglet) || origine.societe <= 0 || store.nombreCreationsEnCours() > 0)
        return false;
    // The id is 0 until the server gives one, so the fresh UUID is what tells two new documents of
    // the same tab apart.
    const FenetreDevis f{0, QUuid::createUuid(), onglet};
    if (!store.preparer(f, origine))
        return false;
    registre.ouvrir(f);
    // The draft is a write: quitting waits for it, and for its abandon when the window went.
    EnregistrementsEnVol::shared().lancer(&store, store.creer(origine, f));
    return true;
}
