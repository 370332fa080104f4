/*
 * Builds the sections and their themes from the value lists of the state, read anew at each call.
 */
#include "onglets/SectionsRedaction.h"

using namespace Qt::StringLiterals;

namespace SectionsRedaction {

QList<GestionState::ValeurListe> categories(const GestionState &gestion)
{
    QList<GestionState::ValeurListe> r;
    for (const GestionState::ValeurListe &v :
         gestion.listesFiltres().value(u"Rédactionnel Catégories"_s))
        if (!v.libelle.isEmpty())
            r.append(v);
    return r;
}

QList<Section> sections(const GestionState &gestion)
{
    QList<Section> r = {{u"menus"_s, u"Menus"_s}, {u"pages"_s, u"Pages"_s}};
    for (const GestionState::ValeurListe &c : categories(gestion))
        r.append({u"cat-"_s + c.code, c.libelle});
    // A preference never set counts as false, which leaves the section out.
    if (gestion.prefsFiltres().mailings.value_or(false))
        r.append({u"mailings"_s, u"Mailings"_s});
    if (gestion.prefsFiltres().pagesIsolees.value_or(false))
        r.append({u"isolees"_s, u"Pages isolées"_s});
    r.append({u"offline"_s, u"Offline"_s});
    return r;
}

QList<GestionState::ValeurListe> themes(const GestionState &gestion, const QString &section)
{
    for (const GestionState::ValeurListe &c : categories(gestion)) {
        // Undoes the identifier made in sections(): "cat-12" designates the category of code "12".
        // Its themes are then looked up by label, not code, under a key whose space before the
        // label is part of the name.
        if (u"cat-"_s + c.code == section)
            return gestion.listesFiltres().value(u"Rédactionnel Thèmes "_s + c.libelle);
    }
    return {};
}

} // namespace SectionsRedaction
