/*
 * Checks a tab's filter bar in both directions: how the shared GestionState shapes its columns,
 * menus and fields, and what its controls write back into that state. Most tests fill a
 * GestionState with values, preferences and lists, put a FiltresOngletView over it without an
 * AuthViewModel, and look controls up by filter id, which is also their object name. The loading
 * tests pass an AuthViewModel instead and read the requests in the journal of the BancSession's
 * server. That server is started once and shared, so init() resets it, logs in and empties the
 * journal before each test.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "FiltresGestion.h"

#include "session/AuthViewModel.h"
#include "session/GestionState.h"
#include "listes/FiltresOngletView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

using Colonnes = QList<QStringList>;
using Seulement = std::optional<QSet<QString>>;
using Valeurs = QList<GestionState::ValeurListe>;

// The key under which list requests are counted and read in the server's journal.
const QString pointListes = QStringLiteral("tl/bloc/app|listes");

// titres is optional: left out, it stays unset, which is a different value from false.
PrefsFiltres prefs(bool archives, const QString &sites = {}, bool encaisses = false,
                   std::optional<bool> titres = std::nullopt)
{
    PrefsFiltres p(archives, sites, encaisses);
    p.titres = titres;
    return p;
}

// Reduces definitions to their ids in the shape controlesAffiches() returns, so that the columns
// the bar computes can be compared with the widgets it really lays out.
Colonnes idsDe(const QList<QList<DefFiltre>> &colonnes)
{
    Colonnes r;
    for (const auto &c : colonnes) {
        QStringList ids;
        for (const DefFiltre &f : c)
            ids.append(f.id);
        r.append(ids);
    }
    return r;
}

// The controls the bar shows, column by column, by their names.
Colonnes controlesAffiches(const FiltresOngletView &vue)
{
    Colonnes r;
    const QLayout *rangee = vue.layout();
    for (int i = 0; i < rangee->count(); ++i) {
        const QWidget *colonne = rangee->itemAt(i)->widget();
        // A layout item that is a spacer or a nested layout has no widget, so it is not a column.
        if (!colonne)
            continue;
        QStringList ids;
        // Inside a column each item is taken to be a widget bearing its filter's id.
        for (int j = 0; j < colonne->layout()->count(); ++j)
            ids.append(colonne->layout()->itemAt(j)->widget()->objectName());
        r.append(ids);
    }
    return r;
}

DefFiltre filtre(const QString &onglet, const QString &id)
{
    // The list is a temporary that lives as long as the loop; returning by value copies the
    // definition out of it.
    for (const DefFiltre &f : FiltresGestion::definitions(onglet, QDate::currentDate())) {
        if (f.id == id)
            return f;
    }
    // There is no definition to return for an id the tab does not have, so the run aborts here
    // instead of going on with an empty filter.
    qFatal("filtre inconnu");
}

// The way to look at a bar drawn offscreen: <build folder>/captures/<nom>.png.
void capturer(QWidget *w, const QString &nom)
{
    QDir d(QCoreApplication::applicationDirPath());
    d.mkpath(QStringLiteral("captures"));
    // QVERIFY returns from this helper alone: a picture that cannot be saved marks the test as
    // failed, but the caller carries on.
    QVERIFY(w->grab().save(d.filePath(QStringLiteral("captures/") + nom + QStringLiteral(".png"))));
}

QStringList elements(const QComboBox *menu)
{
    QStringList r;
    // An entry without data is read as a separator and shown as a dash. A real entry has valid
    // data, even when its code is an empty text.
    for (int i = 0; i < menu->count(); ++i)
        r.append(menu->itemData(i).isValid() ? menu->itemText(i) : QStringLiteral("—"));
    return r;
}

} // namespace

class tst_FiltresOngletView : public QObject
{
    Q_OBJECT

    BancSession banc;

    // A logged-in session with company 3 chosen.
    std::unique_ptr<AuthViewModel> authAvecSociete()
    {
        // No login takes place here: the session is the one init() opened, so this must be called
        // from a test and not earlier.
        auto auth = std::make_unique<AuthViewModel>();
        auth->choisirSociete({3, QStringLiteral("Société d'essai")});
        return auth;
    }

private Q_SLOTS:
    // Runs once for the whole class. If the server does not start, Qt Test skips all the tests.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The order counts: the reset comes before the login, and the journal is emptied last so
        // that the login's own requests are not counted by a test.
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        banc.serveur.effacerJournal();
    }

    void disposition_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<Seulement>("seulement");
        QTest::addColumn<QSet<QString>>("sauf");
        QTest::addColumn<PrefsFiltres>("preferences");
        QTest::addColumn<ValeursFiltres>("valeurs");
        QTest::addColumn<Colonnes>("attendu");

        // An unset optional means no restriction, whereas a set without ids restricts the bar to
        // nothing, as the last row shows.
        const Seulement tous;
        const PrefsFiltres aucune;
        const ValeursFiltres defauts;
        QTest::newRow("Produits") << "Produits" << tous << QSet<QString>() << aucune << defauts
                                  << Colonnes{{"reference", "designation"},
                                              {"famille", "fabricant"},
                                              {"stock", "online", "enAvant", "catalogue"}};
        // Choosing a family brings in "sousFamille", right after "famille" in the same column.
        QTest::newRow("Produits, une famille choisie")
            << "Produits" << tous << QSet<QString>() << aucune << ValeursFiltres{{"famille", "3"}}
            << Colonnes{{"reference", "designation"},
                        {"famille", "sousFamille", "fabricant"},
                        {"stock", "online", "enAvant", "catalogue"}};
        // "0" is the choice of products without a family. It is a stored value like "3", but there
        // are no sub-families to offer for it.
        QTest::newRow("Produits, sans famille")
            << "Produits" << tous << QSet<QString>() << aucune << ValeursFiltres{{"famille", "0"}}
            << Colonnes{{"reference", "designation"},
                        {"famille", "fabricant"},
                        {"stock", "online", "enAvant", "catalogue"}};
        // The same set of ids is excluded here and imposed in the next row: the two bars share out
        // the tab's filters, four in one and two in the other, with none shown twice.
        QTest::newRow("SAV, barre principale")
            << "SAV" << tous << FiltresOngletView::filtresRestreints("SAV") << aucune << defauts
            << Colonnes{{"statut", "depuis", "enCours", "garantie"}};
        QTest::newRow("SAV, barre restreinte")
            << "SAV" << Seulement(FiltresOngletView::filtresRestreints("SAV")) << QSet<QString>()
            << aucune << defauts << Colonnes{{"divers", "technicien"}};
        QTest::newRow("Devis sans archives")
            << "Devis" << tous << QSet<QString>() << aucune << defauts << Colonnes{{"etat"}};
        // "archives" depends on a preference and not on a filter value.
        QTest::newRow("Devis avec archives") << "Devis" << tous << QSet<QString>() << prefs(true)
                                             << defauts << Colonnes{{"etat", "archives"}};
        // The value of "type" decides what follows it: "8" brings "nonSoldees" and "echues", while
        // "2" in the next row brings "nonConvertis".
        QTest::newRow("Achats de type 8")
            << "Achats" << tous << QSet<QString>() << aucune << ValeursFiltres{{"type", "8"}}
            << Colonnes{{"type", "nonSoldees", "echues"}};
        QTest::newRow("Achats d'un autre type")
            << "Achats" << tous << QSet<QString>() << aucune << ValeursFiltres{{"type", "2"}}
            << Colonnes{{"type", "nonConvertis"}};
        // A column holds four filters at most here, so the fifth opens a second column. The
        // preference titres is what brings in "parution".
        QTest::newRow("Détail, cinq filtres en colonnes de quatre")
            << "Détail" << tous << QSet<QString>() << prefs(false, {}, false, true) << defauts
            << Colonnes{{"reference", "designation", "representant", "intervenant"}, {"parution"}};
        // Two sites make the choice of a site useful; "site" then takes the fourth place and
        // pushes "categorie" into a second column. With one site, in the next row, "site" goes and
        // "categorie" moves back up.
        QTest::newRow("Rédactionnels, plusieurs sites")
            << "Rédactionnels" << tous << QSet<QString>() << prefs(false, "A, B") << defauts
            << Colonnes{{"menus", "online", "offline", "site"}, {"categorie"}};
        QTest::newRow("Rédactionnels, un seul site")
            << "Rédactionnels" << tous << QSet<QString>() << prefs(false, "A") << defauts
            << Colonnes{{"menus", "online", "offline", "categorie"}};
        QTest::newRow("onglet sans filtres")
            << "Répertoire" << tous << QSet<QString>() << aucune << defauts << Colonnes{};
        // "Factures" does have filters; it is the empty restriction that removes them all.
        QTest::newRow("restreinte à rien") << "Factures" << Seulement(QSet<QString>())
                                           << QSet<QString>() << aucune << defauts << Colonnes{};
    }
    void disposition()
    {
        QFETCH(QString, onglet);
        QFETCH(Seulement, seulement);
        QFETCH(QSet<QString>, sauf);
        QFETCH(PrefsFiltres, preferences);
        QFETCH(ValeursFiltres, valeurs);
        QFETCH(Colonnes, attendu);

        GestionState g;
        g.setPrefsFiltres(preferences);
        // A row without values stores nothing, so the bar is also tried on a tab that has no entry
        // in the state and must fall back on the defaults.
        if (!valeurs.isEmpty())
            g.definirValeursFiltres(onglet, valeurs);
        FiltresOngletView vue(&g, nullptr, onglet, seulement, sauf);

        // The first comparison covers the columns the bar computes, the second the widgets
        // actually placed in its layout.
        QCOMPARE(idsDe(vue.colonnes()), attendu);
        QCOMPARE(controlesAffiches(vue), attendu);
    }

    void apparence()
    {
        GestionState g;
        // The list gives the family its name: the state stores the code "1", and the menu must
        // show "Alimentaire".
        g.definirListeFiltre(QStringLiteral("Familles Produits"),
                             Valeurs{{"1", "Alimentaire"}, {"2", "Boissons"}});
        g.definirValeursFiltres(QStringLiteral("Produits"), {{QStringLiteral("famille"), "1"},
                                                             {QStringLiteral("reference"), "AB"}});
        FiltresOngletView vue(&g, nullptr, QStringLiteral("Produits"));
        vue.show();
        // The picture and the visible regions make sense once the window is on screen; a hidden
        // widget has an empty visibleRegion().
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        capturer(&vue, QStringLiteral("filtres-produits"));
        // What the picture shows: the bar's columns, the tab's values in view (the reference
        // typed, the family by its name).
        QCOMPARE(controlesAffiches(vue), idsDe(vue.colonnes()));
        const auto *reference = vue.findChild<QWidget *>(QStringLiteral("reference"));
        QVERIFY(reference && !reference->visibleRegion().isEmpty());
        QCOMPARE(reference->findChild<QLineEdit *>()->text(), QStringLiteral("AB"));
        const auto *famille = vue.findChild<QWidget *>(QStringLiteral("famille"));
        QVERIFY(famille && !famille->visibleRegion().isEmpty());
        QCOMPARE(famille->findChild<QComboBox *>()->currentText(), QStringLiteral("Alimentaire"));

        const QSet<QString> restreints = FiltresOngletView::filtresRestreints(QStringLiteral("SAV"));
        FiltresOngletView sav(&g, nullptr, QStringLiteral("SAV"), std::nullopt, restreints);
        sav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sav));
        capturer(&sav, QStringLiteral("filtres-sav"));
        // Its picture: the other filters of the tab, none of the restricted ones.
        QVERIFY(!sav.colonnes().isEmpty());
        QCOMPARE(controlesAffiches(sav), idsDe(sav.colonnes()));
        // findChild() also finds hidden children, so this shows that the excluded filters have no
        // control at all and are not merely hidden.
        for (const QString &id : restreints)
            QVERIFY2(!sav.findChild<QWidget *>(id), qPrintable(id));
    }

    // The controls follow the state: a change of values or preferences that shows or hides a
    // filter lays the bar out again.
    void dispositionSuitLEtat()
    {
        GestionState g;
        FiltresOngletView vue(&g, nullptr, QStringLiteral("Devis"));
        QCOMPARE(controlesAffiches(vue), Colonnes({{"etat"}}));
        // The bar already exists and is not touched by the test: the change reaches it through the
        // state.
        g.setPrefsFiltres(prefs(true));
        QCOMPARE(controlesAffiches(vue), Colonnes({{"etat", "archives"}}));
    }

    void champsTexte_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<QString>("aide");
        const QString motif =
            QStringLiteral("Commence par… ; « @texte@ » = contient ; « a|b » = l'un ou l'autre");
        // The width depends on the tab as well as on the filter: "designation" is 260 wide here
        // and 200 in the next row.
        QTest::newRow("désignation des produits") << "Produits"
                                                  << "designation" << 260 << motif;
        QTest::newRow("désignation du détail") << "Détail"
                                               << "designation" << 200 << motif;
        QTest::newRow("fabricant") << "Produits"
                                   << "fabricant" << 260 << motif;
        QTest::newRow("référence") << "Produits"
                                   << "reference" << 200 << motif;
        // A field for issue numbers takes no text pattern, so it has a tip of its own and a narrow
        // width.
        QTest::newRow("parution") << "Détail"
                                  << "parution" << 60 << "Numéro, ou « 3-5 » pour un intervalle";
        QTest::newRow("autre") << "SAV"
                               << "divers" << 150 << motif;
    }
    void champsTexte()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, id);
        QFETCH(int, largeur);
        QFETCH(QString, aide);

        GestionState g;
        // titres is set for the "parution" row, whose field would not be in the bar otherwise.
        g.setPrefsFiltres(prefs(false, {}, false, true));
        FiltresOngletView vue(&g, nullptr, onglet);
        const auto *champ = vue.findChild<QWidget *>(id)->findChild<QLineEdit *>();
        QVERIFY(champ);
        QCOMPARE(champ->width(), largeur);
        QCOMPARE(champ->toolTip(), aide);
        // The label is the definition's text followed by a space and a colon.
        QCOMPARE(vue.findChild<QWidget *>(id)->findChild<QLabel *>()->text(),
                 filtre(onglet, id).libelle + QStringLiteral(" :"));
    }

    // Fixed entries, a separator, the server list, then a stored value that is in none of them.
    void menuDeFamille()
    {
        GestionState g;
        g.definirListeFiltre(QStringLiteral("Familles Produits"),
                             Valeurs{{"1", "Alimentaire"}, {"2", "Boissons"}});
        FiltresOngletView vue(&g, nullptr, QStringLiteral("Produits"));
        auto *menu = vue.findChild<QWidget *>("famille")->findChild<QComboBox *>();
        QCOMPARE(elements(menu), QStringList({"Toutes", "Sans", "—", "Alimentaire", "Boissons"}));
        QCOMPARE(menu->currentText(), QStringLiteral("Toutes"));

        // "9" is in neither the fixed entries nor the server list. The menu gets an extra entry
        // that shows the bare code, so that the stored value stays visible.
        g.definirValeursFiltres(QStringLiteral("Produits"), {{QStringLiteral("famille"), "9"}});
        // A first family value also brings in "sousFamille" and changes the layout, so the menu is
        // looked up again instead of trusting the earlier pointer.
        menu = vue.findChild<QWidget *>("famille")->findChild<QComboBox *>();
        QCOMPARE(elements(menu),
                 QStringList({"Toutes", "Sans", "—", "Alimentaire", "Boissons", "9"}));
        QCOMPARE(menu->currentText(), QStringLiteral("9"));

        // setCurrentIndex() would not emit activated(), the signal of a user's choice, so the test
        // emits it with the index of the entry.
        Q_EMIT menu->activated(menu->findText(QStringLiteral("Boissons")));
        QCOMPARE(g.filtresOnglet()[QStringLiteral("Produits")][QStringLiteral("famille")],
                 QStringLiteral("2"));
        menu = vue.findChild<QWidget *>("famille")->findChild<QComboBox *>();
        QCOMPARE(menu->currentText(), QStringLiteral("Boissons"));
        // The entry "9" existed for the stored value alone; with "2" stored it disappears.
        QCOMPARE(elements(menu), QStringList({"Toutes", "Sans", "—", "Alimentaire", "Boissons"}));
    }

    void options_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("id");
        QTest::addColumn<ValeursFiltres>("valeurs");
        QTest::addColumn<QStringList>("attendu");
        // Each option reads "code:label". The fixed entries such as "Toutes" are not among the
        // options.
        QTest::newRow("liste du serveur")
            << "Produits"
            << "famille" << ValeursFiltres() << QStringList({"1:Alimentaire", "2:Boissons"});
        // The chosen family's code ends the name of the list: "Familles Produits" and "1" give
        // "Familles Produits1".
        QTest::newRow("liste dépendante")
            << "Produits"
            << "sousFamille" << ValeursFiltres{{"famille", "1"}} << QStringList({"11:Épicerie"});
        // Without a family there is no list to name, so there are no options.
        QTest::newRow("liste dépendante sans famille")
            << "Produits"
            << "sousFamille" << ValeursFiltres() << QStringList();
        // Here the name uses the label and not the code: "4" is found in the category list as
        // "Voyages", which leads to "Rédactionnel Thèmes Voyages".
        QTest::newRow("thèmes nommés par le libellé de la catégorie")
            << "Rédactionnels"
            << "theme" << ValeursFiltres{{"categorie", "4"}} << QStringList({"t1:Été"});
        // The server list "Etats Devis" is present but empty, so the distinct texts of the column
        // "Etat" are offered, each serving as both code and label.
        QTest::newRow("liste vide remplacée par la colonne de repli")
            << "Devis"
            << "etat" << ValeursFiltres() << QStringList({"Accepté:Accepté"});
        QTest::newRow("valeurs distinctes")
            << "Factures"
            << "representant" << ValeursFiltres() << QStringList({"Léa:Léa"});
        QTest::newRow("sites") << "Rédactionnels"
                               << "site" << ValeursFiltres()
                               << QStringList({"Boutique:Boutique", "Magazine:Magazine"});
    }
    void options()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, id);
        QFETCH(ValeursFiltres, valeurs);
        QFETCH(QStringList, attendu);

        GestionState g;
        // The text is cut at the commas, each part is trimmed and blank parts are dropped: these
        // four parts leave "Boutique" and "Magazine".
        g.setPrefsFiltres(prefs(false, QStringLiteral(" Boutique,, Magazine ,")));
        g.definirListeFiltre(QStringLiteral("Familles Produits"),
                             Valeurs{{"1", "Alimentaire"}, {"2", "Boissons"}});
        g.definirListeFiltre(QStringLiteral("Familles Produits1"), Valeurs{{"11", "Épicerie"}});
        g.definirListeFiltre(QStringLiteral("Rédactionnel Catégories"), Valeurs{{"4", "Voyages"}});
        g.definirListeFiltre(QStringLiteral("Rédactionnel Thèmes Voyages"), Valeurs{{"t1", "Été"}});
        g.definirListeFiltre(QStringLiteral("Etats Devis"), Valeurs{});
        g.definirDistincts(QStringLiteral("Devis"), {{QStringLiteral("Etat"), {"Accepté"}}});
        g.definirDistincts(QStringLiteral("Factures"),
                           {{QStringLiteral("N-Id Représentant"), {"Léa"}}});
        if (!valeurs.isEmpty())
            g.definirValeursFiltres(onglet, valeurs);
        FiltresOngletView vue(&g, nullptr, onglet);

        QStringList obtenu;
        for (const EntreeFiltre &e : vue.options(filtre(onglet, id)))
            obtenu.append(e.code + u':' + e.libelle);
        QCOMPARE(obtenu, attendu);
    }

    // A first change starts from the defaults; typing and checking write at once; the active
    // tab's reduction goes.
    void lesControlesEcriventDansLEtat()
    {
        GestionState g;
        g.setOngletActif(QStringLiteral("Produits"));
        g.definirReduction(QStringLiteral("Produits"), {1, 2});
        FiltresOngletView vue(&g, nullptr, QStringLiteral("Produits"));
        // Building the bar stores nothing: the defaults it shows enter the state with the first
        // change.
        QVERIFY(g.filtresOnglet().isEmpty());

        auto *champ = vue.findChild<QWidget *>("designation")->findChild<QLineEdit *>();
        QTest::keyClicks(champ, QStringLiteral("vis"));
        // One edited field stores a value for each filter of the tab, including "sousFamille",
        // which is not displayed. "online" and "catalogue" start at "1", the other boxes at "0".
        QCOMPARE(g.filtresOnglet().value(QStringLiteral("Produits")),
                 ValeursFiltres({{"reference", ""},
                                 {"designation", "vis"},
                                 {"famille", ""},
                                 {"sousFamille", ""},
                                 {"fabricant", ""},
                                 {"stock", "0"},
                                 {"online", "1"},
                                 {"enAvant", "0"},
                                 {"catalogue", "1"}}));
        // The reduction {1, 2} was set on this tab before the typing, and changing a filter drops
        // it.
        QVERIFY(g.reductions().isEmpty());
        // Each key writes to the state, which in turn notifies the bar. The text being typed must
        // survive these three round trips.
        QCOMPARE(champ->text(), QStringLiteral("vis"));

        auto *enLigne = vue.findChild<QCheckBox *>("online");
        // Checked because the default is "1"; the click then stores "0".
        QVERIFY(enLigne->isChecked());
        enLigne->click();
        QCOMPARE(g.filtresOnglet()[QStringLiteral("Produits")][QStringLiteral("online")],
                 QStringLiteral("0"));
        QVERIFY(!enLigne->isChecked());

        // A second bar of the same tab shows the same values.
        FiltresOngletView autre(&g, nullptr, QStringLiteral("Produits"));
        QCOMPARE(autre.findChild<QWidget *>("designation")->findChild<QLineEdit *>()->text(),
                 QStringLiteral("vis"));
        QVERIFY(!autre.findChild<QCheckBox *>("online")->isChecked());
    }

    // A bar follows only its own tab: another tab's values, distinct texts or unrelated value
    // lists leave its controls as they are; its own tab's change sets them to the stored value.
    void suitSeulementSonOnglet()
    {
        GestionState g;
        g.definirListeFiltre(QStringLiteral("Familles Produits"),
                             Valeurs{{"1", "Alimentaire"}, {"2", "Boissons"}});
        FiltresOngletView vue(&g, nullptr, QStringLiteral("Produits"));
        auto *menu = vue.findChild<QWidget *>("famille")->findChild<QComboBox *>();
        auto *champ = vue.findChild<QWidget *>("designation")->findChild<QLineEdit *>();
        // Shown but not yet stored, as while the user is still choosing.
        menu->setCurrentIndex(menu->findText(QStringLiteral("Boissons")));
        // setText() does not emit textEdited() and setCurrentIndex() does not emit activated(), so
        // the state still holds nothing for either filter. Any refresh of these controls would
        // therefore show.
        champ->setText(QStringLiteral("en cours"));

        g.definirValeursFiltres(QStringLiteral("Devis"), {{QStringLiteral("etat"), "x"}});
        g.definirDistincts(QStringLiteral("Devis"), {{QStringLiteral("Etat"), {"Accepté"}}});
        g.definirListeFiltre(QStringLiteral("Etats Devis"), Valeurs{{"a", "Accepté"}});
        // Three changes that concern "Devis" have passed and the unstored choice is still there,
        // so the bar did not reset its controls.
        QCOMPARE(menu->currentText(), QStringLiteral("Boissons"));
        QCOMPARE(champ->text(), QStringLiteral("en cours"));

        g.definirListeFiltre(QStringLiteral("Familles Produits"),
                             Valeurs{{"1", "Alimentaire"}, {"2", "Boissons"}, {"3", "Frais"}});
        // This list belongs to the bar, so the menu is filled again and goes back to the stored
        // value. None is stored, hence "Toutes".
        QCOMPARE(menu->currentText(), QStringLiteral("Toutes"));
        // Two fixed entries, the separator and three families.
        QCOMPARE(elements(menu).size(), 6);
        // Written again so that the last check does not depend on what the refresh of the list did
        // to the field.
        champ->setText(QStringLiteral("en cours"));
        g.definirValeurFiltre(QStringLiteral("Produits"), QStringLiteral("reference"), "AB");
        // A change to "reference" resets "designation" too: the bar takes all its tab's values
        // from the state, where this one is empty.
        QCOMPARE(champ->text(), QString());
    }

    void libelle()
    {
        GestionState g;
        g.definirListeFiltre(QStringLiteral("Rédactionnel Catégories"), Valeurs{{"4", "Voyages"}});
        FiltresOngletView vue(&g, nullptr, QStringLiteral("Rédactionnels"));
        QCOMPARE(vue.libelle(QStringLiteral("categorie"), QStringLiteral("4")),
                 QStringLiteral("Voyages"));
        // A code that is in no list is returned as it is, so a value remains readable before its
        // list arrives.
        QCOMPARE(vue.libelle(QStringLiteral("categorie"), QStringLiteral("5")),
                 QStringLiteral("5"));
        // Fixed entries are not searched.
        QCOMPARE(vue.libelle(QStringLiteral("categorie"), QStringLiteral("0")),
                 QStringLiteral("0"));
        // A filter id the tab does not know also gives the code back instead of failing.
        QCOMPARE(vue.libelle(QStringLiteral("inconnu"), QStringLiteral("4")), QStringLiteral("4"));
    }

    void listesRequises()
    {
        GestionState g;
        // The category list must be known first, since the label of "4" names the list of themes.
        g.definirListeFiltre(QStringLiteral("Rédactionnel Catégories"), Valeurs{{"4", "Voyages"}});
        g.definirValeursFiltres(
            QStringLiteral("Rédactionnels"),
            {{QStringLiteral("categorie"), "4"}, {QStringLiteral("theme"), "t1"}});
        FiltresOngletView vue(&g, nullptr, QStringLiteral("Rédactionnels"));
        // The lists come in order of dependence: the categories, then the themes named by the
        // label "Voyages", then the headings named by the two codes, "4" and "t1". A later name
        // cannot be formed before the earlier choice is known.
        QList<ListeServeurFiltre> attendu{{QStringLiteral("Rédactionnel Catégories"), true},
                                          {QStringLiteral("Rédactionnel Thèmes Voyages"), true},
                                          {QStringLiteral("Rédactionnel Rubriques 4-t1"), true}};
        QCOMPARE(vue.listesRequises(), attendu);
    }

    void sansSocieteOuSansFiltresRienNEstDemande_data()
    {
        QTest::addColumn<bool>("societe");
        QTest::addColumn<QString>("onglet");
        // The session is logged in, but no company has been chosen.
        QTest::newRow("sans société") << false << "Devis";
        // The opposite case: a company is chosen, but "Répertoire" has no filters and so needs no
        // list.
        QTest::newRow("onglet sans filtres") << true << "Répertoire";
    }
    void sansSocieteOuSansFiltresRienNEstDemande()
    {
        QFETCH(bool, societe);
        QFETCH(QString, onglet);
        const auto auth = societe ? authAvecSociete() : std::make_unique<AuthViewModel>();
        // Emptied again after the view model is ready, so that requests made by choosing a company
        // are not charged to the bar.
        banc.serveur.effacerJournal();
        GestionState g;
        FiltresOngletView vue(&g, auth.get(), onglet);
        // Having nothing to ask for counts as a success, not as an error the caller would have to
        // handle.
        QVERIFY(essai::attendre(vue.chargerPrefs()).reussi());
        QVERIFY(essai::attendre(vue.chargerListes()).reussi());
        QCOMPARE(banc.nombre(pointListes), 0);
    }

    // A company that shows cashed payments opens "Réglements" with them checked, unless the user
    // already set that tab's filters.
    void encaissesParDefaut_data()
    {
        QTest::addColumn<bool>("dejaChoisis");
        QTest::newRow("onglet jamais touché") << false;
        QTest::newRow("filtres déjà choisis") << true;
    }
    void encaissesParDefaut()
    {
        QFETCH(bool, dejaChoisis);
        const auto auth = authAvecSociete();
        GestionState g;
        // Holds "mode" alone, without "encaisses", so any completion by the defaults would show in
        // the comparison below.
        const ValeursFiltres choisis{{QStringLiteral("mode"), QStringLiteral("CHQ")}};
        if (dejaChoisis)
            g.definirValeursFiltres(QStringLiteral("Réglements"), choisis);
        FiltresOngletView vue(&g, auth.get(), QStringLiteral("Réglements"));
        QVERIFY(essai::attendre(vue.chargerPrefs()).reussi());

        // The preference itself is loaded in both cases; what differs is whether it may change the
        // tab's values.
        QVERIFY(g.prefsFiltres().encaisses);
        // An untouched tab gets a full set of values with "encaisses" at "1". A tab with choices
        // keeps exactly what it had, here just "mode".
        QCOMPARE(g.filtresOnglet().value(QStringLiteral("Réglements")),
                 dejaChoisis ? choisis : ValeursFiltres({{"mode", ""}, {"encaisses", "1"}}));
        // With no stored value for "encaisses", the box stays unchecked in spite of the
        // preference.
        QCOMPARE(vue.findChild<QCheckBox *>("encaisses")->isChecked(), !dejaChoisis);
    }

    // Shown, the bar asks for the preferences and then, one after the other, for the lists its
    // menus need; the menus fill as the lists arrive.
    void affichageChargeLesListes()
    {
        const auto auth = authAvecSociete();
        GestionState g;
        // The family is stored before the bar is shown, so that two lists are needed: the families
        // and the sub-families of family 1.
        g.definirValeursFiltres(QStringLiteral("Produits"), {{QStringLiteral("famille"), "1"}});
        FiltresOngletView vue(&g, auth.get(), QStringLiteral("Produits"));
        vue.show();
        // The test calls no loading method: show() starts it. The answers arrive through the event
        // loop, so the checks are retried until they hold or time out.
        QTRY_COMPARE(g.listesFiltres().size(), 2);
        QTRY_VERIFY(g.prefsFiltres().archives);

        QStringList demandes;
        for (const RequeteRecue &q : banc.requetes(pointListes)) {
            // Other actions go through the same endpoint, so the requests for lists are picked
            // out.
            if (q.champ(QStringLiteral("action")) == u"liste")
                demandes.append(q.champ(QStringLiteral("nom")) + u'/' +
                                q.champ(QStringLiteral("genre")));
        }
        // Comparing the whole list checks the order and also that neither list was asked for
        // twice.
        QCOMPARE(demandes, QStringList({"Familles Produits/table", "Familles Produits1/table"}));
        auto *sousFamille = vue.findChild<QWidget *>("sousFamille")->findChild<QComboBox *>();
        QCOMPARE(elements(sousFamille), QStringList({"Toutes", "Sans", "—", "Épicerie", "Frais"}));

        // Another family names another sub-family list: it is asked for in turn.
        auto *famille = vue.findChild<QWidget *>("famille")->findChild<QComboBox *>();
        // "Boissons" has the code 2 in the list received, so the bar must now ask for "Familles
        // Produits2".
        Q_EMIT famille->activated(famille->findText(QStringLiteral("Boissons")));
        QTRY_VERIFY(g.listesFiltres().contains(QStringLiteral("Familles Produits2")));
        QCOMPARE(g.filtresOnglet()[QStringLiteral("Produits")][QStringLiteral("sousFamille")],
                 QString());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FiltresOngletView)
#include "tst_FiltresOngletView.moc"
