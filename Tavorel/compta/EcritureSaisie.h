#pragma once

#include "LigneSaisie.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// What the journal-entry window edits and sends: the header, the lines in grid order, and the
// amounts whose typed text does not read (they hold 0 and refuse the save until they read).
struct EcritureSaisie
{
    QString journal;
    std::optional<QDate> date = QDate::currentDate();
    // Copied into new lines; not part of the header the server keeps.
    QString piece;
    bool previsionnel = false;
    int nb = 0;
    int periodicite = 1;
    int moment = 3;
    QList<LigneSaisie> lignes;
    QSet<QUuid> debitsIllisibles;
    QSet<QUuid> creditsIllisibles;

    // Every field, the lines' ids included: two empty lines are still two different rows.
    bool operator==(const EcritureSaisie &autre) const;

    // A line with an account or an amount; the others are the grid's empty rows.
    static bool utile(const LigneSaisie &ligne);
    QList<LigneSaisie> lignesUtiles() const;
    // The header as the server keeps it: journal, date, forecast flag and repetitions.
    QString cleEntete() const;
    qsizetype indice(const QUuid &ligne) const;
    bool illisible(const QUuid &ligne, bool debit) const;
    // A new empty line at the end unless the last one is already empty.
    void completer();
};
