/*
 * Turns raw records into the text cells shown under a sales document, finds the invoice or order
 * named in a free text, and decides whether a payment may be added. Each function works from its
 * arguments alone, apart from the default locale used for percentages, and a missing value gives
 * an empty cell or a refusal.
 */
#include "documents/ListesBas.h"

#include <QDate>
#include <QLocale>

namespace {

// 5 March 2024 gives "05/03/24"; no date gives an empty cell.
QString dateCourte(const LigneBrute &l, const QString &colonne)
{
    const auto d = l.date(colonne);
    return d ? d->date().toString(QStringLiteral("dd/MM/yy")) : QString();
}

} // namespace

namespace ListesBas {

QStringList reglement(const LigneBrute &l, const FormatMonnaie &monnaie)
{
    return {dateCourte(l, QStringLiteral("Date")), l.texte(QStringLiteral("Mode")),
            monnaie.texte(l.nombre(QStringLiteral("Montant")))};
}

QStringList echeance(const LigneBrute &l, const FormatMonnaie &monnaie)
{
    const double pourcentage = l.nombre(QStringLiteral("Pourcentage"));
    // The number follows the default locale: 12.5 reads "12,5 %" in French.
    return {dateCourte(l, QStringLiteral("Date")), l.texte(QStringLiteral("Type")),
            pourcentage != 0 ? QLocale().toString(pourcentage) + QStringLiteral(" %") : QString(),
            monnaie.texte(l.nombre(QStringLiteral("Montant")))};
}

QStringList evenement(const LigneBrute &l)
{
    return {dateCourte(l, QStringLiteral("Date")) + u' ' + l.duree(QStringLiteral("Heure")),
            l.texte(QStringLiteral("Texte")).replace(QLatin1Char('\r'), QLatin1Char(' '))};
}

// "Facture 2024-0012 du 3 mai" gives the word "2024-0012", then the pieces "2024" and "0012",
// hence ("Factures", "0012"). The invoice is tried first wherever it stands in the text, and the
// order only when no number follows "Facture ".
std::optional<QPair<QString, QString>> documentLie(const QString &infos)
{
    const QList<QPair<QString, QString>> prefixes{
        {QStringLiteral("Facture "), QStringLiteral("Factures")},
        {QStringLiteral("Commande "), QStringLiteral("Commandes")}};
    for (const auto &[prefixe, table] : prefixes) {
        const qsizetype i = infos.indexOf(prefixe);
        if (i < 0)
            continue;
        const QStringList mots =
            infos.mid(i + prefixe.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Empty pieces are skipped: "12-" still gives "12", and "-" alone gives none.
        const QStringList pieces =
            mots.isEmpty() ? QStringList()
                           : mots.first().split(QLatin1Char('-'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            return QPair<QString, QString>{table, pieces.last()};
    }
    return std::nullopt;
}

QString aideDocumentLie(const QPair<QString, QString> &lien)
{
    return QStringLiteral("Afficher ") +
           (lien.first == QLatin1String("Factures") ? QStringLiteral("la facture")
                                                     : QStringLiteral("la commande")) +
           u' ' + lien.second + QStringLiteral(" dans Gestion");
}

bool reglementPossible(const LigneBrute &document, const std::optional<LigneBrute> &calcule,
                       bool enregistrement)
{
    if (document.texte(QStringLiteral("Numéro")).isEmpty())
        return false;
    if (LigneBrute::entierTronque(document.nombre(QStringLiteral("Id Facture"))) >= 1)
        return false;
    // The recomputed values replace the record as a whole. When they are present but without
    // columns, the payment is refused and the record's balance is not consulted.
    const LigneBrute &montants = calcule ? *calcule : document;
    if (montants.colonnes.isEmpty())
        return false;
    // A balance that is absent or not a number refuses the payment. A negative one, such as -20,
    // allows it.
    const auto solde = montants.valeur(QStringLiteral("Solde"));
    if (!solde || !solde->estNombre() || solde->nombre() == 0)
        return false;
    return !enregistrement;
}

} // namespace ListesBas
