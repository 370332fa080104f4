// Stock texts of products: "stocks" → company id → product id → text. Only the ids asked that
// have a text are answered; "stocksReponse", when set, is answered instead as it is.

#include "Serveur.h"

namespace {

const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|stocks"), {}, [](Contexte &c) {
        const QJsonValue prevue = c.etat.valeur(QStringLiteral("stocksReponse"));
        if (prevue.isObject())
            return Reponse::json(prevue);
        const QJsonObject societe =
            c.etat.objet(QStringLiteral("stocks")).value(QString::number(c.demande.societe())).toObject();
        QJsonObject stocks;
        for (const QString &id : c.demande.champ(QStringLiteral("ids")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (societe.contains(id))
                stocks.insert(id, societe.value(id));
        }
        return Reponse::ok({{QStringLiteral("stocks"), stocks}});
    });
});

} // namespace
