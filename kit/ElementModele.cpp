/*
 * Reads and writes print template blocks as JSON and interprets the free-form settings they carry,
 * such as the address choice, the payment columns and the saved widths. Enumerators travel as
 * texts through tables used in both directions, so a text written on saving is found again on
 * loading. Reading starts from the default field values, overwrites those present, and rejects the
 * block as a whole when a strict field has the wrong type. The free-form settings are interpreted
 * only when asked for, so an unknown address or option survives a load and a save.
 */
#include "ElementModele.h"

#include "LectureNombre.h"
#include "ListeJson.h"
#include "ValeursBrutes.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Stored texts, in the order of the Genre enumerators. They are the saved form: renaming one makes
// depuisJSON reject blocks already saved with it. A new kind needs an entry here, in Genre and in
// libelle().
const std::array<QString, 10> &genres()
{
    static const std::array<QString, 10> r{u"texte"_s, u"image"_s,     u"cadre"_s,
                                           u"trait"_s, u"lignes"_s,    u"montants"_s,
                                           u"tva"_s,   u"rib"_s,       u"reglements"_s,
                                           u"adresse"_s};
    return r;
}

// In the order of Aligne. Unlike the two other tables, a text missing from this one does not fail
// a read: the block falls back to left alignment.
const std::array<QString, 3> &aligns()
{
    static const std::array<QString, 3> r{u"Gauche"_s, u"Centre"_s, u"Droite"_s};
    return r;
}

// In the order of Bande; as with the kinds, a block whose band text is not listed cannot be read.
const std::array<QString, 5> &bandes()
{
    static const std::array<QString, 5> r{u"enteteP1"_s, u"enteteSuite"_s, u"corps"_s,
                                          u"piedCorps"_s, u"piedPage"_s};
    return r;
}

QString nouvelId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// An explicit null counts as a missing key, so both leave the field at its default.
bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

} // namespace

QString ElementModele::brut(Genre g) { return ValeursBrutes::texte(genres(), g); }
QString ElementModele::brut(Aligne a) { return ValeursBrutes::texte(aligns(), a); }
QString ElementModele::brut(Bande b) { return ValeursBrutes::texte(bandes(), b); }

std::optional<ElementModele::Genre> ElementModele::genreDepuisBrut(const QString &brut)
{
    return ValeursBrutes::depuis<Genre>(genres(), brut);
}

std::optional<ElementModele::Aligne> ElementModele::aligneDepuisBrut(const QString &brut)
{
    return ValeursBrutes::depuis<Aligne>(aligns(), brut);
}

std::optional<ElementModele::Bande> ElementModele::bandeDepuisBrut(const QString &brut)
{
    return ValeursBrutes::depuis<Bande>(bandes(), brut);
}

// Display names in the order of Genre. They are not the stored texts, so their wording can change
// without touching saved templates.
QString ElementModele::libelle(Genre g)
{
    static const std::array<QString, 10> r{
        u"Texte"_s,        u"Image"_s,    u"Cadre"_s,    u"Trait"_s,
        u"Tableau des lignes"_s, u"Bloc montants"_s, u"Bloc TVA"_s, u"Bloc RIB"_s,
        u"Bloc règlements"_s, u"Bloc adresse"_s};
    return ValeursBrutes::texte(r, g);
}

ElementModele ElementModele::nouveau(Genre genre, Bande bande)
{
    ElementModele e;
    e.id = nouvelId();
    e.genre = genre;
    e.bande = bande;
    return e;
}

std::optional<ElementModele> ElementModele::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto genre = genreDepuisBrut(o.value(u"genre"_s).toString());
    const auto bande = bandeDepuisBrut(o.value(u"bande"_s).toString());
    // toString() turns a non-string into an empty text, so the types are tested as well as the
    // lookups. Without a known kind and band there is no block to build.
    if (!o.value(u"genre"_s).isString() || !o.value(u"bande"_s).isString() || !genre || !bande)
        return std::nullopt;
    ElementModele e;
    e.genre = *genre;
    e.bande = *bande;
    // Cleared by the readers below and tested once at the end, so the order in which fields are
    // read does not affect whether the block is accepted.
    bool ok = true;
    // Three outcomes for a key: absent keeps the default, accepted is stored, anything else marks
    // the block as failed. With "x" null, x stays 10; with "x" as the text "12", the whole block
    // is rejected.
    const auto lire = [&](const QString &cle, auto &&accepte, auto &&prendre) {
        const QJsonValue v = o.value(cle);
        if (absent(v))
            return;
        if (accepte(v))
            prendre(v);
        else
            ok = false;
    };
    const auto texte = [&](const QString &cle, QString &champ) {
        lire(cle, [](const QJsonValue &v) { return v.isString(); },
             [&](const QJsonValue &v) { champ = v.toString(); });
    };
    const auto reel = [&](const QString &cle, double &champ) {
        lire(cle, [](const QJsonValue &v) { return v.isDouble(); },
             [&](const QJsonValue &v) { champ = v.toDouble(); });
    };
    const auto booleen = [&](const QString &cle, bool &champ) {
        lire(cle, [](const QJsonValue &v) { return v.isBool(); },
             [&](const QJsonValue &v) { champ = v.toBool(); });
    };
    // The fresh id comes first so that a stored one replaces it. A block saved without an id
    // therefore gets a different one at each read.
    e.id = nouvelId();
    texte(u"id"_s, e.id);
    reel(u"x"_s, e.x);
    reel(u"y"_s, e.y);
    reel(u"l"_s, e.l);
    reel(u"h"_s, e.h);
    texte(u"texte"_s, e.texte);
    reel(u"taille"_s, e.taille);
    reel(u"interligne"_s, e.interligne);
    texte(u"police"_s, e.police);
    booleen(u"gras"_s, e.gras);
    booleen(u"italique"_s, e.italique);
    // These two bypass the strict readers: a wrong type becomes an empty text, finds no match and
    // gives the default without clearing `ok`.
    e.aligne = aligneDepuisBrut(o.value(u"aligne"_s).toString()).value_or(Aligne::gauche);
    e.fond = CadreEtat::pastelDepuisBrut(o.value(u"fond"_s).toString())
                 .value_or(CadreEtat::Pastel::aucune);
    reel(u"bordure"_s, e.bordure);
    // The field is optional, so it cannot go through the `texte` reader. An empty text in the JSON
    // still gives a picture that is set but empty, which is not the same as none.
    lire(u"image"_s, [](const QJsonValue &v) { return v.isString(); },
         [&](const QJsonValue &v) { e.image = v.toString(); });
    booleen(u"logoSociete"_s, e.logoSociete);
    // One unreadable column fails the list, and with it the block; the empty list only lets
    // reading go on to the final test.
    lire(u"colonnes"_s, [](const QJsonValue &v) { return v.isArray(); },
         [&](const QJsonValue &v) {
             const auto c = ListeJson::liste<ColonneEtat>(v);
             ok = ok && c.has_value();
             e.colonnes = c.value_or(QList<ColonneEtat>());
         });
    lire(u"cadre"_s, [](const QJsonValue &v) { return v.isObject(); },
         [&](const QJsonValue &v) { e.cadre = *CadreEtat::depuisJSON(v); });
    booleen(u"separateurs"_s, e.separateurs);
    // Order and duplicates are kept as stored. Words are not checked against a catalogue here,
    // only their type: a single number among them fails the block.
    lire(u"options"_s, [](const QJsonValue &v) { return v.isArray(); },
         [&](const QJsonValue &v) {
             for (const QJsonValue &mot : v.toArray()) {
                 ok = ok && mot.isString();
                 e.options.append(mot.toString());
             }
         });
    // Values must be texts, even those that stand for numbers: a width is stored as "12.5", not
    // 12.5, and largeur() converts it on demand.
    lire(u"valeurs"_s, [](const QJsonValue &v) { return v.isObject(); },
         [&](const QJsonValue &v) {
             const QJsonObject valeurs = v.toObject();
             for (auto it = valeurs.begin(); it != valeurs.end(); ++it) {
                 ok = ok && it.value().isString();
                 e.valeurs.insert(it.key(), it.value().toString());
             }
         });
    lire(u"filtres"_s, [](const QJsonValue &v) { return v.isArray(); },
         [&](const QJsonValue &v) {
             const auto f = ListeJson::liste<FiltreEtat>(v);
             ok = ok && f.has_value();
             e.filtres = f.value_or(QList<FiltreEtat>());
         });
    if (!ok)
        return std::nullopt;
    return e;
}

// Writes defaults too, so a saved block keeps its look if a default changes later. The picture is
// the exception: its key is left out when there is none, which depuisJSON reads back as none.
QJsonObject ElementModele::versJSON() const
{
    QJsonArray cols;
    for (const ColonneEtat &c : colonnes)
        cols.append(c.versJSON());
    QJsonArray filts;
    for (const FiltreEtat &f : filtres)
        filts.append(f.versJSON());
    QJsonObject vals;
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
        vals.insert(it.key(), it.value());
    QJsonObject o{
        {u"id"_s, id},
        {u"genre"_s, brut(genre)},
        {u"bande"_s, brut(bande)},
        {u"x"_s, x},
        {u"y"_s, y},
        {u"l"_s, l},
        {u"h"_s, h},
        {u"texte"_s, texte},
        {u"taille"_s, taille},
        {u"interligne"_s, interligne},
        {u"police"_s, police},
        {u"gras"_s, gras},
        {u"italique"_s, italique},
        {u"aligne"_s, brut(aligne)},
        {u"fond"_s, CadreEtat::brut(fond)},
        {u"bordure"_s, bordure},
        {u"logoSociete"_s, logoSociete},
        {u"colonnes"_s, cols},
        {u"cadre"_s, cadre.versJSON()},
        {u"separateurs"_s, separateurs},
        {u"options"_s, QJsonArray::fromStringList(options)},
        {u"valeurs"_s, vals},
        {u"filtres"_s, filts},
    };
    if (image)
        o.insert(u"image"_s, *image);
    return o;
}

bool ElementModele::estBlocColonnes() const
{
    return genre == Genre::montants || genre == Genre::tva || genre == Genre::rib
           || genre == Genre::reglements;
}

std::optional<QString> ElementModele::adresseChoisie() const
{
    // The default applies only to a missing key. A key present with an empty text is a deliberate
    // "no address" and gives none, while an unknown title falls back to the billing address below.
    const QString choix = valeurs.value(u"adresse"_s, u"Adresse de facturation"_s);
    if (choix.isEmpty())
        return std::nullopt;
    static const QStringList connues{u"Adresse de facturation"_s, u"Adresse de livraison"_s,
                                     u"Adresse du client"_s, u"Adresse du fournisseur"_s};
    return connues.contains(choix) ? choix : u"Adresse de facturation"_s;
}

// The order here is the order of the printed columns, and `cle` is the word looked for in
// `options`.
const QList<ElementModele::ColonneReglement> &ElementModele::catalogueReglements()
{
    static const QList<ColonneReglement> r{
        {u"Date"_s, u"Date"_s, 17, Aligne::centre},
        {u"Mode"_s, u"Mode"_s, 22, Aligne::centre},
        {u"No"_s, u"N°"_s, 40, Aligne::gauche},
        {u"Montant"_s, u"Montant réglé"_s, 28, Aligne::droite},
        {u"Banque"_s, u"Banque"_s, 30, Aligne::gauche},
        {u"Payeur"_s, u"Payeur"_s, 30, Aligne::gauche},
        {u"DateBanque"_s, u"Date banque"_s, 17, Aligne::centre},
        {u"Remise"_s, u"Réf. remise"_s, 25, Aligne::gauche},
        {u"Commentaires"_s, u"Commentaires"_s, 40, Aligne::gauche},
    };
    return r;
}

// Walks the catalogue rather than the options, so ["Montant", "Date"] gives Date then Montant, a
// repeated word gives one column and an unknown word gives none. Without options the four default
// columns apply, 17 + 22 + 40 + 28 = 107 mm wide.
QList<ElementModele::ColonneReglement> ElementModele::colonnesReglements() const
{
    static const QStringList parDefaut{u"Date"_s, u"Mode"_s, u"No"_s, u"Montant"_s};
    const QStringList &choisies = options.isEmpty() ? parDefaut : options;
    QList<ColonneReglement> r;
    for (const ColonneReglement &c : catalogueReglements())
        if (choisies.contains(c.cle))
            r.append(c);
    return r;
}

// A missing key reads as an empty text, which fails the pattern and gives `defaut`. The pattern
// narrows what counts as a width: "12.5" passes, while "12,5", ".5" and "1e3" do not.
double ElementModele::largeur(const QString &colonne, double defaut) const
{
    static const QRegularExpression decimal(u"^-?[0-9]+(\\.[0-9]+)?$"_s);
    const QString t = valeurs.value(u"l:"_s + colonne);
    if (!decimal.match(t).hasMatch())
        return defaut;
    return LectureNombre::decimal(t).value_or(defaut);
}
