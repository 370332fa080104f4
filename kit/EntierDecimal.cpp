/*
 * Parses a signed whole number digit by digit, testing the range before each step.
 */
#include "EntierDecimal.h"

#include <limits>

namespace EntierDecimal {

std::optional<qint64> lire(QStringView texte)
{
    bool negatif = false;
    if (!texte.isEmpty() && (texte.front() == u'+' || texte.front() == u'-')) {
        negatif = texte.front() == u'-';
        texte = texte.sliced(1);
    }
    if (texte.isEmpty())
        return std::nullopt;
    // Accumulated on the negative side, which holds one more value than the positive side.
    qint64 valeur = 0;
    for (const QChar c : texte) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int chiffre = c.unicode() - u'0';
        // Tests before multiplying, as signed overflow is undefined. After -922337203685477580, a
        // digit 8 still fits and a 9 does not.
        if (valeur < (std::numeric_limits<qint64>::min() + chiffre) / 10)
            return std::nullopt;
        valeur = valeur * 10 - chiffre;
    }
    if (negatif)
        return valeur;
    // The minimum has no positive counterpart, so "9223372036854775808" is absent without a minus
    // sign.
    if (valeur == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -valeur;
}

} // namespace EntierDecimal
