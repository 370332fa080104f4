// A list setting of 10,000 rows of 6 accented columns in the settings grid editor: opening it
// (text to grid, widths, the editor's model and view), one keystroke in a cell (the write, its
// column's width, the modified test against the loaded grid) and one keystroke in the text mode
// (both conversions and the comparison), each beside a bare grilleDepuisTexte of the same text;
// then keys typed into the shown editor's text mode, as the longest stall of the main thread.
#include "ArretMax.h"
#include "GrilleTexte.h"
#include "parametrage/GrilleEditee.h"
#include "parametrage/TableauEditable.h"

#include "Reglages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString &texteListe()
{
    static const QString t = [] {
        const QStringList mots{u"Électricité"_s, u"Chaudière à gaz"_s, u"Révision annuelle"_s,
                               u"Façade"_s,      u"Menuiserie extérieure"_s, u"Isolation thermique"_s,
                               u"Été"_s,         u"Prêt à poser"_s};
        QStringList lignes;
        for (int l = 0; l < 10000; ++l) {
            QStringList cellules;
            for (int c = 0; c < 6; ++c)
                cellules.append(mots[(l * 7 + c * 3) % mots.size()] + u' ' + QString::number(l));
            lignes.append(cellules.join(u'\t'));
        }
        return lignes.join(u'\r');
    }();
    return t;
}

void BM_GrilleDepuisTexte(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GrilleTexte::grilleDepuisTexte(texteListe()));
}
BENCHMARK(BM_GrilleDepuisTexte)->Unit(benchmark::kMillisecond);

void BM_OuvertureEditeur(benchmark::State &state)
{
    for (auto _ : state) {
        GrilleEditee grille;
        grille.definir(GrilleTexte::grilleDepuisTexte(texteListe()));
        Parametrage::TableauEditable editeur(grille);
        editeur.setBrut(false);
        editeur.resize(800, 600);
        benchmark::DoNotOptimize(editeur.vue().model()->rowCount());
    }
}
BENCHMARK(BM_OuvertureEditeur)->Unit(benchmark::kMillisecond);

void BM_FrappeCellule(benchmark::State &state)
{
    GrilleEditee grille;
    const Grille origine = GrilleTexte::grilleDepuisTexte(texteListe());
    grille.definir(origine);
    Parametrage::TableauEditable editeur(grille);
    editeur.setBrut(false);
    QString texte = u"Électricité"_s;
    int n = 0;
    for (auto _ : state) {
        texte.append(QChar(u'a' + (n++ % 26)));
        grille.ecrire(5000, 2, texte);
        benchmark::DoNotOptimize(grille.largeurColonne(2));
        benchmark::DoNotOptimize(grille.cellules() != origine);
    }
}
BENCHMARK(BM_FrappeCellule)->Unit(benchmark::kMicrosecond);

void BM_FrappeTexte(benchmark::State &state)
{
    GrilleEditee grille;
    grille.definir(GrilleTexte::grilleDepuisTexte(texteListe()));
    Parametrage::TableauEditable editeur(grille);
    editeur.setBrut(true);
    QTextCursor curseur(editeur.zoneTexte().document());
    curseur.movePosition(QTextCursor::End);
    int n = 0;
    for (auto _ : state) {
        curseur.insertText(QString(QChar(u'a' + (n++ % 26))));
        benchmark::DoNotOptimize(grille.lignes());
    }
}
BENCHMARK(BM_FrappeTexte)->Unit(benchmark::kMillisecond);

// Keystrokes typed into the text mode of the shown editor, each followed by a short idle
// stretch in which the editor paints.
QCoro::Task<> taper(QWidget *zone, int n)
{
    for (int i = 0; i < n; ++i) {
        const QString lettre(QChar(u'a' + i % 26));
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, lettre);
        QCoreApplication::sendEvent(zone, &appui);
        QKeyEvent relache(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, lettre);
        QCoreApplication::sendEvent(zone, &relache);
        co_await arret::repos(5);
    }
}

// The text mode of the editor on screen (offscreen): the longest stall of the main thread while
// keys are typed in the middle of the list, paint included.
void BM_FrappeModeTexte(benchmark::State &state)
{
    GrilleEditee grille;
    grille.definir(GrilleTexte::grilleDepuisTexte(texteListe()));
    Parametrage::TableauEditable editeur(grille);
    editeur.setBrut(true);
    editeur.resize(900, 600);
    editeur.show();
    QPlainTextEdit &zone = editeur.zoneTexte();
    zone.setFocus();
    QTextCursor curseur(zone.document()->findBlockByNumber(5000));
    curseur.movePosition(QTextCursor::EndOfBlock);
    zone.setTextCursor(curseur);
    zone.ensureCursorVisible();
    attente::attendre(arret::repos(50));
    arret::Arret pire;
    for (auto _ : state)
        pire = arret::pire(pire, arret::mesurer(taper(&zone, 20)));
    arret::rapporter(state, pire);
    if (!grille.cellules().at(5000).at(5).endsWith(u"qrst"_s))
        state.SkipWithError("the keys did not reach the grid");
}
BENCHMARK(BM_FrappeModeTexte)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The editor's mode preference goes to a file of the run, not the user's.
    QTemporaryDir dossier;
    Reglages::utiliserFichier(dossier.filePath(u"reglages.conf"_s));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
