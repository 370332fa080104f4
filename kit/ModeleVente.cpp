/*
 * Looks up the server names of a sales document by its table name in a fixed list built on the
 * first call, and hashes the result.
 */
#include "ModeleVente.h"

#include <QHashFunctions>
#include <QList>

using namespace Qt::StringLiterals;

ModeleVente ModeleVente::depuisTable(const std::optional<QString> &table)
{
    // The order matters: the first row is the fallback. Spellings vary between rows ("EcoTaxe" for
    // quotes, "Ecotaxe" elsewhere), so a name can't be carried from one table to another.
    static const QList<ModeleVente> sortes{
        {u"Devis"_s, u"Lignes Devis"_s, u"Id Devis"_s, u"Référence Client"_s, u"Archivé"_s,
         u"EcoTaxe"_s, u"Devis"_s, u"un devis"_s},
        {u"Commandes"_s, u"Lignes Commandes"_s, u"Id Commande"_s, u"Réf Client"_s,
         u"Archivée"_s, u"Ecotaxe"_s, u"Commande"_s, u"une commande"_s},
        {u"Factures"_s, u"Lignes Factures"_s, u"Id Facture"_s, u"Référence Client"_s,
         u"Archivée"_s, u"Ecotaxe"_s, u"Facture"_s, u"une facture"_s},
        {u"Livraisons"_s, u"Lignes Livraisons"_s, u"Id Livraison"_s, u"Mode Livraison"_s,
         u"Archivée"_s, QString(), u"Livraison"_s, u"une livraison"_s},
        {u"Achats"_s, u"Lignes Achats"_s, u"Id Achat"_s, u"Référence"_s, QString(),
         u"Ecotaxe"_s, u"Achat"_s, u"un achat"_s},
    };
    for (const ModeleVente &m : sortes)
        if (table && m.table == *table)
            return m;
    return sortes.first();
}

size_t qHash(const ModeleVente &m, size_t graine)
{
    // Covers the same members as the defaulted operator==, so equal values hash alike.
    return qHashMulti(graine, m.table, m.tableLignes, m.cleParent, m.referenceClient, m.archive,
                      m.ecotaxe, m.titre, m.unNom);
}
