#pragma once

#include "ModeleDoc.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A named computed text of a template, written «#libelle» in its texts: template lines with
// placeholders, fallback formulas when they give nothing, or a calculation.
struct FormuleModele
{
    struct Calcul
    {
        enum class Genre { difference, signe, exonerationTVA, adressePA, aujourdhui };
        Genre genre = Genre::aujourdhui;
        // difference: the two value names; signe: the name, then positif, nul, negatif;
        // exonerationTVA, adressePA: the link to the third party ("" = the record itself).
        QStringList arguments;
        bool operator==(const Calcul &) const = default;
    };

    QString libelle;
    QStringList lignes;
    QStringList sinon;
    std::optional<Calcul> calcul;

    bool operator==(const FormuleModele &) const = default;

    // The built-in formulas of a template table, in lookup order (the first of a name wins).
    static QList<FormuleModele> catalogue(const QString &table);
    // The first formula of that name in the catalogue.
    static const FormuleModele *chercher(const QList<FormuleModele> &catalogue,
                                         const QString &libelle);
    // The standard template the service offers when a table has no default of its own.
    static ModeleDoc modeleStandard(const QString &table);
    // The five lines of an address data group ("Facturation", "Livraison").
    static QStringList lignesAdresse(const QString &groupe);

    // The field names the formula reads, fallbacks followed through the catalogue.
    QStringList champs(const QList<FormuleModele> &catalogue) const;
};
