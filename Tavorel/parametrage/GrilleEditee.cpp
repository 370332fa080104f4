/*
 * Keeps the edited cells in an EditionGrille together with a cache of their measured widths, and
 * reports every change by signals. Changes to the whole grid measure everything again, then emit
 * structureChange and cellulesChange. Changes to one cell go through ecrireSansSignal, which
 * corrects one entry of the cache and emits celluleChange; cellulesChange is left to its callers,
 * so a batch of writes emits it once. In both paths the cache is up to date before a signal
 * leaves, since a listener may ask for a width at once.
 */
#include "parametrage/GrilleEditee.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <vector>

GrilleEditee::GrilleEditee(QObject *parent) : QObject(parent) {}

const QFont &GrilleEditee::policeMesure()
{
    static const QFont police = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    return police;
}

int GrilleEditee::mesurer(const QString &texte)
{
    // The sum of the characters' advances, each measured once: a list of tens of thousands of
    // cells is measured in milliseconds. Surrogate pairs go through the full measure.
    static const QFontMetricsF metriques(policeMesure());
    // One entry per UTF-16 unit, -1 meaning not measured yet. The table is shared by all grids and
    // filled without a lock, so measuring belongs on one thread.
    static std::vector<float> avances(0x10000, -1.0f);
    qreal total = 0;
    for (const QChar c : texte) {
        if (c.isSurrogate())
            return int(std::ceil(metriques.horizontalAdvance(texte)));
        float &a = avances[c.unicode()];
        if (a < 0)
            a = float(metriques.horizontalAdvance(c));
        total += a;
    }
    return int(std::ceil(total));
}

void GrilleEditee::mesurerTout()
{
    const int n = colonnes();
    m_largeurs = QVector<QVector<int>>(n, QVector<int>(lignes(), 0));
    m_max = QVector<int>(n, 0);
    for (int l = 0; l < lignes(); ++l)
        for (int c = 0; c < n && c < m_edition.cellules[l].size(); ++c) {
            const QString &t = m_edition.cellules[l][c];
            const int w = t.isEmpty() ? 0 : mesurer(t);
            m_largeurs[c][l] = w;
            m_max[c] = std::max(m_max[c], w);
        }
}

int GrilleEditee::largeurColonne(int c) const
{
    // A column that hasn't been measured gets the floor width.
    if (c < 0 || c >= m_max.size())
        return 70;
    // A widest cell of 30 gives 46, raised to 70; 100 gives 116; 500 gives 516, cut to 420.
    return std::clamp(16 + m_max[c], 70, 420);
}

void GrilleEditee::definir(const Grille &grille)
{
    m_edition.cellules = grille;
    if (m_edition.focus && (m_edition.focus->l >= lignes() || m_edition.focus->c >= colonnes()))
        m_edition.focus.reset();
    mesurerTout();
    Q_EMIT structureChange();
    Q_EMIT cellulesChange();
}

void GrilleEditee::remplacer(const Grille &grille)
{
    // Each row's length is checked, not just the number of rows: the loop below indexes both grids
    // with the same l and c.
    const bool memeForme =
        grille.size() == lignes() &&
        std::all_of(grille.begin(), grille.end(),
                    [n = colonnes()](const QStringList &l) { return l.size() == n; });
    if (!memeForme) {
        definir(grille);
        return;
    }
    // A text edit changes a cell or two: those alone are written and measured.
    bool change = false;
    for (int l = 0; l < lignes(); ++l)
        for (int c = 0; c < colonnes(); ++c)
            if (grille[l][c] != m_edition.cellules[l][c]) {
                ecrireSansSignal(l, c, grille[l][c]);
                change = true;
            }
    if (change)
        Q_EMIT cellulesChange();
}

void GrilleEditee::remplacerLigne(int l, const QStringList &ligne)
{
    bool change = false;
    for (int c = 0; c < colonnes(); ++c) {
        // A short row reads as empty text past its end, so the cells it doesn't cover are cleared.
        const QString &t = c < ligne.size() ? ligne[c] : QString();
        if (t != m_edition.cellules[l][c]) {
            ecrireSansSignal(l, c, t);
            change = true;
        }
    }
    if (change)
        Q_EMIT cellulesChange();
}

void GrilleEditee::setFocus(std::optional<CaseGrille> focus)
{
    if (focus == m_edition.focus)
        return;
    m_edition.focus = focus;
    Q_EMIT focusChange();
}

bool GrilleEditee::ecrire(int l, int c, const QString &texte)
{
    if (!ecrireSansSignal(l, c, texte))
        return false;
    Q_EMIT cellulesChange();
    return true;
}

bool GrilleEditee::ecrireSansSignal(int l, int c, const QString &texte)
{
    if (!m_edition.ecrire(l, c, texte))
        return false;
    const QString &t = m_edition.cellules[l][c];
    const int w = t.isEmpty() ? 0 : mesurer(t);
    const int avant = largeurColonne(c);
    // The old width decides whether the column must be searched again. With widths 40, 90 and 60,
    // turning 90 into 50 rescans and finds 60; turning 40 into 50 leaves 90 as it is.
    const int ancienne = std::exchange(m_largeurs[c][l], w);
    if (w >= m_max[c])
        m_max[c] = w;
    else if (ancienne == m_max[c])
        m_max[c] = *std::max_element(m_largeurs[c].cbegin(), m_largeurs[c].cend());
    Q_EMIT celluleChange(l, c);
    // The bounded widths are compared: a widest cell going from 10 to 40 stays at 70 and emits
    // nothing.
    if (largeurColonne(c) != avant)
        Q_EMIT largeurChange(c);
    return true;
}

// Compares with the copy taken before the operation, so an operation that changed nothing emits
// nothing, and one that only moved the focus doesn't measure the grid again.
void GrilleEditee::apres(const EditionGrille &avant)
{
    if (avant.cellules != m_edition.cellules) {
        mesurerTout();
        Q_EMIT structureChange();
        Q_EMIT cellulesChange();
    }
    if (avant.focus != m_edition.focus)
        Q_EMIT focusChange();
}

void GrilleEditee::ajouterLigne()
{
    const EditionGrille avant = m_edition;
    m_edition.ajouterLigne();
    apres(avant);
}

void GrilleEditee::supprimerLigne()
{
    const EditionGrille avant = m_edition;
    m_edition.supprimerLigne();
    apres(avant);
}

void GrilleEditee::ajouterColonne()
{
    const EditionGrille avant = m_edition;
    m_edition.ajouterColonne();
    apres(avant);
}

void GrilleEditee::supprimerColonne()
{
    const EditionGrille avant = m_edition;
    m_edition.supprimerColonne();
    apres(avant);
}

void GrilleEditee::caseSuivante(int l, int c)
{
    const EditionGrille avant = m_edition;
    m_edition.caseSuivante(l, c);
    apres(avant);
}

bool GrilleEditee::deplacerLigne(int s, int t)
{
    const EditionGrille avant = m_edition;
    const bool ok = m_edition.deplacerLigne(s, t);
    apres(avant);
    return ok;
}
