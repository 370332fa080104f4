// The bank deposit of received payments: the list to deposit, the deposit and the slip.

#include "Serveur.h"

using namespace Qt::StringLiterals;
#include "points/PdfEssai.h"

namespace {

QJsonObject reglement(qint64 id, const char *date, double montant, const char *client,
                      const char *numero)
{
    return {{u"id"_s, id},           {u"date"_s, QString::fromUtf8(date)},         {u"montant"_s, montant},
            {u"banque"_s, u"BPO"_s}, {u"departement"_s, u"35"_s},  {u"numero"_s, QString::fromUtf8(numero)},
            {u"payeur"_s, QString()}, {u"client"_s, QString::fromUtf8(client)},    {u"pieces"_s, u"F801"_s},
            {u"mode"_s, u"Chèque"_s}};
}

// The references of the deposits made: the fixtures' "remisesExistantes", then those made here.
QJsonArray remises(const Etat &etat)
{
    QJsonArray r = etat.liste(u"remisesExistantes"_s);
    if (r.isEmpty())
        r = QJsonArray{u"R100"_s, u"R101"_s};
    return r;
}

const Inscription inscription([](Registre &r) {
    const QString point = u"tl/bloc/app|encaissement"_s;

    // `encaissementListe` when set, else three cheques and the payments received by the
    // payment entry (`reglementsRecus`) not deposited yet.
    r.ajouter(point, u"liste"_s, [](Contexte &c) {
        const QJsonValue prevue = c.etat.valeur(u"encaissementListe"_s);
        if (prevue.isObject())
            return Reponse::json(prevue);
        QJsonArray reglements{reglement(7, "02/12/2026", 13.40, "Atelier Morin", "CH 100"),
                              reglement(12, "03/12/2026", 13.60, "Boulangerie du Centre", "CH 200"),
                              reglement(15, "2026-12", 250, "Garage Lenoir", "CH 300")};
        for (const QJsonValue &v : c.etat.liste(u"reglementsRecus"_s))
            reglements.append(v);
        return Reponse::json(QJsonObject{
            {u"reglements"_s, reglements},
            {u"modes"_s, QJsonArray{u"Chèque"_s, u"Espèces"_s}},
            {u"banques"_s, QJsonArray{QJsonObject{{u"compte"_s, u"512100"_s},
                                                  {u"libelle"_s, u"Banque Populaire"_s}},
                                      QJsonObject{{u"compte"_s, u"512200"_s},
                                                  {u"libelle"_s, u"Crédit Agricole"_s}}}},
            {u"annees"_s, QJsonArray{u"2025"_s, u"2026"_s}},
            {u"remises"_s, remises(c.etat)},
            {u"remise"_s, u"R102"_s}});
    });

    // A known reference asks to merge unless "fusionner" is "1";
    // otherwise the deposit is made and its reference joins the known ones.
    r.ajouter(point, u"encaisser"_s, [](Contexte &c) {
        const Demande &d = c.demande;
        const QString remise = d.champ(u"remise"_s);
        QJsonArray connues = remises(c.etat);
        if (connues.contains(remise) && d.champ(u"fusionner"_s) != u"1"_s)
            return Reponse::ok({{u"confirmer"_s, QString(u"La remise "_s + remise + u" existe déjà."_s)}});
        if (!connues.contains(remise))
            connues.append(remise);
        c.etat.definir(u"remisesExistantes"_s, connues);
        const QStringList ids = d.champ(u"ids"_s).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QJsonArray restants;
        for (const QJsonValue &v : c.etat.liste(u"reglementsRecus"_s))
            if (!ids.contains(QString::number(v.toObject().value(u"id"_s).toInteger())))
                restants.append(v);
        c.etat.definir(u"reglementsRecus"_s, restants);
        const qint64 n = d.champ(u"ids"_s).split(QLatin1Char(','), Qt::SkipEmptyParts).size();
        return Reponse::ok({{u"nombre"_s, n}, {u"remise"_s, remise}});
    });

    // The slip of a known reference as a one-page PDF; an HTML error page for any other.
    r.ajouter(point, u"bordereau"_s, [](Contexte &c) {
        const QString remise = c.demande.champ(u"remise"_s);
        if (!remises(c.etat).contains(remise))
            return Reponse::pageErreur(500, u"Remise inconnue"_s, u"bordereau"_s, u"12"_s);
        Reponse reponse = Reponse::texte(pdfEssai(u"Réglements"_s, remise, u"Bordereau"_s, 1));
        reponse.type = "application/pdf";
        return reponse;
    });
});

} // namespace
