#pragma once

#include <QList>
#include <QString>

// One sort key of the directory list: the column key and its direction.
struct TriContact
{
    enum class Ordre { croissant, decroissant };

    QString cle;
    Ordre order = Ordre::croissant;

    bool operator==(const TriContact &) const = default;
};
