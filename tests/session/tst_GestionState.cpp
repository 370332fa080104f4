/*
 * Drives a GestionState through its setters and loaders and checks what it stores, which change
 * signals it emits and what it asks of the bench server. Each test builds its own state, prepares
 * it, then attaches a QSignalSpy so that only the step under test is counted. Network tests wait
 * for a returned task, then compare the server's request journal with the lists, preferences or
 * popups held. Contact searches end asynchronously, so their results are read only once the search
 * flag is down. The bench and the shared services outlive a single test, which is why they are
 * reset or emptied before use.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "session/GestionState.h"

#include "FiltresGestion.h"
#include "PopupService.h"
#include "Reglages.h"
#include "UtilisateurEnregistre.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

// Serves two purposes: it is the target of an injected fault and the key under which the bench
// counts and returns recorded requests. Value lists and filter preferences share this point and
// are told apart by their "action" field.
const QString pointListes = QStringLiteral("tl/bloc/app|listes");

using Valeurs = QList<GestionState::ValeurListe>;

// With no value the criterion is unfinished: it still counts as an entry of its tab, but the
// contact search lets everything through, as the "critère inachevé" row shows.
CritereListe critere(const QString &champ, const QString &valeur = {})
{
    return CritereListe::creer(champ, CritereListe::Genre::texte, std::nullopt, valeur);
}

// The directory's tab name, also the key of its criteria and its reduction in the per-tab maps.
const QString repertoire = QStringLiteral("Répertoire");
const QString pointPopup = QStringLiteral("tl/bloc/app|popup");

// The arguments are positional, and the flag before idSociete is derived from it: 0 gives true, a
// contact of its own, while 1 gives false, a contact person that setMasquerContacts(true) hides.
Contact contact(qint64 id, const QString &nom, const QString &type, qint64 idSociete = 0,
                const QString &ville = {})
{
    return Contact(id, QString(), nom, {}, {}, {}, {}, ville, {}, {}, {}, type, idSociete == 0,
                   idSociete, {}, {});
}

// Four contacts: one of them a contact person of a company, two in Lyon.
QList<Contact> annuaire()
{
    // The expected id lists below depend on these names and cities. Sorted by name they read
    // Bernard 4, Dupont 2, Durand 3, Martin 1, so default order is 4, 2, 3, 1. Only contact 3
    // belongs to a company, and Bernard has no city.
    return {contact(1, QStringLiteral("Martin"), QStringLiteral("Client"), 0,
                    QStringLiteral("Paris")),
            contact(2, QStringLiteral("Dupont"), QStringLiteral("Fournisseur"), 0,
                    QStringLiteral("Lyon")),
            contact(3, QStringLiteral("Durand"), QStringLiteral("Client"), 1,
                    QStringLiteral("Lyon")),
            contact(4, QStringLiteral("Bernard"), QStringLiteral("Client"))};
}

// Keeps the order of the contacts, so comparing two id lists checks the sort as well as the
// filtering.
QList<qint64> ids(const QList<Contact> &contacts)
{
    QList<qint64> r;
    for (const Contact &c : contacts)
        r.append(c.id);
    return r;
}

// Waits for the running contact search to install its result.
bool rechercheFinie(const GestionState &g)
{
    // Looks only at the flag, so a state where no search was started counts as finished at once. A
    // test that must prove a search took place needs the resultatsChange signal too.
    return essai::attendreQue([&g] { return !g.rechercheEnCours(); }, 5000);
}

} // namespace

// Qt Test runs initTestCase once and init before every test function and data row. A slot ending
// in _data supplies the rows of the test with the same name, which reads them back with QFETCH.
class tst_GestionState : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    // The server is started once for all tests. If this check fails, Qt Test runs none of the test
    // functions.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The order matters: the bench is reset, then a session is opened, and the journal is
        // emptied last so that requests made while connecting do not enter the counts the tests
        // compare.
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        banc.serveur.effacerJournal();
    }

    // A change of the active tab's quick-filter values or criteria drops its reduction; a change
    // of another tab's leaves it.
    void reductionRetiree_data()
    {
        // "quoi" picks the setter to call, "onglet" the tab it is applied to, and "retiree" says
        // whether the reduction of the active tab, Factures, must be gone afterwards.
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
        // Both tabs are reduced before the spy exists, so the signals of this preparation are not
        // counted.
        g.definirReduction(QStringLiteral("Factures"), {1, 2});
        g.definirReduction(QStringLiteral("Devis"), {3});
        QSignalSpy reductions(&g, &GestionState::reductionsChange);

        // The row names only two of the three setters; whatever else it holds falls through to the
        // criteria.
        if (quoi == u"filtres")
            g.definirValeursFiltres(onglet, {{QStringLiteral("nonSoldees"), QStringLiteral("1")}});
        else if (quoi == u"valeur")
            g.definirValeurFiltre(onglet, QStringLiteral("nonSoldees"), QStringLiteral("1"));
        else
            g.definirCriteres(onglet, {critere(QStringLiteral("Nom"))});

        QCOMPARE(g.reductions().contains(QStringLiteral("Factures")), !retiree);
        // Devis keeps {3} in every row, even when its own filters or criteria change, because only
        // the active tab loses its reduction.
        QCOMPARE(g.reductions().value(QStringLiteral("Devis")), QSet<qint64>({3}));
        // One signal for a removal and none otherwise. With "Devis" as target, the Factures entry
        // stays and the spy remains empty.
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
        // Factures had no criteria entry, so storing an empty list is a change from absent to
        // empty, and the reduction {1} is dropped.
        g.definirCriteres(factures, {});
        QVERIFY(g.reductions().isEmpty());

        g.definirReduction(factures, {1});
        // Attached after the first empty list was stored. The next call assigns an equal value, so
        // it must neither emit nor touch the reduction that was just set again.
        QSignalSpy criteres(&g, &GestionState::criteresListeChange);
        g.definirCriteres(factures, {});
        QCOMPARE(criteres.size(), 0);
        // A real change, but on a tab that is not active: the Factures reduction stays {1}.
        g.definirCriteres(QStringLiteral("Devis"), {critere(QStringLiteral("Nom"))});
        QCOMPARE(g.reductions().value(factures), QSet<qint64>({1}));

        // The same sequence for quick-filter values: the first empty map creates the entry and
        // drops the reduction, the second equals it and does nothing.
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
        // Each row names one setter, and all of them act on Devis. The last row is reached through
        // the final else of the test.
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
        // Set before the listeners are connected, so its own signal is not heard. It also gives
        // the "retrait" row an entry to remove and the "reduction" row a different value to
        // replace.
        g.definirReduction(a, {9});
        QList<QString> entendus;
        // A generic lambda, because the signals are distinct member pointers. They share a first
        // argument, the tab name, and the slot takes only that one.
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

        // One free field is enough for both the "sousChamps" and the "detectes" rows, which store
        // it through different setters and announce it through different signals.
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

        // The exact list is compared, so a second signal for the same tab fails too. For example,
        // changing the filters of Devis must not also announce its reduction {9}, which stays
        // because Devis is not the active tab.
        QCOMPARE(entendus, QList<QString>{a});
        QVERIFY(!entendus.contains(b));
    }

    // A filter choice starts from the tab's defaults and applies the resets it implies.
    void valeurFiltreDepuisLesDefauts()
    {
        GestionState g;
        const QString produits = QStringLiteral("Produits");
        // A tab with no entry of its own reads as its defaults; nothing needs to be stored first.
        QCOMPARE(g.valeursFiltres(produits), FiltresGestion::valeursParDefaut(produits));
        g.definirValeursFiltres(produits, {{QStringLiteral("famille"), QStringLiteral("1")},
                                           {QStringLiteral("sousFamille"), QStringLiteral("11")}});
        // Going from family 1 to 2 also resets sousFamille from "11" to an empty string. The key
        // stays in the map, and the comparison below would fail if it were removed.
        g.definirValeurFiltre(produits, QStringLiteral("famille"), QStringLiteral("2"));
        QCOMPARE(g.valeursFiltres(produits),
                 ValeursFiltres({{QStringLiteral("famille"), QStringLiteral("2")},
                                 {QStringLiteral("sousFamille"), QString()}}));

        const QString devis = QStringLiteral("Devis");
        // Devis has no entry yet, so this first choice must store the complete set of defaults
        // with "etat" replaced, not a map holding "etat" alone.
        g.definirValeurFiltre(devis, QStringLiteral("etat"), QStringLiteral("Accepté"));
        ValeursFiltres attendu = FiltresGestion::valeursParDefaut(devis);
        attendu.insert(QStringLiteral("etat"), QStringLiteral("Accepté"));
        // Reads the stored map rather than valeursFiltres(), so defaults that were merely filled
        // in on reading would not satisfy the check.
        QCOMPARE(g.filtresOnglet().value(devis), attendu);
    }

    void retirerReductionSansEntree()
    {
        // Without an argument, retirerReduction() acts on the active tab. Factures has no
        // reduction, so nothing is emitted and the entry of Devis must survive.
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
        // No tab was chosen yet, and the directory's selection already counts: a new state starts
        // on the tab that reads it.
        g.selectionnerRepertoire({4});
        QVERIFY(g.selectionNonVide());
        g.setOngletActif(QStringLiteral("Factures"));
        QVERIFY(!g.selectionNonVide());
        // List tabs use a selection apart from the directory's, so {7, 8} is stored beside {4}
        // without replacing it.
        g.selectionnerListe({7, 8});
        QVERIFY(g.selectionNonVide());
        QCOMPARE(g.selections().repertoire, QSet<qint64>({4}));
        // Three transitions: true on selecting contact 4, false on moving to Factures where
        // nothing is selected, true again on selecting 7 and 8.
        QCOMPARE(nonVide.size(), 3);
    }

    void valeursListeInstalleLaListe_data()
    {
        // "table" is the argument given to valeursListe, and "genre" the field the server must
        // then receive: "table" for true, an empty string for false.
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

        // Code and label pairs in the order the server gives them. The list is compared whole, so
        // a reordering would fail.
        const Valeurs attendues{{QStringLiteral("1"), QStringLiteral("Alimentaire")},
                                {QStringLiteral("2"), QStringLiteral("Boissons")},
                                {QStringLiteral("3"), QStringLiteral("Matériel")}};
        QCOMPARE(g.listesFiltres().value(QStringLiteral("Familles Produits")), attendues);
        QCOMPARE(listes.size(), 1);
        // The origin is the server address, a bar and the company number. Held lists are valid for
        // that pair only.
        QCOMPARE(g.origineListes(), banc.serveur.adresse() + QStringLiteral("|3"));

        const auto q = banc.requetes(pointListes);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].champ(QStringLiteral("action")), QStringLiteral("liste"));
        QCOMPARE(q[0].champ(QStringLiteral("societe")), QStringLiteral("3"));
        QCOMPARE(q[0].champ(QStringLiteral("nom")), QStringLiteral("Familles Produits"));
        // Presence is checked apart from the value, since for a defined list the field must be
        // sent although it is empty.
        QVERIFY(q[0].aChamp(QStringLiteral("genre")));
        QCOMPARE(q[0].champ(QStringLiteral("genre")), genre);

        // Held: a second call for the same server and company asks nothing, even for a list
        // the server answered empty.
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Etats Devis"), false, 3)).reussi());
        // Tests for the key and not for values: an empty answer is stored as an entry, and that
        // entry is what spares the repeated call below.
        QVERIFY(g.listesFiltres().contains(QStringLiteral("Etats Devis")));
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), table, 3))
                    .reussi());
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Etats Devis"), false, 3)).reussi());
        // Four calls but two requests, one for each list name; both repeats were answered from the
        // held lists.
        QCOMPARE(banc.nombre(pointListes), 2);
    }

    // Another company or server empties the lists before asking.
    void valeursListeChangementOrigine()
    {
        GestionState g;
        QVERIFY(
            essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), true, 3)).reussi());
        // Company 4 changes the origin, so the list loaded for company 3 is dropped. Only "Statuts
        // SAV" remains, and it cost the second request.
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
        // A well-formed body with a label of its own: the answer could be installed, so only its
        // lateness can keep it out.
        lente.corps = R"({"ok": true, "valeurs": [{"code": "9", "libelle": "Tardive"}]})";
        lente.typeContenu = QStringLiteral("application/json");
        banc.serveur.panne(lente);

        GestionState g;
        // Started and not awaited, so it is still pending when the call for company 4 moves the
        // origin.
        auto tardive = g.valeursListe(QStringLiteral("Familles Produits"), true, 3);
        QVERIFY(essai::attendre(g.valeursListe(QStringLiteral("Statuts SAV"), true, 4)).reussi());
        // The late task is awaited before the lists are inspected, otherwise its absence would
        // prove nothing. It must also end as a success: a dropped answer is not an error for the
        // caller.
        QVERIFY(essai::attendre(std::move(tardive)).reussi());
        QVERIFY(!g.listesFiltres().contains(QStringLiteral("Familles Produits")));
        QVERIFY(g.listesFiltres().contains(QStringLiteral("Statuts SAV")));
    }

    // Every failure is swallowed: the list stays absent and a later call asks again.
    void valeursListeEchecs_data()
    {
        // Each row makes the reply fail through one means: a status, an error message or a body. A
        // zero or empty column leaves that means out.
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QByteArray>("corps");
        QTest::newRow("erreur du serveur") << 0 << "Liste inconnue." << QByteArray();
        QTest::newRow("statut 500") << 500 << "" << QByteArray();
        QTest::newRow("valeurs absentes") << 0 << "" << QByteArray(R"({"ok": true})");
        // An entry without its label voids the whole list; no partial list is installed.
        QTest::newRow("libellé manquant")
            << 0 << "" << QByteArray(R"({"ok": true, "valeurs": [{"code": "1"}]})");
        // The code must be a JSON string. The number 1 is refused, not converted to "1".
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
        // The content type goes with a forced body. It is JSON even in the HTML row, so that row
        // fails on parsing the text rather than on its announced type.
        if (!corps.isEmpty())
            p.typeContenu = QStringLiteral("application/json");
        banc.serveur.panne(p);

        GestionState g;
        QSignalSpy listes(&g, &GestionState::listesFiltresChange);
        const auto r =
            essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), true, 3));
        // The task succeeds although the load failed, so a caller cannot learn of the failure from
        // it; the missing list is the only trace.
        QVERIFY(r.reussi());
        QVERIFY(!g.listesFiltres().contains(QStringLiteral("Familles Produits")));
        QCOMPARE(listes.size(), 0);

        // The read cache of the client keeps any 200 reply, even one that did not decode.
        APIClient::shared().memoLectures().invalider(QString());
        QVERIFY(
            essai::attendre(g.valeursListe(QStringLiteral("Familles Produits"), true, 3)).reussi());
        // The fault served one request, so the repeat gets the server's real answer with its three
        // families.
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
        // The arguments follow the order archives, sites, encaisses, as the JSON object below
        // shows with the same values.
        const PrefsFiltres archivesAB(true, QStringLiteral("A,B"), false);
        const QJsonObject archives{{"archives", true}, {"sites", "A,B"}, {"encaisses", false}};
        QTest::newRow("différentes") << QJsonValue(archives) << aucune << archivesAB << 1;
        QTest::newRow("les mêmes") << QJsonValue(archives) << archivesAB << archivesAB << 0;
        // A null value means the company has no preferences: the ones already stored stay and are
        // not reset to the default.
        QTest::newRow("aucune") << QJsonValue() << archivesAB << archivesAB << 0;
        // The missing "encaisses" voids the object as a whole, so "archives": true is not applied
        // either.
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
        // Assigned before the spy is attached, so in the row with equal values the count really is
        // zero.
        g.setPrefsFiltres(avant);
        QSignalSpy spy(&g, &GestionState::prefsFiltresChange);
        QVERIFY(essai::attendre(g.chargerPrefsFiltres(QStringLiteral("Devis"), 3)).reussi());

        QCOMPARE(g.prefsFiltres(), apres);
        QCOMPARE(spy.size(), changements);
        const auto q = banc.requetes(pointListes);
        QCOMPARE(q.size(), 1);
        // The complete field list is compared: the request carries the action and the company, and
        // the tab name passed to chargerPrefsFiltres is not sent.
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
        // Limits the fault to the preferences action, as the value lists go through the same
        // point.
        p.action = QStringLiteral("prefs");
        p.statut = statut;
        p.erreur = erreur;
        banc.serveur.panne(p);

        GestionState g;
        QSignalSpy spy(&g, &GestionState::prefsFiltresChange);
        // This is the tab whose quick filters can be changed by the preferences, so the check that
        // filtresOnglet() stays empty has a meaning here. The task succeeds despite the fault.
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
        // The preference itself is stored whatever the tab, but for Devis it creates no
        // quick-filter entry.
        QVERIFY(g.prefsFiltres().encaisses);
        QVERIFY(g.filtresOnglet().isEmpty());

        // Cleared so that the count of zero below concerns the directory's call alone and not the
        // request just made for Devis.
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
        // Differs from the stored answer in both archives and sites, so installing it would show
        // in the final comparison.
        lente.corps = R"({"archives": false, "sites": "Tardif", "encaisses": false})";
        lente.typeContenu = QStringLiteral("application/json");
        banc.serveur.panne(lente);

        GestionState g;
        QSignalSpy spy(&g, &GestionState::prefsFiltresChange);
        auto tardive = g.chargerPrefsFiltres(QStringLiteral("Devis"), 3);
        // The slow answer is for the first request: the second, on a connection of its own,
        // must not reach the server before it.
        QTRY_COMPARE(banc.nombre(pointListes), 1);
        QVERIFY(essai::attendre(g.chargerPrefsFiltres(QStringLiteral("Devis"), 4)).reussi());
        QVERIFY(essai::attendre(std::move(tardive)).reussi());
        // These are the values served for company 4. Had the late answer won, sites would read
        // "Tardif".
        QCOMPARE(g.prefsFiltres(), PrefsFiltres(true, QString(), false));
        // A single change: the answer for company 4 was installed, and the late one did not emit
        // before being dropped.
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
        // std::as_const keeps the range loop from detaching the spy's implicitly shared list.
        for (const auto &s : std::as_const(listes))
            noms.append(s.at(0).toString());
        // "Familles Produits" appears twice, first when it is installed for company 3 and again
        // when the move to company 4 drops it. The installation of "Statuts SAV" comes last, so
        // drops are announced before the new list.
        QCOMPARE(noms,
                 QStringList({QStringLiteral("Familles Produits"),
                              QStringLiteral("Familles Produits"), QStringLiteral("Statuts SAV")}));
    }


    // What the directory shows for each search input, sorted on its sort keys by default.
    void rechercheContacts_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<QList<qint64>>("attendus");
        // Bernard, Dupont, Durand, Martin: the default order is by name and not by the order of
        // loading.
        QTest::newRow("tout") << "" << QList<qint64>{4, 2, 3, 1};
        // "du" finds Dupont and Durand, so case is ignored.
        QTest::newRow("texte") << "texte" << QList<qint64>{2, 3};
        QTest::newRow("type") << "type" << QList<qint64>{4, 3, 1};
        QTest::newRow("sans les contacts des sociétés") << "masquer" << QList<qint64>{4, 2, 1};
        // "lyon" matches the city "Lyon" of contacts 2 and 3; criteria ignore case as well.
        QTest::newRow("critère") << "critere" << QList<qint64>{2, 3};
        QTest::newRow("critère inachevé") << "critereVide" << QList<qint64>{4, 2, 3, 1};
        // The reduction {1, 2} is an unordered set. The result is still sorted, Dupont before
        // Martin, hence 2 then 1.
        QTest::newRow("réduction") << "reduction" << QList<qint64>{2, 1};
        // An empty reduction shows no contact at all, unlike an absent one, which restricts
        // nothing.
        QTest::newRow("réduction vide") << "reductionVide" << QList<qint64>{};
        QTest::newRow("tri décroissant") << "tri" << QList<qint64>{1, 3, 2, 4};
    }
    void rechercheContacts()
    {
        QFETCH(QString, quoi);
        QFETCH(QList<qint64>, attendus);

        GestionState g;
        // Loading starts a search by itself, and the setter that follows asks for another. Only
        // the result standing once the flag is down is compared.
        g.chargerContacts(annuaire());
        if (quoi == u"texte")
            g.setTexte(QStringLiteral("du"));
        else if (quoi == u"type")
            g.setTypeFiltre(QStringLiteral("Client"));
        else if (quoi == u"masquer")
            g.setMasquerContacts(true);
        else if (quoi == u"critere")
            g.definirCriteres(repertoire, {critere(QStringLiteral("Ville"), "lyon")});
        else if (quoi == u"critereVide")
            g.definirCriteres(repertoire, {critere(QStringLiteral("Ville"))});
        else if (quoi == u"reduction")
            g.definirReduction(repertoire, {1, 2});
        else if (quoi == u"reductionVide")
            g.definirReduction(repertoire, {});
        else if (quoi == u"tri")
            g.setTri({{QStringLiteral("Nom"), TriContact::Ordre::decroissant}});
        QVERIFY(rechercheFinie(g));
        QCOMPARE(ids(g.resultats()), attendus);
    }

    // The columns a tab's filters may use come from the catalogue the shell hands in, less the
    // products' long texts and the purchase lines' reference.
    void champsFiltres_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QStringList>("textes");
        QTest::newRow("Devis") << "Devis" << QStringList{"Numéro", "Référence"};
        QTest::newRow("Produits") << "Produits" << QStringList{"Numéro"};
        QTest::newRow("Détail des achats") << "Détail des achats" << QStringList{"Numéro"};
    }
    void champsFiltres()
    {
        QFETCH(QString, onglet);
        QFETCH(QStringList, textes);
        GestionState g;
        // Until a catalogue function is supplied, a tab has no filter columns; this is not an
        // error.
        QCOMPARE(g.champsFiltres(onglet), ChampsFiltresListe());
        g.setChampsOnglet([](const QString &) {
            // The same three columns are returned for every tab, so the differences between rows
            // come from the exclusions alone. Référence is kept for Devis and left out for the two
            // other tabs.
            return QList<QPair<QString, int>>{{QStringLiteral("Date"), 8},
                                              {QStringLiteral("Référence"), 10},
                                              {QStringLiteral("Numéro"), 4}};
        });
        const ChampsFiltresListe c = g.champsFiltres(onglet);
        QCOMPARE(c.dates, QStringList{QStringLiteral("Date")});
        // Numéro is expected before Référence although the catalogue gives them the other way
        // round.
        QCOMPARE(c.textes, textes);
    }

    // A burst of typing filters once, with the last text; a search started before a newer one
    // never installs its result.
    void rafaleUnSeulPassage()
    {
        GestionState g;
        g.chargerContacts(annuaire());
        QVERIFY(rechercheFinie(g));
        QSignalSpy resultats(&g, &GestionState::resultatsChange);
        // The loop never returns to the event loop, so the five assignments fall into one burst.
        // The single pass uses "duran", which leaves Durand, contact 3.
        for (const char *t : {"d", "du", "dur", "dura", "duran"})
            g.setTexte(QString::fromLatin1(t));
        QVERIFY(rechercheFinie(g));
        QCOMPARE(resultats.size(), 1);
        QCOMPARE(ids(g.resultats()), QList<qint64>{3});

        // Two loads in a row: the last one's result stays. (The first, immediate pass may end
        // before the second load starts; it is then not superseded and shows for a moment.)
        g.chargerContacts(annuaire().mid(0, 2));
        // mid(0, 2) holds contacts 1 and 2, mid(2) holds 3 and 4. The text is still "duran", so
        // the last load shows contact 3 only.
        g.chargerContacts(annuaire().mid(2));
        QVERIFY(rechercheFinie(g));
        // One signal from the burst and at least one from the loads; an exact count would depend
        // on whether the first load finished in time.
        QVERIFY(resultats.size() >= 2);
        QCOMPARE(ids(g.resultats()), QList<qint64>{3});
    }

    // The directory's selection keeps only the contacts the new search shows.
    void selectionLimiteeAuxContactsMontres()
    {
        GestionState g;
        g.chargerContacts(annuaire());
        QVERIFY(rechercheFinie(g));
        g.selectionnerRepertoire({1, 2});
        QVERIFY(g.selectionNonVide());
        g.setTexte(QStringLiteral("du"));
        QVERIFY(rechercheFinie(g));
        // "du" shows contacts 2 and 3, so of the selection {1, 2} only 2 remains. Contact 3 is
        // shown but does not become selected.
        QCOMPARE(g.selections().repertoire, QSet<qint64>{2});
        g.setTexte(QStringLiteral("bern"));
        QVERIFY(rechercheFinie(g));
        // "bern" shows contact 4 alone, so the last selected contact goes, and selectionNonVide
        // follows the trimmed selection.
        QVERIFY(g.selections().repertoire.isEmpty());
        QVERIFY(!g.selectionNonVide());
    }

    // Which assignments drop the active tab's reduction and which start a contact search.
    void observateurs_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<bool>("retiree");
        QTest::addColumn<bool>("recherche");
        // Assigning the same text still starts a search, yet it is no change, so the reduction
        // stays.
        QTest::newRow("même texte") << "memeTexte" << false << true;
        QTest::newRow("nouveau texte") << "texte" << true << true;
        QTest::newRow("type") << "type" << true << true;
        // Hiding company contacts and sorting concern what the directory shows; they start a
        // search without touching the reduction of Factures.
        QTest::newRow("contacts des sociétés") << "masquer" << false << true;
        QTest::newRow("tri") << "tri" << false << true;
        QTest::newRow("filtres de l'onglet actif") << "filtresActifs" << true << true;
        QTest::newRow("filtres d'un autre onglet") << "filtresAutre" << false << true;
        // The active tab is Factures, so criteria of the directory restart the contact search but
        // leave that tab's reduction alone.
        QTest::newRow("critères du répertoire") << "criteresRepertoire" << false << true;
        QTest::newRow("réduction du répertoire hors de son onglet")
            << "reductionRepertoire" << false << false;
        QTest::newRow("demande de focus") << "focus" << false << false;
    }
    void observateurs()
    {
        QFETCH(QString, quoi);
        QFETCH(bool, retiree);
        QFETCH(bool, recherche);

        GestionState g;
        const QString factures = QStringLiteral("Factures");
        g.setOngletActif(factures);
        g.definirReduction(factures, {1});
        // Confirms that choosing a tab and reducing it started no search. Otherwise the check of
        // "recherche" below could pass because of the preparation.
        QVERIFY(!g.rechercheEnCours());
        // An immediate pass over no contact may end before the assignment returns.
        QSignalSpy resultats(&g, &GestionState::resultatsChange);

        FiltresListe f = g.filtresParDefaut(factures);
        // Makes the filters differ from the tab's defaults, so that assigning them is a real
        // change.
        f.textes.insert(QStringLiteral("Numéro"), QStringLiteral("12"));
        if (quoi == u"memeTexte")
            g.setTexte(QString());
        else if (quoi == u"texte")
            g.setTexte(QStringLiteral("a"));
        else if (quoi == u"type")
            g.setTypeFiltre(QStringLiteral("Client"));
        else if (quoi == u"masquer")
            g.setMasquerContacts(true);
        else if (quoi == u"tri")
            g.setTri({});
        else if (quoi == u"filtresActifs")
            g.setFiltresActifs(f);
        else if (quoi == u"filtresAutre")
            g.definirFiltresParOnglet({{QStringLiteral("Devis"), f}});
        else if (quoi == u"criteresRepertoire")
            g.definirCriteres(repertoire, {});
        else if (quoi == u"reductionRepertoire")
            g.definirReduction(repertoire, {2});
        else
            g.demanderFocusRecherche();

        QCOMPARE(!g.reductions().contains(factures), retiree);
        // Either sign is enough: the search is still running, or it has already ended and
        // announced its result.
        QCOMPARE(g.rechercheEnCours() || !resultats.isEmpty(), recherche);
        QVERIFY(rechercheFinie(g));
    }

    void filtresParDefaut_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<bool>("active");
        QTest::newRow("Devis") << "Devis" << true;
        QTest::newRow("Achats") << "Achats" << true;
        QTest::newRow("Produits") << "Produits" << false;
        QTest::newRow("Répertoire") << "Répertoire" << false;
    }
    void filtresParDefaut()
    {
        QFETCH(QString, onglet);
        QFETCH(bool, active);
        // Tabs with an active period start from the last 30 days; the others start from "all",
        // with the period switched off.
        const PeriodeListe periode = active ? PeriodeListe::derniersJours(30) : PeriodeListe::toutes();
        // A fixed day is passed in, so the expected bounds do not depend on the date the test
        // runs.
        const QDate jour(2026, 3, 15);
        const FiltresListe f = GestionState::filtresParDefaut(onglet, jour);
        QCOMPARE(f.periodeActive, active);
        QCOMPARE(f.periode, periode);
        const FiltresListe trenteJours = FiltresListe::parDefaut(jour);
        // A period may have no bounds. The dates expected are then those of
        // FiltresListe::parDefaut, so the two date fields are filled even when the period is
        // inactive.
        const auto bornes = periode.intervalle(jour);
        QCOMPARE(f.debut, bornes ? bornes->first : trenteJours.debut);
        QCOMPARE(f.fin, bornes ? bornes->second : trenteJours.fin);
        QVERIFY(f.textes.isEmpty());

        GestionState g;
        g.setOngletActif(onglet);
        // The state works from its own current day, so only the flag is compared here, not the
        // dates.
        QCOMPARE(g.filtresActifs().periodeActive, active);
    }

    // The clear button puts the tab's filters back; the accounting tab starts from "every
    // month" of the state's year, while a fresh state shows the current month.
    void effacerRecherche()
    {
        GestionState g;
        QCOMPARE(g.compta().mois, g.aujourdhui().month());
        // Replaces the clock after the state was built. The year 2030 expected below can then come
        // only from reading this clock when the search is cleared.
        g.definirHorloge([] { return QDateTime(QDate(2030, 5, 2), QTime(9, 0), Qt::UTC); });
        g.setOngletActif(QStringLiteral("Comptabilité"));
        FiltresListe f = g.filtresActifs();
        f.periodeActive = true;
        // Creates an entry for the tab in filtresParOnglet(), which clearing must remove.
        g.setFiltresActifs(f);
        g.definirCriteres(QStringLiteral("Comptabilité"), {critere(QStringLiteral("Compte"), "4")});
        g.effacerRecherche();
        // Month 0 stands for every month, not for the current one.
        QCOMPARE(g.compta().mois, 0);
        QCOMPARE(g.compta().annee, 2030);
        QVERIFY(!g.filtresParOnglet().contains(QStringLiteral("Comptabilité")));
        QCOMPARE(g.criteresActifs(), QList<CritereListe>{});
        // Filters and criteria are cleared differently: the filter entry disappears, while the
        // criteria entry stays and becomes an empty list.
        QVERIFY(g.criteresListe().contains(QStringLiteral("Comptabilité")));

        g.setOngletActif(QStringLiteral("Plan comptable"));
        // All fields are set away from their defaults, so the comparison with a default-built
        // object covers each of them.
        g.setPlanComptable({QStringLiteral("41"), QStringLiteral("Client"), true});
        g.effacerRecherche();
        QCOMPARE(g.planComptable(), FiltresPlanComptable());
        QVERIFY(rechercheFinie(g));
    }

    // A reduction takes the active tab's selection, never an empty one; clearing the search
    // drops it with the text and the criteria.
    void reduireEtVider()
    {
        GestionState g;
        const QString devis = QStringLiteral("Devis");
        g.setOngletActif(devis);
        QSignalSpy reductions(&g, &GestionState::reductionsChange);
        // Nothing is selected yet, so the call is ignored. Storing an empty reduction would leave
        // the tab showing no row.
        g.reduireASelection();
        QCOMPARE(reductions.size(), 0);
        g.selectionnerListe({5, 6});
        g.reduireASelection();
        QCOMPARE(g.reductions().value(devis), QSet<qint64>({5, 6}));

        g.setTexte(QStringLiteral("x"));
        // The new text has just dropped the active tab's reduction, so it is made again from the
        // selection, which is still {5, 6}. The same happens after the criteria, so that
        // viderRecherche() has a reduction to remove.
        g.reduireASelection();
        g.setCriteresActifs({critere(QStringLiteral("Nom"), "a")});
        g.reduireASelection();
        g.viderRecherche();
        QVERIFY(!g.reductions().contains(devis));
        QCOMPARE(g.texte(), QString());
        QCOMPARE(g.criteresActifs(), QList<CritereListe>{});
        QVERIFY(rechercheFinie(g));
    }

    // A picked model is announced, then cleared; with none, nothing is shown.
    void modeleChoisi()
    {
        GestionState g;
        // A null model is a valid argument: the task ends normally and leaves no chosen model
        // behind.
        QVERIFY(essai::attendre(g.traiterModeleChoisi(nullptr)).reussi());
        QCOMPARE(g.modeleChoisi(), std::nullopt);
    }

    // Popups, reductions, selections and the journal filter name one server, user and company:
    // a change of any of them drops them, so no menu offers the previous company's models and
    // no tab stays reduced to its ids.
    void origineChangee_data()
    {
        // "quoi" names the one part of the origin that changes, and "oublies" tells whether
        // everything tied to the old origin must be gone.
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<bool>("oublies");
        QTest::newRow("même session") << "" << false;
        QTest::newRow("société") << "societe" << true;
        QTest::newRow("utilisateur") << "utilisateur" << true;
        QTest::newRow("serveur") << "serveur" << true;
    }
    void origineChangee()
    {
        QFETCH(QString, quoi);
        QFETCH(bool, oublies);
        // The service is shared by the whole process and outlives each state; a table kept from an
        // earlier row would answer in place of this server definition.
        PopupService::shared().vider();
        banc.serveur.definir(QStringLiteral("popups"),
                             QJsonObject{{QStringLiteral("Factures"),
                                          QJsonObject{{QStringLiteral("impressionsWP"),
                                                       QJsonArray{QStringLiteral("Facture")}}}}});
        const QString factures = QStringLiteral("Factures");

        GestionState g;
        // Loading for company 3 also sets the state's origin, which is why the row without a
        // change later finds the same origin and keeps everything.
        QVERIFY(essai::attendre(g.chargerPopups(3, factures)).reussi());
        QCOMPARE(g.popups().value(factures).impressionsWP, QStringList{QStringLiteral("Facture")});
        g.setOngletActif(factures);
        g.definirReduction(factures, {7});
        g.selectionnerListe({7});
        g.selectionnerRepertoire({8});
        FiltresCompta compta = g.compta();
        // Only the journal is altered in a copy of the current accounting filters, so the final
        // check isolates that field.
        compta.journal = QStringLiteral("VT");
        g.setCompta(compta);
        QSignalSpy popups(&g, &GestionState::popupsChange);

        qint64 societe = 3;
        if (quoi == u"societe") {
            societe = 4;
        } else if (quoi == u"utilisateur") {
            std::optional<UtilisateurSession> u = utilisateurEnregistre();
            QVERIFY(u);
            // Another id in the stored session is enough for origineCourante to describe a
            // different user; server and company stay the same.
            u->id += 1;
            enregistrerUtilisateur(u);
        } else if (quoi == u"serveur") {
            Reglages::ecrire(QStringLiteral("tl_serveur"), BancSession::adresseFermee());
        }
        // Called in every row. In the first one the origin equals the current one, so the call
        // must change nothing and emit nothing.
        g.definirOrigineSession(GestionState::origineCourante(societe));

        QCOMPARE(g.popups().isEmpty(), oublies);
        QCOMPARE(g.reductions().isEmpty(), oublies);
        QCOMPARE(g.selections().liste.isEmpty(), oublies);
        QCOMPARE(g.selections().repertoire.isEmpty(), oublies);
        QCOMPARE(g.selectionNonVide(), !oublies);
        // A journal is one company's: the entry list is not left filtered by it.
        QCOMPARE(g.compta().journal.isEmpty(), oublies);
        // Popups were loaded for one table, so dropping them gives one signal.
        QCOMPARE(popups.size(), oublies ? 1 : 0);
        QVERIFY(rechercheFinie(g));
    }

    // Loading the popups of another company starts a new origin; an answer that comes back
    // after the origin changed is dropped.
    void popupsSelonLaSociete()
    {
        PopupService::shared().vider();
        const QString devis = QStringLiteral("Devis");
        GestionState g;
        QVERIFY(essai::attendre(g.chargerPopups(3, devis)).reussi());
        g.definirReduction(devis, {1});
        // Same company and table: the held popups answer without a request, and the origin is
        // unchanged, so the reduction set just before survives.
        QVERIFY(essai::attendre(g.chargerPopups(3, devis)).reussi());
        QCOMPARE(banc.nombre(pointPopup), 1);
        QVERIFY(g.reductions().contains(devis));

        // Company 4 needs a request of its own, and its new origin drops the reduction made under
        // company 3.
        QVERIFY(essai::attendre(g.chargerPopups(4, devis)).reussi());
        QCOMPARE(banc.nombre(pointPopup), 2);
        QVERIFY(g.popups().contains(devis));
        QVERIFY(g.reductions().isEmpty());

        Panne lente;
        lente.point = pointPopup;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        auto tardive = g.chargerPopups(5, devis);
        // Moves the origin to company 6 while the answer for company 5 is still delayed by 300 ms.
        g.definirOrigineSession(GestionState::origineCourante(6));
        QVERIFY(essai::attendre(std::move(tardive)).reussi());
        // Both sets are absent: the popups held for company 4 went with their origin, and those of
        // company 5 were refused on arrival.
        QVERIFY(g.popups().isEmpty());
    }

    // A failed load stores nothing: the table is asked again, and the answer kept.
    void popupsEnEchec()
    {
        PopupService::shared().vider();
        const QString devis = QStringLiteral("Devis");
        Panne echec;
        echec.point = pointPopup;
        echec.statut = 500;
        banc.serveur.panne(echec);
        GestionState g;
        QSignalSpy popups(&g, &GestionState::popupsChange);
        // As with the value lists, a failed load ends as a successful task; the missing entry and
        // the silent spy show the failure.
        QVERIFY(essai::attendre(g.chargerPopups(3, devis)).reussi());
        QVERIFY(!g.popups().contains(devis));
        QCOMPARE(popups.size(), 0);

        QVERIFY(essai::attendre(g.chargerPopups(3, devis)).reussi());
        QVERIFY(g.popups().contains(devis));
        // The failure was not remembered as an answer: the second call sends a second request, and
        // the only popupsChange comes from that one.
        QCOMPARE(banc.nombre(pointPopup), 2);
        QCOMPARE(popups.size(), 1);
    }

    void reinitialiserVideLesCriteres()
    {
        GestionState g;
        g.setOngletActif(QStringLiteral("Devis"));
        g.definirCriteres(QStringLiteral("Devis"), {critere(QStringLiteral("Nom"), "a")});
        // An empty entry is still an entry: the reset must remove it and announce Factures as well
        // as Devis.
        g.definirCriteres(QStringLiteral("Factures"), {});
        g.definirValeursFiltres(QStringLiteral("Devis"), {{QStringLiteral("etat"), "x"}});
        g.definirReduction(QStringLiteral("Devis"), {1});
        // The values equal the defaults, yet assigning them stores an entry, which the reset must
        // remove.
        g.setFiltresActifs(g.filtresParDefaut(QStringLiteral("Devis")));
        g.setTexte(QStringLiteral("du"));
        g.setTypeFiltre(QStringLiteral("Client"));
        g.setMasquerContacts(true);
        const QList<TriContact> tri{{QStringLiteral("Ville"), TriContact::Ordre::decroissant}};
        g.setTri(tri);
        QSignalSpy criteres(&g, &GestionState::criteresListeChange);
        g.reinitialiser();
        QVERIFY(g.criteresListe().isEmpty());
        // Quick-filter values survive the reset: the "etat" entry of Devis is still there, while
        // criteria, reductions and per-tab filters are emptied.
        QCOMPARE(g.filtresOnglet().size(), 1);
        QVERIFY(g.reductions().isEmpty());
        QVERIFY(g.filtresParOnglet().isEmpty());
        QCOMPARE(g.texte(), QString());
        QCOMPARE(g.typeFiltre(), QString());
        QVERIFY(!g.masquerContacts());
        // The sort order and the active tab are kept as well; the text, the type and the hiding of
        // company contacts return to their initial values.
        QCOMPARE(g.tri(), tri);
        QCOMPARE(g.ongletActif(), QStringLiteral("Devis"));
        QVERIFY(rechercheFinie(g));
        QStringList onglets;
        for (const auto &s : std::as_const(criteres))
            onglets.append(s.at(0).toString());
        // Sorted before comparing, so the test fixes which tabs are named and not the order in
        // which they are announced.
        onglets.sort();
        QCOMPARE(onglets, QStringList({QStringLiteral("Devis"), QStringLiteral("Factures")}));
    }
};

// The Q_OBJECT class is declared in this source file and not in a header, so the code generated by
// moc is included below, after the full class definition.
TAVOREL_ESSAI_MAIN(tst_GestionState)
#include "tst_GestionState.moc"
