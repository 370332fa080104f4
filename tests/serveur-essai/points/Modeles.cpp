#include "Modeles.h"

#include <QJsonDocument>

namespace Modeles {

namespace {

Reponse liste(const Contexte &c)
{
    return Reponse::ok({{QStringLiteral("modeles"), c.etat.liste(QStringLiteral("modeles"))}});
}

} // namespace

Reponse enregistrer(Contexte &c)
{
    const QJsonObject modele =
        QJsonDocument::fromJson(c.demande.champ(QStringLiteral("etat")).toUtf8()).object();
    const QString id = modele.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || !modele.value(QStringLiteral("table")).isString())
        return Reponse::erreur(QStringLiteral("Modèle illisible."));
    QJsonArray modeles = c.etat.liste(QStringLiteral("modeles"));
    bool remplace = false;
    for (qsizetype i = 0; i < modeles.size(); ++i)
        if (modeles.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
            modeles.replace(i, modele);
            remplace = true;
        }
    if (!remplace)
        modeles.append(modele);
    c.etat.definir(QStringLiteral("modeles"), modeles);
    return liste(c);
}

Reponse supprimer(Contexte &c)
{
    const QString id = c.demande.champ(QStringLiteral("id"));
    QJsonArray modeles = c.etat.liste(QStringLiteral("modeles"));
    for (qsizetype i = modeles.size() - 1; i >= 0; --i)
        if (modeles.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            modeles.removeAt(i);
    c.etat.definir(QStringLiteral("modeles"), modeles);
    return liste(c);
}

namespace {

// Serial numbers of invoice lines: "series" → lines table → line id → list of numbers.
const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|series"), QStringLiteral("liste"), [](Contexte &c) {
        const QJsonArray numeros = c.etat.objet(QStringLiteral("series"))
                                       .value(c.demande.champ(QStringLiteral("table")))
                                       .toObject()
                                       .value(c.demande.champ(QStringLiteral("ligne")))
                                       .toArray();
        QJsonArray series;
        for (const QJsonValue &n : numeros)
            series.append(QJsonObject{{QStringLiteral("numero"), n}});
        return Reponse::ok({{QStringLiteral("series"), series}});
    });
});

} // namespace

} // namespace Modeles
