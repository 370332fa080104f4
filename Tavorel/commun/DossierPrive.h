#pragma once

#include <QString>

// The run's private temporary folder: made on first use with mode 0700 under the system's
// temporary folder, kept until the program ends, then removed with its content. Files the
// program hands to another application (a report's PDF) or lets a library write go there,
// never under a fixed name in the shared folder.
namespace DossierPrive {

// Its path; empty when it cannot be made. Safe from any thread.
QString chemin();

// A file name made safe: "/", "\" and control characters dropped, "." and ".." and an empty
// name replaced, cut to 255 bytes keeping the extension.
QString nomPropre(const QString &nom, const QString &extension);

} // namespace DossierPrive
