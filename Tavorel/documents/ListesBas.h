#pragma once

#include "FormatMonnaie.h"
#include "LigneBrute.h"

#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// What the bottom area of a sales document shows of its reply: the rows of its payments,
// schedule and history, the document its information line names, and when a new payment may
// be recorded. Pure.
namespace ListesBas {

// Date, method, amount.
QStringList reglement(const LigneBrute &l, const FormatMonnaie &monnaie);
// Date, type, percentage (empty for none or 0), amount.
QStringList echeance(const LigneBrute &l, const FormatMonnaie &monnaie);
// Date and hour, then the text with its returns as spaces.
QStringList evenement(const LigneBrute &l);

// The invoice ("Facture ") or else order ("Commande ") the information text names: its table
// and number (the last "-" piece of the word after the prefix); none when neither gives one.
std::optional<QPair<QString, QString>> documentLie(const QString &infos);
// "Afficher la facture 0012 dans Gestion".
QString aideDocumentLie(const QPair<QString, QString> &lien);

// An order takes a new payment once numbered, not invoiced, with a balance other than 0 in the
// recomputed values (else the record's), and not while it is being saved.
bool reglementPossible(const LigneBrute &document, const std::optional<LigneBrute> &calcule,
                       bool enregistrement);

} // namespace ListesBas
