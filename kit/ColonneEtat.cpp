/*
 * Stores report columns as JSON and works out how they are shown. The enumerations travel as the
 * texts of three tables, used both ways. What the user left automatic stays automatic in the
 * record and is resolved on demand: formatEffectif decides from the kind and the last step of the
 * path, and the width and alignment build on its answer.
 */
#include "ColonneEtat.h"

#include "ChampsJson.h"
#include "ValeursBrutes.h"

#include <QJsonArray>
#include <QUuid>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The texts stand in the order of the Format enumerators, and a new format goes at the same place
// in both. They are also what saved records contain: after a rewording, older records would read
// as automatic.
const std::array<QString, 9> &formats()
{
    static const std::array<QString, 9> r{u"Automatique"_s, u"Texte"_s,  u"Monnaie"_s,
                                          u"Monnaie sans cts"_s, u"Nombre"_s, u"Entier"_s,
                                          u"Pourcentage"_s, u"Date"_s,  u"Oui / non"_s};
    return r;
}

const std::array<QString, 4> &alignements()
{
    static const std::array<QString, 4> r{u"Auto"_s, u"Gauche"_s, u"Centre"_s, u"Droite"_s};
    return r;
}

const std::array<QString, 7> &pieds()
{
    static const std::array<QString, 7> r{u""_s,      u"somme"_s, u"moyenne"_s, u"nombre"_s,
                                          u"min"_s,   u"max"_s,   u"texte"_s};
    return r;
}

// Unknown, missing or mistyped values read as the default.
template <typename E, std::size_t N>
E depuisTable(const std::array<QString, N> &table, const QJsonValue &v, E defaut)
{
    return v.isString() ? ValeursBrutes::depuis<E>(table, v.toString()).value_or(defaut) : defaut;
}

} // namespace

QString ColonneEtat::brut(Format f) { return ValeursBrutes::texte(formats(), f); }
QString ColonneEtat::brut(Alignement a) { return ValeursBrutes::texte(alignements(), a); }
QString ColonneEtat::brut(Pied p) { return ValeursBrutes::texte(pieds(), p); }

ColonneEtat ColonneEtat::nouvelle(const QStringList &chemin, const QString &titre,
                                  const QString &genre)
{
    ColonneEtat c;
    c.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    c.chemin = chemin;
    c.titre = titre;
    c.genre = genre;
    return c;
}

std::optional<ColonneEtat> ColonneEtat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue chemin = o.value(u"chemin"_s);
    if (!chemin.isArray())
        return std::nullopt;
    ColonneEtat c;
    for (const QJsonValue &pas : chemin.toArray()) {
        if (!pas.isString())
            return std::nullopt;
        c.chemin.append(pas.toString());
    }
    bool ok = true;
    // Both helpers clear the same ok, so the keys are read to the end and the verdict falls once,
    // after the last one.
    const auto texte = [&](const QString &cle, QString &champ) { ChampsJson::texte(o, cle, champ, ok); };
    const auto booleen = [&](const QString &cle, bool &champ) { ChampsJson::booleen(o, cle, champ, ok); };
    // Set before the key is read, so a record without an id keeps this fresh one; it gets a
    // different one at each reading.
    c.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    texte(u"id"_s, c.id);
    // The fallback title comes first for the same reason: the path "Client", "Nom" gives "Nom"
    // unless "titre" holds a text.
    c.titre = c.chemin.isEmpty() ? QString() : c.chemin.last();
    texte(u"titre"_s, c.titre);
    texte(u"genre"_s, c.genre);
    c.format = depuisTable(formats(), o.value(u"format"_s), Format::automatique);
    c.alignement = depuisTable(alignements(), o.value(u"alignement"_s), Alignement::automatique);
    c.pied = depuisTable(pieds(), o.value(u"pied"_s), Pied::aucun);
    const QJsonValue largeur = o.value(u"largeur"_s);
    if (largeur.isDouble())
        c.largeur = largeur.toDouble();
    else if (!ChampsJson::absent(largeur))
        ok = false;
    texte(u"piedTexte"_s, c.piedTexte);
    texte(u"piedTexteSousTotal"_s, c.piedTexteSousTotal);
    booleen(u"masquerRepetitions"_s, c.masquerRepetitions);
    booleen(u"visible"_s, c.visible);
    booleen(u"gras"_s, c.gras);
    booleen(u"italique"_s, c.italique);
    booleen(u"masquerSiVide"_s, c.masquerSiVide);
    if (!ok)
        return std::nullopt;
    return c;
}

QJsonObject ColonneEtat::versJSON() const
{
    QJsonObject o{
        {u"id"_s, id},
        {u"chemin"_s, QJsonArray::fromStringList(chemin)},
        {u"titre"_s, titre},
        {u"genre"_s, genre},
        {u"format"_s, brut(format)},
        {u"alignement"_s, brut(alignement)},
        {u"pied"_s, brut(pied)},
        {u"piedTexte"_s, piedTexte},
        {u"piedTexteSousTotal"_s, piedTexteSousTotal},
        {u"masquerRepetitions"_s, masquerRepetitions},
        {u"visible"_s, visible},
        {u"gras"_s, gras},
        {u"italique"_s, italique},
        {u"masquerSiVide"_s, masquerSiVide},
    };
    // A free width writes no key, which depuisJSON reads back as no width.
    if (largeur)
        o.insert(u"largeur"_s, *largeur);
    return o;
}

namespace {

QString dernierPas(const QStringList &chemin)
{
    // Lower case makes the name tests ignore capitals, but accents still count: "Débit" matches
    // "débit", "Debit" does not.
    return chemin.isEmpty() ? QString() : chemin.last().toLower();
}

} // namespace

bool ColonneEtat::estRemise() const
{
    return genre == u"nombre" && dernierPas(chemin).contains(u"remise");
}

ColonneEtat::Format ColonneEtat::formatEffectif() const
{
    if (format != Format::automatique)
        return format;
    if (genre == u"date")
        return Format::date;
    if (genre == u"booleen")
        return Format::ouiNon;
    if (genre == u"entier")
        return Format::entier;
    // Names matter only for "nombre" columns: a "texte" column called "Prix" stays text, as does a
    // kind not listed here, such as "heure".
    if (genre != u"nombre")
        return Format::texte;
    // Tested before the money words, since a name can hold both: "Remise sur montant" is a
    // percentage, not an amount.
    if (estRemise())
        return Format::pourcentage;
    const QString bas = dernierPas(chemin);
    for (const char16_t *mot : {u"montant", u"prix", u"marge", u"solde", u"total", u"ecotaxe",
                                u"acompte", u"débit", u"crédit"})
        if (bas.contains(QStringView(mot)))
            return Format::monnaie;
    return Format::nombre;
}

std::optional<double> ColonneEtat::largeurEffective() const
{
    if (largeur)
        return largeur;
    // Hours are caught by their kind, because their automatic format is text, which implies no
    // width.
    if (genre == u"heure")
        return 60;
    const QString bas = dernierPas(chemin);
    // The name wins over the format here, so a "N° pièce" column gets 80 whatever its kind. The
    // space after "numéro" keeps out longer words such as "numérotation".
    if (bas == u"numéro" || bas == u"id" || bas.startsWith(u"n°") || bas.startsWith(u"numéro "))
        return 80;
    // Uses the resolved format: an automatic "nombre" column named "Montant HT" counts as money
    // and gets 112.
    switch (formatEffectif()) {
    case Format::monnaie:
        return 112;
    case Format::monnaieSansCts:
        return 96;
    case Format::date:
        return 76;
    default:
        return std::nullopt;
    }
}

bool ColonneEtat::estAligneADroite() const
{
    switch (alignement) {
    case Alignement::droite:
        return true;
    case Alignement::gauche:
    case Alignement::centre:
        return false;
    case Alignement::automatique:
        break;
    }
    // Reached only by automatic alignment; dates, texts and yes/no values are not aligned right.
    switch (formatEffectif()) {
    case Format::monnaie:
    case Format::monnaieSansCts:
    case Format::nombre:
    case Format::entier:
    case Format::pourcentage:
        return true;
    default:
        return false;
    }
}
