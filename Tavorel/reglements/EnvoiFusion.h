#pragma once

#include "commun/Alerte.h"

#include "Formulaire.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// How a send that the server may ask back to merge ended: its reply, the message of its
// failure, or neither when the user declined the merge.
template <typename Reponse> struct EnvoiFusion
{
    std::optional<Reponse> reponse;
    std::optional<QString> echec;
};

// Sends `champs`; when the reply asks whether to merge into an existing deposit ("confirmer")
// and `confirmer` agrees, sends the same fields again with "fusionner" = "1" — never the form as
// it is by then. `autre` is the message of a failure that is no APIError. The functions are
// kept by value: nothing of their caller is read once it waits.
template <typename Reponse>
QCoro::Task<EnvoiFusion<Reponse>>
envoyerAvecFusion(std::function<QCoro::Task<Reponse>(Formulaire)> envoyer, Formulaire champs,
                  std::function<QCoro::Task<bool>(QString)> confirmer, QString autre)
{
    for (;;) {
        EnvoiFusion<Reponse> issue;
        try {
            QCoro::Task<Reponse> tache = envoyer(champs);
            issue.reponse = co_await std::move(tache);
        } catch (...) {
            issue.echec = Alerte::messageEchecOu(std::current_exception(), autre);
            co_return issue;
        }
        const std::optional<QString> question = issue.reponse->confirmer;
        if (!question || question->isEmpty())
            co_return issue;
        bool oui = false;
        if (confirmer) {
            QCoro::Task<bool> reponse = confirmer(*question);
            oui = co_await std::move(reponse);
        }
        if (!oui) {
            EnvoiFusion<Reponse> refus;
            co_return refus;
        }
        champs.insert(QStringLiteral("fusionner"), QStringLiteral("1"));
    }
}
