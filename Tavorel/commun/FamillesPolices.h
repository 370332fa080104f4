#pragma once

#include <QList>
#include <QString>

// The font families installed on this computer, as the template editor and the rich-text editor
// offer them: each family with its faces, a face named by its PostScript name.
struct FacePolice
{
    QString ps;    // PostScript name, the name stored in the preferences
    QString style; // "Bold", "Italic"...
    bool operator==(const FacePolice &) const = default;
};

struct FamillePolice
{
    QString nom;
    QList<FacePolice> membres;
    bool operator==(const FamillePolice &) const = default;
};

// Ascending by family name, without the families whose name begins with "."; faces in the
// order fontconfig gives them, each PostScript name once. Built once, kept for the process.
const QList<FamillePolice> &famillesInstallees();
