// The template editor's page on a generated template of 200 blocks (styled texts with
// placeholders, frames, rules, images, figures blocks, an address, a lines table), at the scales
// 3.2 and 9, each figure beside its baseline of the same run: a drag step of one block and of 20
// chosen blocks against the bare paint of the 200 cached pictures into the same view; the drop
// with its snapping and "Aligner" against measuring each block's height once; a zoom change (every
// picture built again) and a keystroke in a text block.
#include "editeur/ModeleEdition.h"
#include "editeur/PageModele.h"
#include "modeles/ModeleRendu.h"

#include "ProgrammeWidgets.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace Qt::StringLiterals;
using Bande = ElementModele::Bande;
using Genre = ElementModele::Genre;

QString imagePng()
{
    QImage i(120, 60, QImage::Format_ARGB32);
    i.fill(QColor(40, 90, 160));
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    i.save(&b, "PNG");
    return QString::fromLatin1(png.toBase64());
}

ModeleDoc gabarit200()
{
    ModeleDoc m = ModeleDoc::nouveau(u"Factures"_s);
    m.hauteurs.insert(u"enteteP1"_s, 240);
    const QString image = imagePng();
    const QList<Bande> bandes{Bande::enteteP1, Bande::piedCorps, Bande::piedPage};
    for (int i = 0; i < 199; ++i) {
        const Bande b = i < 150 ? Bande::enteteP1 : bandes.at(1 + i % 2);
        Genre g = Genre::texte;
        switch (i % 10) {
        case 6: g = Genre::cadre; break;
        case 7: g = Genre::trait; break;
        case 8: g = Genre::image; break;
        case 9: g = i % 20 == 9 ? Genre::montants : Genre::tva; break;
        default: break;
        }
        if (i == 5)
            g = Genre::adresse;
        ElementModele e = ElementModele::nouveau(g, b);
        e.id = u"b%1"_s.arg(i);
        e.x = 10 + (i % 5) * 38;
        e.y = (i / 5) % 30 * 8;
        e.l = 36;
        e.h = 7;
        e.bordure = i % 3 == 0 ? 0.25 : 0;
        if (g == Genre::texte)
            e.texte = u"<p><b>Réf. «Numéro»</b> du <i>«Date»</i> — «Id Client>Nom»</p>"_s;
        if (g == Genre::image)
            e.image = image;
        m.elements.append(e);
    }
    ElementModele lignes = ElementModele::nouveau(Genre::lignes, Bande::corps);
    lignes.id = u"lignes"_s;
    lignes.h = 40;
    lignes.colonnes = {ColonneEtat::nouvelle({u"Texte"_s}, u"Désignation"_s, u"texte"_s),
                       ColonneEtat::nouvelle({u"Quantité"_s}, u"Qté"_s, u"nombre"_s),
                       ColonneEtat::nouvelle({u"Montant HT"_s}, u"Montant HT"_s, u"nombre"_s)};
    m.elements.append(lignes);
    return m;
}

struct Banc
{
    std::unique_ptr<ModeleEdition> edition;
    std::unique_ptr<PageModele> page;
    QImage cible;

    explicit Banc(double echelle)
    {
        ModeleEdition::Environnement env;
        env.monnaie = [] { return FormatMonnaie::parDefaut(); };
        edition = std::make_unique<ModeleEdition>(
            FenetreModele{QUuid::createUuid(), u"Factures"_s, {}, false}, env);
        edition->choisirModele(gabarit200());
        edition->definirEchelle(echelle);
        page = std::make_unique<PageModele>(edition.get());
        page->resize(page->sizeHint());
        cible = QImage(page->size(), QImage::Format_ARGB32_Premultiplied);
        peindre();
    }
    void peindre() { page->render(&cible); }
};

// The baseline: the 200 cached pictures painted at their places, nothing else.
void BM_PeintureNue(benchmark::State &state)
{
    Banc b(state.range(0) / 10.0);
    const auto &d = b.page->disposition();
    QList<QPair<QRectF, QImage>> images;
    for (const auto &bloc : d.blocs)
        images.append({bloc.rect, b.page->image(b.edition->modele().elements.at(bloc.index))});
    for (auto _ : state) {
        QPainter p(&b.cible);
        p.fillRect(b.cible.rect(), Qt::white);
        for (const auto &[r, i] : images)
            if (!i.isNull())
                p.drawImage(r, i);
    }
}
BENCHMARK(BM_PeintureNue)->Arg(32)->Arg(90)->Unit(benchmark::kMillisecond);

// One drag step: the move applied, then the canvas painted.
void glisser(benchmark::State &state, int choisis, const QString &bloc)
{
    Banc b(state.range(0) / 10.0);
    b.edition->choisirBloc(bloc, false, Bande::enteteP1);
    for (int i = 1; i < choisis; ++i)
        b.edition->choisirBloc(u"b%1"_s.arg(i * 5), true, Bande::enteteP1);
    double d = 0;
    for (auto _ : state) {
        d = d > 20 ? 0 : d + 0.5;
        b.edition->deplacerBlocs(bloc, d, d);
        b.peindre();
    }
    b.edition->finDeplacement(bloc, true);
}
void BM_PasDeGlisser(benchmark::State &state) { glisser(state, 1, u"b0"_s); }
BENCHMARK(BM_PasDeGlisser)->Arg(32)->Arg(90)->Unit(benchmark::kMillisecond);
void BM_PasDeGlisser20(benchmark::State &state) { glisser(state, 20, u"b0"_s); }
BENCHMARK(BM_PasDeGlisser20)->Arg(32)->Arg(90)->Unit(benchmark::kMillisecond);

// A body block moving shifts the strips below it.
void BM_PasDeGlisserCorps(benchmark::State &state)
{
    Banc b(state.range(0) / 10.0);
    b.edition->modifier([](ModeleDoc &m) {
        ElementModele e = ElementModele::nouveau(Genre::texte, Bande::corps);
        e.id = u"corps"_s;
        e.texte = u"Note"_s;
        e.y = 60;
        m.elements.append(e);
    });
    b.edition->choisirBloc(u"corps"_s, false, Bande::corps);
    double d = 0;
    for (auto _ : state) {
        d = d > 40 ? 0 : d + 0.5;
        b.edition->deplacerBlocs(u"corps"_s, 0, d);
        b.peindre();
    }
}
BENCHMARK(BM_PasDeGlisserCorps)->Arg(32)->Arg(90)->Unit(benchmark::kMillisecond);

// The drop of one block, snapped against its neighbours.
void BM_Depot(benchmark::State &state)
{
    Banc b(32 / 10.0);
    b.edition->choisirBloc(u"b7"_s, false, Bande::enteteP1);
    for (auto _ : state) {
        b.edition->deplacerBlocs(u"b7"_s, 1, 1);
        b.edition->finDeplacement(u"b7"_s, false);
        b.peindre();
    }
}
BENCHMARK(BM_Depot)->Unit(benchmark::kMillisecond);

// The baseline of the snapping: each block's content height measured once by the renderer.
void BM_HauteursUneFois(benchmark::State &state)
{
    Banc b(32 / 10.0);
    const ModeleDoc &m = b.edition->modele();
    for (auto _ : state) {
        double total = 0;
        for (const ElementModele &e : m.elements)
            total += ModeleRendu::hauteurBloc(e, m.table, std::nullopt, FormatMonnaie::parDefaut());
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_HauteursUneFois)->Unit(benchmark::kMillisecond);

void BM_Aligner(benchmark::State &state)
{
    Banc b(32 / 10.0);
    const ModeleDoc depart = b.edition->modele();
    for (auto _ : state) {
        b.edition->caler();
        state.PauseTiming();
        b.edition->modifier([&](ModeleDoc &m) { m = depart; });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Aligner)->Unit(benchmark::kMillisecond);

// A zoom change: what the main thread does before it paints again (the pictures are built
// again on the pool meanwhile, the old ones drawn at the new size).
void attendreReconstruction(Banc &b)
{
    while (b.page->enReconstruction())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
void BM_ZoomFilPrincipal(benchmark::State &state)
{
    Banc b(32 / 10.0);
    bool grand = false;
    for (auto _ : state) {
        grand = !grand;
        b.edition->definirEchelle(grand ? state.range(0) / 10.0 : 3.2);
        b.peindre();
        state.PauseTiming();
        attendreReconstruction(b);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ZoomFilPrincipal)->Arg(90)->Arg(40)->Unit(benchmark::kMillisecond);
// The whole rebuild, from the change to the new pictures painted.
void BM_ZoomReconstruction(benchmark::State &state)
{
    Banc b(32 / 10.0);
    bool grand = false;
    for (auto _ : state) {
        grand = !grand;
        b.edition->definirEchelle(grand ? state.range(0) / 10.0 : 3.2);
        attendreReconstruction(b);
        b.peindre();
    }
}
BENCHMARK(BM_ZoomReconstruction)->Arg(90)->Arg(40)->Unit(benchmark::kMillisecond);

// A keystroke in a text block: its text changed, its picture alone built again, the page painted.
void BM_Frappe(benchmark::State &state)
{
    Banc b(state.range(0) / 10.0);
    b.edition->choisirBloc(u"b0"_s, false, Bande::enteteP1);
    QString texte = u"<p>Réf. «Numéro»"_s;
    for (auto _ : state) {
        texte += u'a';
        b.edition->modifierElement(u"b0"_s, [&](ElementModele &e) { e.texte = texte + u"</p>"_s; });
        b.peindre();
    }
}
BENCHMARK(BM_Frappe)->Arg(32)->Arg(90)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir maison(QDir::tempPath() + QStringLiteral("/tavorel-banc-XXXXXX"));
    const QByteArray chemin = QFile::encodeName(maison.path());
    qputenv("HOME", chemin);
    qputenv("XDG_CONFIG_HOME", chemin + "/.config");
    return executerBancsWidgets(argc, argv);
}
