#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// How the company's money amounts are written and read. A plain value, copied freely and never
// changed once built. A default-constructed format is the euro format (parDefaut()).
struct FormatMonnaie
{
    int decimales = 2; // digits after the separator, minimum and maximum (0-15 are shown)
    QString prefixe;   // before a positive or zero amount
    QString suffixe = QStringLiteral(" €"); // after a positive or zero amount
    bool groupement = true;                 // digits grouped by three with the locale's separator
    QLocale locale = QLocale(QLocale::French, QLocale::France);
    QString negatifPrefixe = QStringLiteral("-"); // before a negative amount, written unsigned
    QString negatifSuffixe = QStringLiteral(" €");
    std::optional<QString> zero; // whole text of an amount that rounds to zero

    bool operator==(const FormatMonnaie &) const = default;

    // The euro format: 2 decimals, suffix " €", grouping, fr_FR, "-" before negatives.
    static const FormatMonnaie &parDefaut();

    // Absent negative forms become "-" + prefixe and suffixe.
    static FormatMonnaie creer(int decimales, const QString &prefixe, const QString &suffixe,
                               bool groupement, const QLocale &locale,
                               const std::optional<QString> &negatifPrefixe,
                               const std::optional<QString> &negatifSuffixe,
                               const std::optional<QString> &zero);

    // From the server's currency description ("# ##0.00 &euro;;(# ##0.00 &euro;);néant"); a
    // description without a digit pattern gives the euro format. Never fails.
    static FormatMonnaie depuisMonnaie(QStringView monnaie, const QLocale &locale);

    FormatMonnaie avecDecimales(int decimales) const;

    // The one rounding of money: half away from zero to the given decimals (cents by default),
    // applied to the shortest decimal form of the amount, so that 1.005 gives 1.01.
    // Every display and every amount sent goes through it. NaN and infinities come back as they
    // are; decimals are clamped to 0-15.
    static double arrondi(double montant, int decimales = 2);

    // The digits of the absolute value with the locale's separators, exactly `decimales`
    // decimals, grouped when asked (the number formatter of the format). Not rounded here:
    // callers round with arrondi() first.
    QString chiffres(double valeur) const;

    // Every digit of a value that is not rounded (a quantity, a stock, fees kept to the tenth
    // of a cent): the shortest digits that read back as the same double, at least `decimales`
    // decimals, separators and grouping of the format, "-" before a negative value, never an
    // exponent. No currency texts.
    QString nombreExact(double valeur) const;
    // A quantity in French: nombreExact() of the euro format without minimum decimals
    // ("1 234 567", "12 345,678").
    static QString quantite(double valeur);

    // Display text: rounded, then the zero text or the positive/negative forms.
    QString texte(double montant, bool videSiZero = false) const;
    // Rounded digits with a "-" for a negative amount, no currency texts.
    QString nombre(double montant, bool videSiZero = false) const;
    // The text put in an edit field: nombre() without any whitespace, "" for zero.
    QString nombreSaisie(double montant) const;
    // A typed amount: currency texts, blanks and grouping removed, "," read as "."; absent when
    // the rest is not a plain number.
    std::optional<double> montant(QStringView texte) const;
    // The same reading with every typed digit kept (no rounding to the format's decimals).
    std::optional<double> montantExact(QStringView texte) const;

    // The deposit percentage announced by a payment-terms text ("Acompte de 30 % à la
    // commande" gives 30); absent outside 0-100 (both excluded) or without such an announcement.
    static std::optional<double> pourcentageAcompte(QStringView texte);
};
