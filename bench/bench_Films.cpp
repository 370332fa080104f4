// The film window: the names proposed while typing an actor, gathered from a "Films" list of
// 20,000 films with about ten names each out of 30,000 distinct accented names, against a bare
// pass splitting and trimming the same texts; a keystroke's suggestions against a bare scan of
// the folded names; and a 6000 × 9000 poster made ready to send off the main thread, with the
// longest stretch the main thread spent without turning its event loop meanwhile.
#include "films/AfficheJPEG.h"

#include "Comparaison.h"
#include "FilmFormat.h"
#include "NomsFilms.h"
#include "ProgrammeWidgets.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QImage>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QStringList &nomsDistincts()
{
    static const QStringList noms = [] {
        const QStringList prenoms = QString::fromUtf8(
            "Amélie Bérénice Céline Dorothée Élodie Françoise Gaëlle Hélène Inès Jérôme Léa Maëlle "
            "Noémie Océane Pénélope Renée Sébastien Thérèse Valérie Zoé André Benoît Clément Désiré "
            "Émile Frédéric Gérard Hervé Joël Loïc Mathéo Noël Raphaël Stéphane Théo Anaïs Chloé "
            "Agnès Jérémie Ludovic").split(u' ');
        const QStringList debuts = QString::fromUtf8(
            "Beau Cha Du Fé Gré Le Mar Mé Pé Ro Sé Tré Vé Bou Dé Lé Mo Ré Ser Ven").split(u' ');
        const QStringList milieux = QString::fromUtf8(
            "ge lan mon rif tel vi zè bel cor dal fou gné lin mè ra sol ta vè rou ché").split(u' ');
        const QStringList fins = QString::fromUtf8(
            "au ard et ier on ès ot in é oux as eur ane elle ade ique ois ant y ière").split(u' ');
        QStringList r;
        r.reserve(30000);
        for (int i = 0; r.size() < 30000; ++i) {
            const QString nom = debuts.at(i % debuts.size()) +
                                milieux.at((i / debuts.size()) % milieux.size()) +
                                fins.at((i / (debuts.size() * milieux.size())) % fins.size());
            r.append(prenoms.at((i * 7 + i / 8000) % prenoms.size()) + u' ' + nom);
        }
        return r;
    }();
    return noms;
}

// One column of the list: 20,000 texts of about ten names, a line each, some marked "*".
const QStringList &textes()
{
    static const QStringList t = [] {
        const QStringList &noms = nomsDistincts();
        quint32 graine = 2026;
        auto tirer = [&](quint32 n) {
            graine = graine * 1664525u + 1013904223u;
            return (graine >> 8) % n;
        };
        QStringList r;
        r.reserve(20000);
        for (int film = 0; film < 20000; ++film) {
            QStringList lignes;
            const int n = 8 + int(tirer(5));
            for (int k = 0; k < n; ++k) {
                // The first 3000 names come often, the others now and then.
                const QString &nom = noms.at(tirer(4) == 0 ? tirer(3000) : tirer(30000));
                lignes.append(tirer(20) == 0 ? QString(u' ' + nom + u'*') : nom);
            }
            r.append(lignes.join(u'\r'));
        }
        return r;
    }();
    return t;
}

const NomsFilms &prepares()
{
    static const NomsFilms n(textes());
    return n;
}

void BM_NomsFilms(benchmark::State &state)
{
    const QStringList &t = textes();
    comparaison::comparer(
        state, "noms_ms", [&] { benchmark::DoNotOptimize(NomsFilms(t)); }, "decoupage_nu_ms",
        [&] {
            for (const QString &texte : t)
                benchmark::DoNotOptimize(FilmFormat::lignes(texte));
        });
    state.counters["noms"] = double(prepares().noms.size());
}
BENCHMARK(BM_NomsFilms)->Unit(benchmark::kMillisecond)->Iterations(5);

// A keystroke against the floor of any scan: every folded name compared once, nothing kept.
void frappe(benchmark::State &state, const QString &saisie)
{
    const NomsFilms &n = prepares();
    const QString pli = n.noms.isEmpty() ? QString() : saisie.toLower();
    qsizetype trouves = 0;
    comparaison::comparer(
        state, "frappe_ms",
        [&] {
            const QStringList r = n.suggestions(saisie, 12);
            trouves = r.size();
            benchmark::DoNotOptimize(r);
        },
        "balayage_nu_ms",
        [&] {
            qsizetype c = 0;
            for (const NomsFilms::Nom &nom : n.noms)
                c += nom.pli.startsWith(pli);
            benchmark::DoNotOptimize(c);
        });
    state.counters["proposes"] = double(trouves);
}

void BM_FrappeDeuxLettres(benchmark::State &state)
{
    frappe(state, QStringLiteral("qu"));
}
BENCHMARK(BM_FrappeDeuxLettres)->Unit(benchmark::kMillisecond);

void BM_FrappeCinqLettres(benchmark::State &state)
{
    frappe(state, QStringLiteral("Ventè"));
}
BENCHMARK(BM_FrappeCinqLettres)->Unit(benchmark::kMillisecond);

// The poster made ready off the main thread while the main thread turns its loop; the longest
// gap between two turns is what a user would feel.
void BM_AfficheGeante(benchmark::State &state)
{
    QImage image(6000, 9000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ligne[x] = qRgb(x % 256, y % 256, (x ^ y) % 256);
    }
    double total = 0;
    double pire = 0;
    double epargne = 0;
    for (auto _ : state) {
        QElapsedTimer duree;
        duree.start();
        QFutureWatcher<AfficheJPEG::Envoi> veilleur;
        QEventLoop boucle;
        QObject::connect(&veilleur, &QFutureWatcher<AfficheJPEG::Envoi>::finished, &boucle,
                         &QEventLoop::quit);
        QTimer tic;
        tic.setInterval(1);
        QElapsedTimer depuis;
        QObject::connect(&tic, &QTimer::timeout, &boucle, [&] {
            pire = std::max(pire, double(depuis.nsecsElapsed()) / 1e6);
            depuis.restart();
        });
        depuis.start();
        tic.start();
        veilleur.setFuture(QtConcurrent::run([image] { return AfficheJPEG::preparerEnvoi(image); }));
        boucle.exec();
        tic.stop();
        const AfficheJPEG::Envoi envoi = veilleur.result();
        total += double(duree.nsecsElapsed()) / 1e6;
        // What the preparation spares the main thread: the base64 text and the poster shown.
        QElapsedTimer principal;
        principal.start();
        benchmark::DoNotOptimize(QString::fromLatin1(envoi.jpeg.toBase64()));
        benchmark::DoNotOptimize(AfficheJPEG::lire(envoi.jpeg));
        epargne = std::max(epargne, double(principal.nsecsElapsed()) / 1e6);
        if (envoi.apercu.size() != QSize(1000, 1500))
            state.SkipWithError("1000 × 1500 attendu");
    }
    state.counters["conversion_ms"] = total / double(state.iterations());
    state.counters["pire_attente_principale_ms"] = pire;
    state.counters["hors_fil_principal_ms"] = epargne;
}
BENCHMARK(BM_AfficheGeante)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsWidgets(argc, argv);
}
