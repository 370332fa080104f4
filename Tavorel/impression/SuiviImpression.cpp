#include "impression/SuiviImpression.h"

#include "moc_SuiviImpression.cpp"
