// The assistant on a generated conversation of 50 exchanges holding 3 MB of answers (tables
// and a 1 MB inline image) and on five documents of 20 MB: the page built and compared with the
// one shown; the longest main-thread stall while the engine loads it; the longest stall from the
// send until the request has left, and the body's size against the documents'; the main
// thread's share of writing 50 such conversations; the PDF of an exchange; the longest stall
// while the window opens over a conversation file of 30 MB, until its page is loaded; the cleaning
// of one answer's tag holding many attributes, at two lengths.
#include "APIEndpoint.h"
#include "ArretMax.h"
#include "Attente.h"
#include "Echanges.h"
#include "Formulaire.h"
#include "Reglages.h"
#include "SessionCourante.h"
#include "assistant/AssistantWindow.h"
#include "assistant/ConversationHTML.h"
#include "assistant/ConversationsIA.h"
#include "assistant/EtatAssistant.h"
#include "assistant/MagasinIA.h"
#include "assistant/NettoyageHTML.h"
#include "assistant/PageIA.h"
#include "assistant/PartageIA.h"
#include "session/AuthViewModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

using namespace Qt::StringLiterals;

constexpr int nombreEchanges = 50;

QList<ia::Echange> echanges(const QString &graine)
{
    // About 40 kB of table per exchange, and one 1 MB image: 3 MB in all.
    QList<ia::Echange> l;
    for (int i = 0; i < nombreEchanges; ++i) {
        ia::Echange e;
        e.id = QUuid::createUuid();
        e.question = u"Question %1 %2 : quel chiffre d'affaires par mois ?"_s.arg(graine).arg(i);
        e.titre = u"Chiffre d'affaires %1"_s.arg(i);
        e.auteur = u"Marie Durand"_s;
        e.date = QDateTime::currentDateTimeUtc();
        QString t = u"<table><tr><th>Mois</th><th>Montant</th></tr>"_s;
        for (int r = 0; r < 900; ++r)
            t += u"<tr><td>Mois %1</td><td class=\"n\">%2,00</td></tr>"_s.arg(r).arg(r * 17);
        t += u"</table>"_s;
        if (i == nombreEchanges / 2)
            t += u"<img src=\"data:image/png;base64,"_s +
                 QString::fromLatin1(QByteArray(768 * 1024, 'A').toBase64()) + u"\">"_s;
        e.reponses = {t};
        l.append(e);
    }
    return l;
}

// The longest time the main thread was away from its event loop while `fin` was false.
class Veilleur
{
public:
    Veilleur()
    {
        m_tic.setInterval(0);
        QObject::connect(&m_tic, &QTimer::timeout, [this] {
            m_max = std::max(m_max, m_horloge.nsecsElapsed());
            m_horloge.restart();
        });
    }
    void demarrer()
    {
        m_max = 0;
        m_horloge.start();
        m_tic.start();
    }
    double arreterMs()
    {
        m_tic.stop();
        m_max = std::max(m_max, m_horloge.nsecsElapsed());
        return m_max / 1e6;
    }

private:
    QTimer m_tic;
    QElapsedTimer m_horloge;
    qint64 m_max = 0;
};

void PagePreteEtComparee(benchmark::State &state)
{
    const QList<ia::Echange> l = echanges(u"a"_s);
    const QString montree = ConversationHTML::html(l, false, std::nullopt);
    qint64 octets = 0;
    for (auto _ : state) {
        const QString html = ConversationHTML::html(l, false, std::nullopt);
        const bool meme = html == montree;
        benchmark::DoNotOptimize(meme);
        octets = html.toUtf8().size();
    }
    state.counters["page_Mo"] = octets / 1e6;
}
BENCHMARK(PagePreteEtComparee)->Unit(benchmark::kMillisecond);

// One tag of an answer holding thousands of attributes, as a hostile one may: the cleaning
// follows the tag's length (kB), never its square.
void NettoyageGrandeBalise(benchmark::State &state)
{
    QString balise = u"<p"_s;
    for (int i = 0; balise.size() < state.range(0) * 1024; ++i)
        balise += u" a%1=\"x\""_s.arg(i);
    balise += u">x</p>"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(NettoyageHTML::nettoyer(balise));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(NettoyageGrandeBalise)
    ->Unit(benchmark::kMillisecond)
    ->Arg(64)
    ->Arg(256)
    ->Complexity(benchmark::oN);

void ChargementPage(benchmark::State &state)
{
    PageIA page;
    page.resize(900, 600);
    page.show();
    const QString un = ConversationHTML::html(echanges(u"a"_s), false, std::nullopt);
    const QString deux = ConversationHTML::html(echanges(u"b"_s), false, std::nullopt);
    Veilleur veilleur;
    double pire = 0;
    int n = 0;
    for (auto _ : state) {
        QEventLoop boucle;
        QObject::connect(&page, &PageIA::pageChargee, &boucle, &QEventLoop::quit);
        QTimer::singleShot(60000, &boucle, &QEventLoop::quit);
        veilleur.demarrer();
        page.afficher(++n % 2 ? un : deux);
        boucle.exec();
        pire = std::max(pire, veilleur.arreterMs());
    }
    state.counters["arret_max_ms"] = pire;
}
BENCHMARK(ChargementPage)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

QList<ia::Fichier> cinqDocuments()
{
    QList<ia::Fichier> l;
    for (int i = 0; i < 5; ++i) {
        QByteArray d(20'000'000, Qt::Uninitialized);
        for (qsizetype k = 0; k < d.size(); ++k)
            d[k] = char((k * 131 + i) & 0xff);
        l.append({u"document-%1.pdf"_s.arg(i), u"application/pdf"_s, d, std::nullopt});
    }
    return l;
}

// What the send does from Return until the request is handed to the network: the documents'
// JSON on a worker, then the form encoded on a worker. The server address refuses the
// connection at once, so the exchange ends there.
QCoro::Task<Formulaire> envoyerCinq(QList<ia::Fichier> fichiers)
{
    QFuture<QString> json = QtConcurrent::run([fichiers] { return ia::fichiersJSON(fichiers); });
    Formulaire champs;
    champs.insert(u"texte"_s, u"Analyse ces documents"_s);
    champs.insert(u"fichiers"_s, co_await json);
    champs.insert(u"action"_s, u"envoyer"_s);
    champs.insert(u"societe"_s, u"3"_s);
    // A write leaves under an origin: the session's, as the window's send takes it.
    static const int source = 0;
    SessionCourante::shared().publier(&source, SessionCourante::composer(3, 17, QString()));
    const Origine origine = *SessionCourante::shared().origine();
    try {
        QCoro::Task<ReponseEnvoi> envoi =
            Echanges::ecrire(origine, APIEndpoint::ia(), champs, Echanges::Encodage::horsFil);
        co_await std::move(envoi);
    } catch (...) {
    }
    co_return champs;
}

void EnvoiCinqDocuments(benchmark::State &state)
{
    Reglages::ecrire(u"tl_serveur"_s, u"127.0.0.1:9"_s);
    const QList<ia::Fichier> fichiers = cinqDocuments();
    Veilleur veilleur;
    double pire = 0;
    qsizetype taille = 0;
    for (auto _ : state) {
        veilleur.demarrer();
        const Formulaire champs = attente::attendre(envoyerCinq(fichiers));
        pire = std::max(pire, veilleur.arreterMs());
        state.PauseTiming();
        taille = EncodageFormulaire::corps(champs).size();
        state.ResumeTiming();
    }
    state.counters["arret_max_ms"] = pire;
    state.counters["corps_sur_documents"] = double(taille) / (5 * 20'000'000.0);
}
BENCHMARK(EnvoiCinqDocuments)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The main thread's part of writing 50 conversations of 3 MB each; the file itself is written
// by the writing thread, waited for outside the measure.
void Ecriture50Conversations(benchmark::State &state)
{
    QList<ia::Conversation> &liste = MagasinIA::shared().liste(u"3-17"_s);
    liste.clear();
    const QList<ia::Echange> l = echanges(u"a"_s);
    for (int i = 0; i < 50; ++i) {
        ia::Conversation c;
        c.id = QString::number(i);
        c.echanges = l;
        c.maj = QDateTime::currentDateTimeUtc();
        liste.append(c);
    }
    for (auto _ : state) {
        liste.first().maj = QDateTime::currentDateTimeUtc();
        MagasinIA::shared().enregistrer(u"3-17"_s);
        state.PauseTiming();
        ia::attendreEcritures();
        state.ResumeTiming();
    }
}
BENCHMARK(Ecriture50Conversations)->Unit(benchmark::kMillisecond)->Iterations(10);

void PdfEchange(benchmark::State &state)
{
    const ia::Echange e = echanges(u"a"_s).first();
    for (auto _ : state) {
        const std::optional<QString> chemin = attente::attendre(PartageIA::pdf(e));
        if (!chemin)
            state.SkipWithError("PDF non écrit");
    }
}
BENCHMARK(PdfEchange)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 50 conversations of 10 exchanges, each answered by a table of 60 kB: 30 MB of file, under the
// key of no session (the catalogue's request then fails at once, without a server).
void ecrireFichier30Mo()
{
    QList<ia::Conversation> liste;
    for (int c = 0; c < 50; ++c) {
        ia::Conversation conversation;
        conversation.id = u"conv-%1"_s.arg(c);
        conversation.maj = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 10; ++i) {
            ia::Echange e;
            e.id = QUuid::createUuid();
            e.question = u"Conversation %1, question %2 : ventes par client ?"_s.arg(c).arg(i);
            e.auteur = u"Marie Durand"_s;
            e.date = QDateTime::currentDateTimeUtc();
            QString t = u"<table><tr><th>Client</th><th class=\"n\">Montant</th></tr>"_s;
            for (int r = 0; r < 1150; ++r)
                t += u"<tr><td>Client %1</td><td class=\"n\">%2,00</td></tr>"_s.arg(r).arg(r * 13);
            e.reponses = {t + u"</table>"_s};
            conversation.echanges.append(e);
        }
        liste.append(conversation);
    }
    ia::enregistrerConversations(liste, u"0-0"_s);
    ia::attendreEcritures();
}

// Opens the window and waits until the current conversation's page has loaded.
QCoro::Task<> ouvrirFenetre(AuthViewModel &auth, std::unique_ptr<AssistantWindow> &fenetre)
{
    // The task starts at once when called: the window is made inside the measure, after a tick.
    co_await arret::repos(1);
    fenetre = std::make_unique<AssistantWindow>(auth);
    fenetre->resize(900, 760);
    fenetre->show();
    bool chargee = false;
    QObject::connect(&fenetre->page(), &PageIA::pageChargee, fenetre.get(), [&chargee, &fenetre] {
        chargee = fenetre->page().dernier().contains(u"Conversation 0, question 9"_s);
    });
    QElapsedTimer limite;
    limite.start();
    while (!chargee && limite.elapsed() < 120000)
        co_await arret::repos(5);
}

void BM_OuvertureConversations(benchmark::State &etat)
{
    ecrireFichier30Mo();
    AuthViewModel auth;
    std::unique_ptr<AssistantWindow> fenetre;
    // The web engine starts once per process, whatever the conversations: not measured.
    attente::attendre(ouvrirFenetre(auth, fenetre));
    arret::Arret pire;
    for (auto _ : etat) {
        fenetre.reset();
        MagasinIA::shared().vider();
        pire = arret::pire(pire, arret::mesurer(ouvrirFenetre(auth, fenetre)));
        if (fenetre->etat().conversations().size() != 50)
            etat.SkipWithError("conversations non lues");
    }
    fenetre.reset();
    arret::rapporter(etat, pire);
}
BENCHMARK(BM_OuvertureConversations)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir maison(QDir::tempPath() + QStringLiteral("/tavorel-banc-XXXXXX"));
    const QByteArray chemin = QFile::encodeName(maison.path());
    qputenv("HOME", chemin);
    qputenv("XDG_CONFIG_HOME", chemin + "/.config");
    qputenv("XDG_DATA_HOME", chemin + "/.local/share");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PageIA::declarerSchemas();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
