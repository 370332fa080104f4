#pragma once

#include "Contact.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

// One sort key of the directory list. "Nom" sorts on the contacts' sort keys, "Modification" and
// "Création" on the stamps' texts; any other column sorts as numbers when every non-empty value
// of the list reads as a finite plain decimal (the empty text counting as -1), else on the
// values' search keys. Contacts equal on a key are ordered by sort key, ascending whatever the
// order.
struct TriContact
{
    enum class Ordre { croissant, decroissant };

    QString cle;
    Ordre order = Ordre::croissant;

    bool operator==(const TriContact &) const = default;

    // The contacts sorted by the keys in turn; contacts equal on every key keep their order.
    // Each key is read once per contact, and how a column compares is decided once for the
    // whole list, so the comparison is a strict weak ordering whatever the values.
    static QList<Contact> trier(QList<Contact> contacts, const QList<TriContact> &tri);

    // A cell read as a number for the numeric sort: blanks trimmed, "," as decimal point, inner
    // spaces ignored, the empty text as -1; absent for anything else (words, exponents, "nan").
    static std::optional<double> nombre(const QString &texte);
};

size_t qHash(const TriContact &tri, size_t seed = 0) noexcept;
