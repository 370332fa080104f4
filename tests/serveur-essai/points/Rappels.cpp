// The dunning treatment: "traiter" moves invoices to a reminder level. What it was asked is kept
// in "rappelsTraites" ({"societe", "niveau", "ids"}); the answer is "reponseRappels" when the
// state holds one, else {"ok": true, "factures": the number of ids, "clients": 1}.

#include "Serveur.h"

namespace {

const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|rappels"), QStringLiteral("traiter"), [](Contexte &c) {
        QString niveau;
        QString ids;
        for (const auto &[nom, valeur] : c.demande.champs) {
            if (nom.startsWith(QStringLiteral("f_"))) {
                niveau = nom.mid(2);
                ids = valeur;
            }
        }
        QJsonArray traites = c.etat.liste(QStringLiteral("rappelsTraites"));
        traites.append(QJsonObject{{QStringLiteral("societe"), c.demande.societe()},
                                   {QStringLiteral("niveau"), niveau},
                                   {QStringLiteral("ids"), ids}});
        c.etat.definir(QStringLiteral("rappelsTraites"), traites);
        const QJsonValue prevue = c.etat.valeur(QStringLiteral("reponseRappels"));
        if (prevue.isObject())
            return Reponse::json(prevue);
        const qsizetype n = ids.split(QLatin1Char(','), Qt::SkipEmptyParts).size();
        return Reponse::ok({{QStringLiteral("factures"), qint64(n)}, {QStringLiteral("clients"), 1}});
    });
});

} // namespace
