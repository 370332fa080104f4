// The payments: the record of one payment ("fiche", "fiche-enregistrer"), the payment entry
// ("listes", "pieces", "enregistrer") and the deletion of payment records in one request.

#include "Serveur.h"

using namespace Qt::StringLiterals;

#include <QDateTime>

namespace {

QJsonObject compte(const char *numero, const char *libelle)
{
    return {{u"compte"_s, QString::fromUtf8(numero)}, {u"libelle"_s, QString::fromUtf8(libelle)}};
}

// The open pieces of a client: its rows of the "Factures" tab, each due for its amount with tax.
QJsonArray facturesOuvertes(const Etat &etat, qint64 tiers)
{
    QJsonArray r;
    const QJsonArray lignes = etat.objet(u"listesOnglets"_s).value(u"Factures"_s).toArray();
    for (const QJsonValue &v : lignes) {
        const QJsonObject l = v.toObject();
        if (l.value(u"Id Client"_s).toInteger() != tiers)
            continue;
        r.append(QJsonObject{{u"id"_s, l.value(u"Id"_s)},
                             {u"numero"_s, QString::number(l.value(u"Numéro"_s).toInteger())},
                             {u"date"_s, l.value(u"Date"_s)},
                             {u"ref"_s, l.value(u"Référence Client"_s)},
                             {u"ht"_s, l.value(u"Montant HT"_s)},
                             {u"ttc"_s, l.value(u"Montant TTC"_s)},
                             {u"solde"_s, l.value(u"Montant TTC"_s)}});
    }
    return r;
}

const Inscription inscription([](Registre &r) {
    const QString point = u"tl/bloc/app|reglements"_s;

    // Every request is kept in `reglementsSupprimes` as {"societe", "ids", "achats"}, the fields
    // as received, and answered {"ok": true}.
    r.ajouter(point, u"supprimer"_s, [](Contexte &c) {
        QJsonArray liste = c.etat.liste(u"reglementsSupprimes"_s);
        liste.append(QJsonObject{{u"societe"_s, c.demande.champ(u"societe"_s)},
                                 {u"ids"_s, c.demande.champ(u"ids"_s)},
                                 {u"achats"_s, c.demande.champ(u"achats"_s)}});
        c.etat.definir(u"reglementsSupprimes"_s, liste);
        return Reponse::ok();
    });

    // `reglementsFiches`: id → {"reglement", "detail", "modification"}, answered whole.
    r.ajouter(point, u"fiche"_s, [](Contexte &c) {
        const QString id = c.demande.champ(u"id"_s);
        const QJsonValue fiche = c.etat.objet(u"reglementsFiches"_s).value(id);
        if (!fiche.isObject())
            return Reponse::erreur(u"Réglement introuvable."_s);
        QJsonObject o = fiche.toObject();
        o.insert(u"ok"_s, true);
        return Reponse::json(o);
    });

    // A "modification" that is
    // not the stored one is refused; otherwise the fields are written, the deposit data cleared
    // when asked, and the record answered with a new change token.
    r.ajouter(point, u"fiche-enregistrer"_s, [](Contexte &c) {
        const Demande &d = c.demande;
        const QString id = d.champ(u"id"_s);
        QJsonObject fiches = c.etat.objet(u"reglementsFiches"_s);
        QJsonObject fiche = fiches.value(id).toObject();
        if (fiche.isEmpty())
            return Reponse::erreur(u"Réglement introuvable."_s);
        if (fiche.value(u"modification"_s).toString() != d.champ(u"modification"_s))
            return Reponse::erreur(u"Le réglement a été modifié par un autre poste."_s);
        QJsonObject reglement = fiche.value(u"reglement"_s).toObject();
        for (const char *cle : {"date", "mode", "numero", "payeur", "banque", "departement",
                                "commentaires"})
            reglement.insert(QString::fromUtf8(cle), d.champ(QString::fromUtf8(cle)));
        reglement.insert(u"frais"_s, d.champ(u"frais"_s).toDouble());
        reglement.insert(u"impaye"_s, d.champ(u"impaye"_s) == u"1"_s);
        if (d.champ(u"effacerEncaissement"_s) == u"1"_s) {
            for (const char *cle : {"dateBanque", "remise", "compte", "banqueCompte"})
                reglement.insert(QString::fromUtf8(cle), QString());
        }
        fiche.insert(u"reglement"_s, reglement);
        fiche.insert(u"modification"_s,
                     QString(fiche.value(u"modification"_s).toString() + u"1"_s));
        fiches.insert(id, fiche);
        c.etat.definir(u"reglementsFiches"_s, fiches);
        fiche.insert(u"ok"_s, true);
        return Reponse::json(fiche);
    });

    // `reglementsListes` when set, else two banks, four modes and one write-off account on
    // each side.
    r.ajouter(point, u"listes"_s, [](Contexte &c) {
        const QJsonValue prevue = c.etat.valeur(u"reglementsListes"_s);
        if (prevue.isObject())
            return Reponse::json(prevue);
        return Reponse::ok(
            {{u"modes"_s, QJsonArray{u"Chèque"_s, u"Virement"_s, u"Espèces"_s, u"Carte"_s}},
             {u"banques"_s, QJsonArray{compte("512100", "Banque Populaire"),
                                       compte("512200", "Crédit Agricole")}},
             {u"ecartsPlus"_s, QJsonArray{compte("658000", "Charges diverses"),
                                          compte("627000", "Frais bancaires")}},
             {u"ecartsMoins"_s, QJsonArray{compte("758000", "Produits divers")}},
             {u"auto"_s, false}});
    });

    // `reglementsPieces`: tiers id → the reply, else the client's rows of the "Factures" tab and
    // no order.
    r.ajouter(point, u"pieces"_s, [](Contexte &c) {
        const QString tiers = c.demande.champ(u"tiers"_s);
        const QJsonValue prevue = c.etat.objet(u"reglementsPieces"_s).value(tiers);
        if (prevue.isObject())
            return Reponse::json(prevue);
        return Reponse::ok({{u"mode"_s, u"Virement"_s},
                            {u"banque"_s, u"Banque de Bretagne"_s},
                            {u"departement"_s, u"35"_s},
                            {u"credit"_s, 0},
                            {u"factures"_s, facturesOuvertes(c.etat, tiers.toLongLong())},
                            {u"commandes"_s, QJsonArray()}});
    });

    // A direct deposit into a reference listed in `remisesExistantes`
    // asks to merge unless "fusionner" is "1".
    r.ajouter(point, u"enregistrer"_s, [](Contexte &c) {
        const Demande &d = c.demande;
        const QString remise = d.champ(u"remise"_s);
        if (d.champ(u"encaisser"_s) == u"1"_s && d.champ(u"fusionner"_s) != u"1"_s &&
            c.etat.liste(u"remisesExistantes"_s).contains(remise))
            return Reponse::ok({{u"confirmer"_s, QString(u"La remise "_s + remise +
                                                             u" existe déjà. Y ajouter ce réglement ?"_s)}});
        QJsonObject plus;
        if (d.champ(u"encaisser"_s) == u"1"_s) {
            plus.insert(u"remise"_s, remise.isEmpty() ? u"R900"_s : remise);
            return Reponse::ok(plus);
        }
        // A payment received from a client waits in `reglementsRecus` for its bank deposit.
        if (d.champ(u"achats"_s) != u"1"_s) {
            const auto tiers = c.etat.fiche(u"Répertoire"_s, d.champ(u"tiers"_s).toLongLong());
            QJsonArray recus = c.etat.liste(u"reglementsRecus"_s);
            recus.append(QJsonObject{
                {u"id"_s, c.etat.nouvelId()},
                {u"date"_s, d.champ(u"date"_s)},
                {u"montant"_s, QString(d.champ(u"montant"_s)).remove(QChar(0x202F)).remove(u' ')
                                   .replace(u',', u'.').toDouble()},
                {u"banque"_s, d.champ(u"banque"_s)},
                {u"departement"_s, d.champ(u"departement"_s)},
                {u"numero"_s, d.champ(u"numero"_s)},
                {u"payeur"_s, d.champ(u"payeur"_s)},
                {u"client"_s, tiers ? tiers->value(u"Nom"_s).toString() : QString()},
                {u"pieces"_s, d.champ(u"ids"_s)},
                {u"mode"_s, d.champ(u"mode"_s)}});
            c.etat.definir(u"reglementsRecus"_s, recus);
        }
        return Reponse::ok(plus);
    });
});

} // namespace
