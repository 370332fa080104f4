#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursBanque.cpp.
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursBanque)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Banque"), __FILE__);
}
