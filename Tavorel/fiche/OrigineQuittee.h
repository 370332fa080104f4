#pragma once

#include "Origine.h"
#include "SessionCourante.h"

#include <optional>

// Whether the session has left the origin of the record window a view belongs to: its ids are
// then another company's, and nothing is opened or made from them.
inline bool origineQuittee(const std::optional<Origine> &origine)
{
    return origine && SessionCourante::shared().motifRefus(*origine).has_value();
}
