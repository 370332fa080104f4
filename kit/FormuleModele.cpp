/*
 * Supplies, for a table, the catalogue of named formulas a document can use, and a standard layout
 * for that table. A formula holds either lines with «field» placeholders or a computation with its
 * arguments; its alternatives are given by label and looked up in the same catalogue. champs()
 * walks a formula and its alternatives to list the record fields they need. The layout refers to
 * formulas by label as well, so a label changed in catalogue() must be changed in the sinon lists
 * and in modeleStandard() too.
 */
#include "FormuleModele.h"

#include "Placeholders.h"

using namespace Qt::StringLiterals;

namespace {

using Calcul = FormuleModele::Calcul;

// sinon holds labels of other formulas, not field names. The empty calcul is what tells champs()
// that there is no computation to look at.
FormuleModele parLignes(const QString &libelle, const QStringList &l, const QStringList &sinon = {})
{
    return {libelle, l, sinon, std::nullopt};
}

// What the arguments mean depends on the kind: field names for difference, one field followed by
// texts for signe, the link to the party for exonerationTVA and adressePA.
FormuleModele parCalcul(const QString &libelle, Calcul::Genre genre, const QStringList &arguments)
{
    return {libelle, {}, {}, Calcul{genre, arguments}};
}

// For these tables the VAT number, SIRET and PA address are read from «D-Facturation|…» fields;
// the others use the party's own fields.
bool estVente(const QString &table)
{
    return table == u"Devis" || table == u"Commandes" || table == u"Livraisons"
           || table == u"Factures";
}

} // namespace

// With the group "Facturation", c("Nom") gives «D-Facturation|Nom». Postal code, town and cedex
// share one line, so five lines come back whatever the group.
QStringList FormuleModele::lignesAdresse(const QString &groupe)
{
    const auto c = [&](const QString &cle) -> QString { return u"«D-"_s + groupe + u'|' + cle + u'»'; };
    return {c(u"Nom"_s), c(u"Contact"_s), c(u"Adresse"_s),
            c(u"CP"_s) + u' ' + c(u"Ville"_s) + u' ' + c(u"Cedex"_s), c(u"Pays"_s)};
}

QList<FormuleModele> FormuleModele::catalogue(const QString &table)
{
    // Achats reaches its supplier through this field. In Répertoire the party's fields are read on
    // the record itself, so the link is empty.
    const QString lien = table == u"Achats"       ? u"Id Fournisseur"_s
                         : table == u"Répertoire" ? QString()
                                                  : u"Id Client"_s;
    // For "Ville" this gives «Id Fournisseur>Ville» in Achats, «Id Client>Ville» in Factures and
    // «Ville» in Répertoire.
    const auto lie = [&](const QString &nom) -> QString {
        return lien.isEmpty() ? QString(u"«"_s + nom + u'»')
                              : QString(u"«"_s + lien + u'>' + nom + u'»');
    };
    const bool vente = estVente(table);
    const QString adresseTiers =
        table == u"Achats" ? u"Adresse du fournisseur"_s : u"Adresse du client"_s;

    QList<FormuleModele> r;
    // The addresses form a chain of alternatives: delivery names billing, and billing names the
    // party's address. adresseTiers is used both as label and as alternative, so the link holds
    // when the wording changes for Achats.
    r << parLignes(adresseTiers, {lie(u"Nom"_s), lie(u"Contact"_s), lie(u"Adresse"_s),
                               lie(u"Code Postal"_s) + u' ' + lie(u"Ville"_s) + u' '
                                   + lie(u"Cedex"_s),
                               lie(u"Pays"_s)})
      << parLignes(u"Adresse de facturation"_s, lignesAdresse(u"Facturation"_s), {adresseTiers})
      << parLignes(u"Adresse de livraison"_s, lignesAdresse(u"Livraison"_s),
                {u"Adresse de facturation"_s})
      << parLignes(u"Téléphone du client"_s, {lie(u"F-Répertoire|Téléphone"_s)})
      << parLignes(u"Mobile du client"_s, {lie(u"F-Répertoire|Mobile"_s)})
      << parLignes(u"E-mail du client"_s, {lie(u"F-Répertoire|eMail"_s)})
      << parLignes(u"Représentant"_s, {u"«Id Représentant>Nom»"_s});
    // Sales tables read the billing field and name the customer-record formula as alternative;
    // that formula is added below for every table, so the label can be found.
    if (vente)
        r << parLignes(u"N° de TVA du client"_s, {u"«D-Facturation|Id TVA»"_s},
                    {u"N° de TVA de la fiche client"_s});
    else
        r << parLignes(u"N° de TVA du client"_s, {lie(u"I-Id TVA"_s)});
    r << parLignes(u"N° de TVA de la fiche client"_s, {lie(u"I-Id TVA"_s)});
    if (vente)
        r << parLignes(u"SIRET du client"_s, {u"«D-Facturation|SIRET»"_s},
                    {u"SIRET de la fiche client"_s});
    else
        r << parLignes(u"SIRET du client"_s, {lie(u"I-SIRET"_s)});
    r << parLignes(u"SIRET de la fiche client"_s, {lie(u"I-SIRET"_s)});
    if (vente)
        r << parLignes(u"Adresse de facturation électronique (PA)"_s, {u"«D-Facturation|PA»"_s});
    else
        r << parCalcul(u"Adresse de facturation électronique (PA)"_s, Calcul::Genre::adressePA,
                    {lien});

    if (table != u"Livraisons") {
        r << parLignes(u"Total HT"_s, {u"«Montant HT»"_s})
          << parCalcul(u"Total TVA"_s, Calcul::Genre::difference,
                    {u"Montant TTC"_s, u"Montant HT"_s})
          << parLignes(u"Total éco-taxe"_s, {u"«T:Ecotaxe»"_s});
        for (int n = 1; n <= 3; ++n) {
            const QString nn = QString::number(n);
            r << parLignes(u"Taux TVA "_s + nn, {u"«T:Taux"_s + nn + u'»'})
              << parLignes(u"Base HT "_s + nn, {u"«T:HT"_s + nn + u'»'})
              << parLignes(u"Montant TVA "_s + nn, {u"«T:TVA"_s + nn + u'»'});
        }
        r << parCalcul(u"Mention d'exonération de TVA"_s, Calcul::Genre::exonerationTVA, {lien})
          << parLignes(u"Total TTC"_s, {u"«Montant TTC»"_s});
    }
    if (table == u"Factures" || table == u"Commandes" || table == u"Achats")
        r << parLignes(u"Reste à payer"_s, {u"«Solde»"_s});
    if (table == u"Factures" || table == u"Achats")
        r << parLignes(u"Échéance"_s, {u"«Echéance»"_s});
    if (table == u"Factures") {
        // For signe only the first argument is a field; the other three are texts, which is why
        // champs() returns just the first.
        r << parCalcul(u"Type de document"_s, Calcul::Genre::signe,
                    {u"Montant HT"_s, u"Facture"_s, u"Facture"_s, u"Avoir"_s})
          << parCalcul(u"Montant à régler ou réglée"_s, Calcul::Genre::signe,
                    {u"Solde"_s, u"Montant à régler"_s, u"Facture réglée"_s, u"Avoir"_s})
          << parLignes(u"Mention du N° de TVA du client"_s,
                    {u"- Votre N° de TVA IC : «"_s + (lien.isEmpty() ? QString() : QString(lien + u'>'))
                     + u"I-Id TVA»"_s});
        for (int n = 1; n <= 3; ++n) {
            const QString nn = QString::number(n);
            const QString debut = u"Règlement "_s + nn;
            r << parLignes(debut + u" : date"_s, {u"«T:DateR"_s + nn + u'»'})
              << parLignes(debut + u" : mode"_s, {u"«T:ModeR"_s + nn + u'»'})
              << parLignes(debut + u" : n°"_s, {u"«T:NoR"_s + nn + u'»'})
              << parLignes(debut + u" : montant"_s, {u"«T:MontantR"_s + nn + u'»'});
        }
    }
    if (table == u"Commandes")
        r << parLignes(u"Mode de règlement"_s, {u"«Mode»"_s});
    else if (table == u"Achats")
        r << parLignes(u"Mode de règlement"_s, {u"«Mode de réglement»"_s});
    else if (table == u"Livraisons")
        r << parLignes(u"Mode de livraison"_s, {u"«Mode Livraison»"_s});
    // Added for every table, since the standard layout places «#Référence client» on all of them;
    // only the field name varies.
    r << parLignes(u"Référence client"_s, {table == u"Commandes" ? u"«Réf Client»"_s
                                        : table == u"Achats"  ? u"«Référence»"_s
                                                              : u"«Référence Client»"_s});
    if (table != u"Livraisons")
        r << parLignes(u"Détail de la TVA"_s, {u"«T:Détail TVA»"_s});

    const QString mentions =
        u"«S:Forme et nom» - capital «S:Capital» € - SIRET «S:SIRET» - APE «S:APE»"_s;
    const QString coordonnees = u"tél : «S:N° Téléphone» - e-mail : «S:eMail» - «S:Domaine»"_s;
    r << parLignes(u"Société"_s, {u"«S:Nom»"_s})
      << parLignes(u"Adresse de la société"_s, {u"«S:Adresse»"_s, u"«S:Code postal» «S:Ville»"_s})
      << parLignes(u"Coordonnées de la société"_s, {coordonnees})
      << parLignes(u"Mentions légales"_s,
                {mentions, u"N° TVA intracommunautaire : «S:N° de TVA intracommunautaire»"_s})
      << parLignes(u"Pied de page société"_s,
                {u"«S:Nom» - «S:Adresse» - «S:Code postal» «S:Ville» - "_s + coordonnees,
                 mentions + u" - N° TVA intracommunautaire : «S:N° de TVA intracommunautaire»"_s})
      << parLignes(u"Lieu et date"_s, {u"«S:Ville», le «Date»"_s})
      << parCalcul(u"Date du jour"_s, Calcul::Genre::aujourdhui, {})
      << parLignes(u"RIB de la société"_s, {u"«S:Banque»"_s, u"IBAN : «S:IBAN» - BIC : «S:BIC»"_s});
    return r;
}

// The result points into the list passed in: it is valid while that list lives and is not
// modified. Labels are compared exactly, the first match wins, and an unknown label gives nullptr.
const FormuleModele *FormuleModele::chercher(const QList<FormuleModele> &catalogue,
                                             const QString &libelle)
{
    for (const FormuleModele &f : catalogue)
        if (f.libelle == libelle)
            return &f;
    return nullptr;
}

QStringList FormuleModele::champs(const QList<FormuleModele> &catalogue) const
{
    QStringList r;
    // Names beginning with '#', "S:" or "T:" are left out of the result, so the line "«S:Ville»,
    // le «Date»" adds only Date.
    for (const QString &ligne : lignes)
        for (const Placeholders::Occurrence &o : Placeholders::trouver(ligne))
            if (!o.nom.startsWith(u'#') && !o.nom.startsWith(u"S:") && !o.nom.startsWith(u"T:"))
                r.append(o.nom);
    if (calcul) {
        // value(0) gives an empty string when there are no arguments, as for aujourdhui. For
        // exonerationTVA, "Id Client" leads to "Id Client>Pays", and an empty link to plain
        // "Pays".
        const QString tiers = calcul->arguments.value(0);
        const QString p = tiers.isEmpty() ? QString() : tiers + u'>';
        switch (calcul->genre) {
        case Calcul::Genre::difference:
            r << calcul->arguments.value(0) << calcul->arguments.value(1);
            break;
        case Calcul::Genre::signe:
            r << calcul->arguments.value(0);
            break;
        case Calcul::Genre::exonerationTVA:
            r << p + u"Pays"_s << p + u"I-Id TVA"_s << u"Montant HT"_s << u"Montant TTC"_s;
            break;
        case Calcul::Genre::adressePA:
            r << p + u"I-Adresse PDP"_s << p + u"I-SIRET"_s;
            break;
        case Calcul::Genre::aujourdhui:
            break;
        }
    }
    // Alternatives are followed recursively and unknown labels are skipped. Visited formulas are
    // not remembered, so alternatives must never lead back to their start; in catalogue() each
    // chain ends at a formula without any.
    for (const QString &nom : sinon)
        if (const FormuleModele *f = chercher(catalogue, nom))
            r << f->champs(catalogue);
    return r;
}

ModeleDoc FormuleModele::modeleStandard(const QString &table)
{
    using G = ElementModele::Genre;
    using B = ElementModele::Bande;
    ModeleDoc m = ModeleDoc::nouveau(table);
    const QString t = table == u"Factures"     ? u"FACTURE"_s
                      : table == u"Devis"      ? u"DEVIS"_s
                      : table == u"Commandes"  ? u"BON DE COMMANDE"_s
                      : table == u"Livraisons" ? u"BON DE LIVRAISON"_s
                      : table == u"Achats"     ? u"COMMANDE FOURNISSEUR"_s
                                               : table.toUpper();
    m.nom = t.left(1) + t.mid(1).toLower() + u" standard"_s;
    const bool livraisons = table == u"Livraisons";
    // The heights must hold the blocks placed below: in enteteP1 the lowest one ends at 58.5 + 6 =
    // 64.5 of 66, in piedCorps the quote's signature box ends at 16 + 24 = 40 of 46.
    m.hauteurs = {{u"enteteP1"_s, 66}, {u"enteteSuite"_s, 16},
                  {u"piedCorps"_s, livraisons ? 30.0 : 46.0}, {u"piedPage"_s, 16}};
    // The returned reference points into m.elements, and the next append may move the elements.
    // Finish setting a block before calling bloc() or texte() again.
    const auto bloc = [&](G genre, B bande, double x, double y, double l, double h) -> ElementModele & {
        ElementModele e = ElementModele::nouveau(genre, bande);
        e.x = x;
        e.y = y;
        e.l = l;
        e.h = h;
        m.elements.append(e);
        return m.elements.last();
    };
    const auto texte = [&](B bande, double x, double y, double l, double h, const QString &texte,
                           double taille) -> ElementModele & {
        ElementModele &e = bloc(G::texte, bande, x, y, l, h);
        e.texte = texte;
        e.taille = taille;
        return e;
    };

    bloc(G::image, B::enteteP1, 10, 6, 60, 28).logoSociete = true;
    ElementModele &adresse = bloc(G::adresse, B::enteteP1, 112, 8, 88, 30);
    adresse.bordure = 0.25;
    // These values are catalogue() labels. For a table other than Livraisons and Achats the
    // billing address is used, and its own alternative is the customer's address.
    adresse.valeurs.insert(u"adresse"_s, livraisons            ? u"Adresse de livraison"_s
                                         : table == u"Achats" ? u"Adresse du fournisseur"_s
                                                               : u"Adresse de facturation"_s);
    if (table == u"Factures")
        adresse.options = {u"tva"_s, u"pa"_s, u"separateur"_s};
    texte(B::enteteP1, 10, 44, 70, 9, t, 16).gras = true;
    texte(B::enteteP1, 10, 53, 70, 6, u"N° «Numéro»"_s, 10);
    texte(B::enteteP1, 10, 58.5, 110, 6, u"«#Référence client»"_s, 9);
    texte(B::enteteP1, 112, 53, 88, 6, u"«#Lieu et date»"_s, 10).aligne =
        ElementModele::Aligne::droite;
    texte(B::enteteSuite, 10, 5, 140, 6, t + u" N° «Numéro» (suite)"_s, 10).gras = true;
    texte(B::enteteSuite, 150, 5, 50, 6, u"Page «#Page» / «#Pages»"_s, 9).aligne =
        ElementModele::Aligne::droite;

    // colonne() writes through this reference, so the columns must be complete before another
    // block is created.
    ElementModele &lignesBloc = bloc(G::lignes, B::corps, 10, 0, 190, 40);
    lignesBloc.cadre.traitsColonnes = true;
    lignesBloc.cadre.margeEntete = 1.2;
    lignesBloc.cadre.margeContenu = 0.8;
    lignesBloc.cadre.alternance = false;
    // The same rule holds here: the returned column is good until the next one is added. With an
    // absent largeur the column gets no width of its own, as for Désignation.
    const auto colonne = [&](const QString &champ, const QString &titre, const QString &genre,
                             std::optional<double> largeur) -> ColonneEtat & {
        ColonneEtat c = ColonneEtat::nouvelle({champ}, titre, genre);
        c.largeur = largeur;
        lignesBloc.colonnes.append(c);
        return lignesBloc.colonnes.last();
    };
    colonne(u"Référence"_s, u"Référence"_s, u"texte"_s, 70);
    colonne(u"Texte"_s, u"Désignation"_s, u"texte"_s, std::nullopt);
    colonne(u"Quantité"_s, u"Qté"_s, u"nombre"_s, 34).alignement =
        ColonneEtat::Alignement::centre;
    if (!livraisons) {
        colonne(table == u"Achats" ? u"Prix Achat HT"_s : u"Prix Vente HT"_s, u"Prix unit. HT"_s,
                u"nombre"_s, 66);
        colonne(u"Montant HT"_s, u"Montant HT"_s, u"nombre"_s, 70);
    }

    if (livraisons)
        texte(B::piedCorps, 100, 0, 100, 22, u"Reçu en bon état, date et signature :"_s, 9)
            .bordure = 0.25;
    else {
        ElementModele &montants = bloc(G::montants, B::piedCorps, 135, 0, 65, 12);
        montants.taille = 9;
        if (table == u"Factures")
            montants.options = {u"aRegler"_s};
        bloc(G::tva, B::piedCorps, 10, 0, 80, 12).taille = 8;
    }
    if (table == u"Devis")
        texte(B::piedCorps, 10, 16, 110, 24, u"Bon pour accord, date et signature :"_s, 9)
            .bordure = 0.25;
    if (table == u"Factures") {
        // Only invoices get this line. It uses the Échéance formula, which catalogue() does not
        // define for quotes or customer orders.
        texte(B::piedCorps, 10, 13, 110, 5, u"Échéance : «#Échéance»"_s, 9);
        bloc(G::rib, B::piedCorps, 10, 21.5, 118, 12).taille = 7;
    }
    texte(B::piedPage, 15, 2, 165, 11, u"«#Pied de page société»"_s, 7.5).aligne =
        ElementModele::Aligne::centre;
    texte(B::piedPage, 180, 6, 20, 5, u"«#Page» / «#Pages»"_s, 7.5).aligne =
        ElementModele::Aligne::droite;
    return m;
}
