#pragma once

#include <QPaintDevice>

// The device every printed text is measured on: 72 dpi, as the PDF writer draws. Text laid out
// for the screen (QFontMetricsF(font) alone) would measure at the screen's resolution.
class Appareil72 : public QPaintDevice
{
public:
    static Appareil72 &instance();
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override;
};
