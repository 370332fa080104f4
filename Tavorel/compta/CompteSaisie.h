#pragma once

#include "compta/CompteReponse.h"

#include "FormatMonnaie.h"
#include "Formulaire.h"

#include <QDate>
#include <QString>

#include <optional>
#include <variant>

// The edited fields of one account of the chart of accounts (the account window keeps the
// loaded copy and the edited one).
struct CompteSaisie
{
    QString compte;
    QString libelle;
    QString journal;
    QString taux; // as typed
    QString devise;
    QString geographie;
    QString type;
    std::optional<QDate> validite;
    std::optional<QDate> rapprochement;
    std::optional<QDate> debut;
    std::optional<QDate> fin;
    bool inutilise = false;
    bool tvaEncaissement = false;
    QString commentaires;
    QString compteExpert;
    qint64 idRepertoire = 0;
    QString tiers; // shown, never sent

    bool operator==(const CompteSaisie &) const = default;

    // The edit copy of an account as received. The rate is written with every digit it has
    // (5,5 stays 5,5 whatever the currency's decimals), "" for 0.
    static CompteSaisie depuis(const CompteReponse::Detail &detail, const FormatMonnaie &format);
    // The rate as shown in the form.
    static QString texteTaux(double taux, const FormatMonnaie &format);

    // The fields of "compte-enregistrer" (with "id" and the change token), or the message that
    // refuses the save: no account number, or a rate that does not read.
    std::variant<Formulaire, QString> champs(qint64 id, const QString &modification,
                                              const FormatMonnaie &format) const;
};
