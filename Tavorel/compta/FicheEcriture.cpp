/*
 * Tells whether the journal entry holds edits, by comparing its useful lines and header key with
 * the loaded ones, and restores the loaded values.
 */
#include "compta/FicheEcriture.h"

bool FicheEcriture::modifiee() const
{
    if (!pret() || !modifiable)
        return false;
    const QList<LigneSaisie> utiles = v().lignesUtiles();
    const QList<LigneSaisie> chargees = charge().lignesUtiles();
    bool memes = utiles.size() == chargees.size();
    // Position counts: two useful lines swapped make the entry modified.
    for (qsizetype i = 0; memes && i < utiles.size(); ++i)
        memes = utiles.at(i).id == chargees.at(i).id && utiles.at(i) == chargees.at(i);
    return !memes || v().cleEntete() != charge().cleEntete();
}

void FicheEcriture::abandonner()
{
    FicheEnCoursDe<EcritureSaisie>::abandonner();
    if (modifiable)
        modifier([](EcritureSaisie &e) { e.completer(); });
}
