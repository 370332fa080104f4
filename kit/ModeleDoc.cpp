/*
 * Creates print templates, reads them from JSON and writes them back, and maps a template's table
 * to its lines table. Reading starts from the member defaults and replaces them key by key; a
 * mistyped value is noted along the way and refuses the whole template at the end. Writing uses
 * the same keys, so a template that was read can be sent back.
 */
#include "ModeleDoc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

using namespace Qt::StringLiterals;

QMap<QString, double> ModeleDoc::hauteursParDefaut()
{
    return {{u"enteteP1"_s, 75}, {u"enteteSuite"_s, 18}, {u"piedCorps"_s, 40},
            {u"piedPage"_s, 14}};
}

ModeleDoc ModeleDoc::nouveau(const QString &table)
{
    ModeleDoc m;
    m.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m.nom = u"Nouveau modèle"_s;
    m.table = table;
    return m;
}

std::optional<ModeleDoc> ModeleDoc::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // Unlike the other keys, a null or absent table fails at once; an empty string passes.
    if (!o.value(u"table"_s).isString())
        return std::nullopt;
    ModeleDoc m;
    m.table = o.value(u"table"_s).toString();
    bool ok = true;
    // Reads one optional key: absent or null leaves the member as it is, the type accepted by
    // `accepte` goes to `prendre`, and another type clears `ok`. Reading then goes on, so the
    // result counts only once `ok` is checked at the end.
    const auto lire = [&](const QString &cle, bool (QJsonValue::*accepte)() const,
                          auto &&prendre) {
        const QJsonValue v = o.value(cle);
        if (v.isUndefined() || v.isNull())
            return;
        if ((v.*accepte)())
            prendre(v);
        else
            ok = false;
    };
    // Drawn before the key is read, so that an absent id still leaves a usable one. Reading the
    // same text without an id twice therefore gives two templates that compare unequal.
    m.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    lire(u"id"_s, &QJsonValue::isString, [&](const QJsonValue &v) { m.id = v.toString(); });
    lire(u"nom"_s, &QJsonValue::isString, [&](const QJsonValue &v) { m.nom = v.toString(); });
    lire(u"generique"_s, &QJsonValue::isBool,
         [&](const QJsonValue &v) { m.generique = v.toBool(); });
    lire(u"defaut"_s, &QJsonValue::isBool, [&](const QJsonValue &v) { m.defaut = v.toBool(); });
    lire(u"paysage"_s, &QJsonValue::isBool, [&](const QJsonValue &v) { m.paysage = v.toBool(); });
    lire(u"repeterEntete"_s, &QJsonValue::isBool,
         [&](const QJsonValue &v) { m.repeterEntete = v.toBool(); });
    lire(u"marge"_s, &QJsonValue::isDouble, [&](const QJsonValue &v) { m.marge = v.toDouble(); });
    lire(u"hauteurs"_s, &QJsonValue::isObject, [&](const QJsonValue &v) {
        // The object replaces the default heights as a whole: a band it doesn't list has no entry
        // left, and hauteur() answers 0 for it, not its default.
        m.hauteurs.clear();
        const QJsonObject h = v.toObject();
        for (auto it = h.begin(); it != h.end(); ++it) {
            // A height that is not a number is still inserted, as 0, but the cleared `ok` keeps
            // that map from reaching the caller.
            ok = ok && it.value().isDouble();
            m.hauteurs.insert(it.key(), it.value().toDouble());
        }
    });
    lire(u"elements"_s, &QJsonValue::isArray, [&](const QJsonValue &v) {
        bool lignesVu = false;
        for (const QJsonValue &e : v.toArray()) {
            const auto element = ElementModele::depuisJSON(e);
            if (!element) {
                ok = false;
                // Leaves only this lambda; it is `ok` that makes depuisJSON() fail.
                return;
            }
            // A template holds one lines table: later ones are dropped.
            if (element->genre == ElementModele::Genre::lignes) {
                // The block has already been decoded here, so a later lines block that does not
                // read still fails the template instead of being dropped.
                if (lignesVu)
                    continue;
                lignesVu = true;
            }
            m.elements.append(*element);
        }
    });
    lire(u"auteur"_s, &QJsonValue::isString, [&](const QJsonValue &v) { m.auteur = v.toString(); });
    lire(u"modification"_s, &QJsonValue::isString,
         [&](const QJsonValue &v) { m.modification = v.toString(); });
    if (!ok)
        return std::nullopt;
    return m;
}

QJsonObject ModeleDoc::versJSON() const
{
    QJsonObject h;
    for (auto it = hauteurs.begin(); it != hauteurs.end(); ++it)
        h.insert(it.key(), it.value());
    QJsonArray e;
    for (const ElementModele &element : elements)
        e.append(element.versJSON());
    QJsonObject o{
        {u"id"_s, id},         {u"nom"_s, nom},         {u"table"_s, table},
        {u"generique"_s, generique}, {u"defaut"_s, defaut}, {u"paysage"_s, paysage},
        {u"repeterEntete"_s, repeterEntete}, {u"marge"_s, marge}, {u"hauteurs"_s, h},
        {u"elements"_s, e},
    };
    if (auteur)
        o.insert(u"auteur"_s, *auteur);
    if (modification)
        o.insert(u"modification"_s, *modification);
    return o;
}

QByteArray ModeleDoc::versTexteJSON() const
{
    return QJsonDocument(versJSON()).toJson(QJsonDocument::Compact);
}

double ModeleDoc::hauteur(Bande b) const
{
    return hauteurs.value(ElementModele::brut(b), 0);
}

std::optional<std::pair<QString, QString>> ModeleDoc::tableLignes(const QString &table)
{
    // Names are matched exactly, accents and case included. Two rows break the pattern:
    // "Réglements" finds its lines in its own table through "Réf Remise", and "Répertoire" lists
    // the "Factures" of a client.
    static const QMap<QString, std::pair<QString, QString>> t{
        {u"Factures"_s, {u"Lignes Factures"_s, u"Id Facture"_s}},
        {u"Devis"_s, {u"Lignes Devis"_s, u"Id Devis"_s}},
        {u"Commandes"_s, {u"Lignes Commandes"_s, u"Id Commande"_s}},
        {u"Livraisons"_s, {u"Lignes Livraisons"_s, u"Id Livraison"_s}},
        {u"Achats"_s, {u"Lignes Achats"_s, u"Id Achat"_s}},
        {u"Réglements"_s, {u"Réglements"_s, u"Réf Remise"_s}},
        {u"Répertoire"_s, {u"Factures"_s, u"Id Client"_s}},
    };
    const auto it = t.find(table);
    if (it == t.end())
        return std::nullopt;
    return *it;
}
