#pragma once

#include <QString>

// The text of a menu, action or menu button showing a name as it stands: every "&" doubled, so
// that "Dupont & Fils" shows its "&" instead of turning "F" into a keyboard mnemonic.
QString texteMenu(const QString &texte);
