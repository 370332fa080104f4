// The shared services: change pings, popup lists, the record page and drafts.

#include "Produits.h"
#include "points/Lignes.h"
#include "Serveur.h"
#include "points/Documents.h"

namespace {

qint64 entier(const QString &texte, qint64 defaut = -1)
{
    bool ok = false;
    const qint64 n = texte.toLongLong(&ok);
    return ok ? n : defaut;
}

// The form's fields that describe the record, without those that say what is asked.
QJsonObject champsFiche(const Demande &d, const QStringList &reserves)
{
    QJsonObject o;
    for (const auto &[nom, valeur] : d.champs)
        if (!reserves.contains(nom))
            o.insert(nom, valeur);
    return o;
}

std::optional<QJsonObject> ficheParCode(const Etat &etat, const QString &table, const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    for (const QJsonValue &v : etat.fiches(table))
        if (v.toObject().value(QStringLiteral("Code")).toString() == code)
            return v.toObject();
    return std::nullopt;
}

// Drafts: "brouillons" → list of {"table", "id", "etat"} with etat brouillon, valide, libere or
// abandonne, so that tests can see what became of each draft.
void marquerBrouillon(Etat &etat, const QString &table, qint64 id, const QString &marque)
{
    QJsonArray liste = etat.liste(QStringLiteral("brouillons"));
    for (qsizetype i = 0; i < liste.size(); ++i) {
        QJsonObject b = liste.at(i).toObject();
        if (b.value(QStringLiteral("table")).toString() == table &&
            b.value(QStringLiteral("id")).toInteger(-1) == id) {
            b.insert(QStringLiteral("etat"), marque);
            liste.replace(i, b);
            etat.definir(QStringLiteral("brouillons"), liste);
            return;
        }
    }
    liste.append(QJsonObject{{QStringLiteral("table"), table},
                             {QStringLiteral("id"), id},
                             {QStringLiteral("etat"), marque}});
    etat.definir(QStringLiteral("brouillons"), liste);
}

std::optional<QJsonObject> brouillonOuvert(const Etat &etat, const QString &table, qint64 id)
{
    for (const QJsonValue &v : etat.liste(QStringLiteral("brouillons"))) {
        const QJsonObject b = v.toObject();
        if (b.value(QStringLiteral("table")).toString() == table &&
            b.value(QStringLiteral("id")).toInteger(-1) == id &&
            b.value(QStringLiteral("etat")).toString() == QLatin1String("brouillon"))
            return b;
    }
    return std::nullopt;
}

const Inscription inscription([](Registre &r) {
    // "signatures" → table → change signature; tables without one are left out of the reply.
    r.ajouter(QStringLiteral("tl/bloc/app|ping"), {}, [](Contexte &c) {
        const QJsonObject signatures = c.etat.objet(QStringLiteral("signatures"));
        QJsonObject tables;
        for (const QString &t :
             c.demande.parametre(QStringLiteral("tables")).split(u',', Qt::SkipEmptyParts))
            if (signatures.contains(t))
                tables.insert(t, signatures.value(t));
        return Reponse::json(QJsonObject{{QStringLiteral("tables"), tables}});
    });

    // "popups" → table → the popup lists of that table.
    r.ajouter(QStringLiteral("tl/bloc/app|popup"), {}, [](Contexte &c) {
        const QString table = c.demande.parametre(QStringLiteral("table"));
        QJsonObject o = c.etat.objet(QStringLiteral("popups")).value(table).toObject();
        if (!o.contains(QStringLiteral("ok")))
            o.insert(QStringLiteral("ok"), true);
        return Reponse::json(o);
    });

    // The record page: the sent fields are laid over the stored record; the save phase keeps them.
    r.ajouter(QStringLiteral("tl/bloc/app|page"), {}, [](Contexte &c) {
        const Demande &d = c.demande;
        const QString table = d.champ(QStringLiteral("table"));
        const QString phase = d.champ(QStringLiteral("phase"));
        // A record is named by its id, or by its code when no id is sent.
        auto fiche = d.aChamp(QStringLiteral("id"))
                         ? c.etat.fiche(table, entier(d.champ(QStringLiteral("id"))))
                         : ficheParCode(c.etat, table, d.champ(QStringLiteral("code")));
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Fiche introuvable."));
        const QJsonObject champs = champsFiche(
            d, {QStringLiteral("societe"), QStringLiteral("table"), QStringLiteral("phase"),
                QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("top")});
        if (phase != QLatin1String("page-debut")) {
            for (auto it = champs.begin(); it != champs.end(); ++it)
                fiche->insert(it.key(), it.value());
            Documents::recalculer(c.etat, table, *fiche);
            Lignes::recalculer(c.etat, table, *fiche,
                               d.champ(QStringLiteral("produit-applique")) == QLatin1String("0"));
        }
        if (table == QLatin1String("Produits") && phase != QLatin1String("page-debut"))
            recalculerPrixProduit(c.etat, *fiche, d.champ(QStringLiteral("champ")));
        if (phase == QLatin1String("page-enregistrer")) {
            c.etat.ecrireFiche(table, *fiche);
            Documents::versListe(c.etat, table, *fiche, false);
        }
        return Reponse::ok({{QStringLiteral("table"), table},
                            {QStringLiteral("phase"), phase},
                            {QStringLiteral("fiche"), *fiche}});
    });

    // A new draft: a record with a new Id (and a Code when "prefixesCode" names the table's
    // prefix), holding the initial fields sent.
    r.ajouter(QStringLiteral("tl/bloc/app|brouillon"), {}, [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        if (table.isEmpty())
            return Reponse::erreur(QStringLiteral("Table inconnue."));
        QJsonObject fiche =
            champsFiche(c.demande, {QStringLiteral("societe"), QStringLiteral("table")});
        const qint64 id = c.etat.nouvelId();
        fiche.insert(QStringLiteral("Id"), id);
        const QJsonValue prefixe = c.etat.objet(QStringLiteral("prefixesCode")).value(table);
        if (prefixe.isString())
            fiche.insert(QStringLiteral("Code"), QString(prefixe.toString() + QString::number(id)));
        // A product draft belongs to no company until validated: its company is negative.
        if (table == QLatin1String("Produits"))
            fiche.insert(QStringLiteral("Société"), -c.demande.societe());
        c.etat.ecrireFiche(table, fiche);
        marquerBrouillon(c.etat, table, id, QStringLiteral("brouillon"));
        return Reponse::ok({{QStringLiteral("reuse"), false},
                            {QStringLiteral("table"), table},
                            {QStringLiteral("fiche"), fiche}});
    });

    r.ajouter(QStringLiteral("tl/bloc/app|brouillon-valider"), {}, [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        const qint64 id = entier(c.demande.champ(QStringLiteral("id")));
        auto fiche = c.etat.fiche(table, id);
        if (!fiche || !brouillonOuvert(c.etat, table, id))
            return Reponse::erreur(QStringLiteral("Brouillon introuvable."));
        marquerBrouillon(c.etat, table, id, QStringLiteral("valide"));
        if (fiche->value(QStringLiteral("Société")).toDouble() < 0) {
            fiche->insert(QStringLiteral("Société"), c.demande.societe());
            c.etat.ecrireFiche(table, *fiche);
        }
        // A validated document is one of its tab's rows from now on.
        Documents::versListe(c.etat, table, *fiche, true);
        return Reponse::ok({{QStringLiteral("table"), table}, {QStringLiteral("fiche"), *fiche}});
    });

    // Releasing and abandoning both drop the draft record; the state says which it was.
    for (const auto &[point, marque] :
         {std::pair{QStringLiteral("tl/bloc/app|brouillon-liberer"), QStringLiteral("libere")},
          std::pair{QStringLiteral("tl/bloc/app|brouillon-abandonner"),
                    QStringLiteral("abandonne")}}) {
        r.ajouter(point, {}, [marque](Contexte &c) {
            const QString table = c.demande.champ(QStringLiteral("table"));
            const qint64 id = entier(c.demande.champ(QStringLiteral("id")));
            if (!brouillonOuvert(c.etat, table, id))
                return Reponse::erreur(QStringLiteral("Brouillon introuvable."));
            c.etat.retirerFiche(table, id);
            marquerBrouillon(c.etat, table, id, marque);
            return Reponse::ok();
        });
    }
});

} // namespace
