// The bank window: a search keystroke over 50,000 movements and 3,000 tiers against a bare
// `contains` over texts folded beforehand, in the state alone and in the shown window (the main
// thread's longest stall, median and worst); a 50,000-movement reply installed to the shown
// window from its bytes, read and made ready as the load does (the main thread's longest stall);
// the chunked upload of a 30 MB file (the longest stretch the main thread is held, the memory taken
// beyond the file); 200 receipts joined into one PDF against libqpdf's join of the same files, and
// the memory taken for 50 and 200; a click on the "Libellé" and "Date" headers of the shown
// window over the 50,000 movements, beside the bare sort; the cash-flow window over 50,000
// movements of the year and 3,000 tiers, read from the test server: its load, a change of year
// and a balance saved, beside the bare computation of the year's table (the main thread's own
// work, cpu_max_ms, against reference_cpu_ms, and their ratio).
#include "banque/BanqueWindow.h"
#include "banque/EtatBanque.h"
#include "banque/ExportsBanque.h"
#include "banque/TresorerieWindow.h"
#include "commun/DossierPrive.h"

#include "EnvoiMorceaux.h"
#include "Formulaire.h"
#include "Pliage.h"

#include "ArretMax.h"
#include "EtirementPrincipal.h"
#include "MaisonIsolee.h"
#include "ServeurConnecte.h"

#include "OrdreNaturel.h"
#include "TresorerieAnnuelle.h"
#include "session/AuthViewModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCoroTask>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <vector>

namespace {

// Resident memory now and at its peak, in bytes (Linux).
std::pair<qint64, qint64> memoire()
{
    std::ifstream f("/proc/self/status");
    std::string ligne;
    qint64 rss = 0, pic = 0;
    while (std::getline(f, ligne)) {
        if (ligne.rfind("VmRSS:", 0) == 0)
            rss = std::stoll(ligne.substr(6)) * 1024;
        if (ligne.rfind("VmHWM:", 0) == 0)
            pic = std::stoll(ligne.substr(6)) * 1024;
    }
    return {rss, pic};
}

BanqueReponse reponse(int annee = 2026)
{
    BanqueReponse r;
    quint32 graine = quint32(annee);
    const auto tirer = [&](quint32 n) {
        graine = graine * 1664525u + 1013904223u;
        return (graine >> 8) % n;
    };
    const char *noms[] = {
        "Boulangerie",   "Garage", "Société Générale", "Électricité", "Pâtisserie",
        "Quincaillerie", "Café",   "Librairie",        "Pharmacie",   "Transports"};
    for (int i = 0; i < 3000; ++i)
        r.tiers.append({QStringLiteral("T%1").arg(i),
                        QString::fromUtf8(noms[i % 10]) + QStringLiteral(" Dupré %1").arg(i)});
    for (int i = 0; i < 50000; ++i) {
        MouvementBanque m;
        m.id = i + 1;
        m.code = QStringLiteral("M%1").arg(i);
        m.date = QStringLiteral("%1-%2-%3")
                     .arg(annee)
                     .arg(tirer(12) + 1, 2, 10, QChar(u'0'))
                     .arg(tirer(28) + 1, 2, 10, QChar(u'0'));
        m.libelle = QStringLiteral("PRLV SEPA ") + QString::fromUtf8(noms[tirer(10)]).toUpper() +
                    QStringLiteral(" REF %1").arg(tirer(1000000));
        if (i % 2)
            m.credit = double(tirer(100000)) / 100;
        else
            m.debit = double(tirer(100000)) / 100;
        m.categorie = i % 3 ? QStringLiteral("Fournitures") : QString();
        (m.credit > 0 ? m.client : m.fournisseur) = QStringLiteral("T%1").arg(tirer(3000));
        r.mouvements.append(m);
    }
    return r;
}

EtatBanque &etat()
{
    static EtatBanque *e = [] {
        auto *s = new EtatBanque(EtatBanque::Environnement{});
        s->installer(EtatBanque::preparer(reponse()));
        return s;
    }();
    return *e;
}

void BM_FrappeRecherche(benchmark::State &state)
{
    EtatBanque &e = etat();
    int i = 0;
    for (auto _ : state) {
        e.setRecherche(i++ % 2 ? QStringLiteral("électricité dupré 12")
                               : QStringLiteral("electricite dupre 1"));
        benchmark::DoNotOptimize(e.indicesAffiches().size());
    }
}
BENCHMARK(BM_FrappeRecherche)->Unit(benchmark::kMillisecond);

// The baseline: a bare contains over texts folded once.
void BM_ContainsNu(benchmark::State &state)
{
    static const QStringList plies = [] {
        QStringList l;
        const EtatBanque &e = etat();
        for (const MouvementBanque &m : e.mouvements())
            l.append(Pliage::casseEtAccents(m.libelle + u' ' + m.categorie + u' ' + e.nomTiers(m)));
        return l;
    }();
    int i = 0;
    for (auto _ : state) {
        const QString motif =
            Pliage::casseEtAccents(i++ % 2 ? QStringLiteral("électricité dupré 12")
                                           : QStringLiteral("electricite dupre 1"));
        qsizetype n = 0;
        for (const QString &t : plies)
            n += t.contains(motif);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ContainsNu)->Unit(benchmark::kMillisecond);

// The window as the user has it: shown, with the 50,000 movements and 3,000 tiers installed.
BanqueWindow &fenetre()
{
    static BanqueWindow *w = [] {
        auto *f = new BanqueWindow(EtatBanque::Environnement{});
        f->resize(1320, 800);
        f->show();
        f->etat().installer(EtatBanque::preparer(reponse()));
        attente::attendre(arret::repos(100));
        return f;
    }();
    return *w;
}

double mediane(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One key typed in the search field, then the event loop left to draw the table.
QCoro::Task<> frapper(QLineEdit *champ, bool effacer)
{
    co_await arret::repos(0);
    const Qt::Key touche = effacer ? Qt::Key_Backspace : Qt::Key_2;
    const QString texte = effacer ? QString() : QStringLiteral("2");
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(champ, &appui);
    QApplication::sendEvent(champ, &relache);
    co_await arret::repos(30);
}

// A search keystroke in the shown window, the search going from "electricite dupre 1" to
// "electricite dupre 12" and back, as BM_ContainsNu: the main thread's longest stall for the
// key, the filters and the table drawn. The time shown is the stall's.
void BM_FrappeFenetre(benchmark::State &state)
{
    BanqueWindow &w = fenetre();
    auto *champ = w.findChild<QLineEdit *>(QStringLiteral("recherche"));
    champ->setText(QStringLiteral("electricite dupre 1"));
    attente::attendre(arret::repos(50));
    std::vector<double> murs, cpus;
    arret::Arret pire;
    bool effacer = false;
    for (auto _ : state) {
        const arret::Arret a = arret::mesurer(frapper(champ, effacer));
        effacer = !effacer;
        murs.push_back(a.mur);
        cpus.push_back(a.cpu);
        pire = arret::pire(pire, a);
        state.SetIterationTime(a.mur / 1000);
    }
    arret::rapporter(state, pire);
    state.counters["arret_median_ms"] = mediane(murs);
    state.counters["cpu_median_ms"] = mediane(cpus);
    champ->clear();
    attente::attendre(arret::repos(50));
}
BENCHMARK(BM_FrappeFenetre)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);

// The reply's bytes as the server sends them.
const QByteArray &corpsReponse()
{
    static const QByteArray corps = [] {
        const BanqueReponse r = reponse();
        QJsonArray mouvements;
        for (const MouvementBanque &m : r.mouvements)
            mouvements.append(m.versJson());
        QJsonArray tiers;
        for (const TiersBanque &t : r.tiers)
            tiers.append(t.versJson());
        return QJsonDocument(QJsonObject{{QStringLiteral("mouvements"), mouvements},
                                         {QStringLiteral("tiers"), tiers},
                                         {QStringLiteral("categories"), QJsonArray()},
                                         {QStringLiteral("regles"), QJsonArray()},
                                         {QStringLiteral("factures"), QJsonArray()},
                                         {QStringLiteral("soldeInitial"), 0}})
            .toJson(QJsonDocument::Compact);
    }();
    return corps;
}

// The load's road from the reply's bytes: read and made ready on the pool, as the bank service
// runs the window's reading, then installed, and the table drawn.
QCoro::Task<> recevoir(EtatBanque *e, QByteArray corps)
{
    co_await arret::repos(0);
    const QFuture<std::optional<EtatBanque::Liste>> lecture =
        QtConcurrent::run([corps] { return EtatBanque::lire(corps); });
    std::optional<EtatBanque::Liste> liste = co_await lecture;
    e->installer(std::move(*liste));
    co_await arret::repos(100);
}

// A 50,000-movement reply installed to the shown window: the main thread's longest stall from
// the reply's bytes to the table drawn. An empty reply in between, untimed.
void BM_InstallerMouvements(benchmark::State &state)
{
    BanqueWindow &w = fenetre();
    const QByteArray corps = corpsReponse();
    arret::Arret pire;
    for (auto _ : state) {
        w.etat().installer(EtatBanque::preparer(BanqueReponse{}));
        attente::attendre(arret::repos(50));
        const arret::Arret a = arret::mesurer(recevoir(&w.etat(), corps));
        pire = arret::pire(pire, a);
        state.SetIterationTime(a.mur / 1000);
    }
    arret::rapporter(state, pire);
}
BENCHMARK(BM_InstallerMouvements)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A 30 MB file read on the pool and cut into chunks, each encoded as the form is sent; a 1 ms
// timer on the main thread measures the longest stretch it waited.
void BM_Envoi30Mo(benchmark::State &state)
{
    const QString chemin = DossierPrive::chemin() + QStringLiteral("/envoi.bin");
    {
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        const QByteArray bloc(1'000'000, 'a');
        for (int i = 0; i < 30; ++i)
            f.write(bloc);
    }
    double attenteMax = 0;
    double surcout = 0;
    for (auto _ : state) {
        const qint64 avant = memoire().first;
        EtirementPrincipal etirement;
        bool fini = false;
        qint64 pic = 0;
        auto tache = [&]() -> QCoro::Task<> {
            const EnvoiMorceaux::Lecture lu = co_await EnvoiMorceaux::lire(chemin, 1, 30'000'000);
            const std::function<QCoro::Task<>(EnvoiMorceaux::Morceau)> envoi =
                [&](EnvoiMorceaux::Morceau m) -> QCoro::Task<> {
                Formulaire champs;
                champs.insert(QStringLiteral("data"), m.data);
                champs.insert(QStringLiteral("position"), QString::number(m.position));
                benchmark::DoNotOptimize(EncodageFormulaire::corps(champs).size());
                pic = std::max(pic, memoire().first);
                QTimer attente;
                attente.setSingleShot(true);
                attente.start(2);
                co_await qCoro(&attente, &QTimer::timeout);
            };
            QCoro::Task<> envois = EnvoiMorceaux::envoyer(lu.octets, envoi);
            co_await std::move(envois);
            fini = true;
        }();
        while (!fini)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        attenteMax = std::max(attenteMax, etirement.ms());
        surcout = std::max(surcout, double(pic - avant) / 30'000'000);
    }
    state.counters["attente_max_ms"] = attenteMax;
    state.counters["memoire_sur_fichier"] = surcout;
    QFile::remove(chemin);
}
BENCHMARK(BM_Envoi30Mo)->Unit(benchmark::kMillisecond)->Iterations(3);

QList<ExportsBanque::Piece> pieces(int nombre)
{
    static QList<ExportsBanque::Piece> toutes = [] {
        QList<ExportsBanque::Piece> l;
        for (int i = 0; i < 200; ++i) {
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            {
                QPdfWriter w(&b);
                QPainter p(&w);
                p.drawText(100, 100, QStringLiteral("Pièce %1").arg(i));
                p.fillRect(200, 200, 3000, 3000, QColor(i, 100, 200));
            }
            const QString chemin = DossierPrive::chemin() + QStringLiteral("/piece%1.pdf").arg(i);
            QFile f(chemin);
            f.open(QIODevice::WriteOnly);
            f.write(b.data());
            l.append({QStringLiteral("2026-01-01-M%1-piece.pdf").arg(i), chemin});
        }
        return l;
    }();
    return toutes.mid(0, nombre);
}

void BM_PiecesEnPDF(benchmark::State &state)
{
    const auto liste = pieces(int(state.range(0)));
    const QString sortie = DossierPrive::chemin() + QStringLiteral("/sortie.pdf");
    const qint64 avant = memoire().first;
    qint64 pic = 0;
    for (auto _ : state) {
        ExportsBanque::ecrirePDF(liste, sortie);
        pic = std::max(pic, memoire().second);
    }
    state.counters["memoire_Mo"] = double(pic - avant) / 1e6;
}
BENCHMARK(BM_PiecesEnPDF)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// libqpdf alone on the same files, to a file.
void BM_JointureQpdf(benchmark::State &state)
{
    const auto liste = pieces(int(state.range(0)));
    const std::string sortie =
        QString(DossierPrive::chemin() + QStringLiteral("/qpdf.pdf")).toStdString();
    for (auto _ : state) {
        std::vector<std::unique_ptr<QPDF>> sources;
        QPDF resultat;
        resultat.emptyPDF();
        QPDFPageDocumentHelper pages(resultat);
        for (const auto &p : liste) {
            auto q = std::make_unique<QPDF>();
            q->processFile(QFile::encodeName(p.chemin).constData());
            for (auto &page : QPDFPageDocumentHelper(*q).getAllPages())
                pages.addPage(page, false);
            sources.push_back(std::move(q));
        }
        QPDFWriter w(resultat, sortie.c_str());
        w.write();
    }
}
BENCHMARK(BM_JointureQpdf)->Arg(200)->Unit(benchmark::kMillisecond);

// The bare sort of the click: every movement's index ordered by the column, stable, the labels
// by the French collator's keys made once each.
QList<qsizetype> trie(const QList<MouvementBanque> &ms, EtatBanque::Colonne colonne, bool croissant)
{
    QList<qsizetype> ordre(ms.size());
    std::iota(ordre.begin(), ordre.end(), qsizetype(0));
    std::vector<QCollatorSortKey> cles;
    if (colonne == EtatBanque::Colonne::libelle) {
        const QCollator collateur = ordreNaturel();
        cles.reserve(size_t(ms.size()));
        for (const MouvementBanque &m : ms)
            cles.push_back(collateur.sortKey(m.libelle));
    }
    const auto cle = [&](qsizetype a, qsizetype b) {
        return colonne == EtatBanque::Colonne::libelle ? cles[size_t(a)].compare(cles[size_t(b)])
                                                       : ms.at(a).date.compare(ms.at(b).date);
    };
    std::stable_sort(ordre.begin(), ordre.end(), [&](qsizetype a, qsizetype b) {
        return croissant ? cle(a, b) < 0 : cle(b, a) < 0;
    });
    return ordre;
}

// A click on the header of a column ("Date" 0, "Libellé" 1) of the shown window, the order turned
// at each click: the main thread's longest stretch from the click to the table drawn in the new
// order, beside the bare sort.
void BM_TriColonne(benchmark::State &state)
{
    BanqueWindow &w = fenetre();
    const auto colonne = EtatBanque::Colonne(state.range(0));
    auto *entete = w.findChild<QTableView *>(QStringLiteral("mouvements"))->horizontalHeader();
    int listes = 0;
    const QMetaObject::Connection suivi =
        QObject::connect(&w.etat(), &EtatBanque::listeChange, [&listes] { ++listes; });
    attente::attendre(arret::repos(50));
    arret::Arret pire;
    double reference = 0;
    for (auto _ : state) {
        const int avant = listes;
        pire = arret::pire(
            pire, arret::mesurer([&]() -> QCoro::Task<> {
                co_await arret::repos(0);
                Q_EMIT entete->sectionClicked(int(colonne));
                co_await arret::jusqua(
                    [&] { return listes > avant && w.etat().colonneTri() == colonne; }, 30);
            }()));
        const bool croissant = w.etat().triCroissant();
        reference = std::max(reference, arret::cpuDe([&] {
                                 benchmark::DoNotOptimize(
                                     trie(w.etat().mouvements(), colonne, croissant).size());
                             }));
    }
    QObject::disconnect(suivi);
    arret::rapporter(state, pire, reference);
}
BENCHMARK(BM_TriColonne)
    ->ArgName("colonne")
    ->Arg(int(EtatBanque::Colonne::libelle))
    ->Arg(int(EtatBanque::Colonne::date))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The test server logged in to, company 3's bank holding 50,000 movements in each of this year
// and the last, with 3,000 tiers.
ServeurConnecte &serveurTresorerie()
{
    static ServeurConnecte *s = [] {
        auto *c = new ServeurConnecte;
        if (!c->pret)
            return c;
        const int annee = QDate::currentDate().year();
        QJsonArray mouvements;
        QJsonArray tiers;
        for (int a : {annee - 1, annee}) {
            const BanqueReponse r = reponse(a);
            for (const MouvementBanque &m : r.mouvements) {
                QJsonObject o = m.versJson();
                o.insert(QStringLiteral("code"), QStringLiteral("M%1-%2").arg(a).arg(m.id));
                mouvements.append(o);
            }
            if (tiers.isEmpty())
                for (const TiersBanque &t : r.tiers)
                    tiers.append(t.versJson());
        }
        c->serveur.definir(QStringLiteral("banque"),
                           QJsonObject{{QStringLiteral("3"),
                                        QJsonObject{{QStringLiteral("mouvements"), mouvements},
                                                    {QStringLiteral("tiers"), tiers},
                                                    {QStringLiteral("categories"), QJsonArray()},
                                                    {QStringLiteral("regles"), QJsonArray()},
                                                    {QStringLiteral("factures"), QJsonArray()},
                                                    {QStringLiteral("soldes"), QJsonObject()}}}});
        return c;
    }();
    return *s;
}

// The cash-flow window: its load ("Actualiser", 0), a change of year (1, this year and the last
// in turn), a balance saved (2, which reads the year again) and a key typed in the balance (3);
// the main thread's longest stretch from the click to the table drawn, beside the bare
// computation of the year's table.
void BM_Tresorerie(benchmark::State &state)
{
    ServeurConnecte &s = serveurTresorerie();
    if (!s.pret) {
        state.SkipWithError("serveur d'essai");
        return;
    }
    AuthViewModel auth;
    auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
    TresorerieWindow w(&auth);
    w.resize(1320, 800);
    w.show();
    EtatTresorerie &e = w.etat();
    const auto pret = [&e] { return e.tableau().has_value() && !e.chargement() && !e.occupe(); };
    if (!attendreQue(pret)) {
        state.SkipWithError("chargement de la trésorerie");
        return;
    }
    attente::attendre(arret::repos(50));
    auto *annees = w.findChild<QComboBox *>(QStringLiteral("annee"));
    arret::Arret pire;
    double reference = 0;
    int fois = 0;
    for (auto _ : state) {
        ++fois;
        pire = arret::pire(
            pire, arret::mesurer([&]() -> QCoro::Task<> {
                co_await arret::repos(0);
                switch (state.range(0)) {
                case 0:
                    w.findChild<QToolButton *>(QStringLiteral("Actualiser"))->click();
                    break;
                case 1: {
                    const int i = annees->currentIndex() == 1 ? 2 : 1;
                    annees->setCurrentIndex(i);
                    Q_EMIT annees->activated(i);
                    break;
                }
                case 2:
                    e.setSolde(QString::number(fois) + QStringLiteral(",50"));
                    w.findChild<QPushButton *>(QStringLiteral("enregistrerSolde"))->click();
                    break;
                default: {
                    QKeyEvent touche(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier,
                                     QStringLiteral("5"));
                    QApplication::sendEvent(w.findChild<QLineEdit *>(QStringLiteral("solde")),
                                            &touche);
                }
                }
                co_await arret::repos(0);
                co_await arret::jusqua(pret, 30);
            }()));
        const BanqueReponse r = *e.reponse();
        reference = std::max(
            reference, arret::cpuDe([&] {
                benchmark::DoNotOptimize(
                    TresorerieAnnuelle::calculer(e.annee(), r.mouvements, r.tiers, r.soldeInitial)
                        .clients.size());
            }));
    }
    arret::rapporter(state, pire, reference);
}
BENCHMARK(BM_Tresorerie)
    ->ArgName("chargement_annee_solde_frappe")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsIsoles<QApplication>(argc, argv);
}
