#include "LectureEnPlace.h"

namespace LectureEnPlace {

const Valeur *valeur(const LigneBrute &ligne, const QString &colonne)
{
    const auto &colonnes = ligne.colonnes;
    auto it = colonnes.constFind(colonne);
    if (it == colonnes.cend()) {
        const QString compose = colonne.normalized(QString::NormalizationForm_C);
        if (compose != colonne)
            it = colonnes.constFind(compose);
    }
    return it == colonnes.cend() ? nullptr : &*it;
}

void valeurs(const LigneBrute &ligne, std::span<const QString> titres,
             std::span<const Valeur *> sortie)
{
    const auto &colonnes = ligne.colonnes;
    // A walk visits every column up to the last one wanted: over a wide row one search each
    // visits fewer.
    constexpr qsizetype largeurMarche = 16;
    if (colonnes.size() > largeurMarche) {
        for (std::size_t k = 0; k < titres.size(); ++k) {
            const auto it = colonnes.constFind(titres[k]);
            sortie[k] = it == colonnes.cend() ? nullptr : &*it;
        }
        return;
    }
    // In a narrow row the wanted columns are usually a few titles apart: walking on from the
    // last one found costs less than searching each from the root, and a longer gap is searched.
    constexpr int pasMax = 3;
    auto it = colonnes.cbegin();
    const auto fin = colonnes.cend();
    for (std::size_t k = 0; k < titres.size(); ++k) {
        const QString &titre = titres[k];
        int ordre = 1;
        int pas = 0;
        while (it != fin && (ordre = it.key().compare(titre)) < 0) {
            if (++pas > pasMax) {
                it = colonnes.lowerBound(titre);
                ordre = it == fin ? 1 : it.key().compare(titre);
                break;
            }
            ++it;
        }
        if (it != fin && ordre == 0) {
            sortie[k] = &*it;
            ++it;
        } else {
            sortie[k] = nullptr;
        }
    }
}

qint64 id(const Valeur &valeur)
{
    if (!valeur.estNombre())
        return 0;
    const QJsonValue j = valeur.json();
    const double d = j.toDouble();
    // An integer beyond 2^53 arrives exact; only fractional numbers go through the double.
    const qint64 entier = j.toInteger(0);
    if (static_cast<double>(entier) == d && (entier != 0 || d == 0))
        return entier;
    return LigneBrute::entierTronque(d);
}

} // namespace LectureEnPlace
