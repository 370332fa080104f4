/*
 * Adds up a purchase's lines, then its payments, and puts the VAT adjustment into both the VAT and
 * the total. A line without an amount before VAT stays out of the total.
 */
#include "documents/TotauxAchat.h"

TotauxAchat TotauxAchat::calculer(const QList<LigneBrute> &lignes, qint64 ajustementTVA,
                                  const QList<LigneBrute> &reglements)
{
    const QString ht = QStringLiteral("Montant HT");
    const QString ttc = QStringLiteral("Montant TTC");
    TotauxAchat t;
    for (const LigneBrute &l : lignes) {
        const double montantHT = l.nombre(ht);
        const double montantTTC = l.nombre(ttc);
        // Non-zero rather than positive, so a credit counts: -100 before VAT and -120 with it take
        // 120 off.
        if (montantHT != 0)
            t.ttc += montantTTC;
        // A withholding line has no amount before VAT.
        else if (l.texte(QStringLiteral("Référence")) == QLatin1String("RETENUE"))
            t.retenues += montantTTC;
        if (l.nombre(QStringLiteral("Taux TVA")) > 0)
            t.tva += montantTTC - montantHT;
    }
    for (const LigneBrute &r : reglements)
        t.regle += r.nombre(QStringLiteral("Montant"));
    t.tva += double(ajustementTVA) / 100;
    t.ttc += double(ajustementTVA) / 100;
    return t;
}
