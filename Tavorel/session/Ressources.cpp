/*
 * Registers the embedded resources once per process, even when several threads call it.
 */
#include "session/Ressources.h"

#include <QtCore/qglobal.h>

#include <mutex>

void assurerRessources()
{
    static std::once_flag fait;
    std::call_once(fait, [] { Q_INIT_RESOURCE(resources); });
}
