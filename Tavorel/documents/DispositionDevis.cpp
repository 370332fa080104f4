/*
 * Splits a document window's area from the measured heights. hauteurNecessaire is the base:
 * hauteurContenu never falls below it, the shares of the lines and the bottom are taken from that
 * content height, and defilement compares the raw area with it. Nothing is cached, so results
 * follow the fields as they stand.
 */
#include "documents/DispositionDevis.h"

#include <algorithm>

double DispositionDevis::hauteurNecessaire() const
{
    return hauteurEntete + hauteurBarre + lignesMin + basMin + separateurs;
}

double DispositionDevis::hauteurContenu() const
{
    return std::max(tailleFiche.height(), hauteurNecessaire());
}

double DispositionDevis::hauteurLignesMin() const
{
    return std::max(hauteurContenu() / 3, lignesMin);
}

double DispositionDevis::hauteurBasFixe() const
{
    if (hauteurBas <= 0)
        return 0;
    const double reste =
        hauteurContenu() - hauteurLignesMin() - hauteurEntete - hauteurBarre - separateurs;
    // The floor is applied last, so it wins over both the room left and the natural height: with
    // 290 left, 400 gives 290 and 60 gives 100.
    return std::max(std::min(reste, hauteurBas), basMin);
}

bool DispositionDevis::defilement() const
{
    return tailleFiche.height() < hauteurNecessaire();
}

double DispositionDevis::largeurZoneEntete() const
{
    return std::max(tailleFiche.width(), largeurEntete);
}

double DispositionDevis::largeurBas(const QString &genre) const
{
    const double w = tailleFiche.width();
    if (genre == QLatin1String("Achats"))
        return std::max(w, largeurEntete);
    if (genre == QLatin1String("Commandes"))
        return std::max(std::min(w, 1200.0), 990.0);
    return std::max(std::min(w, 1200.0), 780.0);
}

QSizeF DispositionDevis::agrandissement(bool avecDocument, std::chrono::milliseconds ecoule) const
{
    if (!avecDocument || hauteurEntete <= 0 || hauteurBas <= 0 || tailleFiche.height() <= 0 ||
        ecoule >= delaiAjustement)
        return {};
    const double total = hauteurEntete + hauteurBarre + hauteurBas + separateurs;
    // Lines get 150 or half of the rest, whichever is larger: a total of 200 asks for 350, a total
    // of 600 for 900.
    const double voulue = std::max(total + lignesMin, 1.5 * total);
    return {largeurEntete - tailleFiche.width(), voulue - tailleFiche.height()};
}
