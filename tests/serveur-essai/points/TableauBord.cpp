// The dashboard endpoint: "listes" gives 2025 and 2026 with December 2026 as now; "calcul"
// answers figures made of the company, the year, the month, "cumule" and "tiers", so that a
// test reads what they were computed for: facHT = company × 1 000 000 + (year − 2000) × 10 000
// + month × 100 + cumulated × 10 + (a client chosen), the other members that plus their rank.
// `tableauBordListes` (company → reply) replaces the lists of a company.

#include "Serveur.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList membres{
    u"comECHT"_s,  u"comECTTC"_s,  u"comECR"_s,   u"comECS"_s,    u"comCOHT"_s,   u"comCOTTC"_s,
    u"comCOR"_s,   u"comCOS"_s,    u"comANHT"_s,  u"comANTTC"_s,  u"comANR"_s,    u"comANS"_s,
    u"facHT"_s,    u"facTTC"_s,    u"facR"_s,     u"facS"_s,      u"avoHT"_s,     u"avoTTC"_s,
    u"avoR"_s,     u"avoS"_s,      u"recus"_s,    u"encaisses"_s, u"ventesHT"_s,  u"ventesTTC"_s,
    u"avoirsHT"_s, u"avoirsTTC"_s, u"achatsHT"_s, u"achatsTTC"_s, u"achatsR"_s,   u"cRecus"_s,
    u"cEncaisses"_s, u"cFrais"_s};

const Inscription inscription([](Registre &r) {
    const QString point = u"tl/bloc/app|tableau-bord"_s;

    r.ajouter(point, u"listes"_s, [](Contexte &c) {
        const QJsonValue propre =
            c.etat.objet(u"tableauBordListes"_s).value(QString::number(c.demande.societe()));
        if (!propre.isUndefined())
            return Reponse::json(propre);
        return Reponse::json(QJsonObject{
            {u"annees"_s, QJsonArray{u"2025"_s, u"2026"_s}},
            {u"mois"_s, QJsonArray{u"Janvier"_s, u"Février"_s, u"Mars"_s, u"Avril"_s, u"Mai"_s,
                                   u"Juin"_s, u"Juillet"_s, u"Août"_s, u"Septembre"_s,
                                   u"Octobre"_s, u"Novembre"_s, u"Décembre"_s}},
            {u"moisCourant"_s, 12},
            {u"anneeCourante"_s, u"2026"_s}});
    });

    r.ajouter(point, u"calcul"_s, [](Contexte &c) {
        const int mois = c.demande.champ(u"mois"_s).toInt();
        const int annee = c.demande.champ(u"annee"_s).toInt();
        const bool cumule = c.demande.champ(u"cumule"_s) == u"1"_s;
        const bool tiers = c.demande.champ(u"tiers"_s).toLongLong() != 0;
        const double base = double(c.demande.societe()) * 1'000'000 + (annee - 2000) * 10'000 +
                            mois * 100 + (cumule ? 10 : 0) + (tiers ? 1 : 0);
        QJsonObject o{{u"du"_s, u"01/%1/%2"_s.arg(mois, 2, 10, QChar(u'0')).arg(annee)},
                      {u"au"_s, u"fin %1/%2"_s.arg(mois, 2, 10, QChar(u'0')).arg(annee)}};
        for (qsizetype i = 0; i < membres.size(); ++i)
            o.insert(membres[i], base + double(i) / 100);
        return Reponse::json(o);
    });
});

} // namespace
