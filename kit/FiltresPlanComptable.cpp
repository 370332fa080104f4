/*
 * Builds the row test of the chart of accounts from criteria copied when it is created.
 */
#include "FiltresPlanComptable.h"

#include "CompteFiltre.h"
#include "CritereRecherche.h"

using namespace Qt::StringLiterals;

PredicatLigne FiltresPlanComptable::predicat() const
{
    return [filtreCompte = CompteFiltre(compte), motif = MotifRecherche(libelle),
            avecMotif = !libelle.isEmpty(), seulsInutilises = inutilises](const TexteLigne &texte) {
        const bool inutilise = texte(u"Inutilisé"_s) == u"Oui";
        // The unused accounts are shown alone, whatever the other criteria say.
        if (seulsInutilises)
            return inutilise;
        if (inutilise)
            return false;
        const QString libelleCompte = texte(u"Libellé"_s);
        // Bulleted labels are dropped even with empty criteria; the unused-only mode has already
        // returned by then.
        if (libelleCompte.startsWith(u'•'))
            return false;
        if (!filtreCompte.correspond(texte(u"Compte"_s)))
            return false;
        // Without a label pattern, the account filter alone decides.
        return !avecMotif || motif.correspond(libelleCompte);
    };
}
