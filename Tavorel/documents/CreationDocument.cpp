#include "documents/CreationDocument.h"

#include "TacheDetachee.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisFenetreStore.h"

bool CreationDocument::estOngletDocument(const QString &onglet)
{
    return onglet == QLatin1String("Devis") || onglet == QLatin1String("Commandes") ||
           onglet == QLatin1String("Livraisons") || onglet == QLatin1String("Factures") ||
           onglet == QLatin1String("Achats");
}

bool CreationDocument::lancer(DevisFenetreStore &store, qint64 societe, RegistreFenetres &registre,
                              const QString &onglet)
{
    if (!estOngletDocument(onglet) || societe <= 0 || store.nombreCreationsEnCours() > 0)
        return false;
    const FenetreDevis f{0, QUuid::createUuid(), onglet};
    if (!store.preparer(f))
        return false;
    registre.ouvrir(f);
    lancerDetache(store.creer(societe, f));
    return true;
}
