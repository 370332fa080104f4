#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursOnglets.cpp.
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursOnglets)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Onglets"), __FILE__);
}
