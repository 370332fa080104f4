/*
 * Defines the one hook all windows share; it starts empty.
 */
#include "gestion/SuggestionsProduits.h"

std::function<void()> SuggestionsProduits::fermetureListe;
