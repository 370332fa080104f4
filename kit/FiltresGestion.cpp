/*
 * Turns the chosen values of a tab's quick filters into a single yes-or-no test on a row. The
 * definitions of the tab supply a rule and possibly a visibility condition per filter; predicat
 * pairs the rules that apply with their values and returns a closure that runs them until one
 * refuses the row. The rule and condition builders further down return lambdas that hold their own
 * copy of the column title or filter id, so they outlive the call that made them. A filter id
 * missing from the value map takes its default when the rule runs, but counts as empty for
 * visibility.
 */
#include "FiltresGestion.h"

#include "CritereRecherche.h"
#include "Normalisation.h"
#include "TexteFiltre.h"

namespace FiltresGestion {

namespace {
const QString oui = QStringLiteral("Oui");
const QString un = QStringLiteral("1");

QString cle(const QString &texte)
{
    return Normalisation::cle(texte);
}

// A rule with the value it will receive. Copying both here lets the predicate outlive the
// definitions and the value map it was built from.
struct Garde
{
    DefFiltre::Regle regle;
    QString valeur;
};
} // namespace

ValeursFiltres valeursParDefaut(const QString &onglet)
{
    ValeursFiltres valeurs;
    // The date matters only to the rules, so the ids and defaults collected here are the same
    // whatever the day.
    for (const DefFiltre &d : definitions(onglet, QDate::currentDate()))
        valeurs.insert(d.id, d.defaut);
    return valeurs;
}

// Works on its own copy of the map and returns it. The resets are plain inserts that do not
// trigger one another, so each branch must list everything it affects.
ValeursFiltres choisir(ValeursFiltres valeurs, const QString &id, const QString &valeur)
{
    valeurs.insert(id, valeur);
    const bool coche = valeur == un;
    if (id == u"famille")
        valeurs.insert(QStringLiteral("sousFamille"), QString());
    // Emptying the theme here does not run the theme branch below, so the rubric has to be emptied
    // as well.
    if (id == u"categorie") {
        valeurs.insert(QStringLiteral("theme"), QString());
        valeurs.insert(QStringLiteral("rubrique"), QString());
    }
    if (id == u"theme")
        valeurs.insert(QStringLiteral("rubrique"), QString());
    // Checking "online" leaves "menus" alone, as the two can be combined; "offline" excludes both.
    // Unchecking one of these three boxes changes no other.
    if (id == u"online" && coche)
        valeurs.insert(QStringLiteral("offline"), QStringLiteral("0"));
    if (id == u"offline" && coche) {
        valeurs.insert(QStringLiteral("online"), QStringLiteral("0"));
        valeurs.insert(QStringLiteral("menus"), QStringLiteral("0"));
    }
    if (id == u"menus" && coche)
        valeurs.insert(QStringLiteral("offline"), QStringLiteral("0"));
    // With both poster boxes at "0", one rule would demand an empty image and the other a filled
    // one, and no row could pass.
    if (id == u"avecAffiche" && valeur == u"0")
        valeurs.insert(QStringLiteral("sansAffiche"), un);
    if (id == u"sansAffiche" && valeur == u"0")
        valeurs.insert(QStringLiteral("avecAffiche"), un);
    return valeurs;
}

PredicatLigne predicat(const QString &onglet, const ValeursFiltres &valeurs,
                       const PrefsFiltres &prefs, QDate aujourdhui)
{
    QList<Garde> gardes;
    for (const DefFiltre &d : definitions(onglet, aujourdhui)) {
        const auto choisi = valeurs.constFind(d.id);
        // The default replaces an absent id only: a value present but empty stays empty, which is
        // how "Tous" is expressed.
        const QString valeur =
            Normalisation::sansBlancsUnicode(choisi != valeurs.cend() ? *choisi : d.defaut)
                .toString();
        // `visible` reads the values as chosen: a default never reveals a dependent filter.
        const bool offert = !d.visible || d.visible(valeurs, prefs);
        // An empty text or menu filters nothing; a checkbox always applies its rule.
        if (offert && d.regle && (d.genre == DefFiltre::Genre::coche || !valeur.isEmpty()))
            gardes.append({d.regle, valeur});
    }
    // With no rule kept, the loop does nothing and every row passes.
    return [gardes = std::move(gardes)](const TexteLigne &texte) {
        for (const Garde &g : gardes) {
            if (!g.regle(g.valeur, texte))
                return false;
        }
        return true;
    };
}

DefFiltre::Regle regleNombre(const QString &colonne)
{
    return [colonne](const QString &v, const TexteLigne &texte) {
        // Since unreadable text counts as 0, the value "0" also keeps rows whose cell holds no
        // number.
        return TexteFiltre::nombreOuZero(texte(colonne)) == TexteFiltre::nombreOuZero(v);
    };
}

DefFiltre::Regle regleTexte(const QString &colonne)
{
    return [colonne](const QString &v, const TexteLigne &texte) {
        return cle(texte(colonne)) == cle(v);
    };
}

DefFiltre::Regle regleContient(const QString &colonne)
{
    return [colonne](const QString &v, const TexteLigne &texte) {
        return cle(texte(colonne)).contains(cle(v));
    };
}

DefFiltre::Regle regleMotif(const QString &colonne)
{
    return [colonne](const QString &v, const TexteLigne &texte) {
        const QString cellule = texte(colonne);
        // "|" is tested before "@", so an "@" inside a list of parts is ordinary text. "REF1|REF2"
        // keeps "REF10" by prefix, while "REF1" alone requires equality. A value of "|" alone has
        // no parts and refuses every row.
        if (v.contains(u'|')) {
            const QString celluleCle = cle(cellule);
            for (const QString &partie : v.split(u'|', Qt::SkipEmptyParts)) {
                // A part of blanks alone would let every row through: it counts as no part.
                const QString prefixe = Normalisation::sansBlancs(cle(partie)).toString();
                if (!prefixe.isEmpty() && celluleCle.startsWith(prefixe))
                    return true;
            }
            return false;
        }
        if (v.contains(u'@'))
            return CritereRecherche::correspond(cellule, v);
        return cle(cellule) == cle(v);
    };
}

DefFiltre::Regle regleOui(const QString &colonne)
{
    return [colonne](const QString &v, const TexteLigne &texte) {
        return v != un || texte(colonne) == oui;
    };
}

DefFiltre::Regle regleNonOui(const QString &colonne)
{
    return [colonne](const QString &v, const TexteLigne &texte) {
        return v != un || texte(colonne) != oui;
    };
}

DefFiltre::Regle regleArchives(const QString &colonne)
{
    return [colonne](const QString &v, const TexteLigne &texte) {
        // Works the other way round from regleOui: checking the box adds the archived rows instead
        // of restricting the list to them.
        return v == un || texte(colonne) != oui;
    };
}

DefFiltre::Regle regleSolde()
{
    return [](const QString &v, const TexteLigne &texte) {
        return v != un || TexteFiltre::nombreOuZero(texte(QStringLiteral("Solde"))) != 0.0;
    };
}

DefFiltre::Regle regleVide(const QString &colonne)
{
    return [colonne](const QString &v, const TexteLigne &texte) {
        // An empty value never reaches a menu's rule, so asking for empty cells needs this visible
        // mark.
        if (v == u"∅")
            return texte(colonne).isEmpty();
        return cle(texte(colonne)) == cle(v);
    };
}

DefFiltre::Regle regleEtats(const QString &colonne)
{
    return [colonne](const QString &v, const TexteLigne &texte) {
        const QString celluleCle = cle(texte(colonne));
        // Whole parts are compared: "1|3" keeps "3" but not "13".
        for (const QString &partie : v.split(u'|', Qt::SkipEmptyParts)) {
            if (cle(partie) == celluleCle)
                return true;
        }
        return false;
    };
}

DefFiltre::Visible toujours()
{
    return [](const ValeursFiltres &, const PrefsFiltres &) { return true; };
}

DefFiltre::Visible siArchives()
{
    return [](const ValeursFiltres &, const PrefsFiltres &prefs) { return prefs.archives; };
}

DefFiltre::Visible siTitres()
{
    return [](const ValeursFiltres &, const PrefsFiltres &prefs) {
        // A preference that is not set counts as false.
        return prefs.titres.value_or(false);
    };
}

DefFiltre::Visible siPlusieursSites()
{
    return [](const ValeursFiltres &, const PrefsFiltres &prefs) {
        return prefs.sites.contains(u',');
    };
}

DefFiltre::Visible siValeurChoisie(const QString &id)
{
    return [id](const ValeursFiltres &valeurs, const PrefsFiltres &) {
        // An absent id reads as an empty text here, so the filter's default is not consulted.
        const QString v = valeurs.value(id);
        return !v.isEmpty() && v != u"0";
    };
}

DefFiltre::Visible siValeurNonVide(const QString &id)
{
    return [id](const ValeursFiltres &valeurs, const PrefsFiltres &) {
        return !valeurs.value(id).isEmpty();
    };
}

DefFiltre::Visible siType8()
{
    return [](const ValeursFiltres &valeurs, const PrefsFiltres &) {
        return valeurs.value(QStringLiteral("type")) == u"8";
    };
}

DefFiltre::Visible siPasType8()
{
    // Exact opposite of siType8, so filters split between the two conditions are never offered
    // together; with no type chosen, this one holds.
    return [](const ValeursFiltres &valeurs, const PrefsFiltres &) {
        return valeurs.value(QStringLiteral("type")) != u"8";
    };
}

} // namespace FiltresGestion
