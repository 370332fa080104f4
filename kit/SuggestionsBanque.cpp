/*
 * Ranks counterparty codes for a bank movement by adding up points per code from two sources: name
 * words found in the label, then invoices of the same amount. Both add to one map, so a code can
 * gain from each, and a code without points is not proposed.
 */
#include "SuggestionsBanque.h"

#include "FormatMonnaie.h"
#include "Pliage.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace SuggestionsBanque {

QStringList tiers(const QString &libelle, const QList<TiersBanque> &tiers,
                  const QList<FactureBanque> &factures, double montant)
{
    const QString libellePlie = Pliage::casseEtAccents(libelle);
    QMap<QString, qint64> scores;

    for (const TiersBanque &t : tiers) {
        const QString nom = Pliage::casseEtAccents(t.nom);
        qint64 mots = 0;
        bool tousPresents = true;
        qsizetype debut = -1;
        // The loop runs one step past the end, which counts as a blank and closes the last word.
        for (qsizetype i = 0; i <= nom.size(); ++i) {
            const bool blanc = i == nom.size() || nom.at(i).isSpace();
            if (!blanc) {
                if (debut < 0)
                    debut = i;
                continue;
            }
            if (debut < 0)
                continue;
            const QString mot = nom.mid(debut, i - debut);
            debut = -1;
            // Short words neither score nor block; a name made of nothing else scores nothing.
            if (Pliage::caracteres(mot) < 3)
                continue;
            ++mots;
            // The word may lie inside a longer one: "port" is found in "transport".
            tousPresents = tousPresents && libellePlie.contains(mot);
        }
        if (mots > 0 && tousPresents)
            scores[t.code] += mots;
    }

    // Amounts compared in whole cents: a difference of doubles "below 0.01" takes 150,01 for
    // 150,00.
    const auto centimes = [](double v) { return std::llround(FormatMonnaie::arrondi(v) * 100); };
    // At 0 or below, name words alone decide.
    if (montant > 0) {
        const long long cible = centimes(montant);
        for (const FactureBanque &f : factures) {
            // An invoice matching by both total and balance still adds 2; two matching invoices of
            // one code add 4.
            if (centimes(f.total) == cible || centimes(f.solde) == cible)
                scores[f.code] += 2;
        }
    }

    // QMap keeps the codes in code-point order; the stable sort keeps it among equal scores.
    QList<std::pair<QString, qint64>> classement(scores.keyValueBegin(), scores.keyValueEnd());
    std::stable_sort(classement.begin(), classement.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList codes;
    codes.reserve(classement.size());
    for (const auto &[code, score] : classement)
        codes.append(code);
    return codes;
}

} // namespace SuggestionsBanque
