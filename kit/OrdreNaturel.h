#pragma once

#include <QCollator>

// The order names are listed in for the user: French collation, letter case ignored, runs of
// digits compared as numbers ("Tri 9" before "Tri 10").
QCollator ordreNaturel();
