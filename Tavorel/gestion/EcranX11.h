#pragma once

#include <optional>

// The X screen-saver extension, behind an opaque display handle so that Xlib's macros stay in
// one file.
namespace EcranX11 {

// Whether the X server of `display` answers the extension.
bool aExtension(void *display);
// Milliseconds since the last input to any application of that server; absent on failure.
std::optional<double> inactiviteMs(void *display);

} // namespace EcranX11
