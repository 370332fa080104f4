#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursProduitsFiche.cpp.
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursProduitsFiche)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("ProduitsFiche"), __FILE__);
}
