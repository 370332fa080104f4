/*
 * Converts a frame to and from JSON and gives its pastels their colours. Enumerators travel as
 * text labels held in two tables, and both directions use the same table, so a label written by
 * versJSON() is the one depuisJSON() looks up. Reading starts from a default-built frame and
 * overwrites a field when its key holds a usable value. The two functions must agree on the
 * spelling of every key, since a mismatch raises no error and simply yields the default.
 */
#include "CadreEtat.h"

#include "ValeursBrutes.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The labels follow the order of the Champ enumerators, from aucun to texte, so a new enumerator
// needs its label at the same position. They are the JSON form: rewording one makes values already
// written unknown.
const std::array<QString, 9> &champs()
{
    static const std::array<QString, 9> r{u"Rien"_s,         u"Société"_s, u"Date du jour"_s,
                                          u"Mois courant"_s,  u"Page n / N"_s,
                                          u"Nombre de lignes"_s, u"Titre"_s,
                                          u"Sélection et filtres"_s, u"Texte libre"_s};
    return r;
}

// Same order rule for Pastel: peche is the seventh enumerator and "Pêche" the seventh label.
const std::array<QString, 9> &pastels()
{
    static const std::array<QString, 9> r{u"Aucune"_s, u"Gris"_s,  u"Bleu"_s,
                                          u"Vert"_s,   u"Menthe"_s, u"Jaune"_s,
                                          u"Pêche"_s,  u"Rose"_s,  u"Lavande"_s};
    return r;
}

} // namespace

QString CadreEtat::brut(Champ c) { return ValeursBrutes::texte(champs(), c); }
QString CadreEtat::brut(Pastel p) { return ValeursBrutes::texte(pastels(), p); }

std::optional<CadreEtat::Champ> CadreEtat::champDepuisBrut(const QString &brut)
{
    return ValeursBrutes::depuis<Champ>(champs(), brut);
}

std::optional<CadreEtat::Pastel> CadreEtat::pastelDepuisBrut(const QString &brut)
{
    return ValeursBrutes::depuis<Pastel>(pastels(), brut);
}

std::optional<std::array<double, 3>> CadreEtat::rgb(Pastel p)
{
    // There is no default case, so a compiler that checks enum switches can report a pastel
    // without a colour. The return after the switch covers values outside the enumerators.
    switch (p) {
    case Pastel::aucune:
        return std::nullopt;
    case Pastel::gris:
        return std::array{0.95, 0.95, 0.95};
    case Pastel::bleu:
        return std::array{0.89, 0.94, 0.99};
    case Pastel::vert:
        return std::array{0.91, 0.97, 0.89};
    case Pastel::menthe:
        return std::array{0.88, 0.97, 0.94};
    case Pastel::jaune:
        return std::array{1.0, 0.97, 0.85};
    case Pastel::peche:
        return std::array{1.0, 0.92, 0.86};
    case Pastel::rose:
        return std::array{0.99, 0.91, 0.94};
    case Pastel::lavande:
        return std::array{0.93, 0.91, 0.99};
    }
    return std::nullopt;
}

std::optional<CadreEtat> CadreEtat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    CadreEtat c;
    // A value of another type leaves the field untouched: a numeric "titre" keeps the empty title.
    const auto texte = [&](const char16_t *cle, QString &champ) {
        const QJsonValue v = o.value(QString::fromUtf16(cle));
        if (v.isString())
            champ = v.toString();
    };
    const auto booleen = [&](const char16_t *cle, bool &champ) {
        const QJsonValue v = o.value(QString::fromUtf16(cle));
        if (v.isBool())
            champ = v.toBool();
    };
    // JSON whole numbers count as doubles too, so 2 is accepted as a margin, while the string "2"
    // leaves the default.
    const auto reel = [&](const char16_t *cle, double &champ) {
        const QJsonValue v = o.value(QString::fromUtf16(cle));
        if (v.isDouble())
            champ = v.toDouble();
    };
    // A missing or non-string value becomes an empty string here and is treated like an unknown
    // label: without "droite", the field stays Champ::date. The inner c is the decoded enumerator
    // and hides the frame.
    const auto champ = [&](const char16_t *cle, Champ &valeur) {
        if (const auto c = champDepuisBrut(o.value(QString::fromUtf16(cle)).toString()))
            valeur = *c;
    };
    const auto pastel = [&](const char16_t *cle, Pastel &valeur) {
        if (const auto p = pastelDepuisBrut(o.value(QString::fromUtf16(cle)).toString()))
            valeur = *p;
    };
    texte(u"titre", c.titre);
    booleen(u"titreRepete", c.titreRepete);
    champ(u"droite", c.droite);
    texte(u"droiteTexte", c.droiteTexte);
    booleen(u"traitsColonnes", c.traitsColonnes);
    booleen(u"basDePage", c.basDePage);
    champ(u"piedGauche", c.piedGauche);
    texte(u"piedGaucheTexte", c.piedGaucheTexte);
    champ(u"piedCentre", c.piedCentre);
    texte(u"piedCentreTexte", c.piedCentreTexte);
    champ(u"piedDroite", c.piedDroite);
    texte(u"piedDroiteTexte", c.piedDroiteTexte);
    reel(u"margeEntete", c.margeEntete);
    reel(u"margeContenu", c.margeContenu);
    booleen(u"alternance", c.alternance);
    pastel(u"couleurAlternance", c.couleurAlternance);
    pastel(u"couleurEntete", c.couleurEntete);
    pastel(u"couleurGroupe", c.couleurGroupe);
    return c;
}

// Fields still at their default are written too, so changing a default in the struct does not
// alter frames already written.
QJsonObject CadreEtat::versJSON() const
{
    return QJsonObject{
        {u"titre"_s, titre},
        {u"titreRepete"_s, titreRepete},
        {u"droite"_s, brut(droite)},
        {u"droiteTexte"_s, droiteTexte},
        {u"traitsColonnes"_s, traitsColonnes},
        {u"basDePage"_s, basDePage},
        {u"piedGauche"_s, brut(piedGauche)},
        {u"piedGaucheTexte"_s, piedGaucheTexte},
        {u"piedCentre"_s, brut(piedCentre)},
        {u"piedCentreTexte"_s, piedCentreTexte},
        {u"piedDroite"_s, brut(piedDroite)},
        {u"piedDroiteTexte"_s, piedDroiteTexte},
        {u"margeEntete"_s, margeEntete},
        {u"margeContenu"_s, margeContenu},
        {u"alternance"_s, alternance},
        {u"couleurAlternance"_s, brut(couleurAlternance)},
        {u"couleurEntete"_s, brut(couleurEntete)},
        {u"couleurGroupe"_s, brut(couleurGroupe)},
    };
}
