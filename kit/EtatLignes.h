#pragma once

#include "ColonneEtat.h"
#include "DonneesEtat.h"
#include "EtatSpec.h"
#include "FormatMonnaie.h"
#include "LigneBrute.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One display line of a report: a group header, a detail row, a group's subtotal or the total.
struct LigneEtat
{
    enum class Genre { entete, detail, sousTotal, total };
    Genre genre = Genre::detail;
    // Headers and subtotals: their level (0 outermost); details: the number of levels.
    int niveau = 0;
    QString libelle;
    QList<LigneBrute::Valeur> valeurs; // one per output column; none on a header
    QStringList textes;                // one per output column; none on a header
    // Header lines only: a page starts before it, it is not shown, the group's value text, and
    // it is repeated on a page the group runs onto.
    bool saut = false;
    bool masque = false;
    QString cle;
    bool suite = false;

    bool operator==(const LigneEtat &) const = default;
};

// Report rows turned into display lines, and the readings of one cell value.
namespace EtatLignes {

using Ligne = LigneEtat;

// An output column: where its value stands in each row (its position among the definition's
// columns), and the column.
struct Colonne
{
    qsizetype index = 0;
    ColonneEtat colonne;
    bool operator==(const Colonne &) const = default;
};

// The value at `index` of a row; empty outside it.
LigneBrute::Valeur valeur(const QList<LigneBrute::Valeur> &rangee, qsizetype index);

// A text with "," read as "." and spaces removed, then a finite number in C form; else none.
std::optional<double> lireNombre(QString texte);
// A finite number, a boolean as 1 or 0, a text as `lireNombre`; else none.
std::optional<double> nombre(const LigneBrute::Valeur &valeur);
// The calendar day a "yyyy-MM-dd…" value holds; none for anything else. Never moved by a
// time zone.
std::optional<QDate> date(const LigneBrute::Valeur &valeur);
// The display text of a value, empty for a number that is not finite.
QString texteBrut(const LigneBrute::Valeur &valeur);
// French number texts: at most two decimals, grouped ("1 234,5"); whole ("1 235"); "20 %".
QString texteNombre(double n);
QString texteEntier(double n);
QString textePourcentage(double n);
// The text of one cell in the column's format.
QString texte(const LigneBrute::Valeur &valeur, const ColonneEtat &colonne,
              const FormatMonnaie &monnaie);

// The display lines of a report: group headers, details, subtotals (computed here) and the
// total (the server's), grouping on the displayed texts of the sorts that carry a separator.
QList<LigneEtat> lignes(const EtatSpec &etat, const DonneesEtat &donnees,
                        const QList<Colonne> &colonnes, const FormatMonnaie &monnaie);

// Detail lines of the shown columns (indexes into `colonnes`) and a total line when one of
// them has a footer; no grouping.
QList<LigneEtat> lignes(const QList<QList<LigneBrute::Valeur>> &rangees,
                        const QList<LigneBrute::Valeur> &totaux,
                        const QList<ColonneEtat> &colonnes, const QList<int> &montrees,
                        const FormatMonnaie &monnaie);

} // namespace EtatLignes
