#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursAdministration.cpp.
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursAdministration)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Administration"), __FILE__);
}
