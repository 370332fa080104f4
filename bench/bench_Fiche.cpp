// The contact record window while typing and scrolling. The window shows a company of a
// 20,000-contact directory (300 contacts attached to it) installed as the application holds it,
// with 30 Infos fields from a decoded server reply: 1,000 characters typed into the page's name
// field, or into an Infos field, must cost at most twice the same typing into a lone QLineEdit
// (nothing is scanned per keystroke). A sub-list of 10,000 document rows must install under
// 30 ms and show a screenful after a scroll under 2 ms. Each figure is printed beside its
// baseline.
#include "Attente.h"
#include "GenerateurContacts.h"

#include "CacheStore.h"
#include "Reglages.h"
#include "Repertoire.h"
#include "UtilisateurSession.h"
#include "fiche/FicheWindow.h"
#include "gestion/FicheEnCours.h"
#include "fiche/PageFiche.h"
#include "fiche/SousListeView.h"
#include "infos/EncadreInfos.h"
#include "infos/InfosEdition.h"
#include "infos/InfosService.h"
#include "repertoire/RepertoireService.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/GestionState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <memory>

namespace {

const QString texte1000 = QString(1000, u'a');

void taper(QLineEdit *champ)
{
    champ->clear();
    for (QChar c : texte1000)
        QTest::keyClick(champ, c.toLatin1());
}

void BM_SaisieLigneSeule(benchmark::State &state)
{
    QLineEdit champ;
    champ.show();
    for (auto _ : state)
        taper(&champ);
}
BENCHMARK(BM_SaisieLigneSeule)->Unit(benchmark::kMillisecond);

constexpr qint64 societeSession = 3;

// The directory: 20,000 generated contacts in directory order, the one in the middle made a
// company with 300 contacts attached, spread over the list.
RepertoireSnapshot annuaireAffiche()
{
    QList<Contact> contacts = Repertoire::trier(generateur::annuaire(20000));
    const qsizetype milieu = contacts.size() / 2;
    const qint64 societe = contacts[milieu].id;
    qsizetype rattaches = 0;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        Contact &c = contacts[i];
        c.estUneSociete = i == milieu;
        const bool rattache = i != milieu && i % 60 == 7 && rattaches < 300;
        c.idSociete = rattache ? societe : 0;
        rattaches += rattache;
    }
    RepertoireSnapshot s;
    s.horodatage = QStringLiteral("20240307143005");
    s.dateSynchro = QDateTime::currentDateTimeUtc();
    s.dateComplete = s.dateSynchro;
    s.contacts = std::move(contacts);
    return s;
}

// The server's reply for the record: three tabs of ten fields (texts, numbers, dates, yes/no),
// their Infos lines filled.
InfosReponse reponseInfos()
{
    QString document;
    QString infos;
    const QString types = QStringLiteral("TTTNTDTBTE");
    for (int o = 0; o < 3; ++o) {
        QStringList champs;
        for (int i = 0; i < 10; ++i) {
            const QString nom = QStringLiteral("Champ %1-%2").arg(o).arg(i);
            champs.append(types[i] + nom);
            infos += nom + u'\t'
                     + (types[i] == u'B' ? QStringLiteral("1")
                        : types[i] == u'D' ? QStringLiteral("2024-03-05")
                        : types[i] == u'N' || types[i] == u'E' ? QString::number(12 + i)
                                                               : QStringLiteral("valeur ") + nom)
                     + QStringLiteral("\r\n");
        }
        document += QStringLiteral("Onglet %1\t").arg(o) + champs.join(QStringLiteral(", "))
                    + QStringLiteral("\r\n");
    }
    return *InfosReponse::depuisJSON(QJsonObject{
        {"onglets", QJsonArray{QJsonObject{{"source", "infos"}, {"texte", document}}}},
        {"infos", infos}});
}

// The application's state as the record window reads it, and the window on the company, its
// loads done (no server answers) and its Infos installed from the reply.
struct Fenetre
{
    RepertoireViewModel repertoire;
    GestionState gestion;
    std::unique_ptr<FicheWindow> fenetre;

    Fenetre()
    {
        UtilisateurSession utilisateur;
        utilisateur.id = 7;
        utilisateur.nom = QStringLiteral("Banc");
        UtilisateurSession::enregistrer(utilisateur);
        const RepertoireSnapshot s = annuaireAffiche();
        attente::attendre(CacheStore::shared().ecrire(s, RepertoireService::cleRepertoire(societeSession)));
        attente::attendre(repertoire.activerSociete(societeSession));
        if (!repertoire.snapshot() || repertoire.snapshot()->contacts.size() != 20000)
            qFatal("répertoire non installé");
        gestion.chargerContacts(repertoire.snapshot()->contacts);
        const qint64 societe = s.contacts[s.contacts.size() / 2].id;
        EnvironnementFiche environnement;
        environnement.gestion = &gestion;
        environnement.repertoire = &repertoire;
        // Opened in the company the directory shows; with no session its server requests are
        // refused at once, and the record shows from its directory row.
        environnement.origine = Origine{QString(), societeSession, utilisateur.id, QStringLiteral("Banc")};
        fenetre = std::make_unique<FicheWindow>(environnement, societe);
        fenetre->resize(1340, 900);
        fenetre->show();
        // The load may end before show() returns (its requests refused at once): the record in
        // place is what is waited for.
        QDeadlineTimer limite(30000);
        while (!fenetre->fiche().pret() && !limite.hasExpired())
            QTest::qWait(10);
        if (!fenetre->fiche().pret())
            qFatal("chargement de la fiche inachevé");
        fenetre->infosEdition()->installer(reponseInfos());
        QCoreApplication::processEvents();
        if (fenetre->page()->contactsRattaches().size() != 300)
            qFatal("contacts rattachés : %d", int(fenetre->page()->contactsRattaches().size()));
    }

    // The name field the page shows: a company's name, else the person's last name.
    QLineEdit *nom() const
    {
        for (const QString &nom : {QStringLiteral("raisonSociale"), QStringLiteral("nom")})
            if (auto *champ = fenetre->page()->findChild<QLineEdit *>(nom); champ && champ->isVisible())
                return champ;
        return nullptr;
    }

    // The first text field of the first Infos tab, shown.
    QLineEdit *champInfos() const
    {
        EncadreInfos *encadre = fenetre->page()->encadreInfos();
        for (const auto &[id, titre] : encadre->listeOnglets()) {
            if (titre != QStringLiteral("Onglet 0"))
                continue;
            encadre->choisirOnglet(id);
            QCoreApplication::processEvents();
            return encadre->page(id)->findChild<QLineEdit *>();
        }
        return nullptr;
    }
};

// Made at its first use, released before the application.
std::unique_ptr<Fenetre> laFenetre;

Fenetre &fenetre()
{
    if (!laFenetre)
        laFenetre = std::make_unique<Fenetre>();
    return *laFenetre;
}

// 1,000 characters typed into one field of the window: the name, or the Infos field.
void BM_SaisieFiche(benchmark::State &state, QLineEdit *(Fenetre::*champDe)() const)
{
    QLineEdit *champ = (fenetre().*champDe)();
    if (!champ) {
        state.SkipWithError("champ introuvable");
        return;
    }
    for (auto _ : state)
        taper(champ);
}
BENCHMARK_CAPTURE(BM_SaisieFiche, nom, &Fenetre::nom)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaisieFiche, infos, &Fenetre::champInfos)->Unit(benchmark::kMillisecond);

void BM_ModeleSousListe(benchmark::State &state)
{
    SousListeReponse r;
    r.ok = true;
    for (int i = 0; i < 10000; ++i)
        r.fiches.append(*LigneBrute::depuisJSON(QJsonObject{
            {"Id", i}, {"Date", "2024-03-05"}, {"Numéro", i}, {"Titre", "Commande"},
            {"Montant TTC", 120.5 + i}, {"Solde", i % 3 ? 0.0 : 12.5}}));
    for (auto _ : state) {
        SousListeView vue(0, 1, QStringLiteral("factures"), QStringLiteral("Factures"), r);
        benchmark::DoNotOptimize(vue.table()->model()->rowCount());
    }
}
BENCHMARK(BM_ModeleSousListe)->Unit(benchmark::kMillisecond);

void BM_DefilementSousListe(benchmark::State &state)
{
    SousListeReponse r;
    r.ok = true;
    for (int i = 0; i < 10000; ++i)
        r.fiches.append(*LigneBrute::depuisJSON(QJsonObject{{"Id", i}, {"Date", "2024-03-05"}}));
    SousListeView vue(0, 1, QStringLiteral("factures"), QStringLiteral("Factures"), r);
    vue.resize(900, 600);
    vue.show();
    int position = 0;
    for (auto _ : state) {
        position = (position + 40) % 9000;
        vue.table()->verticalScrollBar()->setValue(position);
        benchmark::DoNotOptimize(vue.table()->grab());
    }
}
BENCHMARK(BM_DefilementSousListe)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A home of its own: the stored directory and the settings go there, and no server answers.
    QTemporaryDir maison(QDir::tempPath() + QStringLiteral("/tavorel-banc-XXXXXX"));
    const QByteArray chemin = QFile::encodeName(maison.path());
    qputenv("HOME", chemin);
    qputenv("XDG_CONFIG_HOME", chemin + "/.config");
    qputenv("XDG_CACHE_HOME", chemin + "/.cache");
    qputenv("XDG_DATA_HOME", chemin + "/.local/share");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Reglages::utiliserFichier(maison.path() + QStringLiteral("/reglages.ini"));
    Reglages::ecrire(QStringLiteral("tl_serveur"), QStringLiteral("127.0.0.1:9"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    laFenetre.reset();
    return 0;
}
