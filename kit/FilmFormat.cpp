/*
 * Converts between packed film texts and their lists, pairs, durations and dates. Line reading
 * goes through `pourChaqueLigne`, which `lignesVues` collects as views, `lignes` copies and
 * `paires` cuts at tabs; the two `texte` writers join with CR. Unreadable durations and dates come
 * back as nothing rather than as a wrong value.
 */
#include "FilmFormat.h"

#include "Chiffres.h"
#include "LectureNombre.h"
#include "Normalisation.h"
#include "TexteJour.h"


#include <limits>

namespace FilmFormat {

namespace {

// Hours are unbounded, so the sum is checked: an absurd duration is unreadable, not wrapped.
std::optional<qint64> total(qint64 heures, qint64 minutes, qint64 secondes)
{
    qint64 h = 0;
    if (__builtin_mul_overflow(heures, qint64(3600), &h))
        return std::nullopt;
    qint64 s = 0;
    // The caller keeps minutes and seconds at 59 or less, so this inner sum is at most 3599; only
    // the hours can overflow.
    if (__builtin_add_overflow(h, minutes * 60 + secondes, &s))
        return std::nullopt;
    return s;
}

} // namespace

// The views point into the caller's text, which must outlive them; `lignes` makes copies that do
// not depend on it.
QList<QStringView> lignesVues(QStringView texte)
{
    QList<QStringView> resultat;
    pourChaqueLigne(texte, [&resultat](QStringView l) { resultat.append(l); });
    return resultat;
}

QStringList lignes(const QString &texte)
{
    QStringList resultat;
    for (const QStringView l : lignesVues(texte))
        resultat.append(l.toString());
    return resultat;
}

QString texte(const QStringList &lignes)
{
    return lignes.join(u'\r');
}

QList<Paire> paires(const QString &texte)
{
    QList<Paire> resultat;
    for (const QString &l : lignes(texte)) {
        const qsizetype tab = l.indexOf(u'\t');
        if (tab < 0)
            resultat.append({l, QString()});
        else
            resultat.append({l.left(tab), l.mid(tab + 1)});
    }
    return resultat;
}

QString texte(const QList<Paire> &paires)
{
    QStringList l;
    l.reserve(paires.size());
    for (const auto &[libelle, valeur] : paires)
        l.append(libelle + u'\t' + valeur);
    return l.join(u'\r');
}

QString duree(qint64 secondes)
{
    if (secondes <= 0)
        return {};
    QString texte;
    // 6300 seconds give 1 hour and 105 % 60 = 45 minutes, "1:45"; 59 seconds give "0:00".
    Chiffres::ajouter(texte, secondes / 3600, 0);
    texte += u':';
    Chiffres::ajouter(texte, (secondes / 60) % 60, 2);
    return texte;
}

std::optional<qint64> secondes(const QString &saisie)
{
    const QString t = Normalisation::sansBlancs(saisie).toString().toLower().replace(u'h', u':');
    // A blank entry is a duration of zero, not an error.
    if (t.isEmpty())
        return 0;
    // A number alone is minutes and may exceed 59: "105" gives 6300 seconds.
    if (const auto minutes = LectureNombre::entier(t)) {
        if (*minutes < 0)
            return std::nullopt;
        qint64 s = 0;
        if (__builtin_mul_overflow(*minutes, qint64(60), &s))
            return std::nullopt;
        return s;
    }
    const QList<QStringView> morceaux = QStringView(t).split(u':');
    if (morceaux.size() != 2 && morceaux.size() != 3)
        return std::nullopt;
    qint64 valeurs[3] = {0, 0, 0};
    for (qsizetype i = 0; i < morceaux.size(); ++i) {
        // An empty piece counts as zero: "2h" becomes "2:" and gives 7200 seconds, ":30" gives
        // 1800.
        if (morceaux[i].isEmpty())
            continue;
        const auto v = LectureNombre::entier(morceaux[i]);
        if (!v || *v < 0)
            return std::nullopt;
        valeurs[i] = *v;
    }
    if (valeurs[1] > 59 || valeurs[2] > 59)
        return std::nullopt;
    return total(valeurs[0], valeurs[1], valeurs[2]);
}

std::optional<QDate> date(const QString &texte)
{
    QList<qint64> nombres;
    for (const QStringView morceau : QStringView(texte).left(10).split(u'-', Qt::SkipEmptyParts)) {
        if (const auto n = LectureNombre::entier(morceau))
            nombres.append(*n);
    }
    // Pieces that are not integers were dropped, so "2024-xx-01" leaves two numbers and is no
    // date.
    if (nombres.size() != 3 || nombres[0] <= 0)
        return std::nullopt;
    // Ten characters hold at most a ten-digit number: beyond the calendar's int fields there is
    // no date to build.
    constexpr qint64 plafond = std::numeric_limits<int>::max();
    if (nombres[0] > plafond || nombres[1] > plafond || nombres[2] > plafond)
        return std::nullopt;
    const QDate debutAnnee(int(nombres[0]), 1, 1);
    if (!debutAnnee.isValid())
        return std::nullopt;
    // Counting from 1 January lets values carry over: 2024-02-30 goes to 1 February, then 29 days
    // on to 1 March. Building the date directly from the three numbers would make it invalid.
    const QDate resultat = debutAnnee.addMonths(int(nombres[1]) - 1).addDays(nombres[2] - 1);
    if (!resultat.isValid())
        return std::nullopt;
    return resultat;
}

QString texteDate(std::optional<QDate> date)
{
    if (!date || !date->isValid())
        return {};
    return texteJour(*date);
}

} // namespace FilmFormat
