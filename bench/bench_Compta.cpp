// The account window: one keystroke in its form while the account's movements (2,000 or 20,000,
// loaded from the test server) sit on the movements page; on that page with 2,000 or 20,000
// movements over every year, a change of the journal filter and of the period unit. Reported: the
// longest stall of the main thread (arret_max_ms) and the main thread's own work in it
// (cpu_max_ms); the filter and the unit beside their bare reference, the same work on the movements
// without the window (reference_cpu_ms), and the ratio of the two.
#include "ArretMax.h"
#include "MaisonIsolee.h"
#include "ServeurConnecte.h"

#include "SaisieCompta.h"
#include "compta/CompteWindow.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// The test server logged in to, its accounting fixtures kept to put movements in.
struct Banc : ServeurConnecte
{
    QJsonObject compta;

    Banc()
    {
        QFile f(QStringLiteral(TAVOREL_FIXTURES_SERVEUR "/compta.json"));
        if (!pret || !f.open(QIODevice::ReadOnly)) {
            pret = false;
            return;
        }
        compta = QJsonDocument::fromJson(f.readAll()).object();
    }

    // Account 12 gets `n` movements over five years and four journals.
    void mouvements(int n)
    {
        const char *journaux[] = {"VT", "AC", "BQ", "OD"};
        QJsonArray liste;
        for (int i = 0; i < n; ++i)
            liste.append(
                QJsonObject{{QStringLiteral("id"), i + 1},
                            {QStringLiteral("ecriture"), 1000 + i / 3},
                            {QStringLiteral("date"), QStringLiteral("%1-%2-%3")
                                                         .arg(2022 + i % 5)
                                                         .arg(i % 12 + 1, 2, 10, QChar(u'0'))
                                                         .arg(i % 28 + 1, 2, 10, QChar(u'0'))},
                            {QStringLiteral("journal"), QString::fromLatin1(journaux[i % 4])},
                            {QStringLiteral("piece"), QStringLiteral("F%1").arg(i)},
                            {QStringLiteral("libelle"), QStringLiteral("Vente comptoir %1").arg(i)},
                            {QStringLiteral("lettrage"), i % 7 ? QString() : QStringLiteral("A")},
                            {QStringLiteral("debit"), i % 2 ? 0.0 : 10.0 + i % 997},
                            {QStringLiteral("credit"), i % 2 ? 5.5 + i % 313 : 0.0},
                            {QStringLiteral("previsionnel"), i % 11 == 0}});
        QJsonObject c = compta;
        c.insert(QStringLiteral("mouvements"), QJsonObject{{QStringLiteral("12"), liste}});
        serveur.definir(QStringLiteral("compta"), c);
    }
};

Banc &banc()
{
    static Banc b;
    return b;
}

// One key typed in the field, then a short idle stretch for what it left queued (the repaint).
QCoro::Task<> frappe(QLineEdit *champ, bool efface)
{
    const int touche = efface ? Qt::Key_Backspace : Qt::Key_X;
    const QString texte = efface ? QString() : QStringLiteral("x");
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(champ, &appui);
    QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(champ, &relache);
    co_await arret::repos(5);
}

void BM_FrappeFicheCompte(benchmark::State &etat)
{
    Banc &b = banc();
    if (!b.pret) {
        etat.SkipWithError("serveur d'essai");
        return;
    }
    const int n = int(etat.range(0));
    b.mouvements(n);
    AuthViewModel auth;
    GestionState gestion;
    auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
    gestion.suivre(auth);
    EtatCompte::Environnement env;
    env.auth = &auth;
    env.gestion = &gestion;
    CompteWindow fenetre(FenetreCompte{12, std::nullopt}, env, nullptr);
    fenetre.resize(1100, 700);
    fenetre.show();
    if (!attendreQue([&] { return fenetre.etat().disponible(); })) {
        etat.SkipWithError("chargement du compte");
        return;
    }
    // The movements loaded and drawn, then back to the form with them in place.
    fenetre.etat().setAnnee(0);
    fenetre.etat().setPage(1);
    if (!attendreQue([&] {
            return fenetre.etat().mouvements() && fenetre.etat().mouvements()->size() == n;
        })) {
        etat.SkipWithError("chargement des écritures");
        return;
    }
    fenetre.etat().setPage(0);
    auto *libelle = fenetre.findChild<QLineEdit *>(QStringLiteral("libelle"));
    libelle->setFocus();
    libelle->end(false);
    attente::attendre(arret::repos(50));
    arret::Arret pire;
    bool efface = false;
    for (auto _ : etat) {
        pire = arret::pire(pire, arret::mesurer(frappe(libelle, efface)));
        efface = !efface;
    }
    arret::rapporter(etat, pire);
}
BENCHMARK(BM_FrappeFicheCompte)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The window shown on its movements page, `n` movements over every year.
struct PageEcritures
{
    AuthViewModel auth;
    GestionState gestion;
    std::unique_ptr<CompteWindow> fenetre;

    bool ouvrir(Banc &b, int n)
    {
        b.mouvements(n);
        auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
        gestion.suivre(auth);
        EtatCompte::Environnement env;
        env.auth = &auth;
        env.gestion = &gestion;
        fenetre = std::make_unique<CompteWindow>(FenetreCompte{12, std::nullopt}, env, nullptr);
        fenetre->resize(1100, 700);
        fenetre->show();
        if (!attendreQue([&] { return fenetre->etat().disponible(); }))
            return false;
        fenetre->etat().setPage(1);
        if (!attendreQue([&] {
                return fenetre->etat().mouvements() && fenetre->etat().mouvements()->size() == n;
            }))
            return false;
        choisir(QStringLiteral("annee"), 0);
        return attendreQue([&] { return lignes(QStringLiteral("mouvements")) == n; });
    }

    int lignes(const QString &table) const
    {
        return fenetre->findChild<QTableView *>(table)->model()->rowCount();
    }

    // The user's choice in one of the page's lists: its entry `i`, as a click on it.
    void choisir(const QString &liste, int i)
    {
        auto *choix = fenetre->findChild<QComboBox *>(liste);
        choix->setCurrentIndex(i);
        Q_EMIT choix->activated(i);
    }
};

// The bare work of one drawing of the page: the movements of one journal (all years), their
// totals and their periods.
double referenceFiltre(const QList<CompteReponse::Mouvement> &ms, const QString &journal,
                       bool parMois)
{
    return arret::cpuDe([&] {
        QList<CompteReponse::Mouvement> filtrees;
        QList<SaisieCompta::Mouvement> lignes;
        double debit = 0, credit = 0;
        for (const auto &m : ms) {
            if (!journal.isEmpty() && m.journal != journal)
                continue;
            filtrees.append(m);
            lignes.append({m.date, m.debit, m.credit});
            debit += m.debit;
            credit += m.credit;
        }
        benchmark::DoNotOptimize(debit + credit);
        benchmark::DoNotOptimize(SaisieCompta::periodes(lignes, parMois).size());
    });
}

// What one choice on the page is: the entry taken, the rows the table then shows, and the bare
// work of it.
struct Choix
{
    int entree = 0;
    int lignes = 0;
    std::function<double()> reference;
};

// Choices in the list `liste` of the page, one per iteration (`suivant` gives the i-th): the
// main thread's longest stretch from the choice to `table` drawn with its rows, beside the bare
// work.
void mesurerChoix(benchmark::State &etat, const QString &liste, const QString &table,
                  const std::function<Choix(PageEcritures &, int)> &suivant)
{
    Banc &b = banc();
    PageEcritures page;
    if (!b.pret || !page.ouvrir(b, int(etat.range(0)))) {
        etat.SkipWithError("chargement des écritures");
        return;
    }
    attente::attendre(arret::repos(50));
    arret::Arret pire;
    double reference = 0;
    int i = 0;
    for (auto _ : etat) {
        const Choix c = suivant(page, ++i);
        pire = arret::pire(pire, arret::mesurer([&]() -> QCoro::Task<> {
                               // The task starts as it is made: the choice waits for the clock.
                               co_await arret::repos(0);
                               page.choisir(liste, c.entree);
                               co_await arret::jusqua(
                                   [&] { return page.lignes(table) == c.lignes; }, 5);
                           }()));
        reference = std::max(reference, c.reference());
    }
    arret::rapporter(etat, pire, reference);
}

// The journal filter chosen on the page (all journals, then each of the four in turn): the main
// thread from the choice to the movements table drawn with its rows.
void BM_FiltreJournalCompte(benchmark::State &etat)
{
    const int n = int(etat.range(0));
    mesurerChoix(etat, QStringLiteral("journalFiltre"), QStringLiteral("mouvements"),
                 [n](PageEcritures &page, int i) {
                     auto *choix =
                         page.fenetre->findChild<QComboBox *>(QStringLiteral("journalFiltre"));
                     const int entree = i % choix->count();
                     const QString journal = choix->itemData(entree).toString();
                     const QList<CompteReponse::Mouvement> ms = *page.fenetre->etat().mouvements();
                     return Choix{entree, journal.isEmpty() ? n : n / 4,
                                  [ms, journal] { return referenceFiltre(ms, journal, false); }};
                 });
}
BENCHMARK(BM_FiltreJournalCompte)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The period unit switched on the page (a year, a month), all journals: the main thread from the
// choice to the period table drawn (five years: five rows a year, sixty a month).
void BM_UniteCompte(benchmark::State &etat)
{
    mesurerChoix(etat, QStringLiteral("unite"), QStringLiteral("periodes"),
                 [](PageEcritures &page, int i) {
                     const bool parMois = i % 2;
                     const QList<CompteReponse::Mouvement> ms = *page.fenetre->etat().mouvements();
                     return Choix{parMois ? 1 : 0, parMois ? 60 : 5, [ms, parMois] {
                                      return arret::cpuDe([&] {
                                          QList<SaisieCompta::Mouvement> lignes;
                                          for (const auto &m : ms)
                                              lignes.append({m.date, m.debit, m.credit});
                                          benchmark::DoNotOptimize(
                                              SaisieCompta::periodes(lignes, parMois).size());
                                      });
                                  }};
                 });
}
BENCHMARK(BM_UniteCompte)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsIsoles<QApplication>(argc, argv);
}
