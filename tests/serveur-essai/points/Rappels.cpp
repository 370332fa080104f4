// The dunning endpoint: settings ("reglages", "enregistrer"), search ("rechercher") and the
// treatment ("traiter"), which moves invoices to a reminder level.

#include "Serveur.h"

using namespace Qt::StringLiterals;

namespace {

QJsonObject facture(qint64 id, const char *numero, qint64 client, const char *nom, double solde)
{
    return {{u"id"_s, id},
            {u"code"_s, QString(u"F"_s + QString::fromUtf8(numero))},
            {u"numero"_s, QString::fromUtf8(numero)},
            {u"date"_s, u"31/12/2024"_s},
            {u"echeance"_s, u"31/01/2025"_s},
            {u"solde"_s, solde},
            {u"ttc"_s, solde + 20},
            {u"client"_s, client},
            {u"codeClient"_s, QString(u"C"_s + QString::number(client))},
            {u"nom"_s, QString::fromUtf8(nom)}};
}

const Inscription inscription([](Registre &r) {
    const QString point = u"tl/bloc/app|rappels"_s;

    // `rappelsReglages` when set, else delays on the first two levels and letters for them.
    r.ajouter(point, u"reglages"_s, [](Contexte &c) {
        const QJsonValue prevue = c.etat.valeur(u"rappelsReglages"_s);
        if (prevue.isObject())
            return Reponse::json(prevue);
        return Reponse::json(QJsonObject{
            {u"j_echeance"_s, 10},
            {u"j_rappel1"_s, 30},
            {u"dateLimite"_s, u"00/00/0000"_s},
            {u"limite"_s, 15},
            {u"blocage"_s, u"Rappel 2"_s},
            {u"modele"_s, u"Facture standard"_s},
            {u"modeles"_s, QJsonArray{u"Facture standard"_s, u"Facture détaillée"_s}},
            {u"representants"_s, QJsonArray{u"Julie"_s, u"Marc"_s}},
            {u"lettres"_s, QJsonArray{u"Echéance"_s, u"Rappel 1"_s}}});
    });

    // The settings become what was sent.
    r.ajouter(point, u"enregistrer"_s, [](Contexte &c) {
        QJsonObject champs;
        for (const auto &[nom, valeur] : c.demande.champs)
            champs.insert(nom, valeur);
        QJsonObject reglages{{u"dateLimite"_s, champs.value(u"dateLimite"_s)},
                             {u"limite"_s, champs.value(u"limite"_s).toString().replace(
                                               QLatin1Char(','), QLatin1Char('.')).toDouble()},
                             {u"blocage"_s, champs.value(u"blocage"_s)},
                             {u"modele"_s, champs.value(u"modele"_s)},
                             {u"modeles"_s, QJsonArray{u"Facture standard"_s, u"Facture détaillée"_s}},
                             {u"representants"_s, QJsonArray{u"Julie"_s, u"Marc"_s}},
                             {u"lettres"_s, QJsonArray{u"Echéance"_s, u"Rappel 1"_s}}};
        for (auto it = champs.begin(); it != champs.end(); ++it)
            if (it.key().startsWith(u"j_"_s))
                reglages.insert(it.key(), it.value().toString().toLongLong());
        c.etat.definir(u"rappelsReglages"_s, reglages);
        return Reponse::ok();
    });

    // `rappelsResultats` when set, else for each level asked:
    // echeance two clients (one with two invoices), rappel1 one client, any other none.
    r.ajouter(point, u"rechercher"_s, [](Contexte &c) {
        const QJsonValue prevue = c.etat.valeur(u"rappelsResultats"_s);
        if (prevue.isObject())
            return Reponse::json(prevue);
        QJsonObject niveaux;
        for (const QString &code : c.demande.champ(u"niveaux"_s).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QJsonArray factures;
            if (code == u"echeance"_s)
                factures = {facture(801, "801", 201, "Atelier Morin", 100),
                            facture(802, "802", 202, "boulangerie du Centre", 50),
                            facture(803, "803", 201, "Atelier Morin", 25)};
            else if (code == u"rappel1"_s)
                factures = {facture(804, "804", 203, "Client 10", 40)};
            niveaux.insert(code, factures);
        }
        return Reponse::json(QJsonObject{{u"niveaux"_s, niveaux}});
    });

    // What "traiter" was asked is kept in "rappelsTraites" ({"societe", "niveau", "ids"}: the
    // last "f_" field); the answer is
    // "reponseRappels" when the state holds one, else {"ok": true, "factures": the number of
    // ids, "clients": 1}.
    r.ajouter(point, u"traiter"_s, [](Contexte &c) {
        QString niveau;
        QString ids;
        qsizetype n = 0;
        for (const auto &[nom, valeur] : c.demande.champs) {
            if (nom.startsWith(u"f_"_s)) {
                niveau = nom.mid(2);
                ids = valeur;
                n += valeur.split(QLatin1Char(','), Qt::SkipEmptyParts).size();
            }
        }
        QJsonArray traites = c.etat.liste(u"rappelsTraites"_s);
        traites.append(QJsonObject{{u"societe"_s, c.demande.societe()},
                                   {u"niveau"_s, niveau},
                                   {u"ids"_s, ids}});
        c.etat.definir(u"rappelsTraites"_s, traites);
        const QJsonValue prevue = c.etat.valeur(u"reponseRappels"_s);
        if (prevue.isObject())
            return Reponse::json(prevue);
        return Reponse::ok({{u"factures"_s, qint64(n)}, {u"clients"_s, 1}});
    });
});

} // namespace
