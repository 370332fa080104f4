#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursReglements.cpp.
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursReglements)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Reglements"), __FILE__);
}
