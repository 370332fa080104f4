#include "NomsFilms.h"

#include "FilmFormat.h"
#include "Normalisation.h"
#include "Pliage.h"

#include <QHash>

#include <algorithm>

NomsFilms::NomsFilms(const QStringList &textes)
{
    QHash<QString, qsizetype> occurrences;
    for (const QString &texte : textes) {
        for (QString ligne : FilmFormat::lignes(texte)) {
            if (ligne.endsWith(u'*')) {
                ligne.chop(1);
                ligne = Normalisation::sansBlancs(ligne).toString();
            }
            if (!ligne.isEmpty())
                ++occurrences[ligne];
        }
    }
    QList<std::pair<QString, qsizetype>> tries(occurrences.keyValueBegin(),
                                               occurrences.keyValueEnd());
    std::sort(tries.begin(), tries.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first < b.first;
    });
    noms.reserve(tries.size());
    for (const auto &[nom, n] : tries)
        noms.append({nom, Pliage::casseEtAccents(nom)});
}

QStringList NomsFilms::suggestions(const QString &saisie, qsizetype limite) const
{
    const QString t = Pliage::casseEtAccents(Normalisation::sansBlancs(saisie).toString());
    if (Pliage::caracteres(t) < 2)
        return {};
    const QString apresEspace = u' ' + t;
    const QString apresTiret = u'-' + t;
    QStringList resultat;
    for (const Nom &n : noms) {
        if (resultat.size() >= limite)
            break;
        if (n.pli.startsWith(t) || n.pli.contains(apresEspace) || n.pli.contains(apresTiret))
            resultat.append(n.nom);
    }
    return resultat;
}
