#include "TableFichesEnCours.h"

// The record-in-progress table over the windows of FichesEnCoursDocuments.cpp, part 3 of 3
// (the family's table alone lasts three minutes at the time scale of a busy machine).
TAVOREL_ESSAI_ENTREE(tst_FicheEnCoursDocuments3)
{
    return tableFiches::lancer(argc, argv, QStringLiteral("Documents"), __FILE__, 2, 3);
}
