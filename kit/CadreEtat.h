#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

// The frame of a report table, also carried whole by a template's lines block: title row,
// header and footer slots, inner margins (mm), shading and rules.
struct CadreEtat
{
    // What a header or footer slot shows; the raw values are the JSON form.
    enum class Champ { aucun, societe, date, mois, page, lignes, titre, selection, texte };
    // The pastel choices of fills; the raw values are the JSON form.
    enum class Pastel { aucune, gris, bleu, vert, menthe, jaune, peche, rose, lavande };

    QString titre;
    bool titreRepete = false;
    Champ droite = Champ::date;
    QString droiteTexte;
    bool traitsColonnes = false;
    bool basDePage = true;
    Champ piedGauche = Champ::lignes;
    QString piedGaucheTexte;
    Champ piedCentre = Champ::aucun;
    QString piedCentreTexte;
    Champ piedDroite = Champ::page;
    QString piedDroiteTexte;
    double margeEntete = 1.5;
    double margeContenu = 0.35;
    bool alternance = true;
    Pastel couleurAlternance = Pastel::gris;
    Pastel couleurEntete = Pastel::aucune;
    Pastel couleurGroupe = Pastel::gris;

    bool operator==(const CadreEtat &) const = default;

    static QString brut(Champ c);
    static QString brut(Pastel p);
    static std::optional<Champ> champDepuisBrut(const QString &brut);
    static std::optional<Pastel> pastelDepuisBrut(const QString &brut);
    // The sRGB components of a pastel; none for "Aucune".
    static std::optional<std::array<double, 3>> rgb(Pastel p);

    // Needs an object; every field is read leniently (missing, null, mistyped or unknown gives
    // its default).
    static std::optional<CadreEtat> depuisJSON(const QJsonValue &json);
    // All eighteen keys.
    QJsonObject versJSON() const;
};
