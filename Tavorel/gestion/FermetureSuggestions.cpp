#include "gestion/FermetureSuggestions.h"

std::function<void()> FermetureSuggestions::fermetureActive;
