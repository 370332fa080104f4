#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursDocuments.cpp, part 1 of 3
// (the family's table alone lasts three minutes at the time scale of a busy machine).
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursDocuments)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Documents"), __FILE__, 0, 3);
}
