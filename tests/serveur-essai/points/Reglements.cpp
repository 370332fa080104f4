// The payments lists: deletion of payment records in one request.

#include "Serveur.h"

namespace {

const Inscription inscription([](Registre &r) {
    // Every request is kept in `reglementsSupprimes` as {"societe", "ids", "achats"}, the fields
    // as received, and answered {"ok": true}.
    r.ajouter(
        QStringLiteral("tl/bloc/app|reglements"), QStringLiteral("supprimer"), [](Contexte &c) {
            QJsonArray liste = c.etat.liste(QStringLiteral("reglementsSupprimes"));
            liste.append(
                QJsonObject{{QStringLiteral("societe"), c.demande.champ(QStringLiteral("societe"))},
                            {QStringLiteral("ids"), c.demande.champ(QStringLiteral("ids"))},
                            {QStringLiteral("achats"), c.demande.champ(QStringLiteral("achats"))}});
            c.etat.definir(QStringLiteral("reglementsSupprimes"), liste);
            return Reponse::ok();
        });
});

} // namespace
