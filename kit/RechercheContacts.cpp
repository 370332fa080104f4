/*
 * Narrows a list of contacts step by step, then sorts what is left; the filters over the whole
 * list run first, so the tests made contact by contact see fewer entries.
 */
#include "RechercheContacts.h"

#include "CritereRecherche.h"
#include "Repertoire.h"

QList<Contact> RechercheContacts::executer() const
{
    std::optional<QString> type;
    if (!typeFiltre.isEmpty())
        type = typeFiltre;
    QList<Contact> trouves = Repertoire::filtrer(contacts, texte, type);
    trouves = CritereRecherche::filtrer(trouves, {}, masquerContacts);

    QList<Contact> gardes;
    gardes.reserve(trouves.size());
    // Each test lets everything through when unset, but a `reduction` that is present and empty
    // keeps no contact.
    for (Contact &c : trouves) {
        if (reduction && !reduction->contains(c.id))
            continue;
        const bool criteresOk = std::all_of(criteres.cbegin(), criteres.cend(), [&c](const auto &k) {
            return k.correspond(CritereRecherche::valeurs(c, k.champ));
        });
        if (!criteresOk)
            continue;
        if (predicat && !predicat([&c](const QString &colonne) { return c.valeur(colonne); }))
            continue;
        gardes.append(std::move(c));
    }
    return TriContact::trier(std::move(gardes), tri);
}
