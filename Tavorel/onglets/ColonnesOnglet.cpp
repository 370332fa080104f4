/*
 * Assembles the columns of a tab's table and converts its layout between the stored form and the
 * displayed one. affichee() hides the client-reference columns when the list is narrow, and
 * aStocker() undoes exactly that before a user's change is saved. Both match columns to layout
 * entries by customization id, so they must be given the list that colonnes() built for the same
 * tab.
 */
#include "onglets/ColonnesOnglet.h"

#include "gestion/VueIconeEtat.h"
#include "listes/ColonnesStore.h"

#include "Normalisation.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

ColonnesOnglet::Colonne colonne(const QString &onglet, const ColonneSpec &c, bool sous)
{
    ColonnesOnglet::Colonne r;
    r.spec = c;
    r.sousColonne = sous;
    r.largeurs = LargeursColonne::de(c);
    const bool remises = onglet == u"Remises"_s;
    // The id is the column's key except for this main column, so layouts must be matched on id,
    // not on spec.cle.
    r.id = !sous && remises && c.cle == u"Panier"_s ? u"Remises.PanierGlobal"_s : c.cle;
    // Sub-columns start hidden, and so does the "Ordre" column of "Remises"; every other column
    // starts visible.
    r.visibleParDefaut = !sous && !(remises && c.cle == u"Ordre"_s);
    return r;
}

} // namespace

QList<ColonnesOnglet::Colonne> ColonnesOnglet::colonnes(const QString &onglet,
                                                        const QList<SousChamp> &sousChamps)
{
    QList<Colonne> r;
    if (VueIconeEtat::ongletsAvecEtat().contains(onglet)) {
        Colonne etat;
        etat.spec.cle = cleEtat;
        etat.id = cleEtat;
        const bool large = onglet == u"Commandes"_s || onglet == u"Produits"_s ||
                           onglet == u"Rédactionnels"_s;
        etat.largeurs = {22, large ? 36.0 : 24.0, 44.0};
        // Repeats the ideal width in the spec, so that both agree: 36 on the three tabs above, 24
        // on the others.
        etat.spec.largeur = etat.largeurs.ideal;
        etat.spec.centre = true;
        r.append(etat);
    }
    const auto [principales, sous] = ColonneSpec::colonnes(onglet, sousChamps);
    for (const ColonneSpec &c : principales)
        r.append(colonne(onglet, c, false));
    for (const ColonneSpec &c : sous)
        r.append(colonne(onglet, c, true));
    return r;
}

PersonnalisationColonnes ColonnesOnglet::personnalisation(const QString &onglet)
{
    return PersonnalisationColonnes::pourContacts(onglet, ColonnesStore::shared());
}

void ColonnesOnglet::enregistrer(const PersonnalisationColonnes &p, const QString &onglet)
{
    PersonnalisationColonnes::enregistrerPourContacts(p, onglet, ColonnesStore::shared());
}

bool ColonnesOnglet::estReferenceClient(const ColonneSpec &c)
{
    // Recognised by its title in normalized form, not by its key, so renaming the column's title
    // would end the narrow hiding.
    return Normalisation::cle(c.titre) == u"reference client"_s;
}

PersonnalisationColonnes ColonnesOnglet::affichee(const PersonnalisationColonnes &p,
                                                  const QList<Colonne> &colonnes, bool compact)
{
    if (!compact)
        return p;
    PersonnalisationColonnes r = p;
    const auto avecReference = std::any_of(colonnes.cbegin(), colonnes.cend(), [&](const auto &c) {
        return estReferenceClient(c.spec) && !p.colonne(c.id);
    });
    // A reference the layout does not name gets an entry: the columns it does not name are
    // listed too, after its own and in their default order, so that none of them moves.
    if (avecReference)
        for (const Colonne &c : colonnes)
            if (!p.colonne(c.id))
                r.colonnes.append({c.id, 0, c.visibleParDefaut});
    for (auto &pc : r.colonnes)
        for (const Colonne &c : colonnes)
            if (c.id == pc.cle && estReferenceClient(c.spec))
                pc.visible = false;
    return r;
}

PersonnalisationColonnes ColonnesOnglet::aStocker(const PersonnalisationColonnes &nouvelle,
                                                  const PersonnalisationColonnes &stockee,
                                                  const QList<Colonne> &colonnes, bool compact)
{
    if (!compact)
        return nouvelle;
    PersonnalisationColonnes r = nouvelle;
    for (const Colonne &c : colonnes) {
        if (!estReferenceClient(c.spec))
            continue;
        // Only the visibility is restored; a new width or position chosen in the narrow list is
        // kept. Without this step, the automatic hiding would be saved as if the user had asked
        // for it and would persist in a wide list.
        const auto avant = stockee.colonne(c.id);
        for (auto &pc : r.colonnes)
            if (pc.cle == c.id)
                pc.visible = avant ? avant->visible : c.visibleParDefaut;
    }
    return r;
}
