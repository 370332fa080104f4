#include "Pliage.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace Pliage {

namespace {

QString plier(const QString &texte)
{
    // Diacritics are the non-spacing marks of the decomposed form; what remains is recomposed
    // so that letters without a fold of their own (æ, ø…) come back in their usual form.
    const QString decompose = texte.normalized(QString::NormalizationForm_D);
    QString sansMarques;
    sansMarques.reserve(decompose.size());
    for (const char32_t u : decompose.toUcs4()) {
        if (QChar::category(u) == QChar::Mark_NonSpacing)
            continue;
        sansMarques += QStringView(QChar::fromUcs4(u));
    }
    return sansMarques.toCaseFolded().normalized(QString::NormalizationForm_C);
}

// Below U+0250 every character is a starter that decomposes on its own and folds to letters
// with no mark left: a text of such characters folds one character at a time, from a table.
constexpr char16_t finLatin = 0x250;

const std::array<QString, finLatin> &tableLatine()
{
    static const std::array<QString, finLatin> table = [] {
        std::array<QString, finLatin> t;
        for (char16_t c = 0; c < finLatin; ++c)
            t[c] = plier(QString(QChar(c)));
        return t;
    }();
    return table;
}

} // namespace

QString casseEtAccents(const QString &texte)
{
    const auto &table = tableLatine();
    // Written in place: most characters fold to one, a few (ß…) to more.
    QString plie(texte.size(), Qt::Uninitialized);
    qsizetype fin = 0;
    for (const QChar c : texte) {
        if (c.unicode() >= finLatin)
            return plier(texte);
        const QString &forme = table[c.unicode()];
        if (fin + forme.size() > plie.size())
            plie.resize(std::max(2 * plie.size(), fin + forme.size()));
        std::copy(forme.cbegin(), forme.cend(), plie.begin() + fin);
        fin += forme.size();
    }
    plie.truncate(fin);
    return plie;
}

bool contient(const QString &texte, const QString &motif)
{
    return casseEtAccents(texte).contains(casseEtAccents(motif));
}

qsizetype caracteres(const QString &texte)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype n = 0;
    while (graphemes.toNextBoundary() > 0)
        ++n;
    return n;
}

qsizetype apresCaracteres(const QString &texte, qsizetype n)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype position = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype suivante = graphemes.toNextBoundary();
        if (suivante < 0)
            break;
        position = suivante;
    }
    return position;
}

} // namespace Pliage
