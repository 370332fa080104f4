#pragma once

#include <QDate>
#include <QString>
#include <QUuid>

#include <optional>

// One line of a journal entry being edited. Debit and credit are held to the cent from the
// moment they are set, so the balance the entry window checks is the one the server books.
struct LigneSaisie
{
    LigneSaisie(qint64 idServeur = 0, const QString &compte = {}, const QString &piece = {},
                const QString &libelle = {}, double debit = 0, double credit = 0,
                std::optional<QDate> echeance = {}, const QString &analytique = {},
                const QString &lettrage = {}, qint64 releve = 0);

    // Identity inside the program, fresh for every line made.
    QUuid id = QUuid::createUuid();
    qint64 idServeur = 0;
    QString compte;
    QString piece;
    QString libelle;
    std::optional<QDate> echeance;
    QString analytique;
    // Matching code and statement number as the server sent them; never sent back.
    QString lettrage;
    qint64 releve = 0;

    double debit() const { return m_debit; }
    double credit() const { return m_credit; }
    // Rounded to the cent; an amount that is not a finite number is stored as 0.
    void setDebit(double montant);
    void setCredit(double montant);

    // Whether the entry was changed: `id`, `lettrage` and `releve` are left out.
    bool operator==(const LigneSaisie &autre) const;

private:
    double m_debit = 0;
    double m_credit = 0;
};
