// The film window: the names proposed while typing an actor, gathered from a "Films" list of
// 20,000 films with about ten names each out of 30,000 distinct accented names, against a bare
// pass splitting and trimming the same texts; a keystroke's suggestions against a bare scan of
// the folded names; and a 6000 × 9000 poster made ready to send off the main thread, with the
// longest stretch the main thread spent without turning its event loop meanwhile. The film
// window over the test server, shown offscreen: the main thread's longest stall while a phone
// picture chosen as poster is read, converted, sent and shown, and while a film is loaded with its
// 1000 × 1500 poster and shown.
#include "films/AfficheJPEG.h"
#include "films/FilmWindow.h"

#include "ArretMax.h"
#include "AuthService.h"
#include "ClientEssai.h"
#include "Comparaison.h"
#include "FilmFormat.h"
#include "KeychainService.h"
#include "MaisonIsolee.h"
#include "NomsFilms.h"
#include "Reglages.h"
#include "ServeurEssai.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// Turns the event loop until `condition` holds, for at most 20 s.
QCoro::Task<bool> jusquA(std::function<bool()> condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < 20000)
        co_await arret::repos(10);
    co_return condition();
}

struct BancFenetre
{
    ServeurEssai serveur;
    std::unique_ptr<AuthViewModel> auth;
    std::unique_ptr<GestionState> gestion;
    std::unique_ptr<FilmWindow> fenetre;
    QTemporaryDir dossier;
    QString photo;
    bool pret = false;

    BancFenetre()
    {
        if (!serveur.demarrer() || !dossier.isValid())
            return;
        Reglages::ecrire(QStringLiteral("tl_serveur"), serveur.adresse());
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        essai::client::reinitialiser();
        std::optional<UtilisateurSession> session;
        try {
            session = attente::attendre(
                AuthService::shared().connecter(serveur.adresse(), QStringLiteral("marie.durand"),
                                                QStringLiteral("essai-marie"), false));
        } catch (...) {
            return;
        }
        // Films 3 and 4 carry a photo-like poster of the size the window sends.
        const QString affiche =
            QString::fromLatin1(AfficheJPEG::convertir(photoGrainee(1000, 1500)).toBase64());
        QJsonObject films = serveur.etat(QStringLiteral("films")).toObject();
        QJsonObject affiches = films.value(QStringLiteral("affiches")).toObject();
        affiches.insert(QStringLiteral("3"), affiche);
        affiches.insert(QStringLiteral("4"), affiche);
        films.insert(QStringLiteral("affiches"), affiches);
        serveur.definir(QStringLiteral("films"), films);
        // A phone picture of about 30 MB.
        photo = dossier.filePath(QStringLiteral("photo.jpg"));
        if (!photoGrainee(6000, 8000).save(photo, "JPG", 94))
            return;
        auth = std::make_unique<AuthViewModel>();
        auth->choisirSociete(session->societe);
        gestion = std::make_unique<GestionState>();
        gestion->suivre(*auth);
        EtatFilm::Environnement e;
        e.auth = auth.get();
        e.gestion = gestion.get();
        fenetre = std::make_unique<FilmWindow>(FenetreFilm{1, std::nullopt}, e);
        fenetre->resize(1100, 900);
        fenetre->show();
        pret = attente::attendre(jusquA([this] { return fenetre->etat().pret(); }));
    }

    // Soft gradients with grain, as a camera writes them.
    static QImage photoGrainee(int largeur, int hauteur)
    {
        QImage image(largeur, hauteur, QImage::Format_RGB32);
        QRandomGenerator g(12);
        for (int y = 0; y < image.height(); ++y) {
            auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grain = int(g.bounded(48));
                ligne[x] = qRgb((x / 16 + grain) % 256, (y / 12 + grain) % 256,
                                ((x + y) / 28 + grain) % 256);
            }
        }
        return image;
    }
};

// Made at the first benchmark that needs it; its window is deleted before the application.
std::unique_ptr<BancFenetre> &bancFenetreGarde()
{
    static std::unique_ptr<BancFenetre> b;
    return b;
}

BancFenetre &bancFenetre()
{
    std::unique_ptr<BancFenetre> &b = bancFenetreGarde();
    if (!b)
        b = std::make_unique<BancFenetre>();
    return *b;
}

// The action as the window runs it, then the event loop for as long as the window takes to
// show the poster.
QCoro::Task<> puisMontre(QCoro::Task<> action)
{
    co_await std::move(action);
    co_await arret::repos(150);
}

// Each iteration runs the window's action that `agir` starts, until the window has shown its
// outcome, then checks it; reported: the longest stall over the iterations.
template <typename Agir, typename Verifier>
void mesurerFenetre(benchmark::State &etat, Agir agir, Verifier verifier)
{
    BancFenetre &b = bancFenetre();
    if (!b.pret) {
        etat.SkipWithError("serveur d'essai");
        return;
    }
    arret::Arret pire;
    for (auto _ : etat) {
        pire = arret::pire(pire, arret::mesurer(puisMontre(agir(b.fenetre->etat()))));
        if (!verifier(b.fenetre->etat())) {
            etat.SkipWithError("fenêtre inattendue");
            break;
        }
    }
    arret::rapporter(etat, pire);
}

void BM_AfficheFichier(benchmark::State &etat)
{
    const QString photo = bancFenetre().photo;
    mesurerFenetre(
        etat, [&](EtatFilm &film) { return film.envoyerFichierAffiche(photo); },
        [](const EtatFilm &film) {
            return film.affiche().size() == AfficheJPEG::tailleEnvoyee(QSize(6000, 8000)) &&
                   !film.erreur();
        });
    etat.counters["photo_Mo"] = double(QFileInfo(photo).size()) / 1e6;
}
BENCHMARK(BM_AfficheFichier)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChargementFilmAffiche(benchmark::State &etat)
{
    qint64 id = 4;
    mesurerFenetre(
        etat,
        [&](EtatFilm &film) {
            id = id == 4 ? 3 : 4;
            return film.chargerFilm(id);
        },
        [&](const EtatFilm &film) {
            return film.affiche().size() == QSize(1000, 1500) && film.id() == id;
        });
}
BENCHMARK(BM_ChargementFilmAffiche)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsIsoles<QApplication>(argc, argv, [] { bancFenetreGarde().reset(); });
}
