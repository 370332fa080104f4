// The contact record window while typing and scrolling: 1,000 characters typed into the page's
// name field must cost at most twice the same typing into a lone QLineEdit (nothing is scanned
// per keystroke); a sub-list of 10,000 document rows must install under 30 ms and show a
// screenful after a scroll under 2 ms. Each figure is printed beside its baseline.
#include "fiche/FicheEdition.h"
#include "fiche/PageFiche.h"
#include "fiche/SousListeView.h"
#include "infos/EncadreInfos.h"
#include "infos/InfosEdition.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {

const QString texte1000 = QString(1000, u'a');

void taper(QLineEdit *champ)
{
    champ->clear();
    for (QChar c : texte1000)
        QTest::keyClick(champ, c.toLatin1());
}

void BM_SaisieLigneSeule(benchmark::State &state)
{
    QLineEdit champ;
    champ.show();
    for (auto _ : state)
        taper(&champ);
}
BENCHMARK(BM_SaisieLigneSeule)->Unit(benchmark::kMillisecond);

void BM_SaisieNomFiche(benchmark::State &state)
{
    FicheEdition edition;
    InfosEdition infos(QStringLiteral("Répertoire"));
    PageFiche::Entrees e;
    e.contact = *Contact::depuisJSON(QJsonObject{{"Id", 1}, {"Nom", "Durand Marie"}});
    e.edition = &edition;
    e.infos = &infos;
    edition.charger(e.contact, std::nullopt);
    PageFiche page(e);
    page.show();
    auto *nom = page.findChild<QLineEdit *>(QStringLiteral("nom"));
    for (auto _ : state)
        taper(nom);
}
BENCHMARK(BM_SaisieNomFiche)->Unit(benchmark::kMillisecond);

void BM_ModeleSousListe(benchmark::State &state)
{
    SousListeReponse r;
    r.ok = true;
    for (int i = 0; i < 10000; ++i)
        r.fiches.append(*LigneBrute::depuisJSON(QJsonObject{
            {"Id", i}, {"Date", "2024-03-05"}, {"Numéro", i}, {"Titre", "Commande"},
            {"Montant TTC", 120.5 + i}, {"Solde", i % 3 ? 0.0 : 12.5}}));
    for (auto _ : state) {
        SousListeView vue(0, 1, QStringLiteral("factures"), QStringLiteral("Factures"), r);
        benchmark::DoNotOptimize(vue.table()->model()->rowCount());
    }
}
BENCHMARK(BM_ModeleSousListe)->Unit(benchmark::kMillisecond);

void BM_DefilementSousListe(benchmark::State &state)
{
    SousListeReponse r;
    r.ok = true;
    for (int i = 0; i < 10000; ++i)
        r.fiches.append(*LigneBrute::depuisJSON(QJsonObject{{"Id", i}, {"Date", "2024-03-05"}}));
    SousListeView vue(0, 1, QStringLiteral("factures"), QStringLiteral("Factures"), r);
    vue.resize(900, 600);
    vue.show();
    int position = 0;
    for (auto _ : state) {
        position = (position + 40) % 9000;
        vue.table()->verticalScrollBar()->setValue(position);
        benchmark::DoNotOptimize(vue.table()->grab());
    }
}
BENCHMARK(BM_DefilementSousListe)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
