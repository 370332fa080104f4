#pragma once

#include "reglements/ReglementReponse.h"

#include "FormatMonnaie.h"
#include "Formulaire.h"

#include <QDate>
#include <QString>

#include <optional>
#include <variant>

// The edited fields of one recorded payment (the payment record window keeps the loaded copy
// and the edited one). Client, amount and allocation are never edited.
struct ReglementSaisie
{
    std::optional<QDate> date;
    QString frais;
    QString mode;
    QString numero;
    QString payeur;
    QString banque;
    QString departement;
    QString commentaires;
    bool impaye = false;
    bool effacerEncaissement = false;

    bool operator==(const ReglementSaisie &) const = default;

    // The edit copy of a payment as received; fees in the company's format, "" for none.
    static ReglementSaisie depuis(const ReglementReponse::Fiche &fiche, const FormatMonnaie &format);

    // The fields of "fiche-enregistrer" (with "id" and the change token), or the message that
    // refuses the save: no date, or fees that do not read.
    std::variant<Formulaire, QString> champs(qint64 id, const QString &modification,
                                              const FormatMonnaie &format) const;
};
