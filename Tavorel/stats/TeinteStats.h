#pragma once

#include "StatsCalculs.h"

#include <QColor>

#include <optional>

// The colour of a change's tint in the statistics (tables, chart tooltip, map tooltip), in the
// light or dark appearance; none for the tints drawn in the text's own colour.
inline std::optional<QColor> couleurTeinte(StatsCalculs::Teinte teinte, bool sombre)
{
    if (teinte == StatsCalculs::Teinte::vert)
        return sombre ? QColor(0x30, 0xd1, 0x58) : QColor(0x1f, 0x9d, 0x3a);
    if (teinte == StatsCalculs::Teinte::rouge)
        return sombre ? QColor(0xff, 0x45, 0x3a) : QColor(0xd7, 0x26, 0x1e);
    return std::nullopt;
}
