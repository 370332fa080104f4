#pragma once

#include <QList>
#include <QPointF>
#include <QStringView>

// SVG path data (the d attribute) read into plain elements, in the coordinates written: moves,
// lines, cubic curves and closes, absolute and relative. Other commands are read and dropped
// with their numbers, incomplete groups are ignored; nothing fails.
namespace CheminSVG {

enum class Type
{
    deplacement,
    ligne,
    courbe,
    fermeture
};

struct Element
{
    Type type = Type::deplacement;
    // The point reached (none for a close), and the two control points of a curve.
    QPointF point;
    QPointF controle1;
    QPointF controle2;
    bool operator==(const Element &) const = default;
};

QList<Element> lire(QStringView donnees);

} // namespace CheminSVG
