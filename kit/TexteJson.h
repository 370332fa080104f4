#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// JSON strings as every table writer writes them: UTF-8; '"' and '\' escaped; newline, return
// and tab by their short escapes, other control characters as \u00xx; everything else, U+2028
// included, as it is. A lone surrogate has no UTF-8 form: it becomes U+FFFD, the character the
// readers give for it too (see sansSurrogatIsole()), so that what a table holds is what it reads
// back, and two texts that differ there never meet as one on disk.
namespace TexteJson {

// Bytes ecrire() may use for `n` UTF-8 bytes or UTF-16 units, quotes included.
constexpr qsizetype placeMax(qsizetype n)
{
    return 6 * n + 2;
}

// The quoted string written at `p`, which has placeMax() bytes of room; returns its end.
// `utf8` is taken as valid UTF-8.
char *ecrire(char *p, QByteArrayView utf8);
char *ecrire(char *p, QStringView texte);

void ajouter(QByteArray &sortie, QByteArrayView utf8);
void ajouter(QByteArray &sortie, QStringView texte);

// UTF-8 of the text with a lone surrogate as U+FFFD (QString::toUtf8() writes "?" for it).
QByteArray utf8(QStringView texte);

// The text with each lone surrogate replaced by U+FFFD: what its UTF-8 reads back as. The same
// string, not copied, when it has none.
QString sansSurrogatIsole(const QString &texte);

} // namespace TexteJson
