#pragma once

#include <QDate>
#include <QString>

// A day as the payment windows send and show it, "dd/MM/yyyy" whatever the user's locale.
inline QString texteDateFrancaise(QDate date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}
