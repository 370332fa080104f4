/*
 * Turns a list row into the window that shows its record and hands that window to the registry.
 * ouvrir takes the first id, valeur builds a typed window value inside a std::any, and essayer
 * recovers the concrete type to open it; an empty std::any matches no type and ends as false.
 * valeur reads the cached rows only where the row's own id is not the record to open, as for
 * accounting rows and detail lines. documentsOrigine works apart from this path, turning a
 * purchase's conversion text into labelled windows.
 */
#include "onglets/OuvertureLigne.h"

#include "onglets/PipelineOnglet.h"

#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"

#include "LigneBrute.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace OuvertureLigne {

namespace {

// The column `colonne` of the first cached row whose id is `id`, truncated; none unless a number.
std::optional<qint64> nombreDeLigne(const std::optional<ListeSnapshot> &snapshot, qint64 id,
                                    const QString &colonne)
{
    if (!snapshot)
        return std::nullopt;
    const TableLignes &t = snapshot->lignes;
    const int c = t.colonne(colonne);
    for (qsizetype i = 0; i < t.taille(); ++i) {
        if (t.id(i) != id)
            continue;
        const TableLignes::Cellule *cellule = t.cellule(i, c);
        // The first row with this id settles the answer: when its cell is not a number the result
        // is none, and later rows with the same id are not tried.
        if (!cellule || cellule->cas != TableLignes::Cas::nombre)
            return std::nullopt;
        return LigneBrute::entierTronque(cellule->nombre);
    }
    return std::nullopt;
}

template <typename... V> bool essayer(const std::any &a, RegistreFenetres &registre)
{
    // The fold over || tries the types in order and stops at the first match. The comma expression
    // discards what the registry returns, so true means that a type matched.
    return ((a.type() == typeid(V) ? (registre.ouvrir(std::any_cast<const V &>(a)), true) : false) ||
            ...);
}

} // namespace

std::any valeur(const QString &onglet, const std::optional<ListeSnapshot> &snapshot, qint64 id)
{
    static const QStringList documents = {u"Devis"_s, u"Commandes"_s, u"Livraisons"_s,
                                          u"Factures"_s, u"Achats"_s};
    if (documents.contains(onglet))
        return FenetreDevis{id, std::nullopt, onglet};
    if (onglet == u"Produits"_s)
        return FenetreProduit{id, std::nullopt};
    if (onglet == u"Remises"_s)
        return FenetreRemise{id, std::nullopt};
    if (onglet == u"Transports"_s)
        return FenetreTransport{id, std::nullopt};
    if (onglet == u"SAV"_s)
        return FenetreSAV{id, std::nullopt};
    if (onglet == u"Agenda"_s)
        return FenetreAgenda{id, std::nullopt, std::nullopt};
    if (onglet == u"Films"_s)
        return FenetreFilm{id, std::nullopt};
    if (onglet == u"Comptabilité"_s) {
        // An accounting row opens the entry it belongs to, not itself. Without an entry number of
        // at least 1 it falls through to the empty value at the end.
        const auto ecriture = nombreDeLigne(snapshot, id, u"Ecriture"_s);
        if (ecriture && *ecriture >= 1)
            return FenetreEcriture{*ecriture, QString(), std::nullopt};
    }
    if (onglet == u"Plan comptable"_s)
        return FenetreCompte{id, std::nullopt};
    if (onglet == u"Réglements"_s)
        return FenetreReglement{id};
    const auto detail = PipelineOnglet::ongletsDetail().constFind(onglet);
    if (detail != PipelineOnglet::ongletsDetail().cend()) {
        // A detail line opens its parent under the parent's tab: an "Id Facture" of 40 on "Détail"
        // gives document 40 of "Factures". A parent id of zero or less opens nothing.
        const auto pere = nombreDeLigne(snapshot, id, detail->first);
        if (pere && *pere > 0)
            return FenetreDevis{*pere, std::nullopt, detail->second};
    }
    return {};
}

QString libelleOrigine(const QString &prefixe)
{
    static const QHash<QString, QString> libelles = {
        {u"C"_s, u"la commande"_s}, {u"L"_s, u"la livraison"_s}, {u"F"_s, u"la facture"_s}};
    return libelles.value(prefixe, u"l'achat"_s);
}

QList<std::pair<QString, FenetreDevis>> documentsOrigine(const std::optional<ListeSnapshot> &snapshot,
                                                        qint64 achat)
{
    QList<std::pair<QString, FenetreDevis>> documents;
    if (!snapshot)
        return documents;
    const TableLignes &t = snapshot->lignes;
    qsizetype rang = -1;
    for (qsizetype i = 0; i < t.taille() && rang < 0; ++i)
        if (t.id(i) == achat)
            rang = i;
    if (rang < 0)
        return documents;
    const auto origine = t.ligne(rang).donnee(u"ConvertiDe"_s);
    const QString texte = origine ? origine->texte() : QString();
    static const QRegularExpression separateurs(u"[ ,;]"_s);
    const int numero = t.colonne(u"Numéro");
    for (QString partie : texte.split(separateurs, Qt::SkipEmptyParts)) {
        // Only the first hyphen after the prefix separates: "C-12-3" is number "12-3".
        while (partie.startsWith(u'-'))
            partie.remove(0, 1);
        const qsizetype tiret = partie.indexOf(u'-');
        // Leading hyphens are already gone, so a hyphen found here follows a non-empty prefix.
        // Parts without a hyphen ("12") or without a number ("C-") are skipped.
        if (tiret < 0 || tiret + 1 >= partie.size())
            continue;
        const QString prefixe = partie.left(tiret);
        const QString nombre = partie.mid(tiret + 1);
        for (qsizetype i = 0; i < t.taille(); ++i) {
            // Numbers are compared as text, so "012" does not match "12". The purchase itself is
            // passed over, and the first other row with the number ends the search for this part.
            if (t.id(i) == achat || t.texte(i, numero) != nombre)
                continue;
            documents.append({u"Ouvrir "_s % libelleOrigine(prefixe) % u" d'origine "_s % nombre,
                              FenetreDevis{t.id(i), std::nullopt, u"Achats"_s}});
            break;
        }
    }
    return documents;
}

bool ouvrir(const QString &onglet, const std::optional<ListeSnapshot> &snapshot,
            const QList<qint64> &ids, RegistreFenetres &registre)
{
    if (ids.isEmpty())
        return false;
    const std::any a = valeur(onglet, snapshot, ids.first());
    // A window type that valeur can return must also be listed here, otherwise its rows open
    // nothing and the result is false.
    return essayer<FenetreDevis, FenetreProduit, FenetreRemise, FenetreTransport, FenetreSAV,
                   FenetreAgenda, FenetreFilm, FenetreEcriture, FenetreCompte, FenetreReglement>(
        a, registre);
}

} // namespace OuvertureLigne
