#include "NomsFilms.h"

#include "FilmFormat.h"
#include "Normalisation.h"
#include "Pliage.h"

#include <QHash>

#include <algorithm>

NomsFilms::NomsFilms(const QStringList &textes)
{
    // Counted on views into `textes`: a name becomes a string once, when it is kept.
    QHash<QStringView, qsizetype> occurrences;
    for (const QString &texte : textes) {
        for (QStringView ligne : FilmFormat::lignesVues(texte)) {
            if (ligne.endsWith(u'*'))
                ligne = Normalisation::sansBlancs(ligne.chopped(1));
            if (!ligne.isEmpty())
                ++occurrences[ligne];
        }
    }
    QList<std::pair<QString, qsizetype>> tries;
    tries.reserve(occurrences.size());
    for (auto it = occurrences.cbegin(); it != occurrences.cend(); ++it)
        tries.append({it.key().toString(), it.value()});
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
    // One pass over each name: its start, then the place after each blank or hyphen; the first
    // character is compared inline before the whole text is.
    const QChar premier = t.front();
    const auto debutDeMot = [&t, premier](QStringView pli) {
        const qsizetype fin = pli.size() - t.size();
        if (fin < 0)
            return false;
        if (pli.front() == premier && pli.startsWith(t))
            return true;
        for (qsizetype i = 0; i < fin; ++i) {
            const QChar c = pli[i];
            if ((c == u' ' || c == u'-') && pli[i + 1] == premier && pli.mid(i + 1).startsWith(t))
                return true;
        }
        return false;
    };
    QStringList resultat;
    for (const Nom &n : noms) {
        if (resultat.size() >= limite)
            break;
        if (debutDeMot(n.pli))
            resultat.append(n.nom);
    }
    return resultat;
}
