#include "Pliage.h"

#include <QTextBoundaryFinder>

namespace Pliage {

QString casseEtAccents(const QString &texte)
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
