/*
 * Counts documents per client number and words the counts as a status and a summary. parClient
 * builds the table from four lists of numbers; libelle and texte then read the counts of one entry
 * without changing them.
 */
#include "StatutClient.h"

#include <QStringList>

// The order of the tests is the priority: one purchase gives "Fournisseur" even beside five
// invoices, and quotes alone fall through to "Prospect".
QString StatutClient::libelle() const
{
    if (achats > 0)
        return QStringLiteral("Fournisseur");
    if (estClient())
        return QStringLiteral("Client");
    return QStringLiteral("Prospect");
}

QString StatutClient::texte() const
{
    struct Genre
    {
        qint64 nombre;
        const char16_t *singulier;
        const char16_t *pluriel;
    };
    // The order of this table is the order of the parts in the text.
    const Genre genres[] = {
        {achats, u"achat", u"achats"},
        {factures, u"facture", u"factures"},
        {commandes, u"commande", u"commandes"},
        {devis, u"devis", u"devis"},
    };
    QStringList parties;
    for (const Genre &g : genres) {
        if (g.nombre <= 0)
            continue;
        parties.append(QString::number(g.nombre) + QLatin1Char(' ')
                       + QString::fromUtf16(g.nombre > 1 ? g.pluriel : g.singulier));
    }
    return parties.join(QStringLiteral(", "));
}

QHash<qint64, StatutClient> StatutClient::parClient(const QList<qint64> &factures,
                                                    const QList<qint64> &commandes,
                                                    const QList<qint64> &devis,
                                                    const QList<qint64> &achats)
{
    QHash<qint64, StatutClient> resultat;
    const auto compter = [&resultat](const QList<qint64> &numeros, qint64 StatutClient::*champ) {
        for (qint64 numero : numeros) {
            // The first sight of a number creates its entry with all counts at 0, so a number met
            // nowhere has no entry.
            if (numero > 0)
                ++(resultat[numero].*champ);
        }
    };
    compter(factures, &StatutClient::factures);
    compter(commandes, &StatutClient::commandes);
    compter(devis, &StatutClient::devis);
    compter(achats, &StatutClient::achats);
    return resultat;
}
