// Statistics: a year of 50,000 generated invoices (8,000 clients, 3,000 products, every
// département code with the overseas ones and "NR", and the year before) aggregated by a bare
// loop into the "gestion" replies by day and by client, "palmares" by product and "geo": that
// loop is the baseline. Against it, a reply's bytes to its tab ready (decoding, alignment,
// totals, table rows, chart data); the previous year's alignment with every previous value 0
// against a bare label map and one lookup; the charts painted at 1000 × 700 (bars of 8,000
// labels with N-1, 365 days as a line with N-1 and its area, a donut of 8,000 values), again
// after new figures, and a pointer move over them; the chart shown offscreen, from new figures to
// their first paint, with the main thread's longest stall meanwhile. The département map: its one
// load from the resource, its paint with the figures of every code, and a pointer move over it.
#include "ArretMax.h"
#include "ProgrammeWidgets.h"
#include "session/Ressources.h"
#include "stats/CarteDepartements.h"
#include "stats/GraphiqueStats.h"
#include "stats/TableauxStats.h"

#include "StatsReponse.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

namespace {

struct Facture
{
    QDate date;
    int client;
    int produit;
    int departement;
    double ht;
    double qte;
};

const QStringList &departements()
{
    static const QStringList d = [] {
        QStringList r;
        for (int i = 1; i <= 95; ++i)
            if (i != 20)
                r.append(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        r << QStringLiteral("2A") << QStringLiteral("2B") << QStringLiteral("971")
          << QStringLiteral("972") << QStringLiteral("973") << QStringLiteral("974")
          << QStringLiteral("976") << QStringLiteral("NR");
        return r;
    }();
    return d;
}

const QList<Facture> &factures()
{
    static const QList<Facture> f = [] {
        QRandomGenerator g(34);
        QList<Facture> r;
        r.reserve(100'000);
        for (int annee : {2025, 2026})
            for (int i = 0; i < 50'000; ++i)
                r.append({QDate(annee, 1, 1).addDays(g.bounded(365)), int(g.bounded(8000)),
                          int(g.bounded(3000)), int(g.bounded(int(departements().size()))),
                          double(g.bounded(10, 5000)), double(g.bounded(1, 20))});
        return r;
    }();
    return f;
}

enum class Groupe
{
    jour,
    client,
    produit
};

// The bare aggregation of 2026 (and 2025 beside it) into one series reply.
QByteArray agreger(Groupe groupe)
{
    QHash<QString, int> rang;
    QStringList libelles;
    QList<double> hts, qtes, ht1s, qte1s;
    const auto cle = [groupe](const Facture &f, int decalage) {
        switch (groupe) {
        case Groupe::jour:
            return f.date.addYears(decalage).toString(QStringLiteral("dd/MM/yyyy"));
        case Groupe::client:
            return QStringLiteral("Client %1").arg(f.client);
        case Groupe::produit:
            return QStringLiteral("Produit %1").arg(f.produit);
        }
        return QString();
    };
    for (const Facture &f : factures()) {
        const bool courante = f.date.year() == 2026;
        const QString k = cle(f, courante ? 0 : 1);
        auto i = rang.constFind(k);
        if (i == rang.cend()) {
            i = rang.insert(k, int(libelles.size()));
            libelles.append(k);
            hts.append(0);
            qtes.append(0);
            ht1s.append(0);
            qte1s.append(0);
        }
        (courante ? hts : ht1s)[*i] += f.ht;
        (courante ? qtes : qte1s)[*i] += f.qte;
    }
    const auto nombres = [](const QList<double> &l) {
        QJsonArray a;
        for (double v : l)
            a.append(v);
        return a;
    };
    // Days of the year before stay 0 for the client to align.
    if (groupe == Groupe::jour)
        ht1s.fill(0);
    const QJsonObject serie{{QStringLiteral("Libellé"), QJsonArray::fromStringList(libelles)},
                            {QStringLiteral("Libellé-1"), QJsonArray::fromStringList(libelles)},
                            {QStringLiteral("HTs"), nombres(hts)},
                            {QStringLiteral("Qtés"), nombres(qtes)},
                            {QStringLiteral("HT1s"), nombres(ht1s)},
                            {QStringLiteral("Qté1s"), nombres(qte1s)}};
    return QJsonDocument(QJsonObject{{QStringLiteral("resultat"), serie}})
        .toJson(QJsonDocument::Compact);
}

QByteArray agregerGeo()
{
    QList<double> chiffres(departements().size()), chiffres1(departements().size());
    for (const Facture &f : factures())
        (f.date.year() == 2026 ? chiffres : chiffres1)[f.departement] += f.ht;
    QJsonArray d;
    for (qsizetype i = 0; i < chiffres.size(); ++i)
        d.append(QJsonObject{{QStringLiteral("num"), departements()[i]},
                             {QStringLiteral("nom"), departements()[i]},
                             {QStringLiteral("chiffre"), chiffres[i]},
                             {QStringLiteral("chiffre1"), chiffres1[i]}});
    return QJsonDocument(QJsonObject{{QStringLiteral("departements"), d}})
        .toJson(QJsonDocument::Compact);
}

void BM_AgregationNue(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(agreger(Groupe(state.range(0))));
}
BENCHMARK(BM_AgregationNue)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_AgregationGeoNue(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(agregerGeo());
}
BENCHMARK(BM_AgregationGeoNue)->Unit(benchmark::kMillisecond);

// A reply's bytes to its tab ready: decoded, aligned, totals and table rows, chart data.
void BM_ReponseVersOnglet(benchmark::State &state)
{
    const QByteArray octets = agreger(Groupe(state.range(0)));
    state.counters["octets"] = double(octets.size());
    const auto texte = [](double v) { return QString::number(v, 'f', 0); };
    for (auto _ : state) {
        const auto r = StatsReponse::depuisJSON(QJsonDocument::fromJson(octets).object());
        const StatsReponse::Serie &s = *r->resultat;
        TableauStats t = TableauStats::serie(s, QStringLiteral("Client"), false, true, texte);
        GraphiqueStats::Donnees d;
        d.libelles = s.libelles;
        d.courant = TableauStats::courant(s, false);
        d.avant = TableauStats::avant(s, false);
        const auto parts = StatsCalculs::parts(d.libelles, d.courant);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(parts);
    }
}
BENCHMARK(BM_ReponseVersOnglet)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

QStringList libellesJours()
{
    QStringList l;
    for (int annee : {2025, 2026})
        for (QDate d(annee, 1, 1); d.year() == annee; d = d.addDays(1))
            l.append(d.toString(QStringLiteral("dd/MM/yyyy")));
    return l;
}

void BM_AlignerN1(benchmark::State &state)
{
    const QStringList l = libellesJours();
    const QList<double> courant(l.size(), 1.0), precedent(l.size(), 0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(StatsReponse::Serie::alignerN1(l, courant, precedent));
}
BENCHMARK(BM_AlignerN1)->Unit(benchmark::kMicrosecond);

void BM_CarteLibellesNue(benchmark::State &state)
{
    const QStringList l = libellesJours();
    for (auto _ : state) {
        QHash<QString, qsizetype> m;
        m.reserve(l.size());
        double somme = 0;
        for (qsizetype i = 0; i < l.size(); ++i)
            m.insert(l[i], i);
        for (const QString &x : l)
            somme += double(m.value(x));
        benchmark::DoNotOptimize(somme);
    }
}
BENCHMARK(BM_CarteLibellesNue)->Unit(benchmark::kMicrosecond);

GraphiqueStats &graphique(int cas)
{
    static GraphiqueStats g;
    g.resize(1000, 700);
    GraphiqueStats::Donnees d;
    const int n = cas == 1 ? 365 : 8000;
    QRandomGenerator r(7);
    for (int i = 0; i < n; ++i) {
        d.libelles.append(QStringLiteral("Libellé %1").arg(i));
        d.courant.append(double(r.bounded(1, 10000)));
    }
    if (cas != 2)
        d.avant = d.courant;
    d.forme = cas == 0 ? StatsCalculs::Forme::barres
              : cas == 1 ? StatsCalculs::Forme::courbe
                         : StatsCalculs::Forme::anneau;
    d.nomCourant = QStringLiteral("C.A. HT");
    d.format = [](double v) { return QString::number(v); };
    g.definir(std::move(d));
    return g;
}

// 0: bars of 8,000 labels with N-1; 1: 365 days as a line with N-1 and area; 2: a donut of 8,000.
void BM_Peinture(benchmark::State &state)
{
    GraphiqueStats &g = graphique(int(state.range(0)));
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        g.render(&image);
}
BENCHMARK(BM_Peinture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The first paint after new figures: what the chart lays out and keeps is made again.
void BM_PeintureApresDonnees(benchmark::State &state)
{
    GraphiqueStats &g = graphique(int(state.range(0)));
    const GraphiqueStats::Donnees d = g.donnees();
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        g.definir(d);
        g.render(&image);
    }
}
BENCHMARK(BM_PeintureApresDonnees)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The chart shown in a window offscreen, new figures given, until they are on screen: the
// longest stall of the main thread. 365: days as a line with N-1 and its area; 8000: bars of
// 8,000 labels with N-1.
QCoro::Task<> donnerPuisMontrer(GraphiqueStats *g, GraphiqueStats::Donnees d)
{
    g->definir(std::move(d));
    co_await arret::repos(80);
}

void BM_PremierePeinture(benchmark::State &state)
{
    const int n = int(state.range(0));
    const GraphiqueStats::Donnees d = graphique(n == 365 ? 1 : 0).donnees();
    GraphiqueStats g;
    g.resize(1000, 700);
    g.show();
    attente::attendre(arret::repos(100));
    arret::Arret pire;
    for (auto _ : state)
        pire = arret::pire(pire, arret::mesurer(donnerPuisMontrer(&g, d)));
    arret::rapporter(state, pire);
}
BENCHMARK(BM_PremierePeinture)->Arg(365)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeplacementPointeur(benchmark::State &state)
{
    GraphiqueStats &g = graphique(int(state.range(0)));
    int x = 0;
    for (auto _ : state) {
        const QPointF p(100 + (x++ % 800), 350);
        QMouseEvent e(QEvent::MouseMove, p, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&g, &e);
    }
}
BENCHMARK(BM_DeplacementPointeur)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

QByteArray octetsCarte()
{
    assurerRessources();
    QFile f(QStringLiteral(":/carte/france-departements.json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_CarteChargement(benchmark::State &state)
{
    const QByteArray octets = octetsCarte();
    for (auto _ : state)
        benchmark::DoNotOptimize(CarteDepartements::lire(octets));
}
BENCHMARK(BM_CarteChargement)->Unit(benchmark::kMillisecond);

// The map over the "geo" reply of the 50,000 invoices, with the previous year.
CarteDepartements &carte()
{
    static const CarteDepartements::Carte lue = CarteDepartements::lire(octetsCarte());
    static CarteDepartements c(lue, nullptr);
    static const bool prete = [] {
        const auto r = StatsReponse::depuisJSON(QJsonDocument::fromJson(agregerGeo()).object());
        c.resize(1000, 700);
        c.definir(StatsCalculs::chiffresCarte(r->departements, true), FormatMonnaie::parDefaut());
        return true;
    }();
    Q_UNUSED(prete);
    return c;
}

void BM_CartePeinture(benchmark::State &state)
{
    CarteDepartements &c = carte();
    state.counters["zones"] = double(CarteDepartements::lire(octetsCarte()).zones.size());
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        c.render(&image);
}
BENCHMARK(BM_CartePeinture)->Unit(benchmark::kMillisecond);

// A pointer crossing the map from west to east, through the départements and the sea.
void BM_CarteDeplacementPointeur(benchmark::State &state)
{
    CarteDepartements &c = carte();
    int x = 0;
    for (auto _ : state) {
        const QPointF p(150 + (x++ % 700), 350);
        QMouseEvent e(QEvent::MouseMove, p, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&c, &e);
    }
}
BENCHMARK(BM_CarteDeplacementPointeur)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsWidgets(argc, argv);
}
