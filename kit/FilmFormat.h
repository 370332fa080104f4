#pragma once

#include "Normalisation.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Readers and writers of the texts in which the film records pack their structured columns:
// name lists one per line, label/value lines separated by a tab, running times in seconds, and
// the yyyy-MM-dd dates that the account, entry and payment windows read as well.
// Lines are written with CR; CR, LF and CR LF are each one line break when read.
namespace FilmFormat {

using Paire = std::pair<QString, QString>;

// Non-blank lines, trimmed of spaces and tabs, in order.
QStringList lignes(const QString &texte);
// The same lines as views into `texte`.
QList<QStringView> lignesVues(QStringView texte);
// The same views handed one by one to `f`, without a list.
template <typename F>
void pourChaqueLigne(QStringView texte, F &&f)
{
    // Empty pieces are dropped, so a CR LF end cut twice gives the same lines as cut once.
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= texte.size(); ++i) {
        if (i < texte.size() && texte[i] != u'\r' && texte[i] != u'\n')
            continue;
        const QStringView l = Normalisation::sansBlancs(texte.sliced(debut, i - debut));
        if (!l.isEmpty())
            f(l);
        debut = i + 1;
    }
}
QString texte(const QStringList &lignes);

// Label/value lines: a line is cut at its first tab; a line without tab has an empty value.
QList<Paire> paires(const QString &texte);
QString texte(const QList<Paire> &paires);

// "h:mm" of a running time, "" for none; leftover seconds are dropped.
QString duree(qint64 secondes);
// A typed running time: minutes ("105"), or h:mm, h:mm:ss, with "h" standing for ":" ("1h45").
std::optional<qint64> secondes(const QString &saisie);

// A date text beginning with year, month and day separated by "-" (a time may follow). Days and
// months beyond their range carry over: 2024-02-30 is 1 March 2024, month 13 is January of the
// next year.
std::optional<QDate> date(const QString &texte);
// "yyyy-MM-dd" of the date, "" when absent.
QString texteDate(std::optional<QDate> date);

} // namespace FilmFormat
