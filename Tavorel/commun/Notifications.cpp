/*
 * Turns a notification name into the matching signal of one shared object, so that senders and
 * receivers need to know only that object. poster compares the name with the constants in turn;
 * posterImpression emits its signal directly, because a bare name cannot carry the three values.
 */
#include "commun/Notifications.h"

Notifications &Notifications::shared()
{
    // Created at the first call and never deleted, so the reference stays valid until the process
    // ends.
    static auto *instance = new Notifications;
    return *instance;
}

QStringList Notifications::noms()
{
    return {synchroniserListe, automatismesModifies, groupesModifies, modeleMailEnregistre,
            parametrageType,   societeOnglet,        imprimerSelection, dupliquerSelection,
            reduireSelection,  toutSelectionner,     supprimerSelection};
}

void Notifications::posterImpression(const QString &genre, const QString &modele, bool choisi)
{
    Q_EMIT imprimerSelectionRecue(genre, modele, choisi);
}

bool Notifications::poster(const QString &nom, bool complet)
{
    if (nom == synchroniserListe)
        Q_EMIT synchroniserListeRecue(complet);
    else if (nom == automatismesModifies)
        Q_EMIT automatismesModifiesRecue();
    else if (nom == groupesModifies)
        Q_EMIT groupesModifiesRecue();
    else if (nom == modeleMailEnregistre)
        Q_EMIT modeleMailEnregistreRecue();
    else if (nom == parametrageType)
        Q_EMIT parametrageTypeRecue();
    else if (nom == societeOnglet)
        Q_EMIT societeOngletRecue();
    else if (nom == imprimerSelection)
        Q_EMIT imprimerSelectionRecue({}, {}, false);
    else if (nom == dupliquerSelection)
        Q_EMIT dupliquerSelectionRecue();
    else if (nom == reduireSelection)
        Q_EMIT reduireSelectionRecue();
    else if (nom == toutSelectionner)
        Q_EMIT toutSelectionnerRecue();
    else if (nom == supprimerSelection)
        Q_EMIT supprimerSelectionRecue();
    else
        return false;
    // Says that the name is known, not that a receiver was connected.
    return true;
}

#include "moc_Notifications.cpp"
