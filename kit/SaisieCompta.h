#pragma once

#include "CompteCompta.h"
#include "LigneSaisie.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of journal-entry input and of an account's history: balance, finding accounts from
// typed text, completing a line when its account is chosen, the lines sent to the server, and
// the totals of an account per month or year.
namespace SaisieCompta {

// One row of an account's totals: "MM/yyyy" for a month, "yyyy" for a year.
struct Periode
{
    QString libelle;
    double debit = 0;
    double credit = 0;
    double solde = 0;

    bool operator==(const Periode &) const = default;
};

// One movement of an account's history.
struct Mouvement
{
    QString date;
    double debit = 0;
    double credit = 0;
};

// To the cent, halves away from zero.
double arrondi(double montant);

// Credit minus debit over the lines, to the cent; positive means more credit than debit.
double solde(const QList<LigneSaisie> &lignes);
// Balanced to the cent with at least one line carrying an amount: the only entries that can be
// saved.
bool estEquilibree(const QList<LigneSaisie> &lignes);

// The account whose number is the typed text, otherwise every account whose number begins with
// it; the text is cut to `longueur`, the length of the company's account numbers, when positive.
QList<CompteCompta> comptesCorrespondants(const QString &texte, const QList<CompteCompta> &comptes,
                                          qsizetype longueur);

// Sets the account chosen for the line at `ligne`, completes its label, and its amount for a tax
// account (from the preceding line) or for the automatic balancing line; returns the reference
// kept for the next call. A position outside the lines changes nothing.
QString appliquerCompte(const CompteCompta &compte, qsizetype ligne, QList<LigneSaisie> &lignes,
                        const QString &reference, bool contrepartieAuto);

// The compact JSON array of the lines sent with an entry ("lignes" form field).
QString json(const QList<LigneSaisie> &lignes);

// "yyyy-MM-dd" of the date, "" when absent.
QString texteDate(std::optional<QDate> date);

// Totals per month (`parMois`) or per year with the running balance, most recent first.
QList<Periode> periodes(const QList<Mouvement> &mouvements, bool parMois);

} // namespace SaisieCompta
