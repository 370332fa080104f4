/*
 * Edits a grid of texts held as a list of rows, along with the cell in focus. Adding or deleting a
 * row or column acts at the focus and then moves it; with no focus, additions go to the end and
 * deletions do nothing. Rows may differ in length, so column work checks each row by itself.
 * texteGlisse and ligneGlissee write and read the text that stands for a dragged row, whose index
 * deplacerLigne can take.
 */
#include "EditionGrille.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QStringList ligneVide(int colonnes)
{
    QStringList l;
    // At least one cell, so a new row can be edited even when the grid has no columns.
    l.resize(std::max(1, colonnes));
    return l;
}

} // namespace

QString EditionGrille::lire(int l, int c) const
{
    if (l < 0 || l >= lignes() || c < 0 || c >= cellules[l].size())
        return {};
    return cellules[l][c];
}

bool EditionGrille::ecrire(int l, int c, const QString &texte)
{
    if (l < 0 || l >= lignes() || c < 0 || c >= cellules[l].size())
        return false;
    // Compared after cleaning: a text that cleans to the stored one returns false and counts as no
    // change.
    QString propre = GrilleTexte::nettoyerCellule(texte);
    if (cellules[l][c] == propre)
        return false;
    cellules[l][c] = std::move(propre);
    return true;
}

void EditionGrille::ajouterLigne()
{
    const int p = focus ? focus->l + 1 : lignes();
    cellules.insert(std::clamp(p, 0, lignes()), ligneVide(colonnes()));
    focus = CaseGrille{p, focus ? focus->c : 0};
}

void EditionGrille::supprimerLigne()
{
    if (!focus || focus->l < 0 || focus->l >= lignes())
        return;
    cellules.removeAt(focus->l);
    // The focus keeps its index, now on the row that moved up, or falls back to the new last row:
    // deleting row 2 of 0 to 2 leaves it on 1.
    if (cellules.isEmpty())
        focus.reset();
    else
        focus = CaseGrille{std::min(focus->l, lignes() - 1), focus->c};
}

void EditionGrille::ajouterColonne()
{
    if (cellules.isEmpty()) {
        cellules = {ligneVide(1)};
        focus = CaseGrille{0, 0};
        return;
    }
    const int k = focus ? focus->c + 1 : colonnes();
    // A row shorter than k gets its new cell at its own end.
    for (QStringList &l : cellules)
        l.insert(std::clamp<qsizetype>(k, 0, l.size()), QString());
    focus = CaseGrille{focus ? focus->l : 0, k};
}

bool EditionGrille::peutSupprimerColonne() const
{
    return focus && !cellules.isEmpty() && colonnes() >= 2;
}

void EditionGrille::supprimerColonne()
{
    if (!peutSupprimerColonne())
        return;
    const int k = focus->c;
    // A row too short to have column k is left as it is.
    for (QStringList &l : cellules)
        if (k < l.size())
            l.removeAt(k);
    focus = CaseGrille{focus->l, std::min(k, colonnes() - 1)};
}

void EditionGrille::caseSuivante(int l, int c)
{
    const int n = l + 1;
    // A row is added only when leaving the last one; otherwise the focus just goes down in the
    // same column.
    if (n >= lignes())
        cellules.append(ligneVide(colonnes()));
    focus = CaseGrille{n, c};
}

bool EditionGrille::deplacerLigne(int s, int t)
{
    if (s == t || s < 0 || t < 0 || s >= lignes() || t >= lignes())
        return false;
    focus.reset();
    QStringList ligne = cellules.takeAt(s);
    // The row was taken out first, so t is its final index: moving 0 to 2 in A, B, C gives B, C,
    // A.
    cellules.insert(t, std::move(ligne));
    return true;
}

QString EditionGrille::texteGlisse(int l)
{
    return u"ligne:"_s + QString::number(l);
}

std::optional<int> EditionGrille::ligneGlissee(const QStringList &textes)
{
    // Anchored at the very end: "$" alone would let a trailing line break through.
    static const QRegularExpression nombre(QRegularExpression::anchoredPattern(u"[+-]?[0-9]+"_s));
    if (textes.isEmpty() || !textes.first().startsWith(u"ligne:"_s))
        return std::nullopt;
    const QString reste = textes.first().mid(6);
    // Tested before toInt, which would accept surrounding spaces. The pattern alone is not enough
    // either: "ligne:99999999999" matches but overflows int, and gives none.
    if (!nombre.match(reste).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int s = reste.toInt(&ok);
    return ok ? std::optional(s) : std::nullopt;
}
