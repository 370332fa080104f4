// The directory's views over 20,000 contacts: the picker's proposals for a text that matches
// nothing (the whole list is scanned) and the list model answering one screenful of cells must
// each stay under 2 ms, so that typing and scrolling never wait; so must a click on the list.
// The payment entry's picker and the replace window's keystroke, each against its baseline; a
// park picture read at its thumbnail's size.
#include "Comparaison.h"
#include "GenerateurContacts.h"
#include "ProgrammeWidgets.h"

#include "repertoire/ChoixClient.h"
#include "repertoire/ListeRepertoire.h"
#include "repertoire/ModeleExemples.h"
#include "repertoire/RemplacerEtat.h"
#include "repertoire/ModeleRepertoire.h"
#include "repertoire/PhotoRepertoire.h"
#include "session/GestionState.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QItemSelectionModel>
#include <QPoint>
#include <QTableView>

namespace {

const QList<Contact> &vingtMille()
{
    static const QList<Contact> contacts = generateur::annuaire(20000);
    return contacts;
}

// A text matching nothing: rare letters (0), or a first letter met at every word (1).
void BM_PropositionsSansResultat(benchmark::State &state)
{
    const QList<Contact> &contacts = vingtMille();
    // The picker builds its index once, when it receives the contacts.
    const ChoixClient::IndexRecherche index = ChoixClient::IndexRecherche::construire(contacts);
    const QString texte = state.range(0) == 0 ? QStringLiteral("zzqx") : QStringLiteral("eeqx");
    for (auto _ : state) {
        const QList<Contact> p = ChoixClient::propositions(contacts, index, texte, {});
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PropositionsSansResultat)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// 40 rows of every column, the texts and the name cell's decorations, from the middle.
void BM_ModeleEcran(benchmark::State &state)
{
    GestionState gestion;
    gestion.chargerContacts(vingtMille());
    ModeleRepertoire modele(&gestion, [](qint64 id) -> std::optional<StatutClient> {
        if (id % 5)
            return std::nullopt;
        return StatutClient(1, 0, 0);
    });
    const int debut = 10000;
    for (auto _ : state) {
        for (int r = debut; r < debut + 40; ++r) {
            for (int c = 0; c < modele.columnCount(); ++c) {
                const QModelIndex i = modele.index(r, c);
                benchmark::DoNotOptimize(modele.data(i, Qt::DisplayRole));
                benchmark::DoNotOptimize(modele.data(i, Qt::TextAlignmentRole));
                if (c == 0) {
                    benchmark::DoNotOptimize(modele.data(i, Qt::DecorationRole));
                    benchmark::DoNotOptimize(modele.data(i, Qt::FontRole));
                    benchmark::DoNotOptimize(modele.data(i, ModeleRepertoire::roleRetrait));
                }
            }
        }
    }
}
BENCHMARK(BM_ModeleEcran)->Unit(benchmark::kMicrosecond);

// A Ctrl+click on one row of the directory list, once every row is selected ("Tout
// sélectionner"), against the same click when one row only is selected: both within 2 ms.
void BM_ClicApresToutSelectionner(benchmark::State &etat)
{
    GestionState gestion;
    gestion.setOngletActif(QStringLiteral("Répertoire"));
    gestion.chargerContacts(vingtMille());
    while (gestion.rechercheEnCours() || gestion.resultats().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ListeRepertoire::Environnement e;
    e.gestion = &gestion;
    e.snapshotPresent = [] { return true; };
    e.synchronisationEnCours = [] { return false; };
    e.erreurSynchronisation = [] { return std::optional<QString>(); };
    e.societe = [] { return std::optional<qint64>(3); };
    e.statut = [](qint64) { return std::optional<StatutClient>(); };
    ListeRepertoire liste(e);
    QItemSelectionModel *selection = liste.table()->selectionModel();
    const QModelIndex cible = liste.modele()->index(10000, 0);
    const auto clic = [&] { selection->select(cible, QItemSelectionModel::Toggle | QItemSelectionModel::Rows); };
    comparaison::comparer(
        etat, "apres_tout_ms", [&] { liste.toutSelectionner(); }, clic, "apres_un_ms",
        [&] { gestion.selectionnerRepertoire({vingtMille().at(5).id}); }, clic);
}
BENCHMARK(BM_ClicApresToutSelectionner)->Unit(benchmark::kMillisecond)->Iterations(20);

// A keystroke in the payment entry's client picker over 50,000 contacts: the window hands the
// same list again at every change of the entry, and the picker proposes. Baseline: the bare
// proposals over keys prepared beforehand; target within 2x.
void BM_FrappeChoixClient(benchmark::State &etat)
{
    static const QList<Contact> contacts = generateur::annuaire(50000);
    ChoixClient choix(QString(), contacts, [](const Contact &) {}, false, QString());
    const ChoixClient::IndexRecherche index = ChoixClient::IndexRecherche::construire(contacts);
    const QString texte = QStringLiteral("eeqx");
    comparaison::comparer(
        etat, "frappe_ms",
        [&] {
            choix.setContacts(contacts);
            choix.rechercher(texte);
        },
        "filtre_nu_ms",
        [&] { benchmark::DoNotOptimize(ChoixClient::propositions(contacts, index, texte, {})); });
}
BENCHMARK(BM_FrappeChoixClient)->Unit(benchmark::kMillisecond)->Iterations(20);

// A keystroke in the replace window with a preview of 20,000 examples: the marked text changes
// and the rows on screen (30) are read. Baseline: the examples made as rows all at once.
void BM_FrappeRemplacer(benchmark::State &etat)
{
    QList<Remplacement::Exemple> exemples;
    for (const Contact &c : vingtMille())
        exemples.append({c.id, c.nom + QStringLiteral("\nrue de Lyon"), c.nom});
    ModeleExemples modele;
    modele.setExemples(exemples);
    const QStringList frappes{QStringLiteral("l"), QStringLiteral("ly"), QStringLiteral("lyo")};
    int k = 0;
    comparaison::comparer(
        etat, "frappe_ms",
        [&] {
            modele.setExemples(exemples);
            modele.setRecherche(frappes.at(++k % frappes.size()), false);
            for (int r = 0; r < 30; ++r) {
                const QModelIndex i = modele.index(r);
                benchmark::DoNotOptimize(i.data());
                benchmark::DoNotOptimize(i.data(ModeleExemples::roleApres));
                benchmark::DoNotOptimize(i.data(ModeleExemples::rolePlages));
            }
        },
        "toutes_lignes_ms",
        [&] {
            const QString chercher = frappes.at(k % frappes.size());
            QVariantList lignes;
            for (const Remplacement::Exemple &x : exemples) {
                const QString avant = RemplacerEtat::texteAffiche(x.avant);
                lignes.append(avant);
                lignes.append(RemplacerEtat::texteAffiche(x.apres));
                for (const auto &[debut, longueur] : RemplacerEtat::occurrences(avant, chercher, false))
                    lignes.append(QPoint(debut, longueur));
            }
            benchmark::DoNotOptimize(lignes);
        });
}
BENCHMARK(BM_FrappeRemplacer)->Unit(benchmark::kMillisecond)->Iterations(10);

// An equipment park's picture of 4000x3000 (JPEG) made a thumbnail: read straight at the
// thumbnail's size, against the whole picture decoded then scaled as it was. "octets_gardes":
// the size of the image kept, which no longer grows with the picture's.
void BM_VignetteParc(benchmark::State &etat)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer tampon(&jpeg);
    tampon.open(QIODevice::WriteOnly);
    photo.save(&tampon, "JPEG");
    const QSize cadre(74, 74);
    QImage gardee;
    comparaison::comparer(
        etat, "reduite_ms", [&] { gardee = PhotoRepertoire::decoder(jpeg, cadre); }, "entiere_ms",
        [&] {
            const QImage entiere = PhotoRepertoire::decoder(jpeg);
            benchmark::DoNotOptimize(entiere.scaled(cadre, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        });
    etat.counters["octets_gardes"] = double(gardee.sizeInBytes());
    etat.counters["octets_entiere"] = double(photo.sizeInBytes());
}
BENCHMARK(BM_VignetteParc)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsWidgets(argc, argv);
}
