#pragma once

#include "session/GestionState.h"

#include "LigneBrute.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The labels shown in place of the codes of four columns: a product's family and sub-family
// ("Produits": "Famille", "Sous famille") and an editorial page's category and theme
// ("Rédactionnels": "Catégorie", "Thème"), read from the server's value lists that GestionState
// keeps. Main thread.
namespace LibellesCodes {

// The text of column `cle` of `ligne` in tab `onglet`: the code's label when `listes` knows it,
// the code itself otherwise, empty for "0" or no code; none for any other tab or column (the
// cell shows its ordinary text).
std::optional<QString> libelle(const QString &onglet, const QString &cle, const LigneBrute &ligne,
                               const GestionState::ListesFiltres &listes);

// Whether a tab shows labels for some codes, and for this column.
bool concerneOnglet(const QString &onglet);
bool concerne(const QString &onglet, const QString &cle);
// The columns libelle() reads of a row.
const QStringList &colonnesLues();

// Fetches, one after the other, the value lists the codes of `lignes` need (the lists already
// held are not asked again). True when new lists arrived: the table shows their labels anew.
QCoro::Task<bool> chargerListes(GestionState &gestion, qint64 societe, QString onglet,
                                QList<LigneBrute> lignes);

} // namespace LibellesCodes
