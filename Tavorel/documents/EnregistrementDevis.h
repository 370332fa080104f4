#pragma once

#include "documents/DevisSaisie.h"

// The requests of a document window's state (DevisSaisie) that write: the save (header, the
// information fields, the draft's validation, the numbering asked), the close that releases or
// abandons a draft, the numbering requests and the payments. Each checks the document's origin
// first: once the session has left it nothing is sent and the fields stay as typed.
class EnregistrementDevis
{
public:
    explicit EnregistrementDevis(DevisSaisie &saisie);

    // The save; `action`: a step of an action that holds the record already (a print, a
    // payment, a purchase's type), under its snapshot.
    QCoro::Task<bool> enregistrer(bool fermer, std::optional<FicheEnCours::Prise> action);
    QCoro::Task<> fermer(bool abandonner);
    QCoro::Task<> changerCaseNumeroter(bool numeroter);
    QCoro::Task<std::optional<QString>> changerDateNumero(QString date, QString numero);
    QCoro::Task<> enregistrerReglement(double montant);
    QCoro::Task<> reglerAchat();

private:
    // The numbering request; gives the reply's "alerte", throws the failure.
    QCoro::Task<std::optional<QString>> requeteNumero(QString action, qint64 id, QString date,
                                                      QString numero);
    // One payment: guarded until the reload, the document saved first when needed.
    QCoro::Task<> payer(std::function<QCoro::Task<>(qint64 id)> envoi, bool lignesSeulement);

    DevisSaisie &d;
};
