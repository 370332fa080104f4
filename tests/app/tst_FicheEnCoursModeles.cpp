#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursModeles.cpp.
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursModeles)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Modeles"), __FILE__);
}
