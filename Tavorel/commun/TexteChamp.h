#pragma once

#include <QLineEdit>
#include <QString>

// Shows `texte` in the field, leaving it untouched when it already holds it: the cursor and the
// selection stay, and no textChanged is sent. A field the window does not have (null) is skipped.
inline void remplacerTexte(QLineEdit *champ, const QString &texte)
{
    if (champ && champ->text() != texte)
        champ->setText(texte);
}
