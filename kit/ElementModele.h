#pragma once

#include "CadreEtat.h"
#include "ColonneEtat.h"
#include "FiltreEtat.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One positioned block of a print template. Geometry in millimetres from the page's left edge
// and the top of its band; `taille`, `interligne` and `bordure` in points.
struct ElementModele
{
    enum class Genre { texte, image, cadre, trait, lignes, montants, tva, rib, reglements,
                       adresse };
    enum class Aligne { gauche, centre, droite };
    // The five horizontal bands of a page, in page order.
    enum class Bande { enteteP1, enteteSuite, corps, piedCorps, piedPage };

    // One column of the payments block (not stored: a fixed catalogue).
    struct ColonneReglement
    {
        QString cle;
        QString titre;
        double largeur; // mm
        Aligne aligne;
        bool operator==(const ColonneReglement &) const = default;
    };

    QString id;
    Genre genre = Genre::texte;
    Bande bande = Bande::corps;
    double x = 10;
    double y = 5;
    double l = 60;
    double h = 12;
    QString texte;
    double taille = 10;
    double interligne = 0;
    QString police;
    bool gras = false;
    bool italique = false;
    Aligne aligne = Aligne::gauche;
    CadreEtat::Pastel fond = CadreEtat::Pastel::aucune;
    double bordure = 0;
    std::optional<QString> image; // Base64 of the picture file
    bool logoSociete = false;
    QList<ColonneEtat> colonnes;
    CadreEtat cadre;
    bool separateurs = false;
    QStringList options;
    QMap<QString, QString> valeurs;
    QList<FiltreEtat> filtres;

    bool operator==(const ElementModele &) const = default;

    // A new block with a fresh id and the default geometry.
    static ElementModele nouveau(Genre genre, Bande bande);

    static QString brut(Genre g);
    static QString brut(Aligne a);
    static QString brut(Bande b);
    static std::optional<Genre> genreDepuisBrut(const QString &brut);
    static std::optional<Aligne> aligneDepuisBrut(const QString &brut);
    static std::optional<Bande> bandeDepuisBrut(const QString &brut);
    static QString libelle(Genre g);

    // "genre" and "bande" required; "aligne" and "fond" lenient; any other present value of
    // the wrong type fails.
    static std::optional<ElementModele> depuisJSON(const QJsonValue &json);
    QJsonObject versJSON() const;

    // The totals, VAT, bank details and payments blocks, laid out in columns.
    bool estBlocColonnes() const;
    // The address title an address block prints; none when its choice is empty.
    std::optional<QString> adresseChoisie() const;
    static const QList<ColonneReglement> &catalogueReglements();
    QList<ColonneReglement> colonnesReglements() const;
    // The width saved under "l:" + the key, a plain decimal with a point; else `defaut`.
    double largeur(const QString &colonne, double defaut) const;
};
