#pragma once

#include <QString>

class QHBoxLayout;
class QLineEdit;

// The pieces both accounting search panels are made of.
namespace ChampsRecherche {

// A label and its text field, side by side in `rangee`.
QLineEdit *champTexte(QHBoxLayout *rangee, const QString &libelle, int largeur,
                      const QString &aide, const char *nom);
QString aideCompte();
QString aideTexte();

} // namespace ChampsRecherche
