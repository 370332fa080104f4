// The quick filters of every management list that has some, in display order.
#include "FiltresGestion.h"

#include "LectureNombre.h"
#include "Normalisation.h"
#include "TexteFiltre.h"
#include "TexteJour.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace FiltresGestion {

namespace {
using Genre = DefFiltre::Genre;
using Entree = DefFiltre::Entree;
using Liste = DefFiltre::Liste;

// The empty value is what predicat drops, so choosing this entry removes the filter.
const Entree tous{u""_s, u"Tous"_s};
const Entree toutes{u""_s, u"Toutes"_s};
// "0" is not empty, so this entry does filter: with regleNombre it keeps the rows whose cell reads
// as 0.
const Entree sans{u"0"_s, u"Sans"_s};

DefFiltre texte(const QString &id, const QString &libelle, DefFiltre::Regle regle,
                DefFiltre::Visible visible = toujours())
{
    // The empty default leaves a text filter without effect until something is typed.
    return DefFiltre(id, libelle, Genre::texte, {}, std::nullopt, std::nullopt, {},
                     std::move(visible), std::move(regle));
}

// `entrees` are the fixed entries and `liste` says where further ones come from. Where a `repli`
// is given in this catalogue, it is the same column title the rule reads, so the two must change
// together.
DefFiltre choix(const QString &id, const QString &libelle, QList<Entree> entrees,
                std::optional<Liste> liste, DefFiltre::Regle regle,
                DefFiltre::Visible visible = toujours(), std::optional<QString> repli = {})
{
    return DefFiltre(id, libelle, Genre::choix, {}, std::move(liste), std::move(repli),
                     std::move(entrees), std::move(visible), std::move(regle));
}

// The default has to be given because predicat runs a checkbox's rule even when it is unchecked;
// the rule itself must therefore decide what "0" means.
DefFiltre coche(const QString &id, const QString &libelle, const QString &defaut,
                DefFiltre::Regle regle, DefFiltre::Visible visible = toujours())
{
    return DefFiltre(id, libelle, Genre::coche, defaut, std::nullopt, std::nullopt, {},
                     std::move(visible), std::move(regle));
}

// The value of a menu that names a real choice: neither "Tous" ("") nor "Sans" ("0").
std::optional<QString> codeChoisi(const ValeursFiltres &valeurs, const QString &id)
{
    // An id absent from the map reads as empty and gives no code either.
    const QString v = valeurs.value(id);
    if (v.isEmpty() || v == u"0")
        return std::nullopt;
    return v;
}

// SAV: the status has not changed for more than the chosen number of days.
DefFiltre::Regle regleDepuis(QDate aujourdhui)
{
    // The day is captured when the definitions are built, so a predicate kept past midnight still
    // counts from the earlier day. With 30 chosen on 2024-03-31 the limit is 2024-03-01: a status
    // dated 2024-02-29 is kept, one dated 2024-03-01 is not.
    return [aujourdhui](const QString &v, const TexteLigne &texte) {
        // Fractions are dropped, so "2.9" counts as 2 days.
        const double n = std::trunc(TexteFiltre::nombreOuZero(v));
        // The delays come from a server list of small whole numbers; a count of days no date can
        // hold gives no limit, as a day the calendar cannot build does.
        if (!(std::fabs(n) < 1e7))
            return true;
        const QDate limite = aujourdhui.addDays(-static_cast<qint64>(n));
        if (!limite.isValid())
            return true;
        const QString d = TexteFiltre::jour(texte(u"Date Statut"_s));
        // A zero date would sort before any real limit and pass as a very old status, so it is
        // refused first.
        if (d.startsWith(u"0000"))
            return false;
        // The days are compared as texts, which follows the calendar only while both sides are
        // written year first with the same width.
        return d < texteJour(limite);
    };
}

// Achats: due today or earlier and not settled; a purchase without a due date is never overdue.
DefFiltre::Regle regleEchues(QDate aujourdhui)
{
    // Today's text is computed once and captured, not rebuilt for each row.
    return [t = texteJour(aujourdhui)](const QString &v, const TexteLigne &texte) {
        if (v != u"1")
            return true;
        const QString e = TexteFiltre::jour(texte(u"Echéance"_s));
        // The empty test is needed because an empty text is never greater than today's and would
        // pass as overdue. The comparison is strict, so on 2024-05-10 a purchase due that same day
        // is kept if its balance is not 0, and one due on 2024-05-11 is refused.
        if (e.isEmpty() || e.startsWith(u"0000") || e > t)
            return false;
        return TexteFiltre::nombreOuZero(texte(u"Solde"_s)) != 0.0;
    };
}

// Détail: an issue number, or a range "a-b" of issues.
double numeroParution(const QString &texte)
{
    // Blanks are removed before reading, so the two halves of "12 - 15" read as 12 and 15.
    return TexteFiltre::nombreOuZero(Normalisation::sansBlancs(texte).toString());
}

DefFiltre::Regle regleParution()
{
    return [](const QString &v, const TexteLigne &texte) {
        // The dash is always a separator, never a minus sign, and empty parts are skipped: "12-"
        // and "-12" both mean issue 12.
        const QStringList parties = v.split(u'-', Qt::SkipEmptyParts);
        const double p = numeroParution(texte(u"Parution"_s));
        // Both ends are included: "12-15" keeps 12 and 15. The bounds are not reordered, so
        // "15-12" keeps nothing.
        if (parties.size() == 2)
            return numeroParution(parties[0]) <= p && p <= numeroParution(parties[1]);
        // With more than two parts only the first counts, so "1-2-3" means issue 1. A lone "-" has
        // no part and means 0, which also matches rows whose issue does not read as a number.
        return p == (parties.isEmpty() ? 0.0 : numeroParution(parties[0]));
    };
}

QList<DefFiltre> devis()
{
    // The "∅" entry relies on regleVide; with a rule such as regleTexte it would look for the sign
    // itself in the cell.
    return {
        choix(u"etat"_s, u"État"_s, {tous, {u"∅"_s, u"Saisis manuellement"_s}},
              Liste::serveur(u"Etats Devis"_s, false), regleVide(u"Etat"_s), toujours(), u"Etat"_s),
        DefFiltre::archives(u"Archivé"_s, u"Archivés"_s),
    };
}

QList<DefFiltre> commandes()
{
    // regleEtats lets a single menu entry stand for several states, its value listing them with
    // "|".
    return {
        choix(u"etat"_s, u"État"_s, {tous}, Liste::serveur(u"Etat"_s, false),
              regleEtats(u"I-Etat"_s), toujours(), u"I-Etat"_s),
        DefFiltre::archives(u"Archivée"_s, u"Archivées"_s),
    };
}

QList<DefFiltre> livraisons()
{
    return {DefFiltre::archives(u"Archivée"_s, u"Archivées"_s)};
}

QList<DefFiltre> factures()
{
    // The menu and its rule name the same column and compare texts, not numbers; renaming the
    // column means changing both.
    return {
        choix(u"representant"_s, u"Représentant"_s, {tous},
              Liste::distincts(u"N-Id Représentant"_s), regleTexte(u"N-Id Représentant"_s)),
        coche(u"nonSoldees"_s, u"Non soldées"_s, u"0"_s, regleSolde()),
        DefFiltre::archives(u"Archivée"_s, u"Archivées"_s),
    };
}

QList<DefFiltre> reglements()
{
    return {
        choix(u"mode"_s, u"Mode de réglement"_s, {tous},
              Liste::serveur(u"Modes de réglement"_s, false), regleTexte(u"Mode"_s), toujours(),
              u"Mode"_s),
        // The list view reads this value for its own handling of cashed payments.
        coche(u"encaisses"_s, u"Encaissés"_s, u"0"_s,
              [](const QString &, const TexteLigne &) { return true; }),
    };
}

QList<DefFiltre> sav(QDate aujourdhui)
{
    // Static so that the lambda of "divers" can read it without capturing it, including after this
    // function has returned.
    static const QStringList colonnesDivers{u"Accessoires joints"_s, u"Défauts annoncés"_s,
                                            u"Observations"_s, u"Travaux effectués"_s,
                                            u"Numéro de série"_s};
    // "enCours" starts checked, so it also acts on rows selected by the status menu: choosing a
    // status of 11 or more while it is checked leaves the list empty.
    return {
        choix(u"statut"_s, u"Statut"_s, {tous}, Liste::serveur(u"Statuts SAV"_s, true),
              regleNombre(u"Statut"_s)),
        choix(u"depuis"_s, u"Depuis"_s, {{u""_s, u"Ignorer"_s}},
              Liste::serveur(u"Hors délais"_s, true), regleDepuis(aujourdhui)),
        coche(u"enCours"_s, u"Uniquement en cours de traitement"_s, u"1"_s,
              [](const QString &v, const TexteLigne &texte) {
                  if (v != u"1")
                      return true;
                  QString statut = texte(u"Statut"_s);
                  // The decimal comma is turned into a point before parsing: "10,5" becomes 10.5
                  // and is still below 11.
                  statut.replace(u',', u'.');
                  const auto n = LectureNombre::decimal(statut);
                  // A status that does not read as a number is kept, so only a status known to be
                  // 11 or more hides a row.
                  return !n || *n < 11;
              }),
        coche(u"garantie"_s, u"Uniquement sous garantie"_s, u"0"_s, regleOui(u"Garantie"_s)),
        texte(u"divers"_s, u"Divers"_s,
              [](const QString &v, const TexteLigne &texte) {
                  const QString motif = Normalisation::cle(v);
                  // One matching column is enough. The text is searched in each column separately,
                  // so a phrase cannot match across two of them.
                  for (const QString &c : colonnesDivers) {
                      if (Normalisation::cle(texte(c)).contains(motif))
                          return true;
                  }
                  return false;
              }),
        choix(u"technicien"_s, u"Technicien"_s, {tous}, Liste::distincts(u"N-Id Technicien"_s),
              regleTexte(u"N-Id Technicien"_s)),
    };
}

QList<DefFiltre> produits()
{
    // "online" and "catalogue" start checked: before any choice, the list holds only products
    // marked "Oui" in "Online" and not marked "Oui" in "Hors catalogue".
    return {
        texte(u"reference"_s, u"Réf"_s,
              [](const QString &v, const TexteLigne &texte) {
                  // The typed text may begin either the reference or the bar code, so "301" finds
                  // a product whose bar code is "3012345" whatever its reference.
                  const QString prefixe = Normalisation::cle(v);
                  return Normalisation::cle(texte(u"Référence"_s)).startsWith(prefixe) ||
                         Normalisation::cle(texte(u"Code Barre"_s)).startsWith(prefixe);
              })
            .avecColonne(0),
        texte(u"designation"_s, u"Désign."_s, regleContient(u"Désignation"_s)).avecColonne(0),
        choix(u"famille"_s, u"Famille"_s, {toutes, sans},
              Liste::serveur(u"Familles Produits"_s, true), regleNombre(u"Famille"_s))
            .avecColonne(1),
        choix(
            u"sousFamille"_s, u"Sous-famille"_s, {toutes, sans},
            Liste::dependante([](const ValeursFiltres &valeurs, const DefFiltre::RechercheLibelle &)
                                  -> std::optional<DefFiltre::ListeServeur> {
                // Neither "Toutes" nor "Sans" has sub-families, so no list is requested. The
                // visibility condition below makes the same distinction and must stay in step with
                // it.
                const auto famille = codeChoisi(valeurs, u"famille"_s);
                if (!famille)
                    return std::nullopt;
                // The code is appended without a space: family "12" asks for the list "Familles
                // Produits12".
                return DefFiltre::ListeServeur{u"Familles Produits"_s + *famille, true};
            }),
            regleNombre(u"Sous famille"_s), siValeurChoisie(u"famille"_s))
            .avecColonne(1),
        texte(u"fabricant"_s, u"Fabricant"_s, regleContient(u"N-Id Fabricant"_s)).avecColonne(1),
        coche(u"stock"_s, u"Stock"_s, u"0"_s, regleOui(u"Gestion de stock"_s)).avecColonne(2),
        coche(u"online"_s, u"En ligne"_s, u"1"_s, regleOui(u"Online"_s)).avecColonne(2),
        coche(u"enAvant"_s, u"En avant"_s, u"0"_s, regleOui(u"En avant"_s)).avecColonne(2),
        coche(u"catalogue"_s, u"Catalogue"_s, u"1"_s, regleNonOui(u"Hors catalogue"_s))
            .avecColonne(2),
    };
}

QList<DefFiltre> achats(QDate aujourdhui)
{
    // The type decides which boxes apply: "8" offers the two balance boxes, anything else,
    // including no type, offers "nonConvertis". A box checked before the type changed keeps its
    // value in the map, but predicat ignores it while it is hidden.
    return {
        choix(u"type"_s, u"Type"_s, {tous}, Liste::serveur(u"Achats"_s, true),
              regleNombre(u"Type"_s)),
        coche(u"nonSoldees"_s, u"Non soldées"_s, u"0"_s, regleSolde(), siType8()),
        coche(u"echues"_s, u"Échues"_s, u"0"_s, regleEchues(aujourdhui), siType8()),
        coche(
            u"nonConvertis"_s, u"Non convertis"_s, u"0"_s,
            [](const QString &v, const TexteLigne &texte) {
                // An exact text comparison, without folding or number reading: only a cell holding
                // precisely "2" is refused.
                return v != u"1" || texte(u"D-Converti"_s) != u"2";
            },
            siPasType8()),
    };
}

QList<DefFiltre> detail()
{
    // The four text filters share the pattern rule, so each accepts a list of prefixes with "|" or
    // a pattern with "@". The issue filter has its own syntax and is ignored, even if a value is
    // stored, when the titles preference is off or unset.
    return {
        texte(u"reference"_s, u"Référence"_s, regleMotif(u"Référence"_s)),
        texte(u"designation"_s, u"Désignation"_s, regleMotif(u"Texte"_s)),
        texte(u"representant"_s, u"Représentant"_s, regleMotif(u"Représentant"_s)),
        texte(u"intervenant"_s, u"Intervenant"_s, regleMotif(u"Intervenant"_s)),
        texte(u"parution"_s, u"Parution"_s, regleParution(), siTitres()),
    };
}

QList<DefFiltre> detailAchats()
{
    // The columns here are "P-Famille" and "A-Type", not the "Famille" and "Type" used by the
    // product and purchase lists, so those definitions cannot be reused as they are.
    return {
        choix(u"famille"_s, u"Famille"_s, {toutes, sans},
              Liste::serveur(u"Familles Produits"_s, true), regleNombre(u"P-Famille"_s)),
        texte(u"reference"_s, u"Référence"_s, regleMotif(u"Référence"_s)),
        texte(u"designation"_s, u"Désignation"_s, regleMotif(u"Texte"_s)),
        choix(u"type"_s, u"Type d'achat"_s, {tous}, Liste::serveur(u"Achats"_s, true),
              regleNombre(u"A-Type"_s)),
    };
}

QList<DefFiltre> redactionnels()
{
    // "online" and "offline" read the same column with opposite rules, so both checked would
    // refuse every row; choisir keeps them apart. The three menus form a chain, category then
    // theme then rubric, whose lower levels choisir empties when an upper one changes.
    return {
        coche(u"menus"_s, u"Menus"_s, u"0"_s,
              [](const QString &v, const TexteLigne &texte) {
                  // Any text in the "Menu" cell counts; its content is not examined.
                  return v != u"1" || !texte(u"Menu"_s).isEmpty();
              }),
        coche(u"online"_s, u"Online"_s, u"0"_s, regleOui(u"Online"_s)),
        coche(u"offline"_s, u"Offline"_s, u"0"_s, regleNonOui(u"Online"_s)),
        choix(u"site"_s, u"Site"_s, {tous, {u"∅"_s, u"Automatique"_s}}, Liste::sites(),
              regleVide(u"Site"_s), siPlusieursSites()),
        choix(u"categorie"_s, u"Catégorie"_s, {toutes, sans},
              Liste::serveur(u"Rédactionnel Catégories"_s, true), regleNombre(u"Catégorie"_s)),
        choix(u"theme"_s, u"Thème"_s, {toutes, sans},
              Liste::dependante(
                  [](const ValeursFiltres &valeurs, const DefFiltre::RechercheLibelle &libelle)
                      -> std::optional<DefFiltre::ListeServeur> {
                      // A category of "0" stops here, as it names no category whose label could be
                      // looked up.
                      const auto categorie = codeChoisi(valeurs, u"categorie"_s);
                      if (!categorie)
                          return std::nullopt;
                      // The themes' lists are named after the category's label, not its code.
                      const QString nom = libelle ? libelle(u"categorie"_s, *categorie) : QString();
                      return DefFiltre::ListeServeur{u"Rédactionnel Thèmes "_s + nom, true};
                  }),
              regleNombre(u"Thème"_s), siValeurChoisie(u"categorie"_s)),
        choix(
            u"rubrique"_s, u"Rubrique"_s, {toutes, sans},
            Liste::dependante([](const ValeursFiltres &valeurs, const DefFiltre::RechercheLibelle &)
                                  -> std::optional<DefFiltre::ListeServeur> {
                // Read directly rather than through codeChoisi, because "0" is accepted here:
                // category "3" with theme "0" asks for "Rédactionnel Rubriques 3-0". This agrees
                // with the visibility condition on the theme, which requires only a non-empty
                // value. The name uses codes, unlike that of the theme lists.
                const QString categorie = valeurs.value(u"categorie"_s);
                const QString theme = valeurs.value(u"theme"_s);
                if (categorie.isEmpty() || theme.isEmpty())
                    return std::nullopt;
                return DefFiltre::ListeServeur{
                    u"Rédactionnel Rubriques "_s + categorie + u'-' + theme, true};
            }),
            regleNombre(u"Rubrique"_s), siValeurNonVide(u"theme"_s)),
    };
}

QList<DefFiltre> liens()
{
    // The "0" entry is spelled out for its own label, "Aucun", but filters just as "Sans" does
    // elsewhere.
    return {choix(u"theme"_s, u"Thème"_s, {tous, {u"0"_s, u"Aucun"_s}},
                  Liste::serveur(u"Liens Thèmes"_s, true), regleNombre(u"Thème"_s))};
}

QList<DefFiltre> films()
{
    // Each poster box, when unchecked, removes its own kind of row. Both start checked, so neither
    // removes anything at first.
    return {
        texte(u"numero"_s, u"Numéro"_s, regleNombre(u"Id"_s)),
        coche(u"avecAffiche"_s, u"Avec affiche"_s, u"1"_s,
              [](const QString &v, const TexteLigne &texte) {
                  // Unchecked, this keeps only the rows without an image.
                  return v == u"1" || texte(u"Image"_s).isEmpty();
              }),
        coche(u"sansAffiche"_s, u"Sans affiche"_s, u"1"_s,
              [](const QString &v, const TexteLigne &texte) {
                  // Unchecked, this keeps only the rows with an image.
                  return v == u"1" || !texte(u"Image"_s).isEmpty();
              }),
    };
}

QList<DefFiltre> agenda()
{
    // The two menus add up: a row must match both chosen values to stay.
    return {
        choix(u"typeContact"_s, u"Type de contact"_s, {tous}, Liste::distincts(u"Type Contact"_s),
              regleTexte(u"Type Contact"_s)),
        choix(u"categorie"_s, u"Catégorie"_s, {tous}, Liste::distincts(u"Catégorie"_s),
              regleTexte(u"Catégorie"_s)),
    };
}

QList<DefFiltre> cotisations()
{
    // The whole period must be typed, since the rule tests equality and not a part of the text.
    return {texte(u"periode"_s, u"Période"_s, regleTexte(u"Période"_s))};
}
} // namespace

// The tab name is compared exactly, accents and case included, so renaming a tab without changing
// it here silently removes its filters. The list is built anew on each call, with the given day
// fixed into the rules of the two tabs that use it.
QList<DefFiltre> definitions(const QString &onglet, QDate aujourdhui)
{
    if (onglet == u"Devis")
        return devis();
    if (onglet == u"Commandes")
        return commandes();
    if (onglet == u"Livraisons")
        return livraisons();
    if (onglet == u"Factures")
        return factures();
    if (onglet == u"Réglements")
        return reglements();
    if (onglet == u"SAV")
        return sav(aujourdhui);
    if (onglet == u"Produits")
        return produits();
    if (onglet == u"Achats")
        return achats(aujourdhui);
    // Both tabs share one set of definitions, so a change in detail() affects the two.
    if (onglet == u"Détail" || onglet == u"Détail commandé")
        return detail();
    if (onglet == u"Détail des achats")
        return detailAchats();
    if (onglet == u"Rédactionnels")
        return redactionnels();
    if (onglet == u"Liens")
        return liens();
    if (onglet == u"Films")
        return films();
    if (onglet == u"Agenda")
        return agenda();
    if (onglet == u"Cotisations")
        return cotisations();
    // For an unknown tab the empty list makes predicat accept every row.
    return {};
}

} // namespace FiltresGestion
