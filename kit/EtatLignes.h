#pragma once

#include "ColonneEtat.h"
#include "DonneesEtat.h"
#include "FormatMonnaie.h"
#include "LigneBrute.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Report rows turned into display lines, and the readings of one cell value.
namespace EtatLignes {

// One display line: a detail row, or the final total line.
struct Ligne
{
    enum class Genre { entete, detail, sousTotal, total };
    Genre genre = Genre::detail;
    QString libelle;
    QStringList textes; // one per column shown
    bool masque = false;
    bool operator==(const Ligne &) const = default;
};

// A number, a boolean as 1 or 0, a text with "," read as "." and blanks removed; else none.
std::optional<double> nombre(const LigneBrute::Valeur &valeur);
// The calendar day a "yyyy-MM-dd…" value holds; none for anything else.
std::optional<QDate> date(const LigneBrute::Valeur &valeur);
// A number in French with grouping and at most two decimals ("1 234,57", "2,5", "3").
QString texteNombre(double n);
// The text of one cell in the column's format.
QString texte(const LigneBrute::Valeur &valeur, const ColonneEtat &colonne,
              const FormatMonnaie &monnaie);

// One detail line per row, in row order, with the texts of the shown columns (indexes into
// `colonnes`); a final "Total" line when one shown column has a footer.
QList<Ligne> lignes(const QList<QList<LigneBrute::Valeur>> &rangees,
                    const QList<LigneBrute::Valeur> &totaux, const QList<ColonneEtat> &colonnes,
                    const QList<int> &montrees, const FormatMonnaie &monnaie);

} // namespace EtatLignes
