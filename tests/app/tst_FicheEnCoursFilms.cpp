#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursFilms.cpp.
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursFilms)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Films"), __FILE__);
}
