#include "stats/TableauxStats.h"

using namespace Qt::StringLiterals;

namespace {

using Cellule = TableauStats::Cellule;
using A = TableauStats::Alignement;

Cellule cellule(const QString &texte)
{
    return {texte, StatsCalculs::Teinte::secondaire, true};
}

Cellule secondaire(const QString &texte)
{
    return {texte, StatsCalculs::Teinte::secondaire, false};
}

Cellule prog(double c, double p)
{
    const StatsCalculs::Progression r = StatsCalculs::progression(c, p);
    return {r.texte, r.teinte, r.teinte != StatsCalculs::Teinte::secondaire};
}

QString argent(const FormatMonnaie &f, double v)
{
    return f.avecDecimales(0).texte(v, false);
}

QString quantite(double v)
{
    return FormatMonnaie::quantite(v);
}

} // namespace

QList<double> TableauStats::courant(const StatsReponse::Serie &serie, bool quantites)
{
    QList<double> r;
    const QList<double> &source = quantites ? serie.qtes : serie.hts;
    r.reserve(serie.libelles.size());
    for (qsizetype i = 0; i < serie.libelles.size(); ++i)
        r.append(StatsCalculs::valeurA(source, i));
    return r;
}

QList<double> TableauStats::avant(const StatsReponse::Serie &serie, bool quantites)
{
    return StatsReponse::Serie::alignerN1(serie.libelles, courant(serie, quantites),
                                          quantites ? serie.qte1s : serie.ht1s);
}

TableauStats TableauStats::serie(const StatsReponse::Serie &serie, const QString &titre,
                                 bool quantites, bool n1, const Texte &texte)
{
    TableauStats t;
    t.total = true;
    t.titres = {titre, quantites ? u"Quantité"_s : u"C.A. HT"_s};
    t.alignements = {A::debut, A::fin};
    if (n1) {
        t.titres << u"N-1"_s << u"Prog."_s;
        t.alignements << A::fin << A::fin;
    }
    const QList<double> c = courant(serie, quantites);
    const QList<double> p = n1 ? avant(serie, quantites) : QList<double>();
    double sc = 0, sp = 0;
    t.lignes.reserve(serie.libelles.size() + 1);
    for (qsizetype i = 0; i < serie.libelles.size(); ++i) {
        QList<Cellule> l{cellule(serie.libelles[i]), cellule(texte(c[i]))};
        sc += c[i];
        if (n1) {
            l << secondaire(texte(p[i])) << prog(c[i], p[i]);
            sp += p[i];
        }
        t.lignes.append(std::move(l));
    }
    // The totals run over the whole value lists, values past the last label included.
    const QList<double> &source = quantites ? serie.qtes : serie.hts;
    for (qsizetype i = serie.libelles.size(); i < source.size(); ++i)
        sc += source[i];
    if (n1) {
        const QList<double> &precedent = quantites ? serie.qte1s : serie.ht1s;
        for (qsizetype i = serie.libelles.size(); i < precedent.size(); ++i)
            sp += precedent[i];
    }
    QList<Cellule> total{cellule(u"Total"_s), cellule(texte(sc))};
    if (n1)
        total << cellule(texte(sp)) << prog(sc, sp);
    t.lignes.append(std::move(total));
    return t;
}

TableauStats TableauStats::palmares(const StatsReponse::Serie &serie, const QString &critere,
                                    bool n1, const FormatMonnaie &format)
{
    using StatsCalculs::valeurA;
    TableauStats t;
    t.titres = {critere, u"Montant"_s};
    t.alignements = {A::debut, A::fin};
    if (n1) {
        t.titres << u"Montant N-1"_s << u"Prog."_s;
        t.alignements << A::fin << A::fin;
    }
    t.titres << u"%"_s << u"Quantité"_s;
    t.alignements << A::centre << A::centre;
    if (n1) {
        t.titres << u"Quantité N-1"_s;
        t.alignements << A::centre;
    }
    double somme = 0;
    for (double v : serie.hts)
        somme += v;
    for (qsizetype i = 0; i < serie.libelles.size(); ++i) {
        const double ht = valeurA(serie.hts, i);
        const double qte = valeurA(serie.qtes, i);
        if (!n1 && ht == 0 && qte == 0)
            continue;
        QList<Cellule> l{cellule(serie.libelles[i]), cellule(argent(format, ht))};
        if (n1)
            l << secondaire(argent(format, valeurA(serie.ht1s, i)))
              << prog(ht, valeurA(serie.ht1s, i));
        l << cellule(somme != 0 ? StatsCalculs::pourcentage(ht / somme, 1) : QString())
          << cellule(quantite(qte));
        if (n1)
            l << secondaire(quantite(valeurA(serie.qte1s, i)));
        t.lignes.append(std::move(l));
    }
    return t;
}

TableauStats TableauStats::geographie(const StatsCalculs::Geographie &g, bool n1,
                                      const FormatMonnaie &format)
{
    TableauStats t;
    t.titres = {u"Département"_s, u"C.A."_s, u"%"_s};
    t.alignements = {A::debut, A::fin, A::centre};
    if (n1) {
        t.titres << u"N-1"_s << u"Prog."_s;
        t.alignements << A::fin << A::fin;
    }
    for (const StatsReponse::Departement &d : g.lignes) {
        QList<Cellule> l{cellule(d.num + u" "_s + d.nom), cellule(argent(format, d.chiffre)),
                         cellule(StatsCalculs::pourcentage(d.chiffre / g.somme, 1))};
        if (n1) {
            const double p = d.chiffre1.value_or(0);
            l << secondaire(argent(format, p)) << prog(d.chiffre, p);
        }
        t.lignes.append(std::move(l));
    }
    return t;
}
