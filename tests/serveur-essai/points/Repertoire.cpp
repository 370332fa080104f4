// The contacts service's writes on the bare "enregistrer" endpoint: here only the deletion, which
// moves a record to the trash by prefixing its code with "x".

#include "Serveur.h"

namespace {

const Inscription inscription([](Registre &r) {
    // "post" names the table of `fiches`, "code" the record. Every request is kept in
    // `suppressions` as {"post", "code"}, found or not.
    r.ajouter(QStringLiteral("enregistrer"), QStringLiteral("supprimer"), [](Contexte &c) {
        const QString post = c.demande.champ(QStringLiteral("post"));
        const QString code = c.demande.champ(QStringLiteral("code"));
        QJsonArray suppressions = c.etat.liste(QStringLiteral("suppressions"));
        suppressions.append(
            QJsonObject{{QStringLiteral("post"), post}, {QStringLiteral("code"), code}});
        c.etat.definir(QStringLiteral("suppressions"), suppressions);
        for (const QJsonValue &v : c.etat.fiches(post)) {
            QJsonObject fiche = v.toObject();
            if (fiche.value(QStringLiteral("Code")).toString() != code)
                continue;
            fiche.insert(QStringLiteral("Code"), QString(u'x' + code));
            c.etat.ecrireFiche(post, fiche);
            return Reponse::ok();
        }
        return Reponse::erreur(QStringLiteral("Fiche %1 introuvable.").arg(code));
    });
});

} // namespace
