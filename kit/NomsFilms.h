#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The names already written in the cached film list (directors, actors…), most frequent first,
// offered while the user types a name.
struct NomsFilms
{
    struct Nom
    {
        QString nom;
        // The name folded for case and diacritics: the form suggestions are matched on.
        QString pli;
        bool operator==(const Nom &) const = default;
    };

    // From name-list texts, one name a line, a trailing "*" mark dropped.
    explicit NomsFilms(const QStringList &textes = {});

    // The names one of whose words begins with the typed text (at least two characters),
    // at most `limite` of them.
    QStringList suggestions(const QString &saisie, qsizetype limite) const;

    QList<Nom> noms;

    bool operator==(const NomsFilms &) const = default;
};
