#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursSociete.cpp.
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursSociete)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Societe"), __FILE__);
}
