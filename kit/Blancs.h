#pragma once

#include <QString>
#include <QStringView>

// Trimming as the data model does it: spaces and tabs at both ends, never line breaks.
namespace Blancs {

QStringView rogner(QStringView texte);
inline QString rogner(const QString &texte) { return rogner(QStringView(texte)).toString(); }

} // namespace Blancs
