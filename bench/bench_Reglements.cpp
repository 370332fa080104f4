// The payment entry's reads of the stored lists, and the join of the reminder letters:
// - the tiers with activity of 50,000 invoices and 50,000 orders, and the lookup of a number in
//   neither, against a bare loop over the same column (the floor: reading each cell once);
// - 400 two-page letters joined, against libqpdf merely opening each input from memory;
// - the deposit window's table of 2,000 and 10,000 payments, shown offscreen, filled again after
//   a tick and after a search that keeps one payment in two (and back): the main thread's own
//   time (thread CPU clock) for the table with its layout and paint, against the rows' texts the
//   window builds for it.

#define POINTERHOLDER_TRANSITION 4

#include "ArretMax.h"
#include "GenerateurListe.h"

#include "impression/FusionPDF.h"
#include "reglements/SaisieReglements.h"
#include "reglements/TableReglements.h"

#include "FormatMonnaie.h"
#include "TableLignes.h"
#include "TextesCellules.h"

#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>

#include <ctime>

namespace {

// The seed alone decides the generated part of the rows, so each run measures the same data. Ids
// run from 1 to 50000 in every list built here.
TableLignes liste(quint32 graine)
{
    QRandomGenerator g(graine);
    QJsonArray lignes;
    for (qint64 id = 1; id <= 50000; ++id) {
        QJsonObject o = generateur::ligneOnglet(g, id);
        // insert replaces any value the generator gave under the same key, so the numbers are
        // exactly F1 to F50000, one for each row.
        o.insert(QStringLiteral("Numéro"), QStringLiteral("F%1").arg(id));
        o.insert(QStringLiteral("Type"), 8);
        lignes.append(o);
    }
    return *TableLignes::depuisJSON(lignes);
}

const QList<TableLignes> &listes()
{
    // Built on the first call and kept for the whole run. Both lists carry the same ids and
    // numbers; only the seeded content may differ.
    static const QList<TableLignes> l{liste(1), liste(2)};
    return l;
}

void TiersActifs(benchmark::State &etat)
{
    for (auto _ : etat) {
        // A fresh set on each iteration, so every pass pays for its insertions again. One set
        // serves both lists, so a client found in both counts once.
        QSet<qint64> ids;
        for (const TableLignes &t : listes())
            SaisieReglements::ajouterTiers(t, QStringLiteral("Id Client"), ids);
        benchmark::DoNotOptimize(ids.size());
    }
}
BENCHMARK(TiersActifs)->Unit(benchmark::kMillisecond);

// The floor for TiersActifs: the same column read cell by cell, without a set. The column index is
// looked up once per list, outside the row loop, and the sum gives each read a use.
void BoucleTiers(benchmark::State &etat)
{
    for (auto _ : etat) {
        double somme = 0;
        for (const TableLignes &t : listes()) {
            const int c = t.colonne(u"Id Client");
            for (qsizetype i = 0; i < t.taille(); ++i)
                if (const auto *cellule = t.cellule(i, c))
                    somme += cellule->nombre;
        }
        benchmark::DoNotOptimize(somme);
    }
}
BENCHMARK(BoucleTiers)->Unit(benchmark::kMillisecond);

// Every stored number begins with F, so "X-999" matches nothing and the first list can't end the
// search early: each iteration queries both.
void NumeroAbsent(benchmark::State &etat)
{
    const QString numero = QStringLiteral("X-999");
    for (auto _ : etat) {
        std::optional<qsizetype> trouve;
        for (const TableLignes &t : listes())
            trouve = trouve ? trouve : SaisieReglements::trouverNumero(t, numero, false);
        benchmark::DoNotOptimize(trouve);
    }
}
BENCHMARK(NumeroAbsent)->Unit(benchmark::kMillisecond);

// The floor for NumeroAbsent: it fetches each number's text and adds up the lengths, comparing
// nothing.
void BoucleNumeros(benchmark::State &etat)
{
    for (auto _ : etat) {
        qsizetype total = 0;
        for (const TableLignes &t : listes()) {
            const int c = t.colonne(u"Numéro");
            for (qsizetype i = 0; i < t.taille(); ++i)
                total += t.texte(i, c).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BoucleNumeros)->Unit(benchmark::kMillisecond);

// 400 letters of two pages: an address block and a few paragraphs.
const QList<QByteArray> &lettres()
{
    static const QList<QByteArray> l = [] {
        QList<QByteArray> r;
        for (int n = 0; n < 400; ++n) {
            QByteArray octets;
            QBuffer tampon(&octets);
            tampon.open(QIODevice::WriteOnly);
            QPdfWriter ecrivain(&tampon);
            // At 72 dots per inch one painter unit is one point. With the zero margins set below,
            // the coordinates count from the corner of the sheet, about 595 by 842 for A4.
            ecrivain.setResolution(72);
            ecrivain.setPageLayout(
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter p(&ecrivain);
            for (int page = 0; page < 2; ++page) {
                // The writer already has its first page when painting begins, so newPage is called
                // only before the second; calling it on both turns would add a blank page.
                if (page > 0)
                    ecrivain.newPage();
                p.drawText(QPointF(340, 80), QStringLiteral("Client %1").arg(n));
                // Ten lines, from y = 200 to y = 380. Letter 3 names invoices 30 to 39, the same
                // ones on both of its pages.
                for (int l = 0; l < 10; ++l)
                    p.drawText(QPointF(40, 200 + l * 20),
                               QStringLiteral("Sauf erreur de notre part, la facture %1 reste due.")
                                   .arg(n * 10 + l));
            }
            // Ending the painter makes the writer finish the PDF, so it has to come before the
            // bytes are appended; otherwise the stored letter would lack its end.
            p.end();
            r.append(octets);
        }
        return r;
    }();
    return l;
}

void JointureLettres(benchmark::State &etat)
{
    for (auto _ : etat) {
        const FusionPDF::Resultat r = FusionPDF::fusionnerIci(lettres());
        benchmark::DoNotOptimize(r.pdf.size());
    }
}
BENCHMARK(JointureLettres)->Unit(benchmark::kMillisecond);

// The floor for JointureLettres: each input is parsed and its root fetched, with nothing copied or
// written.
void OuvertureQpdf(benchmark::State &etat)
{
    for (auto _ : etat) {
        for (const QByteArray &pdf : lettres()) {
            QPDF source;
            // qpdf reads from this buffer without copying it, so the bytes must outlive the QPDF
            // object. They do: they belong to the static list, while the object dies at the end of
            // each turn.
            source.processMemoryFile("l", pdf.constData(), size_t(pdf.size()));
            benchmark::DoNotOptimize(source.getRoot());
        }
    }
}
BENCHMARK(OuvertureQpdf)->Unit(benchmark::kMillisecond);


// The rows as the deposit window writes them, the first `n` of `total` payments.
QList<QStringList> textesDepot(int n)
{
    const FormatMonnaie format = FormatMonnaie::parDefaut();
    QList<QStringList> textes;
    textes.reserve(n);
    // Each row depends only on its index, so repeated calls with the same n give equal texts. The
    // day stays between 01 and 28: i = 27 gives 2026-11-28 and i = 28 starts again at 2026-11-01.
    // The nine texts follow the order of the columns in BM_TableDepot.
    for (int i = 0; i < n; ++i)
        textes.append({QString(),
                       TextesCellules::dateCourte(
                           QStringLiteral("2026-11-%1").arg(i % 28 + 1, 2, 10, QChar(u'0'))),
                       format.texte(i * 1.37), QStringLiteral("BPO"), QStringLiteral("35"),
                       QStringLiteral("CH %1").arg(i), QString(),
                       QStringLiteral("Client %1").arg(i), QStringLiteral("F%1").arg(i)});
    return textes;
}

void BM_TableDepot(benchmark::State &etat)
{
    const int n = int(etat.range(0));
    QWidget fenetre;
    fenetre.resize(1100, 700);
    TableReglements::Table t = TableReglements::creer({{QString(), 24},
                                                       {QStringLiteral("Date"), 80},
                                                       {QStringLiteral("Montant"), 90},
                                                       {QStringLiteral("Banque"), 80},
                                                       {QStringLiteral("Dép."), 40},
                                                       {QStringLiteral("Numéro"), 90},
                                                       {QStringLiteral("Payeur"), 0},
                                                       {QStringLiteral("Client"), 0},
                                                       {QStringLiteral("Pièces"), 0}},
                                                      &fenetre);
    t.vue->resize(1100, 650);
    fenetre.show();
    QList<std::optional<bool>> coches(n, false);
    // A first fill and paint before the loop, so that the iterations measure refilling a table
    // already on show and not its first appearance.
    TableReglements::remplir(t, textesDepot(n), coches);
    const auto peindre = [] { arret::laisserPeindre(); };
    peindre();
    double coche = 0, recherche = 0, textes = 0;
    int fois = 0;
    for (auto _ : etat) {
        qint64 avant = arret::cpuFil();
        // Only the building of the texts is timed here. The refills below reuse this list, so
        // their figures don't include it.
        const QList<QStringList> tous = textesDepot(n);
        textes += double(arret::cpuFil() - avant) / 1e6;
        // A search keeps one payment in two: every row shown changes.
        QList<QStringList> moitie;
        QList<std::optional<bool>> cochesMoitie;
        // Keeps the even rows, 1000 out of 2000. Texts and box states are picked at the same
        // indices, since the two lists must stay aligned row for row. This happens between two
        // timed stretches and enters no counter.
        for (int i = 0; i < n; i += 2) {
            moitie.append(tous[i]);
            cochesMoitie.append(coches[i]);
        }
        coches[fois % n] = !coches[fois % n];
        avant = arret::cpuFil();
        TableReglements::remplir(t, tous, coches);
        // The paint is let through before the clock is read again, so that its cost counts with
        // the refill that caused it.
        peindre();
        coche += double(arret::cpuFil() - avant) / 1e6;
        avant = arret::cpuFil();
        TableReglements::remplir(t, moitie, cochesMoitie);
        peindre();
        TableReglements::remplir(t, tous, coches);
        peindre();
        // The stretch holds two refills, down to half the rows and back to all of them, hence the
        // division by 2: 30,000,000 ns in total counts as 15 ms.
        recherche += double(arret::cpuFil() - avant) / 1e6 / 2;
        ++fois;
    }
    etat.counters["coche_ms"] = coche / fois;
    etat.counters["recherche_ms"] = recherche / fois;
    etat.counters["textes_ms"] = textes / fois;
    // Both sums cover the same iterations, so their quotient equals that of the averages. It is 0
    // when the clock saw no time spent on the texts.
    etat.counters["ratio"] = textes > 0 ? recherche / textes : 0;
}
// The time the library reports covers the whole iteration, including the picking of the half; the
// counters hold the separate figures.
BENCHMARK(BM_TableDepot)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Both data sets are built here so that no benchmark pays for them in its first iteration. The
    // letters draw text, which needs the application object to exist already.
    listes();
    lettres();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
