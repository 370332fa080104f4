#pragma once

#include <exception>

// Thrown by work whose result must be dropped: it was superseded, its table was replaced or
// forgotten, or the session it belonged to ended while it waited. Callers treat it as "nothing to
// install", never as a failure to show.
class Annulation : public std::exception
{
public:
    const char *what() const noexcept override { return "tâche annulée"; }
};
