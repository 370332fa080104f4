#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// The small pieces the views of a document window are made of and the way they are filled
// without echoing the user's edits back: a field that has the focus is left as typed, and a
// widget is filled with its signals blocked.
namespace VueDevis {

// "bientôt disponible", for the pieces other libraries have not wired yet.
QString bientot();

// A plain-text label, named when `nom` is given.
QLabel *texte(const QString &t, QWidget *parent, const QString &nom = {});
// A combo box listing `offerts` after an empty choice, keeping `courant` selectable (second)
// even when no longer offered.
void remplirChoix(QComboBox *c, const QStringList &offerts, const QString &courant);
// The field shows `valeur` unless it has the focus.
void remplirLigne(QLineEdit *e, const QString &valeur);
// One amount row of a totals column: the label, a space, the value (bold when asked).
std::tuple<QHBoxLayout *, QLabel *, QLabel *> rangeeMontant(QVBoxLayout *pile, QWidget *cadre,
                                                            const QString &libelle,
                                                            const QString &nom, bool gras);
// A margin rate with at most one decimal, in the user's locale.
QString texteTaux(double taux);
// A read-only date of the header: two-digit day, month and year whatever the locale.
QString dateCourte(const std::optional<QDate> &date);
void cocher(QCheckBox *c, bool valeur);
// One labelled row of a header: the label and " :", right-aligned in a fixed column (80 narrow,
// 130 wide), then the content.
QHBoxLayout *ligneChamp(QBoxLayout *colonne, const QString &libelle, bool etroit);
// A short read-only list of the bottom area, 96 high, with its text when empty.
QTableWidget *listeCourte(const QString &nom, const QString &vide, int colonnes, QWidget *parent);
// The rows of a short list, the columns from `aDroite` on aligned right.
void remplirListe(QTableWidget *t, const QList<QStringList> &rangees, int aDroite);

} // namespace VueDevis
