#pragma once

#include <functional>

// The product suggestion list of a line editor, as the windows under it see it: while such a
// list is open, `fermetureListe` closes it (and clears itself), so that Escape closes the list
// rather than the record window.
struct SuggestionsProduits
{
    static std::function<void()> fermetureListe;
};
