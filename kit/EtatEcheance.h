#pragma once

#include <QCalendar>
#include <QDate>
#include <QString>

// Whether a document is due now, in order or overdue, from its due date and remaining balance.
enum class EtatEcheance {
    aPayer,   // due today (or this weekend, seen from a Friday)
    enRegle,  // settled, or not yet due
    enRetard, // overdue with a balance left
};

namespace Echeance {

// The due-date text is read as the server writes dates: its first ten characters "yyyy-MM-dd",
// a time after them ignored; a shorter text counts as the empty date "0000-00-00".
EtatEcheance calculer(const QString &echeance, QDate date, QCalendar calendrier, double solde);

// The day `jours` days after `date`, written "yyyy-MM-dd" in the calendar.
QString jour(qint64 jours, QDate date, QCalendar calendrier);

} // namespace Echeance
