// Document lines: a keystroke in a number field of the line editor (values, amounts and the
// modified test worked out once per edit) on a document of 10 and of 1,000 lines; opening a
// line window with the company's 20,000-product catalogue shared, against no catalogue.
#include "lignes/LigneDevisEditeur.h"
#include "lignes/LigneDevisFenetre.h"
#include "lignes/LigneDevisForm.h"
#include "produits/ChoixProduit.h"

#include "ProgrammeWidgets.h"

#include <benchmark/benchmark.h>

#include <QJsonObject>

#include <memory>

namespace {

// Ten consecutive lines give one rich text (i = 0), two with a carriage return (1 and 6) and seven
// plain ones. The dereference requires that depuisJSON accept the object.
LigneBrute ligne(int i)
{
    // One text in ten is rich, one in five has two lines.
    const QString texte = i % 10 == 0   ? QStringLiteral("<p>Pose <b>soignée</b> n°%1</p>").arg(i)
                          : i % 5 == 1 ? QStringLiteral("Ligne %1\rsuite").arg(i)
                                       : QStringLiteral("Article %1").arg(i);
    // The amount agrees with the other fields: 3 * 12.5 = 37.5, less 10 % gives 33.75, less 5 %
    // gives 32.0625, rounded to 32.06.
    return *LigneBrute::depuisJSON(QJsonObject{{QStringLiteral("Id"), 10000 + i},
                                               {QStringLiteral("Code"), QStringLiteral("L%1").arg(i)},
                                               {QStringLiteral("Ordre"), i + 1},
                                               {QStringLiteral("Référence"), QStringLiteral("REF-%1").arg(i)},
                                               {QStringLiteral("Texte"), texte},
                                               {QStringLiteral("Quantité"), 3},
                                               {QStringLiteral("Prix Vente HT"), 12.5},
                                               {QStringLiteral("Remise"), 10},
                                               {QStringLiteral("Remise 2"), 5},
                                               {QStringLiteral("Taux TVA"), 20},
                                               {QStringLiteral("Montant HT"), 32.06}});
}

LigneDevisFenetreStore::Contexte contexte(int lignes)
{
    LigneDevisFenetreStore::Contexte c;
    for (int i = 0; i < lignes; ++i)
        c.lignesNavigation.append(ligne(i));
    // Opens the middle line: with 10 lines that is index 5, Id 10005, and with 1,000 it is index
    // 500, Id 10500. at() needs a valid index, so lignes must be at least 1.
    c.ligne = c.lignesNavigation.at(lignes / 2);
    c.modele = ModeleVente::depuisTable(QStringLiteral("Devis"));
    c.codeDevis = QStringLiteral("D1");
    // No company: nothing leaves for the server.
    c.societe = 0;
    return c;
}

std::shared_ptr<const SuggestionsProduits::Catalogue> catalogue()
{
    // Prepared once, on the first call, and shared read-only afterwards, so the windows measured
    // do not pay for preparing the 20,000 products.
    static const auto c = [] {
        QList<LigneBrute> produits;
        for (int i = 0; i < 20000; ++i)
            produits.append(*LigneBrute::depuisJSON(
                QJsonObject{{QStringLiteral("Id"), i + 1},
                            {QStringLiteral("Référence"), QStringLiteral("P-%1").arg(i, 5, 10, QLatin1Char('0'))},
                            {QStringLiteral("Désignation"), QStringLiteral("Produit %1").arg(i)},
                            {QStringLiteral("Prix Vente HT"), i % 97 + 0.5}}));
        return std::make_shared<const SuggestionsProduits::Catalogue>(
            SuggestionsProduits::Catalogue::preparer(produits));
    }();
    return c;
}

void BM_FrappeQuantite(benchmark::State &state)
{
    LigneDevisEditeur editeur(contexte(int(state.range(0))));
    // A pause that completes at once: awaiting it adds no delay to the edit being timed.
    editeur.pause = []() -> QCoro::Task<> { co_return; };
    editeur.charger();
    int n = 0;
    for (auto _ : state) {
        // Quantities cycle through 10 to 59, so each edit differs from the previous one and the
        // first differs from the starting 3: no keystroke repeats the value already there.
        editeur.modifier(LigneDevisEditeur::Champ::quantite, QString::number(10 + (n++ % 50)));
        benchmark::DoNotOptimize(editeur.montantTTC());
    }
}
BENCHMARK(BM_FrappeQuantite)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_OuvertureFenetreLigne(benchmark::State &state)
{
    const bool avecCatalogue = state.range(0) != 0;
    // Fetched before the loop to keep its preparation out of the timing; argument 0 gives a null
    // catalogue.
    const auto partage = avecCatalogue ? catalogue() : nullptr;
    LigneDevisFenetreStore store;
    // 10005 is the Id of the line that contexte(10) selects; changing the number of lines there
    // means changing this Id too.
    const FenetreLigneDevis valeur{1, 10005, QStringLiteral("Devis")};
    const LigneDevisFenetreStore::Contexte c = contexte(10);
    for (auto _ : state) {
        store.installer(c, valeur);
        // The window is destroyed at the end of each iteration, so the time covers its destruction
        // as well as building and loading it.
        auto fenetre = std::make_unique<LigneDevisFenetre>(valeur, store);
        fenetre->formulaire()->choixProduit()->setCatalogue(partage);
        fenetre->editeur()->charger();
        benchmark::DoNotOptimize(fenetre->windowTitle());
    }
}
BENCHMARK(BM_OuvertureFenetreLigne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsWidgets(argc, argv);
}
