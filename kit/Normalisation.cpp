#include "Normalisation.h"

#include <QChar>

#include <array>

namespace {

void ajouterPoint(QString &sortie, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        sortie += QChar(QChar::highSurrogate(c));
        sortie += QChar(QChar::lowSurrogate(c));
    } else {
        sortie += QChar(char16_t(c));
    }
}

bool estHangul(char32_t c)
{
    return c >= 0xAC00 && c <= 0xD7A3;
}

// Folds one code point into `sortie`. Canonical decompositions lose their combining marks (the
// diacritics), wide and narrow forms become their ordinary forms; compatibility forms such as
// ligatures are left whole. `recomposer` is set when a decomposition left several pieces, which
// must then be put back together.
void plier(char32_t c, QString &sortie, bool &recomposer)
{
    if (c < 0x80) {
        sortie += QChar(char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c));
        return;
    }
    const auto etiquette = QChar::decompositionTag(c);
    if (!estHangul(c) &&
        (etiquette == QChar::Canonical || etiquette == QChar::Wide || etiquette == QChar::Narrow)) {
        const QString d = QChar::decomposition(c);
        const qsizetype avant = sortie.size();
        for (qsizetype i = 0; i < d.size(); ++i) {
            char32_t p = d.at(i).unicode();
            if (d.at(i).isHighSurrogate() && i + 1 < d.size() && d.at(i + 1).isLowSurrogate()) {
                p = QChar::surrogateToUcs4(d.at(i), d.at(i + 1));
                ++i;
            }
            plier(p, sortie, recomposer);
        }
        if (sortie.size() - avant > 1)
            recomposer = true;
        return;
    }
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return;
    ajouterPoint(sortie, QChar::toLower(QChar::toCaseFolded(c)));
}

// Latin letters with accents are most of the non-ASCII text of French data. Their folded forms
// are computed once, so the common case skips the decomposition, which allocates.
constexpr char32_t FIN_LATIN = 0x250;
constexpr char16_t LENT = 0xFFFF;

const std::array<char16_t, FIN_LATIN> &latin()
{
    static const std::array<char16_t, FIN_LATIN> table = [] {
        std::array<char16_t, FIN_LATIN> t{};
        for (char32_t c = 0; c < FIN_LATIN; ++c) {
            QString s;
            bool recomposer = false;
            plier(c, s, recomposer);
            t[c] = s.size() == 1 && !recomposer ? s.at(0).unicode() : LENT;
        }
        return t;
    }();
    return table;
}

} // namespace

namespace Normalisation {

void cleDans(QStringView texte, QString &sortie)
{
    const qsizetype n = texte.size();
    const char16_t *u = reinterpret_cast<const char16_t *>(texte.data());
    qsizetype i = 0;
    while (i < n && u[i] < 0x80)
        ++i;
    // Most texts are plain ASCII: lower-case them in one pass. The room for the rest is made at
    // once, so that a text with accents does not reallocate after its ASCII beginning.
    sortie.resize(i == n ? n : n + 8);
    char16_t *o = reinterpret_cast<char16_t *>(sortie.data());
    for (qsizetype j = 0; j < i; ++j)
        o[j] = (u[j] >= 'A' && u[j] <= 'Z') ? char16_t(u[j] + 32) : u[j];
    if (i == n)
        return;
    // Written through a pointer into room made ahead: appending one QChar at a time costs more
    // than the folding itself. The rare code points outside the table go through plier(), which
    // appends, and the room is made again after them.
    bool recomposer = false;
    const auto &table = latin();
    qsizetype ecrits = i;
    for (; i < n; ++i) {
        char32_t c = u[i];
        if (c < FIN_LATIN && table[c] != LENT) {
            if (ecrits == sortie.size()) {
                sortie.resize(ecrits + (n - i) + 8);
                o = reinterpret_cast<char16_t *>(sortie.data());
            }
            o[ecrits++] = table[c];
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), u[i + 1]);
            ++i;
        }
        sortie.resize(ecrits);
        plier(c, sortie, recomposer);
        ecrits = sortie.size();
        sortie.resize(ecrits + (n - i) + 8);
        o = reinterpret_cast<char16_t *>(sortie.data());
    }
    sortie.resize(ecrits);
    if (recomposer)
        sortie = sortie.normalized(QString::NormalizationForm_C);
}

QString cle(QStringView texte)
{
    QString sortie;
    cleDans(texte, sortie);
    return sortie;
}

namespace {
template <typename Blanc> QStringView rogner(QStringView texte, Blanc blanc)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && blanc(texte.at(debut)))
        ++debut;
    while (fin > debut && blanc(texte.at(fin - 1)))
        --fin;
    return texte.sliced(debut, fin - debut);
}
} // namespace

QStringView sansBlancs(QStringView texte)
{
    return rogner(texte, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QStringView sansBlancsUnicode(QStringView texte)
{
    return rogner(texte,
                  [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

QString lettre(QStringView texte)
{
    const QString c = cle(texte);
    const QStringView t = sansBlancs(c);
    if (!t.isEmpty()) {
        const char16_t p = t.at(0).unicode();
        if (p >= 'a' && p <= 'z')
            return QString(QChar(char16_t(p - 32)));
        if (p >= 'A' && p <= 'Z')
            return QString(QChar(p));
    }
    return QStringLiteral("#");
}

} // namespace Normalisation

QMap<QString, QString> avecChamp(const QString &cle, const QString &valeur,
                                 const QMap<QString, QString> &dans)
{
    QMap<QString, QString> copie = dans;
    copie.insert(cle, valeur);
    return copie;
}
