// The web shop's baskets: list, deletion and conversion into an order. "paniers" → company id →
// {"paniers", "modes"}; a basket with "ancien" true is listed only with "tous" = "1". What the
// deletions and conversions asked is kept in "paniersSupprimes" and "paniersCommandes".

#include "Serveur.h"

namespace {

const QString cleEtat = QStringLiteral("paniers");

// The list read here is a local array, so the appended entry reaches the state only when definir
// writes the whole list back. Entries are never merged: the same request made twice leaves two.
void consigner(Etat &etat, const QString &cle, const QJsonObject &entree)
{
    QJsonArray liste = etat.liste(cle);
    liste.append(entree);
    etat.definir(cle, liste);
}

// An unknown company gives an empty object, so its callers see no baskets instead of a failure.
QJsonObject societe(const Contexte &c)
{
    return c.etat.objet(cleEtat).value(QString::number(c.demande.societe())).toObject();
}

// The company's basket of the request's "identifiant"; -1 when there is none.
qsizetype position(const QJsonArray &paniers, const QString &identifiant)
{
    for (qsizetype i = 0; i < paniers.size(); ++i) {
        if (paniers.at(i).toObject().value(QStringLiteral("identifiant")).toString() == identifiant)
            return i;
    }
    return -1;
}

// Only the "paniers" member of the asking company is replaced: its "modes" and the other companies
// are read from the state again and written back as they were.
void ecrire(Contexte &c, const QJsonArray &paniers)
{
    QJsonObject tout = c.etat.objet(cleEtat);
    QJsonObject s = tout.value(QString::number(c.demande.societe())).toObject();
    s.insert(QStringLiteral("paniers"), paniers);
    tout.insert(QString::number(c.demande.societe()), s);
    c.etat.definir(cleEtat, tout);
}

const Inscription inscription([](Registre &r) {
    const QString point = QStringLiteral("tl/bloc/app|paniers");
    r.ajouter(point, QStringLiteral("liste"), [](Contexte &c) {
        const bool tous = c.demande.champ(QStringLiteral("tous")) == QStringLiteral("1");
        const QJsonObject s = societe(c);
        QJsonArray paniers;
        for (const QJsonValue &v : s.value(QStringLiteral("paniers")).toArray()) {
            // A basket without "ancien" reads as false and is therefore listed.
            if (tous || !v.toObject().value(QStringLiteral("ancien")).toBool())
                paniers.append(v);
        }
        return Reponse::ok({{QStringLiteral("paniers"), paniers},
                            {QStringLiteral("modes"), s.value(QStringLiteral("modes"))}});
    });
    r.ajouter(point, QStringLiteral("supprimer"), [](Contexte &c) {
        const QString id = c.demande.champ(QStringLiteral("identifiant"));
        // The request is logged before the search, so that a deletion answered with an error is
        // kept as well.
        consigner(c.etat, QStringLiteral("paniersSupprimes"),
                  {{QStringLiteral("societe"), c.demande.societe()},
                   {QStringLiteral("identifiant"), id}});
        QJsonArray paniers = societe(c).value(QStringLiteral("paniers")).toArray();
        const qsizetype i = position(paniers, id);
        if (i < 0)
            return Reponse::erreur(QStringLiteral("Panier introuvable."));
        paniers.removeAt(i);
        ecrire(c, paniers);
        return Reponse::ok();
    });
    r.ajouter(point, QStringLiteral("commander"), [](Contexte &c) {
        const QString id = c.demande.champ(QStringLiteral("identifiant"));
        QJsonArray paniers = societe(c).value(QStringLiteral("paniers")).toArray();
        const qsizetype i = position(paniers, id);
        // The entry is built before the outcome is known. A basket that is not found is logged
        // without a "commande" key, which tells it from a conversion that succeeded.
        QJsonObject entree{{QStringLiteral("societe"), c.demande.societe()},
                           {QStringLiteral("identifiant"), id},
                           {QStringLiteral("mode"), c.demande.champ(QStringLiteral("mode"))}};
        if (i < 0) {
            consigner(c.etat, QStringLiteral("paniersCommandes"), entree);
            return Reponse::erreur(QStringLiteral("Panier introuvable."));
        }
        // The order id is drawn only once the basket is found, so a refused conversion uses none
        // up.
        const qint64 commande = c.etat.nouvelId();
        entree.insert(QStringLiteral("commande"), commande);
        consigner(c.etat, QStringLiteral("paniersCommandes"), entree);
        // A converted basket stays in the list with "commandeEnsuite" set. The object taken from
        // the array is a copy, so it must be put back with replace before ecrire stores the array.
        QJsonObject p = paniers.at(i).toObject();
        p.insert(QStringLiteral("commandeEnsuite"), true);
        paniers.replace(i, p);
        ecrire(c, paniers);
        return Reponse::ok({{QStringLiteral("commande"), commande}});
    });
});

} // namespace
