#pragma once

#include <QSizeF>
#include <QString>

#include <chrono>

// How a document window shares its height and width between header, lines bar, lines and
// bottom area. Pure arithmetic on the measured heights, in points, so it can be checked apart
// from any widget.
struct DispositionDevis
{
    double hauteurEntete = 0;
    double hauteurBarre = 0;
    double hauteurBas = 0; // natural height of the bottom content; 0 until measured
    QSizeF tailleFiche;    // the content area

    static constexpr double lignesMin = 150;
    static constexpr double basMin = 100;
    static constexpr double separateurs = 3;
    static constexpr double largeurEntete = 1100;
    static constexpr std::chrono::milliseconds delaiAjustement{3000};

    // Header, bar, 150 of lines, 100 of bottom and the three dividers.
    double hauteurNecessaire() const;
    // The height the content is laid out at: never below the needed one.
    double hauteurContenu() const;
    // The lines keep a third of the content, and at least 150.
    double hauteurLignesMin() const;
    // The bottom area's height: its natural one when there is room, never below 100; none
    // while the bottom content is not measured (the layout decides).
    double hauteurBasFixe() const;
    // The content scrolls only when the area is shorter than what the document needs.
    bool defilement() const;

    // Header width: purchases' and sales' headers are laid out at least 1100 wide.
    double largeurZoneEntete() const;
    // The bottom content's width by kind: purchases 1100, orders 990 to 1200, others 780 to 1200.
    double largeurBas(const QString &genre) const;

    // What the window should grow by so the whole document shows (width, height): nothing once
    // `ecoule` reaches 3 seconds, before the header and bottom are measured, or without record.
    QSizeF agrandissement(bool avecDocument, std::chrono::milliseconds ecoule) const;
};
