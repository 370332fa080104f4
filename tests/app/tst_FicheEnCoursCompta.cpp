#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursCompta.cpp.
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursCompta)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Compta"), __FILE__);
}
