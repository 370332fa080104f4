#pragma once

// The files of resources.qrc live in a static library, whose registration the linker may drop:
// everything that reads ":/…" calls this first. Cheap after the first call.
void assurerRessources();
