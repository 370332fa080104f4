#pragma once

#include "ServeurEssai.h"

#include <QJsonArray>
#include <QJsonObject>

// Records added to or changed in the test server's tables ("fiches") for one test.
namespace essai {

inline void ajouterFiche(ServeurEssai &serveur, const QString &table, const QJsonObject &fiche)
{
    QJsonObject fiches = serveur.etat(QStringLiteral("fiches")).toObject();
    QJsonArray liste = fiches.value(table).toArray();
    liste.append(fiche);
    fiches.insert(table, liste);
    serveur.definir(QStringLiteral("fiches"), fiches);
}

// Sets one column of the record `id` of `table`.
inline void modifierFiche(ServeurEssai &serveur, const QString &table, qint64 id,
                          const QString &colonne, const QJsonValue &valeur)
{
    QJsonObject fiches = serveur.etat(QStringLiteral("fiches")).toObject();
    QJsonArray liste = fiches.value(table).toArray();
    for (qsizetype i = 0; i < liste.size(); ++i) {
        QJsonObject f = liste.at(i).toObject();
        if (f.value(QStringLiteral("Id")).toInteger() == id) {
            f.insert(colonne, valeur);
            liste.replace(i, f);
        }
    }
    fiches.insert(table, liste);
    serveur.definir(QStringLiteral("fiches"), fiches);
}

} // namespace essai
