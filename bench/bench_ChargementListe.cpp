// The first load of a 50,000-row tab list from the test server, in three pages of 20,000 rows:
// the longest stall of the main thread meanwhile (the longest gap between two ticks of a 1 ms
// timer) when each page is read there by Qt's reader, as requeteDecodee reads a reply, against
// the list service's load, which reads the pages on a worker with the fast reader; and, as the
// baseline of the machine's own delays, the same timer on an idle event loop. The main thread's
// own work in its longest stretch (cpu_max_ms) is the figure a loaded machine does not inflate.
#include "ArretMax.h"
#include "MaisonIsolee.h"
#include "GenerateurListe.h"
#include "ServeurEssai.h"

#include "AuthService.h"
#include "ClientEssai.h"
#include "Echanges.h"
#include "KeychainService.h"
#include "Reglages.h"
#include "listes/ListeService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int nombreLignes = 50000;
constexpr qint64 taillePage = 20000;
const QString onglet = QStringLiteral("Factures");

struct Banc
{
    ServeurEssai serveur;
    qint64 societe = 0;
    bool pret = false;

    Banc()
    {
        if (!serveur.demarrer())
            return;
        QRandomGenerator g(7);
        QJsonArray lignes;
        for (int i = 1; i <= nombreLignes; ++i)
            lignes.append(generateur::ligneOnglet(g, i));
        QJsonArray noms;
        for (qint64 n = 1; n <= 5000; ++n)
            noms.append(QJsonObject{{QStringLiteral("Id"), n},
                                    {QStringLiteral("Nom"), generateur::nomClient(n)}});
        serveur.definir(QStringLiteral("listesOnglets"), QJsonObject{{onglet, lignes}});
        serveur.definir(QStringLiteral("listesNoms"), QJsonObject{{onglet, noms}});
        Reglages::ecrire(QStringLiteral("tl_serveur"), serveur.adresse());
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        essai::client::reinitialiser();
        const auto session = attendre(AuthService::shared().connecter(
            serveur.adresse(), QStringLiteral("marie.durand"), QStringLiteral("essai-marie"),
            false));
        if (!session)
            return;
        societe = session->societe.id;
        pret = true;
    }

    // The task's value; none when it throws.
    template <typename T> static std::optional<T> attendre(QCoro::Task<T> tache)
    {
        try {
            return attente::attendre(std::move(tache));
        } catch (...) {
            return std::nullopt;
        }
    }
};

Banc &banc()
{
    static Banc b;
    return b;
}

// Whether the task ended without throwing.
template <typename T> QCoro::Task<> reussite(QCoro::Task<T> tache, bool *reussi)
{
    try {
        co_await std::move(tache);
        *reussi = true;
    } catch (...) {
        *reussi = false;
    }
}

// The longest stall of the main thread while `tache` runs.
template <typename T> arret::Arret arretMax(QCoro::Task<T> tache, bool &reussi)
{
    return arret::mesurer(reussite(std::move(tache), &reussi));
}

// The three pages as they were read: the reply's error check and Qt's reader on the main thread
// (the check parsed the whole reply whenever it held `false`), the rows put together on a worker.
QCoro::Task<qsizetype> chargerSurLeFilPrincipal(qint64 societe)
{
    ListeSnapshot resultat;
    qint64 apres = 0;
    bool suite = true;
    while (suite) {
        const APIEndpoint point =
            APIEndpoint::liste(societe, onglet, std::nullopt, apres, taillePage);
        QCoro::Task<ReponseEnvoi> envoi = Echanges::lire(societe, point);
        const ReponseEnvoi r = co_await std::move(envoi);
        if (r.corps.contains("false"))
            benchmark::DoNotOptimize(QJsonDocument::fromJson(r.corps));
        const std::optional<ListeReponse> page = ListeReponse::depuisJSON(Echanges::json(r.corps));
        if (!page || !page->ok)
            throw std::runtime_error("page");
        for (qsizetype i = 0; i < page->fiches.taille(); ++i)
            apres = std::max(apres, page->fiches.id(i));
        suite = page->suite.value_or(false) && !page->fiches.estVide();
        const QFuture<ListeSnapshot> ajout =
            QtConcurrent::run([resultat = std::move(resultat), page = *page]() mutable {
                resultat.ajouterPage(page);
                return resultat;
            });
        resultat = co_await ajout;
    }
    co_return resultat.lignes.taille();
}

QCoro::Task<qsizetype> chargerParLeService(qint64 societe)
{
    QCoro::Task<ListeSnapshot> tache = ListeService::shared().charger(societe, onglet, true);
    const ListeSnapshot s = co_await std::move(tache);
    co_return s.lignes.taille();
}

// Each iteration loads the whole list anew; reported: the longest stall over the iterations.
void premierChargement(benchmark::State &etat, QCoro::Task<qsizetype> (*charger)(qint64))
{
    Banc &b = banc();
    if (!b.pret) {
        etat.SkipWithError("serveur d'essai");
        return;
    }
    arret::Arret pire;
    for (auto _ : etat) {
        bool reussi = false;
        pire = arret::pire(pire, arretMax(charger(b.societe), reussi));
        if (!reussi)
            etat.SkipWithError("chargement");
    }
    arret::rapporter(etat, pire);
}

// The baseline of the machine: the same timer on an event loop that does nothing for as long as
// a load lasts. Other programs running here delay the ticks by this much whatever the list does.
void BM_BoucleAuRepos(benchmark::State &etat)
{
    arret::Arret pire;
    for (auto _ : etat) {
        bool reussi = false;
        pire = arret::pire(pire, arretMax(arret::repos(2500), reussi));
    }
    arret::rapporter(etat, pire);
}

void BM_PremierChargementLectureQt(benchmark::State &etat)
{
    premierChargement(etat, chargerSurLeFilPrincipal);
}

void BM_PremierChargementService(benchmark::State &etat)
{
    premierChargement(etat, chargerParLeService);
}

BENCHMARK(BM_BoucleAuRepos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PremierChargementLectureQt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PremierChargementService)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsIsoles<QCoreApplication>(argc, argv);
}
