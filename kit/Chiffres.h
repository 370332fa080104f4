#pragma once

#include <QString>

#include <charconv>

// Integers written as printf's "%0*d" would, without printf: locale-free and allocation-free.
namespace Chiffres {

inline void ajouter(QString &texte, long long valeur, int largeur)
{
    char tampon[24];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, valeur).ptr;
    const char *debut = tampon;
    int taille = int(fin - tampon);
    if (valeur < 0) {
        texte += QLatin1Char('-');
        ++debut;
        --largeur;
        --taille;
    }
    for (int i = taille; i < largeur; ++i)
        texte += QLatin1Char('0');
    texte += QLatin1StringView(debut, taille);
}

} // namespace Chiffres
