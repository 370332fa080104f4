/*
 * Narrows the view from both ends without copying; blank-only text ends up empty.
 */
#include "Blancs.h"

namespace Blancs {

QStringView rogner(QStringView t)
{
    const auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!t.isEmpty() && blanc(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && blanc(t.back()))
        t.chop(1);
    return t;
}

} // namespace Blancs
