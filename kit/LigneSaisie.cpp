/*
 * Builds, updates and compares entry lines. The constructor and both setters pass amounts through
 * montantSaisi(), so the stored debit and credit are finite and already rounded.
 */
#include "LigneSaisie.h"

#include "SaisieCompta.h"

#include <cmath>

namespace {
// An amount that is not a number is no amount: nothing unbookable is kept.
double montantSaisi(double montant)
{
    const double a = SaisieCompta::arrondi(montant);
    // Tested after rounding, so an overflow there also gives 0. Adding 0.0 turns a negative zero
    // into a plain one.
    return std::isfinite(a) ? a + 0.0 : 0.0;
}
} // namespace

LigneSaisie::LigneSaisie(qint64 idServeur, const QString &compte, const QString &piece,
                         const QString &libelle, double debit, double credit,
                         std::optional<QDate> echeance, const QString &analytique,
                         const QString &lettrage, qint64 releve)
    : idServeur(idServeur), compte(compte), piece(piece), libelle(libelle), echeance(echeance),
      analytique(analytique), lettrage(lettrage), releve(releve), m_debit(montantSaisi(debit)),
      m_credit(montantSaisi(credit))
{}

void LigneSaisie::setDebit(double montant)
{
    m_debit = montantSaisi(montant);
}
void LigneSaisie::setCredit(double montant)
{
    m_credit = montantSaisi(montant);
}

bool LigneSaisie::operator==(const LigneSaisie &autre) const
{
    // Exact comparison of the amounts works because both sides were rounded the same way when
    // stored.
    return idServeur == autre.idServeur && compte == autre.compte && piece == autre.piece &&
           libelle == autre.libelle && m_debit == autre.m_debit && m_credit == autre.m_credit &&
           echeance == autre.echeance && analytique == autre.analytique;
}
