// Discount windows over a company catalogue of 50,000 generated products, as the catalogue holds
// them once read from the table cache: opening a further window with the shared catalogue
// against the same window without one and against a window that indexes the catalogue for
// itself; the first window, whose shared index is built on a worker; the memory each further
// window takes; one keystroke in its product picker against the same search over the bare rows.
#include "remises/IndexCatalogue.h"
#include "remises/RemiseVue.h"
#include "remises/RemiseWindow.h"

#include "produits/ChoixProduit.h"
#include "session/AuthViewModel.h"

#include "Comparaison.h"
#include "GenerateurProduits.h"
#include "ProgrammeWidgets.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QUuid>

#include <malloc.h>

#include <memory>

namespace {

using Catalogue = std::shared_ptr<const SuggestionsProduits::Catalogue>;

const Catalogue &catalogue()
{
    static const Catalogue c = std::make_shared<const SuggestionsProduits::Catalogue>(
        SuggestionsProduits::Catalogue::preparer(generateur::produits()));
    return c;
}

// What a window that keeps the catalogue to itself builds on opening: its own id and reference
// maps over the rows.
struct IndexPropre
{
    QHash<qint64, qsizetype> parId;
    QHash<QString, qsizetype> parReference;

    explicit IndexPropre(const QList<LigneBrute> &lignes)
    {
        for (qsizetype i = 0; i < lignes.size(); ++i)
            parId.insert(lignes.at(i).id(), i);
        for (qsizetype i = lignes.size() - 1; i >= 0; --i)
            parReference.insert(lignes.at(i).texte(QStringLiteral("Référence")), i);
    }
};

// The session's company: a new rule's form is ready at once, without the server.
AuthViewModel &session()
{
    static AuthViewModel auth;
    if (!auth.societe())
        auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
    return auth;
}

// A new discount window, shown and laid out; with the catalogue handed to its state when given.
std::unique_ptr<RemiseVue> ouvrir(const Catalogue &c)
{
    auto w = std::make_unique<RemiseVue>(FenetreRemise{0, QUuid::createUuid()},
                                         RemiseVue::Environnement{&session(), nullptr, nullptr});
    if (c)
        w->findChild<RemiseWindow *>()->definirCatalogue(c);
    w->resize(860, 760);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// The first window of the company, once the catalogue's shared index is built.
std::unique_ptr<RemiseVue> ouvrirPremiere()
{
    auto w = ouvrir(catalogue());
    while (!IndexCatalogue::existant(catalogue()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return w;
}

qint64 tasOccupe()
{
    return qint64(mallinfo2().uordblks);
}

// A window opened with the catalogue against the same without it, each closed untimed.
void comparerOuverture(benchmark::State &state)
{
    const Catalogue &c = catalogue();
    std::unique_ptr<RemiseVue> w;
    const auto fermer = [&] {
        w.reset();
        QCoreApplication::processEvents();
    };
    comparaison::comparer(
        state, "avec_catalogue_ms", fermer, [&] { w = ouvrir(c); }, "sans_catalogue_ms", fermer,
        [&] { w = ouvrir(nullptr); });
}

// A further window while one is open: the shared index already exists.
void BM_OuvertureFenetreSuivante(benchmark::State &state)
{
    const auto premiere = ouvrirPremiere();
    comparerOuverture(state);
}
BENCHMARK(BM_OuvertureFenetreSuivante)->Unit(benchmark::kMillisecond);

// The same further window when each window indexes the catalogue for itself.
void BM_OuvertureFenetreSuivanteNaive(benchmark::State &state)
{
    const Catalogue &c = catalogue();
    const auto premiere = ouvrirPremiere();
    std::unique_ptr<RemiseVue> w;
    std::unique_ptr<IndexPropre> index;
    const auto fermer = [&] {
        w.reset();
        index.reset();
        QCoreApplication::processEvents();
    };
    comparaison::comparer(
        state, "copie_naive_ms", fermer,
        [&] {
            w = ouvrir(nullptr);
            index = std::make_unique<IndexPropre>(c->lignes);
            w->findChild<RemiseWindow *>()->definirCatalogue(c);
        },
        "sans_catalogue_ms", fermer, [&] { w = ouvrir(nullptr); });
}
BENCHMARK(BM_OuvertureFenetreSuivanteNaive)->Unit(benchmark::kMillisecond);

// The first window of the company: the shared index is built on a worker meanwhile.
void BM_OuverturePremiereFenetre(benchmark::State &state)
{
    comparerOuverture(state);
}
BENCHMARK(BM_OuverturePremiereFenetre)->Unit(benchmark::kMillisecond);

// The heap one more window takes while another holds the catalogue, against a window that keeps
// its own index of it.
void BM_MemoireFenetreSuivante(benchmark::State &state)
{
    const Catalogue &c = catalogue();
    const auto premiere = ouvrirPremiere();
    ouvrir(nullptr);
    double nue = 0;
    double partage = 0;
    double naif = 0;
    for (auto _ : state) {
        qint64 avant = tasOccupe();
        auto sans = ouvrir(nullptr);
        nue += double(tasOccupe() - avant);
        sans.reset();
        QCoreApplication::processEvents();
        avant = tasOccupe();
        auto w = ouvrir(c);
        partage += double(tasOccupe() - avant);
        w.reset();
        QCoreApplication::processEvents();
        avant = tasOccupe();
        w = ouvrir(c);
        IndexPropre index(c->lignes);
        naif += double(tasOccupe() - avant);
    }
    const double n = double(state.iterations()) * 1e6;
    state.counters["sans_catalogue_Mo"] = nue / n;
    state.counters["fenetre_Mo"] = partage / n;
    state.counters["copie_naive_Mo"] = naif / n;
}
BENCHMARK(BM_MemoireFenetreSuivante)->Unit(benchmark::kMillisecond)->Iterations(5);

// The third letter typed in the product picker ("pen", 60 references begin with it): the
// picker's search, its list and the window's update, against the same search folding every row.
void BM_FrappeChoixProduit(benchmark::State &state)
{
    const Catalogue &c = catalogue();
    const auto w = ouvrirPremiere();
    ChoixProduit *choix = w->findChild<ChoixProduit *>(QStringLiteral("produit"));
    QLineEdit *champ = choix->champ();
    const auto frapper = [champ](Qt::Key touche, const QString &texte) {
        QKeyEvent e(QEvent::KeyPress, touche, Qt::NoModifier, texte);
        QApplication::sendEvent(champ, &e);
    };
    // Typed as the user types, the window following each keystroke. The offscreen platform
    // activates the open list's window: the field takes the focus back first.
    const auto preparer = [&] {
        QApplication::setActiveWindow(w.get());
        champ->setFocus();
        while (!champ->text().isEmpty())
            frapper(Qt::Key_Backspace, QString());
        frapper(Qt::Key_P, QStringLiteral("p"));
        frapper(Qt::Key_E, QStringLiteral("e"));
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(w.get());
        champ->setFocus();
    };
    bool cherche = true;
    comparaison::comparer(
        state, "frappe_ms", preparer,
        [&] { frapper(Qt::Key_N, QStringLiteral("n")); },
        "recherche_naive_ms",
        [&] { cherche = cherche && choix->suggestions()->propositions().size() == 60; },
        [&] {
            benchmark::DoNotOptimize(
                SuggestionsProduits::propositionsPour(QStringLiteral("pen"), c->lignes, false));
        });
    if (!cherche)
        state.SkipWithError("la frappe n'a pas cherché");
}
BENCHMARK(BM_FrappeChoixProduit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    return executerBancsWidgets(argc, argv);
}
