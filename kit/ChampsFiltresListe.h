#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The columns of a list that its filter bar can use.
struct ChampsFiltresListe
{
    QStringList dates;          // date columns, in column order
    QStringList textes;         // number and reference columns offered as text filters
    bool aModification = false; // a column titled exactly "Modification" (the change stamp)

    bool operator==(const ChampsFiltresListe &) const = default;

    // From (title, server type code) pairs in column order; code 8 marks a date column.
    static ChampsFiltresListe depuisColonnes(const QList<QPair<QString, int>> &colonnes);
    // The same for a tab's columns, less those its filters never offer (the products' type-10
    // fields, the purchase detail's "Référence").
    static ChampsFiltresListe depuisColonnesOnglet(const QString &onglet,
                                                   QList<QPair<QString, int>> colonnes);

    // Numéro, Réf., Référence client... but not N° pièce or Numérotation.
    static bool estNumeroOuReference(QStringView titre);

    // "Date" when present, else the first "Date …" column, else the first date column.
    std::optional<QString> colonneDate() const;
};
