#include "gestion/EcranX11.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

bool EcranX11::aExtension(void *display)
{
    int evenement = 0;
    int erreur = 0;
    return display
           && XScreenSaverQueryExtension(static_cast<Display *>(display), &evenement, &erreur);
}

std::optional<double> EcranX11::inactiviteMs(void *display)
{
    auto *d = static_cast<Display *>(display);
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    const bool lu = XScreenSaverQueryInfo(d, DefaultRootWindow(d), info);
    const double ms = double(info->idle);
    XFree(info);
    return lu ? std::optional(ms) : std::nullopt;
}
