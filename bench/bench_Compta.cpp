// The account window: one keystroke in its form while the account's movements (2,000 or 20,000,
// loaded from the test server) sit on the movements page. Reported: the longest stall of the main
// thread over the keystrokes (arret_max_ms) and the main thread's own work in it (cpu_max_ms).
#include "ArretMax.h"
#include "MaisonIsolee.h"
#include "ServeurEssai.h"

#include "AuthService.h"
#include "ClientEssai.h"
#include "KeychainService.h"
#include "Reglages.h"
#include "compta/CompteWindow.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>

namespace {

// The test server logged in to, its accounting fixtures kept to put movements in.
struct Banc
{
    ServeurEssai serveur;
    QJsonObject compta;
    bool pret = false;

    Banc()
    {
        if (!serveur.demarrer())
            return;
        QFile f(QStringLiteral(TAVOREL_FIXTURES_SERVEUR "/compta.json"));
        if (!f.open(QIODevice::ReadOnly))
            return;
        compta = QJsonDocument::fromJson(f.readAll()).object();
        Reglages::ecrire(QStringLiteral("tl_serveur"), serveur.adresse());
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        essai::client::reinitialiser();
        try {
            attente::attendre(
                AuthService::shared().connecter(serveur.adresse(), QStringLiteral("marie.durand"),
                                                QStringLiteral("essai-marie"), false));
        } catch (...) {
            return;
        }
        pret = true;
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

template <typename F> bool attendreQue(F condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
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

} // namespace

int main(int argc, char **argv)
{
    return executerBancsIsoles<QApplication>(argc, argv);
}
