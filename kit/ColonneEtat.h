#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// A report column, also a column of a template's lines block: the path of field names from the
// queried table, its title and how its values are written.
struct ColonneEtat
{
    enum class Format { automatique, texte, monnaie, monnaieSansCts, nombre, entier, pourcentage,
                        date, ouiNon };
    enum class Alignement { automatique, gauche, centre, droite };
    enum class Pied { aucun, somme, moyenne, nombre, min, max, texte };

    QString id;
    QStringList chemin;
    QString titre;
    QString genre = QStringLiteral("texte");
    Format format = Format::automatique;
    Alignement alignement = Alignement::automatique;
    std::optional<double> largeur; // points
    Pied pied = Pied::aucun;
    QString piedTexte;
    QString piedTexteSousTotal;
    bool masquerRepetitions = false;
    bool visible = true;
    bool gras = false;
    bool italique = false;
    bool masquerSiVide = false;

    bool operator==(const ColonneEtat &) const = default;

    // A new column with a fresh id on a path, titled after its last step.
    static ColonneEtat nouvelle(const QStringList &chemin, const QString &titre,
                                const QString &genre);

    static QString brut(Format f);
    static QString brut(Alignement a);
    static QString brut(Pied p);

    // "chemin" required; unknown formats, alignments and footers read as their default; any
    // other present value of the wrong type fails.
    static std::optional<ColonneEtat> depuisJSON(const QJsonValue &json);
    QJsonObject versJSON() const;

    // The format, or when automatic the one the kind of the column and its field name imply.
    Format formatEffectif() const;
    // A "nombre" column whose field name holds "remise": a discount, shown as a percentage.
    bool estRemise() const;
    // The fixed width, else the width its kind implies (hours, numbers and ids, money, dates);
    // none for a free width.
    std::optional<double> largeurEffective() const;
    // Aligned right: "Droite", or automatic with a numeric format.
    bool estAligneADroite() const;
};
