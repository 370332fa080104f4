#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A list setting is stored as one text: rows ended by CR (CR LF and LF read alike), cells split
// by TAB, no quoting. Edited as a rectangular grid of cells.
using Grille = QList<QStringList>;

namespace GrilleTexte {

// The text as a rectangular grid, trailing empty rows dropped; the empty grid when nothing is left.
Grille grilleDepuisTexte(const QString &texte);
// The stored form: trailing empty cells and trailing empty rows dropped, rows joined by CR.
QString texteDepuisGrille(const Grille &grille);
// Whether two grids describe the same list (their display texts are equal), without writing
// either out.
bool memeListe(const Grille &a, const Grille &b);
// The stored form with LF line ends: what the text mode shows, compares and copies.
QString texteAffiche(const Grille &grille);
// The loaded text ended with a line break (CR or LF).
bool finRetour(const QString &texte);
// The text a save sends: one CR after a non-empty text when the loaded one ended with a break.
QString texteAEnvoyer(const Grille &grille, bool finRetour);
// What a cell can hold: TAB, CR and LF become spaces.
QString nettoyerCellule(QString texte);

// CR LF, then CR, as LF: how a multi-line stored text is shown.
QString versLF(QString texte);
// LF as CR: how an edited multi-line text is stored.
QString versCR(QString texte);
// A text item shown read-only: LF line ends, a TAB as four spaces.
QString texteLecture(const QString &texte);
// A 14-digit stamp as "dd/MM/yyyy HH:mm"; a shorter one as it is.
QString horodatageAffiche(const QString &stamp);

} // namespace GrilleTexte
