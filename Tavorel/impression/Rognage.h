#pragma once

#include <QString>

// The text without the spaces and tabs at its ends; line breaks stay (an address typed or pasted
// is checked as the user left it).
inline QString sansEspacesAuxBords(const QString &texte)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    const auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (debut < fin && blanc(texte.at(debut)))
        ++debut;
    while (fin > debut && blanc(texte.at(fin - 1)))
        --fin;
    return texte.mid(debut, fin - debut);
}
