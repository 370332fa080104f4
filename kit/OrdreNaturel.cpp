/*
 * Each call builds a new collator: take one before a sort, not inside the comparison.
 */
#include "OrdreNaturel.h"

QCollator ordreNaturel()
{
    QCollator c{QLocale(QLocale::French, QLocale::France)};
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}
