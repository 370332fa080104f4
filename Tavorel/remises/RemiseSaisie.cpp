/*
 * Converts a discount rule between its list row, the form's fields and the columns sent, and
 * compares two of them to detect edits. Numbers stay as typed text until colonnes() converts them.
 * A new field has to be added to depuisLigne(), to colonnes() and to one of the two comparison
 * tuples; left out of the tuples, a change to it would go unnoticed.
 */
#include "remises/RemiseSaisie.h"

#include "compta/ChampDateCompta.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

QString drapeau(bool b)
{
    return b ? u"1"_s : u"0"_s;
}

// Makes an accented letter compare equal whether it is stored as one code point or as a letter
// followed by a combining accent.
QString nfc(const QString &t)
{
    return t.normalized(QString::NormalizationForm_C);
}

// make_tuple keeps copies, needed because the normalized texts are temporaries; tie would refer to
// destroyed strings.
auto textes(const RemiseSaisie &r)
{
    return std::make_tuple(nfc(r.reference), nfc(r.libelle), nfc(r.taux), nfc(r.enValeur),
                           nfc(r.formuleQuantite), nfc(r.formuleMontant), nfc(r.codePromotion),
                           nfc(r.codesPromotions), nfc(r.nbCommandes), nfc(r.nbOfferts),
                           nfc(r.caracteristique), nfc(r.exceptions), nfc(r.references),
                           nfc(r.typeClient));
}

// Holds references only, so the result must not outlive `r`.
auto autres(const RemiseSaisie &r)
{
    return std::tie(r.dateDebut, r.dateFin, r.nonCumulable, r.panier, r.surTTC, r.uniquementWeb,
                    r.usageUnique, r.portOffert, r.surStock, r.idProduit, r.idProduitOffert,
                    r.idFabricant, r.idClient, r.famille, r.sousFamille);
}

} // namespace

RemiseSaisie RemiseSaisie::depuisLigne(const LigneBrute &l)
{
    using namespace ColonnesSaisie;
    RemiseSaisie r;
    r.reference = l.texte(u"Référence"_s);
    r.libelle = l.texte(u"Libellé"_s);
    r.formuleQuantite = l.texte(u"Formule Quantité"_s);
    r.formuleMontant = l.texte(u"Formule Montant"_s);
    r.codePromotion = l.texte(u"Code Promotion"_s);
    r.codesPromotions = l.texte(u"Codes promotions"_s);
    r.caracteristique = l.texte(u"Caractéristique"_s);
    r.exceptions = l.texte(u"Exceptions"_s);
    r.typeClient = l.texte(u"Type Répertoire"_s);
    // Read through donnee(), not as a plain column, and left empty when absent; colonnes() sends
    // it back as "D-Références".
    if (const auto refs = l.donnee(u"Références"_s))
        r.references = refs->texte();
    // A stored 0 shows as an empty field, and an empty field is sent as "0", so the value survives
    // the round trip.
    r.taux = texteNombreFrancais(l, u"Taux"_s);
    r.enValeur = texteNombreFrancais(l, u"En valeur"_s);
    r.nbCommandes = texteNombreFrancais(l, u"Nb commandés"_s);
    r.nbOfferts = texteNombreFrancais(l, u"Nb offerts"_s);
    r.dateDebut = dateColonne(l, u"Date Début"_s);
    r.dateFin = dateColonne(l, u"Date Fin"_s);
    r.nonCumulable = l.booleen(u"Non cumulable"_s);
    r.panier = l.booleen(u"Panier"_s);
    r.surTTC = l.booleen(u"Sur TTC"_s);
    r.uniquementWeb = l.booleen(u"Uniquement Web"_s);
    r.usageUnique = l.booleen(u"Usage unique"_s);
    r.portOffert = l.booleen(u"Port offert"_s);
    r.surStock = l.booleen(u"Sur stock uniquement"_s);
    // For the ids, 0 also covers a missing or non-numeric column.
    r.idProduit = entierColonne(l, u"Id Produit"_s);
    r.idProduitOffert = entierColonne(l, u"Id Produit offert"_s);
    r.idFabricant = entierColonne(l, u"Id Fabricant"_s);
    r.idClient = entierColonne(l, u"Id Client"_s);
    r.famille = entierColonne(l, u"Famille"_s);
    r.sousFamille = entierColonne(l, u"Sous famille"_s);
    return r;
}

// Fills every column even when a number is unreadable, so the caller must check `erreur` before
// sending `valeurs`.
ColonnesSaisie::Colonnes RemiseSaisie::colonnes(const FormatMonnaie &format) const
{
    ColonnesSaisie::Colonnes c;
    QMap<QString, QString> &v = c.valeurs;
    v.insert(u"Référence"_s, reference);
    v.insert(u"Libellé"_s, libelle);
    v.insert(u"Formule Quantité"_s, formuleQuantite);
    v.insert(u"Formule Montant"_s, formuleMontant);
    v.insert(u"Code Promotion"_s, codePromotion);
    v.insert(u"Codes promotions"_s, codesPromotions);
    v.insert(u"Caractéristique"_s, caracteristique);
    v.insert(u"Type Répertoire"_s, typeClient);
    // Pieces are cleaned on sending, not while typing: "A1, ,B2" goes out as "A1,B2".
    v.insert(u"Exceptions"_s, ColonnesSaisie::listeNormalisee(exceptions));
    v.insert(u"D-Références"_s, ColonnesSaisie::listeNormalisee(references));
    // The flag is true only for "En valeur", an amount held to the currency's decimals; the rate
    // and the quantities may keep up to four.
    c.nombre(u"Taux"_s, taux, format, false, u"Taux"_s);
    c.nombre(u"En valeur"_s, enValeur, format, true, u"En valeur"_s);
    // The label differs from the column so that the message names the field "Achetés".
    c.nombre(u"Nb commandés"_s, nbCommandes, format, false, u"Achetés"_s);
    c.nombre(u"Nb offerts"_s, nbOfferts, format, false, u"Offerts"_s);
    v.insert(u"Date Début"_s, ChampDateCompta::texteDate(dateDebut));
    v.insert(u"Date Fin"_s, ChampDateCompta::texteDate(dateFin));
    v.insert(u"Non cumulable"_s, drapeau(nonCumulable));
    v.insert(u"Panier"_s, drapeau(panier));
    v.insert(u"Sur TTC"_s, drapeau(surTTC));
    v.insert(u"Uniquement Web"_s, drapeau(uniquementWeb));
    v.insert(u"Usage unique"_s, drapeau(usageUnique));
    v.insert(u"Port offert"_s, drapeau(portOffert));
    v.insert(u"Sur stock uniquement"_s, drapeau(surStock));
    // Ids are sent even when 0, so that clearing a choice replaces the former id.
    v.insert(u"Id Produit"_s, QString::number(idProduit));
    v.insert(u"Id Produit offert"_s, QString::number(idProduitOffert));
    v.insert(u"Id Fabricant"_s, QString::number(idFabricant));
    v.insert(u"Id Client"_s, QString::number(idClient));
    v.insert(u"Famille"_s, QString::number(famille));
    v.insert(u"Sous famille"_s, QString::number(sousFamille));
    return c;
}

// Numbers are compared as typed: "12,5" and "12,50" count as different although their value is the
// same.
bool RemiseSaisie::operator==(const RemiseSaisie &autre) const
{
    return textes(*this) == textes(autre) && autres(*this) == autres(autre);
}
