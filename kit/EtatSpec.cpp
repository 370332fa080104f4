/*
 * Reads, writes and queries a report definition. `depuisJSON` fills a spec field by field, gathers
 * field errors in one flag and turns older grouping levels into sorts that carry a separator;
 * `versJSON` then writes that merged form, so a definition read and saved again has its groups
 * inside "tris". `requeteDonnees` builds a separate, smaller JSON in which filters and sorts point
 * to columns by position instead of by id. `ruptures` derives the grouping levels from the same
 * sort list, so the order of `tris` decides both the sorting and the nesting.
 */
#include "EtatSpec.h"

#include "ChampsJson.h"
#include "ListeJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

std::optional<EtatSpec> EtatSpec::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue base = o.value(u"base"_s);
    if (!base.isString())
        return std::nullopt;
    EtatSpec e;
    e.base = base.toString();
    // Shared by the two helpers below, which take it by reference: it is tested once, after the
    // lists are read, so a field added here needs no check of its own but must be read before that
    // test.
    bool ok = true;
    const auto texte = [&](const QString &cle, auto &champ) { ChampsJson::texte(o, cle, champ, ok); };
    const auto booleen = [&](const QString &cle, bool &champ) { ChampsJson::booleen(o, cle, champ, ok); };
    // The default goes in before the read, so an absent key leaves it in place; "nom" works the
    // same way.
    e.id = uuid();
    texte(u"id"_s, e.id);
    e.nom = u"État"_s;
    texte(u"nom"_s, e.nom);
    booleen(u"paysage"_s, e.paysage);
    booleen(u"ajuster"_s, e.ajuster);
    booleen(u"generique"_s, e.generique);
    texte(u"auteur"_s, e.auteur);
    texte(u"modification"_s, e.modification);
    const QJsonValue cadre = o.value(u"cadre"_s);
    if (!ChampsJson::absent(cadre)) {
        const auto c = CadreEtat::depuisJSON(cadre);
        if (!c)
            return std::nullopt;
        e.cadre = *c;
    }
    // Each list comes back as an optional, and one that holds nothing refuses the whole definition
    // below. The dereferences after that test depend on it.
    auto colonnes = ListeJson::listeFacultative<ColonneEtat>(o.value(u"colonnes"_s));
    auto filtres = ListeJson::listeFacultative<FiltreEtat>(o.value(u"filtres"_s));
    auto tris = ListeJson::listeFacultative<TriEtat>(o.value(u"tris"_s));
    const auto groupes = ListeJson::listeFacultative<GroupeEtat>(o.value(u"groupes"_s));
    if (!ok || !colonnes || !filtres || !tris || !groupes)
        return std::nullopt;
    e.colonnes = std::move(*colonnes);
    e.filtres = std::move(*filtres);
    // Older definitions kept their grouping levels apart: they come first, in their order, and
    // take the direction of the sort on the same column.
    for (const GroupeEtat &g : *groupes) {
        // Ascending unless a sort on the same column says otherwise; the first such sort wins.
        // With groups [A] and sorts [B, A descending], the result is A descending with a
        // separator, then B.
        TriEtat t{g.colonne, false, std::nullopt};
        for (const TriEtat &lu : *tris)
            if (lu.colonne == g.colonne) {
                t.desc = lu.desc;
                break;
            }
        // Only the page break comes from the old group; the other three settings are the same for
        // every converted level.
        t.separateur = Separateur{true, true, false, g.sautDePage};
        e.tris.append(t);
    }
    for (const TriEtat &lu : *tris) {
        // A sort on a grouped column has already given its direction above; appending it too would
        // list that column twice.
        const bool groupe = std::any_of(groupes->begin(), groupes->end(),
                                        [&](const GroupeEtat &g) { return g.colonne == lu.colonne; });
        if (!groupe)
            e.tris.append(lu);
    }
    return e;
}

QJsonObject EtatSpec::versJSON() const
{
    QJsonArray cols, filts, triees;
    for (const ColonneEtat &c : colonnes)
        cols.append(c.versJSON());
    for (const FiltreEtat &f : filtres)
        filts.append(f.versJSON());
    for (const TriEtat &t : tris)
        triees.append(t.versJSON());
    QJsonObject o{{u"id"_s, id},         {u"nom"_s, nom},         {u"base"_s, base},
                  {u"colonnes"_s, cols}, {u"filtres"_s, filts},   {u"tris"_s, triees},
                  {u"paysage"_s, paysage}, {u"ajuster"_s, ajuster}, {u"generique"_s, generique},
                  {u"cadre"_s, cadre.versJSON()}};
    // An unset optional leaves its key out rather than writing an empty text, so unset and empty
    // stay distinct in the JSON.
    if (auteur)
        o.insert(u"auteur"_s, *auteur);
    if (modification)
        o.insert(u"modification"_s, *modification);
    return o;
}

QList<std::pair<QString, Separateur>> EtatSpec::ruptures() const
{
    QList<std::pair<QString, Separateur>> r;
    for (const TriEtat &t : tris)
        if (t.separateur)
            r.append({t.colonne, *t.separateur});
    return r;
}

EtatSpec EtatSpec::nouveau(const QString &base)
{
    EtatSpec e;
    e.id = uuid();
    e.nom = u"Nouvel état"_s;
    e.base = base;
    return e;
}

QByteArray EtatSpec::requeteDonnees(const std::optional<QList<qint64>> &ids, int limite) const
{
    // Position of a column by id, or -1. It is valid as "col" because the loop below sends every
    // column in order: skipping one there would shift the positions that follow it.
    const auto position = [&](const QString &id) -> qsizetype {
        for (qsizetype i = 0; i < colonnes.size(); ++i)
            if (colonnes[i].id == id)
                return i;
        return -1;
    };
    QJsonArray cols;
    for (const ColonneEtat &c : colonnes)
        cols.append(QJsonObject{{u"chemin"_s, QJsonArray::fromStringList(c.chemin)},
                                {u"pied"_s, ColonneEtat::brut(c.pied)}});
    QJsonArray filts;
    // A filter whose column is no longer in the report is left out of the query, as is such a sort
    // below. With columns a, b, c, a filter on c is sent with "col" 2.
    for (const FiltreEtat &f : filtres)
        if (const qsizetype i = position(f.colonne); i >= 0)
            filts.append(QJsonObject{{u"col"_s, i},
                                     {u"op"_s, f.op},
                                     {u"valeur"_s, f.valeur},
                                     {u"genre"_s, colonnes[i].genre}});
    QJsonArray triees;
    for (const TriEtat &t : tris)
        if (const qsizetype i = position(t.colonne); i >= 0)
            triees.append(QJsonObject{{u"col"_s, i}, {u"desc"_s, t.desc}});
    QJsonObject o{{u"base"_s, base},     {u"colonnes"_s, cols}, {u"filtres"_s, filts},
                  {u"tris"_s, triees},   {u"limite"_s, limite}};
    // An empty list still sends "ids" as an empty array; only an absent one omits the key.
    if (ids) {
        QJsonArray liste;
        for (const qint64 id : *ids)
            liste.append(id);
        o.insert(u"ids"_s, liste);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
