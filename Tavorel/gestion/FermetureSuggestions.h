#pragma once

#include <functional>

// The one program-wide Escape slot of the product suggestion lists: while such a list is open,
// `fermetureActive` closes it (and clears itself), so that Escape closes the list rather than the
// record window. The lists register through SuggestionsProduits (produits/), which names this slot.
struct FermetureSuggestions
{
    static std::function<void()> fermetureActive;
};
