/*
 * Converts a carrier rate between a server row and the values its form edits. depuisLigne and
 * colonnes use the same 13 column names, so a field added to one must be added to the other, or it
 * is lost on loading or on saving.
 */
#include "remises/TransportSaisie.h"

using namespace Qt::StringLiterals;

TransportSaisie TransportSaisie::depuisLigne(const LigneBrute &l)
{
    using namespace ColonnesSaisie;
    TransportSaisie t;
    t.libelle = l.texte(u"Libellé"_s);
    t.zone = l.texte(u"Zone"_s);
    t.formule = l.texte(u"Formule tarif"_s);
    t.commentaires = l.texte(u"Commentaires"_s);
    t.references = l.texte(u"Références"_s);
    // The six bounds are held as text, so a half-typed number can stay in the form; colonnes does
    // the conversion.
    t.poidsMin = texteNombreFrancais(l, u"Poids minimum"_s);
    t.poidsMax = texteNombreFrancais(l, u"Poids maximum"_s);
    t.quantiteMin = texteNombreFrancais(l, u"Quantité minimum"_s);
    t.quantiteMax = texteNombreFrancais(l, u"Quantité maximum"_s);
    t.montantMin = texteNombreFrancais(l, u"Montant minimum"_s);
    t.montantMax = texteNombreFrancais(l, u"Montant maximum"_s);
    t.quantiteConditionnee = l.booleen(u"Quantité conditionnée"_s);
    t.idTransporteur = entierColonne(l, u"Id Transporteur"_s);
    return t;
}

ColonnesSaisie::Colonnes TransportSaisie::colonnes(const FormatMonnaie &format) const
{
    ColonnesSaisie::Colonnes c;
    c.valeurs.insert(u"Libellé"_s, libelle);
    c.valeurs.insert(u"Zone"_s, zone);
    c.valeurs.insert(u"Formule tarif"_s, formule);
    c.valeurs.insert(u"Commentaires"_s, commentaires);
    // Normalised only here: the saved list can differ from the typed text, which the struct keeps.
    c.valeurs.insert(u"Références"_s, ColonnesSaisie::listeNormalisee(references));
    c.nombre(u"Poids minimum"_s, poidsMin, format, false, u"Poids minimum"_s);
    c.nombre(u"Poids maximum"_s, poidsMax, format, false, u"Poids maximum"_s);
    c.nombre(u"Quantité minimum"_s, quantiteMin, format, false, u"Quantité minimum"_s);
    c.nombre(u"Quantité maximum"_s, quantiteMax, format, false, u"Quantité maximum"_s);
    c.nombre(u"Montant minimum"_s, montantMin, format, true, u"Montant minimum"_s);
    c.nombre(u"Montant maximum"_s, montantMax, format, true, u"Montant maximum"_s);
    c.valeurs.insert(u"Quantité conditionnée"_s, quantiteConditionnee ? u"1"_s : u"0"_s);
    // 0 is written too, so that removing a carrier reaches the saved row.
    c.valeurs.insert(u"Id Transporteur"_s, QString::number(idTransporteur));
    return c;
}
