#pragma once

#include "FormatMonnaie.h"
#include "LigneBrute.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

// The readings and writings the discount rule and carrier rate records share: numbers are kept
// as the French text the user types, lists as comma texts, days as calendar dates.
namespace ColonnesSaisie {

// A number column other than 0 as French text, at most four decimals, no trailing zero ("12,5",
// "20", "1234,5679"); "" for 0, a text, a boolean or no column.
QString texteNombreFrancais(const LigneBrute &ligne, const QString &colonne);
// A number column cut toward zero; 0 for anything else.
qint64 entierColonne(const LigneBrute &ligne, const QString &colonne);
// The calendar day of a "yyyy-MM-dd…" column; none for "0000-00-00", short or malformed texts.
std::optional<QDate> dateColonne(const LigneBrute &ligne, const QString &colonne);
// Pieces cut at commas and line breaks, trimmed, empty ones dropped, joined with ",".
QString listeNormalisee(const QString &texte);

// What a typed number is sent as: "0" for an empty text; none when the text is not a number.
// `monnaie`: an amount, with the currency's decimals; otherwise at least the currency's
// decimals and up to four, so that 0,375 kg or 2,5 % keep their digits.
std::optional<QString> nombreEnvoye(const QString &texte, const FormatMonnaie &format,
                                    bool monnaie);

// The columns a save sends, or the message that refuses it (an unreadable number).
struct Colonnes
{
    QMap<QString, QString> valeurs;
    std::optional<QString> erreur;

    // Adds `colonne` as the number typed in `texte`; the first unreadable one sets `erreur`
    // with the field's label ("Taux : nombre illisible.").
    void nombre(const QString &colonne, const QString &texte, const FormatMonnaie &format,
                bool monnaie, const QString &libelle);
};

} // namespace ColonnesSaisie
