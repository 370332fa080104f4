#include "GrilleTexte.h"

using namespace Qt::StringLiterals;

namespace GrilleTexte {

QString versLF(QString texte)
{
    return texte.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

QString versCR(QString texte)
{
    return texte.replace(u'\n', u'\r');
}

Grille grilleDepuisTexte(const QString &texte)
{
    const QStringList lignes = versLF(texte).split(u'\n');
    Grille g;
    g.reserve(lignes.size());
    qsizetype largeur = 0;
    for (const QString &ligne : lignes) {
        g.append(ligne.split(u'\t'));
        largeur = std::max(largeur, g.last().size());
    }
    const auto vide = [](const QStringList &l) {
        return std::all_of(l.begin(), l.end(), [](const QString &c) { return c.isEmpty(); });
    };
    while (!g.isEmpty() && vide(g.last()))
        g.removeLast();
    for (QStringList &l : g)
        while (l.size() < largeur)
            l.append(QString());
    return g;
}

QString texteDepuisGrille(const Grille &grille)
{
    QStringList lignes;
    lignes.reserve(grille.size());
    for (const QStringList &l : grille) {
        qsizetype n = l.size();
        while (n > 0 && l[n - 1].isEmpty())
            --n;
        lignes.append(l.first(n).join(u'\t'));
    }
    while (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes.join(u'\r');
}

QString texteAffiche(const Grille &grille)
{
    return texteDepuisGrille(grille).replace(u'\r', u'\n');
}

bool finRetour(const QString &texte)
{
    return texte.endsWith(u'\r') || texte.endsWith(u'\n');
}

QString texteAEnvoyer(const Grille &grille, bool finRetour)
{
    QString t = texteDepuisGrille(grille);
    if (finRetour && !t.isEmpty())
        t.append(u'\r');
    return t;
}

QString nettoyerCellule(QString texte)
{
    for (QChar &c : texte)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return texte;
}

QString texteLecture(const QString &texte)
{
    return versLF(texte).replace(u'\t', u"    "_s);
}

QString horodatageAffiche(const QString &s)
{
    if (s.size() < 12)
        return s;
    return s.mid(6, 2) + u'/' + s.mid(4, 2) + u'/' + s.left(4) + u' ' + s.mid(8, 2) + u':' +
           s.mid(10, 2);
}

} // namespace GrilleTexte
