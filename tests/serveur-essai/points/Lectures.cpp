// Slow-changing reads the client keeps for a while (value lists, field lists, reports) and the
// settings and report changes that make them stale.

#include "Etats.h"
#include "Modeles.h"
#include "Serveur.h"

namespace {

// These fields route the request rather than describe what is saved. Without this filter they
// would end up as keys of the stored definitions and settings.
const QStringList reserves{QStringLiteral("societe"), QStringLiteral("action"),
                           QStringLiteral("genre")};

// Collects the form fields left once the routing ones are dropped. Both the save by name and the
// trace of settings changes store this object as it comes, so a new routing field has to join the
// list above to stay out of them.
QJsonObject champsEnvoyes(const Demande &d)
{
    QJsonObject o;
    for (const auto &[nom, valeur] : d.champs)
        if (!reserves.contains(nom))
            o.insert(nom, valeur);
    return o;
}

// Report definitions ("etats") and print templates ("modeles", asked with genre=modele) are
// lists of objects named by "nom".
QString cleDefinitions(const Demande &d)
{
    // Every genre but "modele", an absent one included, counts as a report.
    return d.champ(QStringLiteral("genre")) == QLatin1String("modele") ? QStringLiteral("modeles")
                                                                       : QStringLiteral("etats");
}

// Also ends the save and the delete by name below, so the client gets the whole list as it stands
// after its change. Reports go through Etats::liste, templates are read straight from the state.
Reponse definitions(const Contexte &c)
{
    if (c.demande.champ(QStringLiteral("genre")) != QLatin1String("modele"))
        return Etats::liste(c);
    const QString cle = cleDefinitions(c.demande);
    return Reponse::ok({{cle, c.etat.liste(cle)}});
}

// The handlers are added by the function given to this constant's constructor; nothing else in the
// file uses the object.
const Inscription inscription([](Registre &r) {
    // "listes" → list name → its values; a list given as an object is the whole reply (the
    // "sections" shape of "Genre"), given as null a null body.
    r.ajouter(QStringLiteral("tl/bloc/app|listes"), QStringLiteral("liste"), [](Contexte &c) {
        // A name with no list gives an undefined value, which is neither an object nor null. It
        // therefore ends as an empty "valeurs" array, while a list stored as null gives the null
        // body.
        const QJsonValue valeurs =
            c.etat.objet(QStringLiteral("listes")).value(c.demande.champ(QStringLiteral("nom")));
        if (valeurs.isObject()) {
            QJsonObject reponse = valeurs.toObject();
            // Set after the copy, so it replaces an "ok" the stored object may hold.
            reponse.insert(QStringLiteral("ok"), true);
            return Reponse::json(reponse);
        }
        if (valeurs.isNull())
            return Reponse::json(QJsonValue(QJsonValue::Null));
        return Reponse::ok(
            {{QStringLiteral("valeurs"), valeurs.isArray() ? valeurs : QJsonArray()}});
    });
    r.ajouter(QStringLiteral("tl/bloc/app|listes"), QStringLiteral("noms"), [](Contexte &c) {
        // QJsonObject sorts its keys, so the names come in key order, not in the order in which
        // the lists were written.
        return Reponse::ok(
            {{QStringLiteral("noms"),
              QJsonArray::fromStringList(c.etat.objet(QStringLiteral("listes")).keys())}});
    });
    // The company's filter preferences, null when it has none.
    r.ajouter(QStringLiteral("tl/bloc/app|listes"), QStringLiteral("prefs"), [](Contexte &c) {
        const QJsonValue prefs = c.etat.valeur(QStringLiteral("prefsFiltres"));
        // A stored value that is not an object also counts as no preferences.
        return Reponse::json(prefs.isObject() ? prefs : QJsonValue(QJsonValue::Null));
    });

    // "champs" → table → the table's field list.
    r.ajouter(QStringLiteral("tl/bloc/app|champs"), {}, [](Contexte &c) {
        // The table is read with parametre() here, not with champ() as in the handlers around it.
        const QJsonValue v = c.etat.objet(QStringLiteral("champs"))
                                 .value(c.demande.parametre(QStringLiteral("table")));
        // The stored object is the complete reply: "ok" is not inserted here as it is for an
        // object list.
        if (v.isObject())
            return Reponse::json(v);
        return Reponse::ok({{QStringLiteral("champs"), QJsonArray()}});
    });

    r.ajouter(QStringLiteral("tl/bloc/app|etat"), QStringLiteral("liste"), definitions);
    // Three forms of save, tried in order: a template, a report sent whole in "etat", then plain
    // fields matched by "nom". The genre test has to come first because Modeles::enregistrer reads
    // "etat" too, and a template would otherwise be taken for a report.
    r.ajouter(QStringLiteral("tl/bloc/app|etat"), QStringLiteral("enregistrer"), [](Contexte &c) {
        if (c.demande.champ(QStringLiteral("genre")) == QLatin1String("modele"))
            return Modeles::enregistrer(c);
        if (!c.demande.champ(QStringLiteral("etat")).isEmpty())
            return Etats::enregistrer(c);
        const QString cle = cleDefinitions(c.demande);
        // The definition is built from this request alone and replaces the stored one entirely, so
        // a field that is not sent again is lost.
        const QJsonObject definition = champsEnvoyes(c.demande);
        const QString nom = definition.value(QStringLiteral("nom")).toString();
        if (nom.isEmpty())
            return Reponse::erreur(QStringLiteral("Le nom est obligatoire."));
        QJsonArray liste = c.etat.liste(cle);
        bool remplace = false;
        // The loop does not stop at the first match: each entry of that name is replaced.
        for (qsizetype i = 0; i < liste.size(); ++i) {
            if (liste.at(i).toObject().value(QStringLiteral("nom")).toString() == nom) {
                liste.replace(i, definition);
                remplace = true;
            }
        }
        if (!remplace)
            liste.append(definition);
        // `liste` is a copy, so nothing is kept until it is written back here. The reply on the
        // next line reads the state again and depends on this order.
        c.etat.definir(cle, liste);
        return definitions(c);
    });
    // Same order of cases as the save, but a report is recognised by "id" instead of "etat".
    r.ajouter(QStringLiteral("tl/bloc/app|etat"), QStringLiteral("supprimer"), [](Contexte &c) {
        if (c.demande.champ(QStringLiteral("genre")) == QLatin1String("modele"))
            return Modeles::supprimer(c);
        if (!c.demande.champ(QStringLiteral("id")).isEmpty())
            return Etats::supprimer(c);
        const QString cle = cleDefinitions(c.demande);
        const QString nom = c.demande.champ(QStringLiteral("nom"));
        QJsonArray liste = c.etat.liste(cle);
        // Runs backwards because removeAt shifts what follows. With matches at 1 and 2, a forward
        // loop would remove 1, move the second match into its place and step over it.
        for (qsizetype i = liste.size() - 1; i >= 0; --i)
            if (liste.at(i).toObject().value(QStringLiteral("nom")).toString() == nom)
                liste.removeAt(i);
        c.etat.definir(cle, liste);
        return definitions(c);
    });
    // "champsEtats" → table → {"champs", "formules"}.
    r.ajouter(QStringLiteral("tl/bloc/app|etat"), QStringLiteral("champs"), [](Contexte &c) {
        // An unknown table turns into an empty object, so both arrays are still in the reply, just
        // empty.
        const QJsonObject o = c.etat.objet(QStringLiteral("champsEtats"))
                                  .value(c.demande.champ(QStringLiteral("table")))
                                  .toObject();
        return Reponse::ok(
            {{QStringLiteral("champs"), o.value(QStringLiteral("champs")).toArray()},
             {QStringLiteral("formules"), o.value(QStringLiteral("formules")).toArray()}});
    });
    // The company's data for templates; null when the fixtures give none.
    r.ajouter(QStringLiteral("tl/bloc/app|etat"), QStringLiteral("logo"), [](Contexte &c) {
        const QJsonValue v = c.etat.valeur(QStringLiteral("logoSociete"));
        return Reponse::json(v.isObject() ? v : QJsonValue(QJsonValue::Null));
    });
    // "donneesEtats" → report name → its data.
    r.ajouter(QStringLiteral("tl/bloc/app|etat"), QStringLiteral("donnees"), [](Contexte &c) {
        // With an "etat" the rows are computed from the records by that definition; without one,
        // the prepared data stored under the report's name is served.
        if (!c.demande.champ(QStringLiteral("etat")).isEmpty())
            return Modeles::donnees(c);
        const QJsonValue v = c.etat.objet(QStringLiteral("donneesEtats"))
                                 .value(c.demande.champ(QStringLiteral("nom")));
        if (v.isObject())
            return Reponse::json(v);
        return Reponse::ok({{QStringLiteral("lignes"), QJsonArray()}});
    });

    // Settings: "parametrage" → action → the reply; an action without one is a plain success.
    // Changes are kept in "parametrageModifie" so that tests can see them.
    r.ajouter(QStringLiteral("tl/bloc/app|parametrage"), {}, [](Contexte &c) {
        const QString action = c.demande.champ(QStringLiteral("action"));
        // The first test takes any action whose name contains "enregistrer"; the other three must
        // match exactly. Reads fall through and leave no trace.
        if (action.contains(QLatin1String("enregistrer")) || action == QLatin1String("nouveau") ||
            action == QLatin1String("dupliquer") || action == QLatin1String("supprimer")) {
            QJsonArray liste = c.etat.liste(QStringLiteral("parametrageModifie"));
            QJsonObject entree = champsEnvoyes(c.demande);
            // champsEnvoyes has dropped "action", so it is put back to tell the entries apart.
            entree.insert(QStringLiteral("action"), action);
            liste.append(entree);
            c.etat.definir(QStringLiteral("parametrageModifie"), liste);
        }
        // The reply comes from the fixtures whether or not a change was just recorded, so a read
        // after a save still answers the same thing.
        const QJsonValue v = c.etat.objet(QStringLiteral("parametrage")).value(action);
        if (v.isObject() || v.isArray())
            return Reponse::json(v);
        return Reponse::ok();
    });
});

} // namespace
