#include "LectureNombre.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace {

// The ASCII copy of a text made only of the characters a number can hold; false otherwise.
bool copieAscii(QStringView texte, QVarLengthArray<char, 64> &sortie)
{
    sortie.reserve(texte.size());
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.' || u == 'e' || u == 'E'))
            return false;
        sortie.append(char(u));
    }
    return true;
}

bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

namespace LectureNombre {

std::optional<double> decimal(QStringView texte)
{
    QVarLengthArray<char, 64> a;
    if (texte.isEmpty() || !copieAscii(texte, a))
        return std::nullopt;
    // Checked by hand: from_chars alone would take "1." and "e5" patterns we want, but also leaves
    // trailing characters unread, which must make the whole text unreadable.
    qsizetype i = 0;
    const qsizetype n = a.size();
    bool negatif = false;
    if (a[i] == '+' || a[i] == '-')
        negatif = a[i++] == '-';
    const qsizetype debut = i;
    qsizetype chiffres = 0;
    while (i < n && chiffre(a[i]))
        ++i, ++chiffres;
    if (i < n && a[i] == '.') {
        ++i;
        while (i < n && chiffre(a[i]))
            ++i, ++chiffres;
    }
    if (chiffres == 0)
        return std::nullopt;
    if (i < n && (a[i] == 'e' || a[i] == 'E')) {
        ++i;
        if (i < n && (a[i] == '+' || a[i] == '-'))
            ++i;
        qsizetype exposant = 0;
        while (i < n && chiffre(a[i]))
            ++i, ++exposant;
        if (exposant == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    double valeur = 0;
    const char *premier = a.data() + debut;
    // from_chars wants a digit first: ".5" is read as "0.5".
    QVarLengthArray<char, 64> b;
    if (*premier == '.') {
        b.append('0');
        b.append(premier, a.data() + n - premier);
        premier = b.data();
    }
    const char *dernier = premier == b.data() ? b.data() + b.size() : a.data() + n;
    const auto [fin, erreur] = std::from_chars(premier, dernier, valeur);
    if (erreur != std::errc() || fin != dernier || !std::isfinite(valeur))
        return std::nullopt;
    return negatif ? -valeur : valeur;
}

std::optional<qint64> entier(QStringView texte)
{
    QVarLengthArray<char, 64> a;
    if (texte.isEmpty() || !copieAscii(texte, a))
        return std::nullopt;
    const char *premier = a.data();
    const char *dernier = a.data() + a.size();
    if (*premier == '+') {
        ++premier;
        if (premier == dernier || *premier == '-')
            return std::nullopt;
    }
    qint64 valeur = 0;
    const auto [fin, erreur] = std::from_chars(premier, dernier, valeur);
    if (erreur != std::errc() || fin != dernier)
        return std::nullopt;
    return valeur;
}

} // namespace LectureNombre
