/*
 * Turns a text of tab-separated rows into a rectangular grid and writes a grid back in one
 * canonical form. grilleDepuisTexte pads short rows to a common width, and texteDepuisGrille cuts
 * that padding off again, so a round trip changes only trailing empty cells, trailing empty rows
 * and the kind of line break. The texts for display and for sending are both built on
 * texteDepuisGrille. No function keeps state: the caller carries the answer of finRetour from the
 * loaded text to texteAEnvoyer.
 */
#include "GrilleTexte.h"

using namespace Qt::StringLiterals;

namespace GrilleTexte {

QString versLF(QString texte)
{
    // CR LF must go first: replacing lone CRs before it would turn "a\r\nb" into "a\n\nb", with an
    // extra empty line.
    return texte.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

QString versCR(QString texte)
{
    return texte.replace(u'\n', u'\r');
}

Grille grilleDepuisTexte(const QString &texte)
{
    // One pass: a row ends at CR LF, CR or LF, a cell at TAB; the text is read once.
    Grille g;
    QStringList ligne;
    qsizetype largeur = 0;
    const QChar *debut = texte.constData();
    const qsizetype n = texte.size();
    g.reserve(texte.count(u'\r') + texte.count(u'\n') + 1);
    qsizetype depart = 0;
    const auto finLigne = [&] {
        largeur = std::max(largeur, ligne.size());
        g.append(std::move(ligne));
        ligne = QStringList();
        ligne.reserve(largeur);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = debut[i].unicode();
        if (c != u'\t' && c != u'\r' && c != u'\n')
            continue;
        ligne.append(QString(debut + depart, i - depart));
        // Skipping the LF of a CR LF pair keeps it from ending a second, empty row.
        if (c == u'\r' && i + 1 < n && debut[i + 1] == u'\n')
            ++i;
        depart = i + 1;
        if (c != u'\t')
            finLigne();
    }
    // What follows the last separator is a cell too, even when empty: "a\r" gives a second row
    // holding one empty cell, which the loop below removes.
    ligne.append(QString(debut + depart, n - depart));
    finLigne();
    const auto vide = [](const QStringList &l) {
        return std::all_of(l.begin(), l.end(), [](const QString &c) { return c.isEmpty(); });
    };
    while (!g.isEmpty() && vide(g.last()))
        g.removeLast();
    // The width is that of the rows kept: an empty last line with more tabs does not widen it.
    largeur = 0;
    for (const QStringList &l : std::as_const(g))
        largeur = std::max(largeur, l.size());
    for (QStringList &l : g)
        if (l.size() < largeur)
            l.resize(largeur);
    return g;
}

bool memeListe(const Grille &a, const Grille &b)
{
    // A row's texts without its trailing empty cells, the grid without its trailing empty rows.
    const auto utiles = [](const QStringList &l) {
        qsizetype k = l.size();
        while (k > 0 && l[k - 1].isEmpty())
            --k;
        return k;
    };
    const auto lignesUtiles = [&](const Grille &g) {
        qsizetype k = g.size();
        while (k > 0 && utiles(g[k - 1]) == 0)
            --k;
        return k;
    };
    const qsizetype n = lignesUtiles(a);
    if (n != lignesUtiles(b))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype k = utiles(a[i]);
        // Equal useful lengths are checked first, so the three-iterator std::equal cannot read
        // past the end of b[i].
        if (k != utiles(b[i]) || !std::equal(a[i].begin(), a[i].begin() + k, b[i].begin()))
            return false;
    }
    return true;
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
    // Only rows at the end go; an empty row between two others stays, as in "a\r\rb".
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
    // An empty list stays "" and does not become a lone CR.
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
    // Twelve characters are enough because the seconds are not shown: "20240305143000" gives
    // "05/03/2024 14:30". The characters are not checked to be digits.
    if (s.size() < 12)
        return s;
    return s.mid(6, 2) + u'/' + s.mid(4, 2) + u'/' + s.left(4) + u' ' + s.mid(8, 2) + u':' +
           s.mid(10, 2);
}

} // namespace GrilleTexte
