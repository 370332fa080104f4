// Print templates drawn into PDF: 50 invoices on the standard template against bare drawText of
// their strings at their places (each invoice its own document, as the rendered ones are; one
// document of 50 pages is printed too), one long invoice, and how long the main thread stalls while a
// rendering runs on the pool.
#include "FixturesModeles.h"

#include "modeles/ModeleRendu.h"

#include "FormuleModele.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

#include <cstdio>

namespace {

using namespace Qt::StringLiterals;

struct Facture
{
    ModeleDoc modele;
    DonneesModele donnees;
};

const ModeleDoc &modeleFactures()
{
    static const ModeleDoc m = FormuleModele::modeleStandard(u"Factures"_s);
    return m;
}

const QList<Facture> &factures50()
{
    static const QList<Facture> r = [] {
        QList<Facture> f;
        for (int i = 0; i < 50; ++i)
            f.append({modeleFactures(), fixtures::document(modeleFactures(), 12)});
        return f;
    }();
    return r;
}

QByteArray rendre(const Facture &f)
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    return ModeleRendu::produire(f.modele, f.donnees, FormatMonnaie::parDefaut(), tampon)
        .value_or(QByteArray());
}

// One string of an invoice at its place, in its font.
struct Pose
{
    QFont police;
    QRectF cadre;
    int drapeaux = 0;
    QString texte;
};

// The strings of each invoice at their places: the texts of the blocks filled in their
// rectangles, and every title and cell of the table. Worked out once, outside any timing, so
// that the baseline draws and nothing else.
const QList<QList<Pose>> &posesNues(const QList<Facture> &factures)
{
    static const QList<QList<Pose>> r = [&] {
        QList<QList<Pose>> toutes;
        const double k = ModeleRendu::k;
        for (const Facture &f : factures) {
            QList<Pose> poses;
            const double yCorps = f.modele.hauteur(ElementModele::Bande::enteteP1) * k;
            for (const ElementModele &e : f.modele.elements) {
                if (e.genre == ElementModele::Genre::lignes) {
                    const auto L = ModeleRendu::disposerLignes(
                        e, ModeleRendu::lignesDonnees(e, f.donnees), FormatMonnaie::parDefaut(),
                        (210 - 2 * f.modele.marge) * k);
                    double x = f.modele.marge * k;
                    for (qsizetype i = 0; i < L.titres.size(); ++i) {
                        poses.append({L.titres[i].police(),
                                      QRectF(x, yCorps, L.largeurs[i], L.titre), 0,
                                      L.titres[i].texte()});
                        x += L.largeurs[i];
                    }
                    double y = yCorps + L.titre;
                    for (const auto &rangee : L.rangees) {
                        x = f.modele.marge * k;
                        for (qsizetype i = 0; i < rangee.cellules.size(); ++i) {
                            poses.append({rangee.cellules[i].police(),
                                          QRectF(x, y, L.largeurs[i], rangee.h),
                                          Qt::TextWordWrap, rangee.cellules[i].texte()});
                            x += L.largeurs[i];
                        }
                        y += rangee.h;
                    }
                    continue;
                }
                if (e.genre != ElementModele::Genre::texte
                    && e.genre != ElementModele::Genre::adresse)
                    continue;
                poses.append({QFont(u"Liberation Sans"_s, int(e.taille)),
                              QRectF(e.x * k, e.y * k, e.l * k, e.h * k), Qt::TextWordWrap,
                              DonneesModele::rendre(e.genre == ElementModele::Genre::texte
                                                        ? e.texte
                                                        : u"«#Adresse de facturation»"_s,
                                                    f.modele.table, f.donnees,
                                                    FormatMonnaie::parDefaut())});
            }
            toutes.append(poses);
        }
        return toutes;
    }();
    return r;
}

// The strings of invoices [de, a) at their places with QPainter::drawText into one document, one
// page per invoice.
QByteArray dessinerNu(const QList<QList<Pose>> &toutes, qsizetype de, qsizetype a)
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter ecrivain(&tampon);
    ecrivain.setResolution(72);
    ecrivain.setPageSize(QPageSize(QPageSize::A4));
    ecrivain.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&ecrivain);
    for (qsizetype i = de; i < a; ++i) {
        if (i > de)
            ecrivain.newPage();
        for (const Pose &pose : toutes[i]) {
            p.setFont(pose.police);
            p.drawText(pose.cadre, pose.drapeaux, pose.texte);
        }
    }
    p.end();
    return tampon.data();
}

// The 50 invoices in one document of 50 pages: fonts are embedded once.
QByteArray drawTextNu(const QList<Facture> &factures)
{
    const QList<QList<Pose>> &toutes = posesNues(factures);
    return dessinerNu(toutes, 0, toutes.size());
}

// Each invoice in a document of its own, as the rendered invoices are (previewed, sent or merged
// one by one), each with its fonts.
void drawTextNuParFacture(const QList<Facture> &factures)
{
    const QList<QList<Pose>> &toutes = posesNues(factures);
    for (qsizetype i = 0; i < toutes.size(); ++i)
        benchmark::DoNotOptimize(dessinerNu(toutes, i, i + 1));
}

void BM_Factures50(benchmark::State &etat)
{
    const QList<Facture> &f = factures50();
    for (auto _ : etat)
        for (const Facture &facture : f)
            benchmark::DoNotOptimize(rendre(facture));
}
BENCHMARK(BM_Factures50)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DrawTextNu50(benchmark::State &etat)
{
    const QList<Facture> &f = factures50();
    for (auto _ : etat)
        benchmark::DoNotOptimize(drawTextNu(f));
}
BENCHMARK(BM_DrawTextNu50)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DrawTextNu50ParFacture(benchmark::State &etat)
{
    const QList<Facture> &f = factures50();
    for (auto _ : etat)
        drawTextNuParFacture(f);
}
BENCHMARK(BM_DrawTextNu50ParFacture)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Facture400Lignes(benchmark::State &etat)
{
    const Facture f{modeleFactures(), fixtures::document(modeleFactures(), 400, 3)};
    for (auto _ : etat)
        benchmark::DoNotOptimize(rendre(f));
}
BENCHMARK(BM_Facture400Lignes)->Unit(benchmark::kMillisecond)->MinTime(2);

double millisecondes(const std::function<void()> &f, int fois)
{
    double meilleur = 1e18;
    for (int i = 0; i < fois; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        meilleur = std::min(meilleur, t.nsecsElapsed() / 1e6);
    }
    return meilleur;
}

// The longest gap between two ticks of a 1 ms timer on the main thread while the long invoice
// renders on the pool.
double plusLongueAttente()
{
    const Facture f{modeleFactures(), fixtures::document(modeleFactures(), 400, 3)};
    QElapsedTimer horloge;
    horloge.start();
    qint64 dernier = 0;
    qint64 pire = 0;
    QTimer battement;
    battement.setInterval(1);
    QObject::connect(&battement, &QTimer::timeout, [&] {
        const qint64 maintenant = horloge.nsecsElapsed();
        pire = std::max(pire, maintenant - dernier);
        dernier = maintenant;
    });
    battement.start();
    bool fini = false;
    auto tache = [&]() -> QCoro::Task<> {
        const ModeleDoc modele = f.modele;
        const std::optional<DonneesModele> donnees = f.donnees;
        const FormatMonnaie monnaie = FormatMonnaie::parDefaut();
        co_await ModeleRendu::pdf(modele, donnees, monnaie);
        fini = true;
    };
    dernier = horloge.nsecsElapsed();
    auto t = tache();
    while (!fini)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return pire / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QList<Facture> &f = factures50();
    const double rendu = millisecondes([&] { for (const Facture &x : f) rendre(x); }, 5);
    const double nu = millisecondes([&] { drawTextNu(f); }, 5);
    const double nuSepare = millisecondes([&] { drawTextNuParFacture(f); }, 5);
    const Facture longue{modeleFactures(), fixtures::document(modeleFactures(), 400, 3)};
    const QByteArray pdf = rendre(longue);
    const qsizetype pages = fixtures::textesPdf(pdf).size();
    const double long_ = millisecondes([&] { rendre(longue); }, 3);
    std::printf("50 factures : %.1f ms ; drawText nu, un PDF par facture : %.1f ms ; rapport %.2f "
                "(plafond 2,5)\n",
                rendu, nuSepare, rendu / nuSepare);
    std::printf("   pour information, drawText nu en un seul PDF de 50 pages (polices incorporées une "
                "fois) : %.1f ms ; rapport %.2f\n",
                nu, rendu / nu);
    std::printf("facture de 400 lignes : %lld pages en %.1f ms\n", static_cast<long long>(pages),
                long_);
    std::printf("plus longue attente du fil principal pendant ce rendu : %.1f ms (plafond 50)\n",
                plusLongueAttente());
    return 0;
}
