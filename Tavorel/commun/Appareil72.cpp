/*
 * Answers Qt's questions about a paint device with fixed values, so that one point is one unit in
 * any measure taken on it.
 */
#include "commun/Appareil72.h"

#include <climits>

Appareil72 &Appareil72::instance()
{
    static Appareil72 appareil;
    return appareil;
}

int Appareil72::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 72;
    case PdmWidth:
    case PdmHeight:
        return 100000;
    case PdmWidthMM:
    case PdmHeightMM:
        // The same 100000 units in millimetres: 100000 × 25.4 / 72 gives 35277.
        return int(100000 * 25.4 / 72);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
