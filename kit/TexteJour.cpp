#include "TexteJour.h"

#include "Chiffres.h"

QString texteJour(QDate jour)
{
    // An invalid QDate gives 0 for every part, which is the server's empty date.
    QString texte;
    texte.reserve(10);
    Chiffres::ajouter(texte, jour.year(), 4);
    texte += QLatin1Char('-');
    Chiffres::ajouter(texte, jour.month(), 2);
    texte += QLatin1Char('-');
    Chiffres::ajouter(texte, jour.day(), 2);
    return texte;
}

QString texteJour(const QDateTime &instant, const QTimeZone &zone)
{
    if (!instant.isValid())
        return texteJour(QDate());
    return texteJour(instant.toTimeZone(zone).date());
}
