#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "session/GestionState.h"

#include "FiltresGestion.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

const QString pointListes = QStringLiteral("tl/bloc/app|listes");

using Valeurs = QList<GestionState::ValeurListe>;

CritereListe critere(const QString &champ, const QString &valeur = {})
{
    return CritereListe::creer(champ, CritereListe::Genre::texte, std::nullopt, valeur);
}

} // namespace

class tst_GestionState : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        banc.serveur.effacerJournal();
    }

    // A change of the active tab's quick-filter values or criteria drops its reduction; a change
    // of another tab's leaves it.
    void reductionRetiree_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<bool>("retiree");
        QTest::newRow("filtres de l'onglet actif") << "filtres"
                                                   << "Factures" << true;
        QTest::newRow("filtres d'un autre onglet") << "filtres"
                                                   << "Devis" << false;
        QTest::newRow("un filtre de l'onglet actif") << "valeur"
                                                     << "Factures" << true;
        QTest::newRow("un filtre d'un autre onglet") << "valeur"
                                                     << "Devis" << false;
        QTest::newRow("critères de l'onglet actif") << "criteres"
                                                    << "Factures" << true;
        QTest::newRow("critères d'un autre onglet") << "criteres"
                                                    << "Devis" << false;
    }
    void reductionRetiree()
    {
        QFETCH(QString, quoi);
        QFETCH(QString, onglet);
        QFETCH(bool, retiree);

        GestionState g;
        g.setOngletActif(QStringLiteral("Factures"));
        g.definirReduction(QStringLiteral("Factures"), {1, 2});
        g.definirReduction(QStringLiteral("Devis"), {3});
        QSignalSpy reductions(&g, &GestionState::reductionsChange);

        if (quoi == u"filtres")
            g.definirValeursFiltres(onglet, {{QStringLiteral("nonSoldees"), QStringLiteral("1")}});
        else if (quoi == u"valeur")
            g.definirValeurFiltre(onglet, QStringLiteral("nonSoldees"), QStringLiteral("1"));
        else
            g.definirCriteres(onglet, {critere(QStringLiteral("Nom"))});

        QCOMPARE(g.reductions().contains(QStringLiteral("Factures")), !retiree);
        QCOMPARE(g.reductions().value(QStringLiteral("Devis")), QSet<qint64>({3}));
        QCOMPARE(reductions.size(), retiree ? 1 : 0);
        if (retiree)
            QCOMPARE(reductions.at(0).at(0).toString(), QStringLiteral("Factures"));
    }

    // An absent entry differs from an empty one; an equal entry changes nothing.
    void entreeVideOuEgale()
    {
        GestionState g;
        const QString factures = QStringLiteral("Factures");
        g.setOngletActif(factures);

        g.definirReduction(factures, {1});
        g.definirCriteres(factures, {});
        QVERIFY(g.reductions().isEmpty());

        g.definirReduction(factures, {1});
        QSignalSpy criteres(&g, &GestionState::criteresListeChange);
        g.definirCriteres(factures, {});
        QCOMPARE(criteres.size(), 0);
        g.definirCriteres(QStringLiteral("Devis"), {critere(QStringLiteral("Nom"))});
        QCOMPARE(g.reductions().value(factures), QSet<qint64>({1}));

        g.definirValeursFiltres(factures, {});
        QVERIFY(g.reductions().isEmpty());
        g.definirReduction(factures, {1});
        QSignalSpy filtres(&g, &GestionState::filtresOngletChange);
        g.definirValeursFiltres(factures, {});
        QCOMPARE(filtres.size(), 0);
        QCOMPARE(g.reductions().value(factures), QSet<qint64>({1}));
    }

    // Each per-tab map names the entry it changed, and only that one: a view of another tab
    // hears nothing.
    void signauxNommentLOnglet_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::newRow("valeurs des filtres") << "filtres";
        QTest::newRow("un filtre") << "valeur";
        QTest::newRow("critères") << "criteres";
        QTest::newRow("réduction") << "reduction";
        QTest::newRow("réduction retirée") << "retrait";
        QTest::newRow("ids affichés") << "ids";
        QTest::newRow("valeurs distinctes") << "distincts";
        QTest::newRow("champs libres") << "sousChamps";
        QTest::newRow("champs libres détectés") << "detectes";
    }
    void signauxNommentLOnglet()
    {
        QFETCH(QString, quoi);
        const QString a = QStringLiteral("Devis");
        const QString b = QStringLiteral("Factures");

        GestionState g;
        g.definirReduction(a, {9});
        QList<QString> entendus;
        const auto ecouter = [&](auto signal) {
            QObject::connect(&g, signal, &g,
                             [&entendus](const QString &nom) { entendus.append(nom); });
        };
        ecouter(&GestionState::filtresOngletChange);
        ecouter(&GestionState::criteresListeChange);
        ecouter(&GestionState::reductionsChange);
        ecouter(&GestionState::idsAffichesChange);
        ecouter(&GestionState::distinctsChange);
        ecouter(&GestionState::sousChampsChange);
        ecouter(&GestionState::sousChampsDetectesChange);

        const SousChamp libre{SousChamp::Prefixe::infos, QStringLiteral("Couleur"), u'T'};
        if (quoi == u"filtres")
            g.definirValeursFiltres(a, {{QStringLiteral("etat"), QStringLiteral("x")}});
        else if (quoi == u"valeur")
            g.definirValeurFiltre(a, QStringLiteral("etat"), QStringLiteral("x"));
        else if (quoi == u"criteres")
            g.definirCriteres(a, {critere(QStringLiteral("Nom"))});
        else if (quoi == u"reduction")
            g.definirReduction(a, {1, 2});
        else if (quoi == u"retrait")
            g.retirerReduction(a);
        else if (quoi == u"ids")
            g.definirIdsAffiches(a, {3, 1});
        else if (quoi == u"distincts")
            g.definirDistincts(a, {{QStringLiteral("Etat"), {QStringLiteral("Accepté")}}});
        else if (quoi == u"sousChamps")
            g.definirSousChamps(a, {libre});
        else
            g.definirSousChampsDetectes(a, {libre});

        QCOMPARE(entendus, QList<QString>{a});
        QVERIFY(!entendus.contains(b));
    }

    // A filter choice starts from the tab's defaults and applies the resets it implies.
    void valeurFiltreDepuisLesDefauts()
    {
        GestionState g;
        const QString produits = QStringLiteral("Produits");
        QCOMPARE(g.valeursFiltres(produits), FiltresGestion::valeursParDefaut(produits));
        g.definirValeursFiltres(produits, {{QStringLiteral("famille"), QStringLiteral("1")},
                                           {QStringLiteral("sousFamille"), QStringLiteral("11")}});
        g.definirValeurFiltre(produits, QStringLiteral("famille"), QStringLiteral("2"));
        QCOMPARE(g.valeursFiltres(produits),
                 ValeursFiltres({{QStringLiteral("famille"), QStringLiteral("2")},
                                 {QStringLiteral("sousFamille"), QString()}}));

        const QString devis = QStringLiteral("Devis");
        g.definirValeurFiltre(devis, QStringLiteral("etat"), QStringLiteral("Accepté"));
        ValeursFiltres attendu = FiltresGestion::valeursParDefaut(devis);
        attendu.insert(QStringLiteral("etat"), QStringLiteral("Accepté"));
        QCOMPARE(g.filtresOnglet().value(devis), attendu);
    }

    void retirerReductionSansEntree()
    {
        GestionState g;
        g.definirReduction(QStringLiteral("Devis"), {3});
        QSignalSpy reductions(&g, &GestionState::reductionsChange);
        g.setOngletActif(QStringLiteral("Factures"));
        g.retirerReduction();
        QCOMPARE(reductions.size(), 0);
        QCOMPARE(g.reductions().size(), 1);
    }

    void selectionNonVideSuitOngletActif()
    {
        GestionState g;
        QSignalSpy nonVide(&g, &GestionState::selectionNonVideChange);
        g.selectionnerRepertoire({4});
        QVERIFY(g.selectionNonVide());
        g.setOngletActif(QStringLiteral("Factures"));
        QVERIFY(!g.selectionNonVide());
        g.selectionnerListe({7, 8});
        QVERIFY(g.selectionNonVide());
        QCOMPARE(g.selections().repertoire, QSet<qint64>({4}));
        QCOMPARE(nonVide.size(), 3);
    }

    void valeursListeInstalleLaListe_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addColumn<QString>("genre");
        QTest::newRow("table") << true << "table";
        QTest::newRow("liste définie") << false << "";
    }
    void valeursListeInstalleLaListe()
    {
        QFETCH(bool, table);
        QFETCH(QString, genre);

        GestionState g;
        QSignalSpy listes(&g, &GestionState::listesFiltresChange);
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), table, 3))
                    .reussi());

        const Valeurs attendues{{QStringLiteral("1"), QStringLiteral("Alimentaire")},
                                {QStringLiteral("2"), QStringLiteral("Boissons")},
                                {QStringLiteral("3"), QStringLiteral("Matériel")}};
        QCOMPARE(g.listesFiltres().value(QStringLiteral("Familles Produits")), attendues);
        QCOMPARE(listes.size(), 1);
        QCOMPARE(g.origineListes(), banc.serveur.adresse() + QStringLiteral("|3"));

        const auto q = banc.requetes(pointListes);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].champ(QStringLiteral("action")), QStringLiteral("liste"));
        QCOMPARE(q[0].champ(QStringLiteral("societe")), QStringLiteral("3"));
        QCOMPARE(q[0].champ(QStringLiteral("nom")), QStringLiteral("Familles Produits"));
        QVERIFY(q[0].aChamp(QStringLiteral("genre")));
        QCOMPARE(q[0].champ(QStringLiteral("genre")), genre);

        // Held: a second call for the same server and company asks nothing, even for a list
        // the server answered empty.
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Etats Devis"), false, 3)).reussi());
        QVERIFY(g.listesFiltres().contains(QStringLiteral("Etats Devis")));
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), table, 3))
                    .reussi());
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Etats Devis"), false, 3)).reussi());
        QCOMPARE(banc.nombre(pointListes), 2);
    }

    // Another company or server empties the lists before asking.
    void valeursListeChangementOrigine()
    {
        GestionState g;
        QVERIFY(
            essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), true, 3)).reussi());
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Statuts SAV"), true, 4)).reussi());
        QCOMPARE(g.origineListes(), banc.serveur.adresse() + QStringLiteral("|4"));
        QCOMPARE(g.listesFiltres().keys(), QStringList({QStringLiteral("Statuts SAV")}));
        QCOMPARE(banc.nombre(pointListes), 2);
    }

    // A reply that arrives once the company changed is dropped.
    void valeursListeReponseTardiveIgnoree()
    {
        Panne lente;
        lente.point = pointListes;
        lente.delaiMs = 400;
        lente.corps = R"({"ok": true, "valeurs": [{"code": "9", "libelle": "Tardive"}]})";
        lente.typeContenu = QStringLiteral("application/json");
        banc.serveur.panne(lente);

        GestionState g;
        auto tardive = g.valeursListe(QStringLiteral("Familles Produits"), true, 3);
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Statuts SAV"), true, 4)).reussi());
        QVERIFY(essai::attendre(std::move(tardive)).reussi());
        QVERIFY(!g.listesFiltres().contains(QStringLiteral("Familles Produits")));
        QVERIFY(g.listesFiltres().contains(QStringLiteral("Statuts SAV")));
    }

    // Every failure is swallowed: the list stays absent and a later call asks again.
    void valeursListeEchecs_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QByteArray>("corps");
        QTest::newRow("erreur du serveur") << 0 << "Liste inconnue." << QByteArray();
        QTest::newRow("statut 500") << 500 << "" << QByteArray();
        QTest::newRow("valeurs absentes") << 0 << "" << QByteArray(R"({"ok": true})");
        QTest::newRow("libellé manquant")
            << 0 << "" << QByteArray(R"({"ok": true, "valeurs": [{"code": "1"}]})");
        QTest::newRow("code numérique")
            << 0 << "" << QByteArray(R"({"ok": true, "valeurs": [{"code": 1, "libelle": "Un"}]})");
        QTest::newRow("pas du JSON") << 0 << "" << QByteArray("<html>oups</html>");
    }
    void valeursListeEchecs()
    {
        QFETCH(int, statut);
        QFETCH(QString, erreur);
        QFETCH(QByteArray, corps);

        Panne p;
        p.point = pointListes;
        p.statut = statut;
        p.erreur = erreur;
        p.corps = corps;
        if (!corps.isEmpty())
            p.typeContenu = QStringLiteral("application/json");
        banc.serveur.panne(p);

        GestionState g;
        QSignalSpy listes(&g, &GestionState::listesFiltresChange);
        const auto r =
            essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), true, 3));
        QVERIFY(r.reussi());
        QVERIFY(!g.listesFiltres().contains(QStringLiteral("Familles Produits")));
        QCOMPARE(listes.size(), 0);

        // The read cache of the client keeps any 200 reply, even one that did not decode.
        APIClient::shared().memoLectures().invalider(QString());
        QVERIFY(
            essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), true, 3)).reussi());
        QCOMPARE(g.listesFiltres().value(QStringLiteral("Familles Produits")).size(), 3);
    }

    // The company's preferences replace the stored ones only when they differ.
    void prefsDuServeur_data()
    {
        QTest::addColumn<QJsonValue>("serveur");
        QTest::addColumn<PrefsFiltres>("avant");
        QTest::addColumn<PrefsFiltres>("apres");
        QTest::addColumn<int>("changements");
        const PrefsFiltres aucune;
        const PrefsFiltres archivesAB(true, QStringLiteral("A,B"), false);
        const QJsonObject archives{{"archives", true}, {"sites", "A,B"}, {"encaisses", false}};
        QTest::newRow("différentes") << QJsonValue(archives) << aucune << archivesAB << 1;
        QTest::newRow("les mêmes") << QJsonValue(archives) << archivesAB << archivesAB << 0;
        QTest::newRow("aucune") << QJsonValue() << archivesAB << archivesAB << 0;
        QTest::newRow("clé obligatoire absente")
            << QJsonValue(QJsonObject{{"archives", true}, {"sites", ""}}) << aucune << aucune << 0;
    }
    void prefsDuServeur()
    {
        QFETCH(QJsonValue, serveur);
        QFETCH(PrefsFiltres, avant);
        QFETCH(PrefsFiltres, apres);
        QFETCH(int, changements);

        banc.serveur.definir(QStringLiteral("prefsFiltres"), serveur);
        GestionState g;
        g.setPrefsFiltres(avant);
        QSignalSpy spy(&g, &GestionState::prefsFiltresChange);
        QVERIFY(essai::attendre(g.chargerPrefsFiltres(QStringLiteral("Devis"), 3)).reussi());

        QCOMPARE(g.prefsFiltres(), apres);
        QCOMPARE(spy.size(), changements);
        const auto q = banc.requetes(pointListes);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].champs,
                 (QList<QPair<QString, QString>>{{"action", "prefs"}, {"societe", "3"}}));
    }

    void prefsEnEchec_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("erreur du serveur") << 0 << "Base indisponible.";
        QTest::newRow("statut 500") << 500 << "";
        QTest::newRow("session refusée") << 0 << "droits";
    }
    void prefsEnEchec()
    {
        QFETCH(int, statut);
        QFETCH(QString, erreur);
        Panne p;
        p.point = pointListes;
        p.action = QStringLiteral("prefs");
        p.statut = statut;
        p.erreur = erreur;
        banc.serveur.panne(p);

        GestionState g;
        QSignalSpy spy(&g, &GestionState::prefsFiltresChange);
        QVERIFY(essai::attendre(g.chargerPrefsFiltres(QStringLiteral("Réglements"), 3)).reussi());
        QCOMPARE(spy.size(), 0);
        QVERIFY(g.filtresOnglet().isEmpty());
    }

    // Cashed payments checked by default is a rule of the "Réglements" tab only, and a tab
    // without quick filters asks nothing.
    void prefsSelonLOnglet()
    {
        banc.serveur.definir(QStringLiteral("prefsFiltres"),
                             QJsonObject{{"archives", false}, {"sites", ""}, {"encaisses", true}});
        GestionState g;
        QVERIFY(essai::attendre(g.chargerPrefsFiltres(QStringLiteral("Devis"), 3)).reussi());
        QVERIFY(g.prefsFiltres().encaisses);
        QVERIFY(g.filtresOnglet().isEmpty());

        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(g.chargerPrefsFiltres(QStringLiteral("Répertoire"), 3)).reussi());
        QCOMPARE(banc.nombre(pointListes), 0);
    }

    // A reply that arrives once a later call asked for another company is dropped.
    void prefsReponseTardiveIgnoree()
    {
        banc.serveur.definir(QStringLiteral("prefsFiltres"),
                             QJsonObject{{"archives", true}, {"sites", ""}, {"encaisses", false}});
        Panne lente;
        lente.point = pointListes;
        lente.action = QStringLiteral("prefs");
        lente.delaiMs = 400;
        lente.corps = R"({"archives": false, "sites": "Tardif", "encaisses": false})";
        lente.typeContenu = QStringLiteral("application/json");
        banc.serveur.panne(lente);

        GestionState g;
        QSignalSpy spy(&g, &GestionState::prefsFiltresChange);
        auto tardive = g.chargerPrefsFiltres(QStringLiteral("Devis"), 3);
        QVERIFY(essai::attendre(g.chargerPrefsFiltres(QStringLiteral("Devis"), 4)).reussi());
        QVERIFY(essai::attendre(std::move(tardive)).reussi());
        QCOMPARE(g.prefsFiltres(), PrefsFiltres(true, QString(), false));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(banc.nombre(pointListes), 2);
    }

    // The value lists name the list that changed; a change of server or company names every
    // list it drops.
    void listesNommees()
    {
        GestionState g;
        QSignalSpy listes(&g, &GestionState::listesFiltresChange);
        QVERIFY(
            essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), true, 3)).reussi());
        QCOMPARE(listes.size(), 1);
        QCOMPARE(listes.at(0).at(0).toString(), QStringLiteral("Familles Produits"));
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Statuts SAV"), true, 4)).reussi());
        QStringList noms;
        for (const auto &s : std::as_const(listes))
            noms.append(s.at(0).toString());
        QCOMPARE(noms,
                 QStringList({QStringLiteral("Familles Produits"),
                              QStringLiteral("Familles Produits"), QStringLiteral("Statuts SAV")}));
    }

    void reinitialiserVideLesCriteres()
    {
        GestionState g;
        g.setOngletActif(QStringLiteral("Devis"));
        g.definirCriteres(QStringLiteral("Devis"), {critere(QStringLiteral("Nom"), "a")});
        g.definirCriteres(QStringLiteral("Factures"), {});
        g.definirValeursFiltres(QStringLiteral("Devis"), {{QStringLiteral("etat"), "x"}});
        g.definirReduction(QStringLiteral("Devis"), {1});
        QSignalSpy criteres(&g, &GestionState::criteresListeChange);
        g.reinitialiser();
        QVERIFY(g.criteresListe().isEmpty());
        QCOMPARE(g.filtresOnglet().size(), 1);
        QVERIFY(g.reductions().isEmpty());
        QStringList onglets;
        for (const auto &s : std::as_const(criteres))
            onglets.append(s.at(0).toString());
        onglets.sort();
        QCOMPARE(onglets, QStringList({QStringLiteral("Devis"), QStringLiteral("Factures")}));
    }
};

TAVOREL_ESSAI_MAIN(tst_GestionState)
#include "tst_GestionState.moc"
