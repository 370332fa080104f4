#pragma once

#include <QString>
#include <QStringView>

// Small readings shared by the list filters: the texts they test are display texts of server
// cells or values typed by the user, so every reading is strict and never throws.
namespace TexteFiltre {

// The text read as a number with every "," taken as "." (French decimal commas); 0 when it does
// not read (see LectureNombre::decimal).
double nombreOuZero(QStringView texte);

// The first ten characters of a server date cell ("yyyy-MM-dd", maybe followed by a time).
inline QString jour(const QString &cellule)
{
    return cellule.left(10);
}

} // namespace TexteFiltre
