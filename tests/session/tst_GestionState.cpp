#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "session/GestionState.h"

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
        g.setReductions({{QStringLiteral("Factures"), {1, 2}}, {QStringLiteral("Devis"), {3}}});
        QSignalSpy reductions(&g, &GestionState::reductionsChange);

        if (quoi == u"filtres")
            g.setFiltresOnglet({{onglet, {{QStringLiteral("nonSoldees"), QStringLiteral("1")}}}});
        else
            g.setCriteresListe({{onglet, {critere(QStringLiteral("Nom"))}}});

        QCOMPARE(g.reductions().contains(QStringLiteral("Factures")), !retiree);
        QCOMPARE(g.reductions().value(QStringLiteral("Devis")), QSet<qint64>({3}));
        QCOMPARE(reductions.size(), retiree ? 1 : 0);
    }

    // An absent entry differs from an empty one; an equal entry changes nothing.
    void entreeVideOuEgale()
    {
        GestionState g;
        g.setOngletActif(QStringLiteral("Factures"));
        const GestionState::Reductions r{{QStringLiteral("Factures"), {1}}};

        g.setReductions(r);
        g.setCriteresListe({{QStringLiteral("Factures"), {}}});
        QVERIFY(g.reductions().isEmpty());

        const auto criteres = g.criteresListe();
        g.setReductions(r);
        GestionState::CriteresOnglets autres = criteres;
        autres.insert(QStringLiteral("Devis"), {critere(QStringLiteral("Nom"))});
        g.setCriteresListe(autres);
        QCOMPARE(g.reductions(), r);

        g.setFiltresOnglet({{QStringLiteral("Factures"), {}}});
        QVERIFY(g.reductions().isEmpty());
        g.setReductions(r);
        g.setFiltresOnglet({});
        QVERIFY(g.reductions().isEmpty());
    }

    void retirerReductionSansEntree()
    {
        GestionState g;
        g.setReductions({{QStringLiteral("Devis"), {3}}});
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

    void reinitialiserVideLesCriteres()
    {
        GestionState g;
        g.setCriteresListe({{QStringLiteral("Devis"), {critere(QStringLiteral("Nom"), "a")}}});
        g.setFiltresOnglet({{QStringLiteral("Devis"), {{QStringLiteral("etat"), "x"}}}});
        g.reinitialiser();
        QVERIFY(g.criteresListe().isEmpty());
        QCOMPARE(g.filtresOnglet().size(), 1);
    }
};

TAVOREL_ESSAI_MAIN(tst_GestionState)
#include "tst_GestionState.moc"
