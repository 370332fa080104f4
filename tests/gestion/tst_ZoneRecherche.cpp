/*
 * Exercises the search band and its parts in both directions: widgets are typed into, clicked or
 * set and GestionState is read back, or the state is changed and the widgets must follow. Child
 * widgets without an accessor are looked up by object name, so those names are part of what the
 * tests rely on. The band takes the state by reference, and each test declares the state first so
 * that it outlives the band. PersonnaliseeEtTexte is tested without GestionState, through a pair
 * of functions that read and write a local FiltresListe.
 */
#include "gestion/ChampRechercheBarre.h"
#include "EnvironnementEssai.h"
#include "gestion/PersonnaliseeEtTexte.h"
#include "gestion/PickerPeriodeCompact.h"
#include "gestion/ZoneRecherche.h"

#include "listes/CriteresView.h"
#include "session/GestionState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The search band: what it shows on each tab, the search field, the period picker and the text
// filters, all writing the active tab's values in GestionState.
class tst_ZoneRecherche : public QObject
{
    Q_OBJECT

    static bool montre(QWidget *zone, const QString &nom)
    {
        // isVisibleTo() tells whether the widget would show if the band did, which matters because
        // parOnglet() never shows the band and isVisible() would be false throughout. A widget
        // that does not exist counts as not shown, so a panel that was never built and a hidden
        // one give the same answer.
        QWidget *w = zone->findChild<QWidget *>(nom);
        return w && w->isVisibleTo(zone);
    }

private Q_SLOTS:
    void parOnglet_data()
    {
        // Two columns each stand for a pair of widgets: "critere" for ajouterCritere and
        // remplacer, "filtres" for colonneFiltres and barreFiltres. The field and the clear button
        // have no column because every row expects them.
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<bool>("critere");
        QTest::addColumn<bool>("periode");
        QTest::addColumn<bool>("compta");
        QTest::addColumn<bool>("filtres");
        QTest::addColumn<bool>("contacts");
        QTest::newRow("Répertoire") << u"Répertoire"_s << true << true << false << false << true;
        QTest::newRow("Factures") << u"Factures"_s << true << true << false << true << false;
        QTest::newRow("Produits") << u"Produits"_s << true << false << false << true << false;
        QTest::newRow("Comptabilité")
            << u"Comptabilité"_s << false << false << true << false << false;
        QTest::newRow("Plan comptable")
            << u"Plan comptable"_s << false << false << true << false << false;
        QTest::newRow("SAV") << u"SAV"_s << true << true << false << true << false;
    }
    void parOnglet()
    {
        QFETCH(QString, onglet);
        QFETCH(bool, critere);
        QFETCH(bool, periode);
        QFETCH(bool, compta);
        QFETCH(bool, filtres);
        QFETCH(bool, contacts);
        GestionState gestion;
        QStringList panneaux;
        ZoneRecherche::Vues vues;
        // Stands in for the accounting panel and records each tab it is asked for. The object name
        // is what lets montre() find the label afterwards.
        vues.rechercheCompta = [&](const QString &o) {
            panneaux.append(o);
            auto *l = new QLabel(o);
            l->setObjectName(u"panneauCompta"_s);
            return l;
        };
        ZoneRecherche zone(gestion, nullptr, vues);
        // The tab changes after the band is built, so the band has to react to the state and not
        // just read it once at construction.
        gestion.setOngletActif(onglet);
        QVERIFY(montre(&zone, u"champRecherche"_s));
        QVERIFY(montre(&zone, u"effacer"_s));
        QCOMPARE(montre(&zone, u"ajouterCritere"_s), critere);
        QCOMPARE(montre(&zone, u"remplacer"_s), critere);
        QCOMPARE(montre(&zone, u"pickerPeriode"_s), periode);
        QCOMPARE(montre(&zone, u"panneauCompta"_s), compta);
        // The exact list also checks the number of calls: an accounting tab asks for its panel
        // once, under its own name, and the other tabs do not ask at all. A second build would
        // leave two entries and fail here.
        QCOMPARE(panneaux, compta ? QStringList{onglet} : QStringList{});
        QCOMPARE(montre(&zone, u"colonneFiltres"_s), filtres);
        QCOMPARE(montre(&zone, u"barreFiltres"_s), filtres);
        QCOMPARE(montre(&zone, u"colonneContacts"_s), contacts);
    }

    // The band keeps room for the search row and three criteria on every tab, so the list
    // below does not move as criteria come and go.
    void hauteurReservee_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::newRow("Répertoire") << u"Répertoire"_s;
        QTest::newRow("Produits") << u"Produits"_s;
        QTest::newRow("Comptabilité") << u"Comptabilité"_s;
    }
    void hauteurReservee()
    {
        QFETCH(QString, onglet);
        const int reservee = ZoneRecherche::hauteurReservee();
        GestionState gestion;
        ZoneRecherche zone(gestion, nullptr, {});
        gestion.setOngletActif(onglet);
        zone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zone));
        // A lower bound: the reserve has to exceed three bare fields, since it covers the search
        // row as well as three criteria.
        QVERIFY(reservee > 3 * zone.champ()->sizeHint().height());
        const QWidget *contenu = zone.findChild<QWidget *>(u"contenuRecherche"_s);
        QVERIFY(contenu->height() >= reservee);
        QVERIFY(zone.minimumSizeHint().height() >= reservee + 16);
        // Rows past the reserved three still make the band grow.
        if (!ZoneRecherche::ongletsCompta().contains(onglet)) {
            // Five criteria are two more than the reserve holds. Accounting tabs are left out
            // because parOnglet() expects no button for adding criteria there.
            for (int i = 0; i < 5; ++i)
                CriteresView::ajouterCritere(&gestion, onglet);
            QTRY_VERIFY(zone.sizeHint().height() > reservee + 16);
        }
    }

    // The field writes every keystroke, follows the state, and takes the focus on request.
    void champ()
    {
        GestionState gestion;
        ZoneRecherche zone(gestion, nullptr, {});
        zone.show();
        // hasFocus() is true only in the active window, so exposure alone would not be enough for
        // the focus checks below.
        QVERIFY(QTest::qWaitForWindowActive(&zone));
        ChampRechercheBarre *champ = zone.champ();
        QCOMPARE(champ->placeholderText(), u"Rechercher"_s);
        QCOMPARE(champ->width(), 220);
        QStringList recus;
        connect(&gestion, &GestionState::texteChange, this,
                [&](const QString &t) { recus.append(t); });
        QTest::keyClicks(champ, u"dup"_s);
        // Typing "dup" must give three values, one per key; a field that wrote at the end of
        // editing would give a single one.
        QCOMPARE(recus, (QStringList{u"d"_s, u"du"_s, u"dup"_s}));
        gestion.setTexte(QString());
        QCOMPARE(champ->text(), QString());

        zone.typeContact()->setFocus();
        QVERIFY(!champ->hasFocus());
        gestion.demanderFocusRecherche();
        QTRY_VERIFY(champ->hasFocus());
        // The same request served once: moving away is not undone.
        zone.typeContact()->setFocus();
        // Passes the request number that has just been served. The events are then processed so
        // that a focus change queued for later would have happened before the check that there was
        // none.
        champ->definirFocus(gestion.demandeFocusRecherche());
        QCoreApplication::processEvents();
        QVERIFY(!champ->hasFocus());
    }

    // A field built with request number 5 treats 5 as already served, so it does not take the
    // focus for a request older than itself; 6 differs and is obeyed.
    void champCreeSansFocus()
    {
        QWidget fenetre;
        auto *autre = new QLineEdit(&fenetre);
        auto *champ = new ChampRechercheBarre(5, 220, &fenetre);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        autre->setFocus();
        champ->definirFocus(5);
        QCoreApplication::processEvents();
        QVERIFY(autre->hasFocus());
        champ->definirFocus(6);
        QTRY_VERIFY(champ->hasFocus());
    }

    // The contact filters of the directory.
    void contacts()
    {
        GestionState gestion;
        ZoneRecherche::Vues vues;
        vues.typesContacts = [] { return QStringList{u"Client"_s, u"Fournisseur"_s}; };
        ZoneRecherche zone(gestion, nullptr, vues);
        QComboBox *type = zone.typeContact();
        // Two supplied types make three entries because "Tous" comes first; index 2 is therefore
        // "Fournisseur".
        QCOMPARE(type->count(), 3);
        QCOMPARE(type->currentText(), u"Tous"_s);
        type->setCurrentIndex(2);
        // QComboBox emits activated() for a user's choice and not for setCurrentIndex(), so the
        // test emits it by hand.
        Q_EMIT type->activated(2);
        QCOMPARE(gestion.typeFiltre(), u"Fournisseur"_s);
        auto *groupe = zone.findChild<QCheckBox *>(u"monGroupe"_s);
        QVERIFY(!groupe->isEnabled());
        auto *masquer = zone.findChild<QCheckBox *>(u"masquerContacts"_s);
        masquer->click();
        QVERIFY(gestion.masquerContacts());
    }

    // Choosing a period: "Toutes" keeps the dates and turns the period off; "Personnalisée…"
    // opens the dates on the previous bounds, in the same room.
    void periode()
    {
        GestionState gestion;
        gestion.setOngletActif(u"Factures"_s);
        ZoneRecherche zone(gestion, nullptr, {});
        zone.resize(1200, 200);
        zone.show();
        PickerPeriodeCompact *picker = zone.periode();
        QVERIFY(picker->menu()->isVisible());
        QVERIFY(!picker->debut()->isVisible());
        // Kept to check at the end that swapping the menu for the two dates leaves the picker's
        // size unchanged.
        const QSize taille = picker->size();

        const FiltresListe avant = gestion.filtresActifs();
        // The period must be active to begin with, or turning it off below would prove nothing.
        QVERIFY(avant.periodeActive);
        picker->choisir(PeriodeListe::toutes());
        FiltresListe f = gestion.filtresActifs();
        QVERIFY(!f.periodeActive);
        QCOMPARE(f.debut, avant.debut);
        QCOMPARE(f.fin, avant.fin);
        QCOMPARE(picker->menu()->currentText(), u"Toutes"_s);

        picker->choisir(PeriodeListe::annee(0));
        const QDate aujourdhui = QDate::currentDate();
        QCOMPARE(gestion.filtresActifs().debut, QDate(aujourdhui.year(), 1, 1));
        picker->choisir(PeriodeListe::personnalisee());
        f = gestion.filtresActifs();
        QVERIFY(f.periodeActive);
        // The start is still 1 January of this year, as annee(0) left it: going custom changes the
        // mode and not the bounds.
        QCOMPARE(f.debut, QDate(aujourdhui.year(), 1, 1));
        QVERIFY(picker->debut()->isVisible());
        QVERIFY(!picker->menu()->isVisible());
        QCOMPARE(picker->size(), taille);

        // The dates write their day alone.
        picker->debut()->setDate(QDate(2024, 5, 1));
        QCOMPARE(gestion.filtresActifs().debut, QDate(2024, 5, 1));
        // Editing a date leaves the choice on custom.
        QCOMPARE(gestion.filtresActifs().periode, PeriodeListe::personnalisee());
    }

    void elementsPeriode()
    {
        // "Toutes" and "Personnalisée…" frame the list, and the entry next to each of them, at
        // index 1 and second to last, carries no period.
        const auto elements = PickerPeriodeCompact::elements(QDate(2024, 3, 15));
        QCOMPARE(elements.first().libelle, u"Toutes"_s);
        QCOMPARE(elements.last().libelle, u"Personnalisée…"_s);
        QVERIFY(!elements[elements.size() - 2].periode);
        QVERIFY(!elements[1].periode);
        QCOMPARE(elements[2].libelle, u"Récents"_s);
    }

    void largeurChamp_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("largeur");
        // Where two words compete, "série" wins over "numéro": "Numéro série" gives 160 and
        // "Numéro client" 65. "Numéro" must also be a whole word, since "Numérotation" gets the
        // same 160 as an unrelated name such as "Ville".
        QTest::newRow("série") << u"N° de série"_s << 160;
        QTest::newRow("numéro de série") << u"Numéro série"_s << 160;
        QTest::newRow("effet") << u"Date d'effet"_s << 100;
        QTest::newRow("numéro") << u"Numéro"_s << 65;
        QTest::newRow("numéro suivi") << u"Numéro client"_s << 65;
        QTest::newRow("numérotation") << u"Numérotation"_s << 160;
        QTest::newRow("référence") << u"Référence"_s << 200;
        QTest::newRow("autre") << u"Ville"_s << 160;
    }
    void largeurChamp()
    {
        QFETCH(QString, nom);
        QFETCH(int, largeur);
        QCOMPARE(PersonnaliseeEtTexte::largeurChamp(nom), largeur);
    }

    // Four fields per grid; the order message shows only for an active period in wrong order.
    void textes()
    {
        FiltresListe filtres;
        ChampsFiltresListe champs;
        // Five names at four per grid make two grids, 4 + 1. "E" sits alone in the second, so
        // typing in it shows that later grids are connected too.
        champs.textes = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s};
        PersonnaliseeEtTexte vue(
            champs, [&] { return filtres; }, [&](const FiltresListe &f) { filtres = f; });
        QCOMPARE(vue.nombreGrilles(), 2);
        QTest::keyClicks(vue.champ(u"E"_s), u"12"_s);
        QCOMPARE(filtres.textes.value(u"E"_s), u"12"_s);
        vue.champ(u"E"_s)->clear();
        // clear() does not emit textEdited(), which QLineEdit keeps for edits by the user, so the
        // signal is sent by hand.
        Q_EMIT vue.champ(u"E"_s)->textEdited(QString());
        // The "absent" default tells an empty value from a missing key: the emptied field must
        // keep its entry, with empty text.
        QCOMPARE(filtres.textes.value(u"E"_s, u"absent"_s), QString());

        // The view is never shown, so isVisible() would be false in every case; isHidden() reads
        // the message's own flag.
        QVERIFY(vue.message()->isHidden());
        filtres.periodeActive = true;
        filtres.debut = QDate(2024, 5, 2);
        filtres.fin = QDate(2024, 5, 1);
        // The view is not told when the filters change behind its back; actualiser() makes it read
        // them again.
        vue.actualiser();
        QVERIFY(!vue.message()->isHidden());
        QCOMPARE(vue.message()->text(), u"La date de début doit précéder la date de fin."_s);
        // Equal bounds are accepted as a one-day period; only a start later than the end brings
        // the message.
        filtres.fin = filtres.debut;
        vue.actualiser();
        QVERIFY(vue.message()->isHidden());
        filtres.fin = QDate(2024, 5, 1);
        filtres.periodeActive = false;
        vue.actualiser();
        QVERIFY(vue.message()->isHidden());

        PersonnaliseeEtTexte sans({}, [&] { return filtres; }, [](const FiltresListe &) {});
        QCOMPARE(sans.nombreGrilles(), 0);
        // QDateEdit contains a QLineEdit of its own, so an empty result rules out date fields as
        // well as text fields.
        QVERIFY(sans.findChildren<QLineEdit *>().isEmpty());
    }

    // The clear button empties the active tab's filters and criteria.
    void effacer()
    {
        GestionState gestion;
        gestion.setOngletActif(u"Factures"_s);
        ZoneRecherche zone(gestion, nullptr, {});
        FiltresListe f = gestion.filtresActifs();
        f.textes.insert(u"Numéro"_s, u"12"_s);
        gestion.setFiltresActifs(f);
        CriteresView::ajouterCritere(&gestion, u"Factures"_s);
        // Makes sure there is a criterion to remove before the button is clicked.
        QVERIFY(!gestion.criteresListe().value(u"Factures"_s).isEmpty());
        zone.findChild<QToolButton *>(u"effacer"_s)->click();
        // Clearing goes back to the tab's defaults, not to blank filters, so its default period
        // returns as well. The defaults are computed from the state's own day to match the dates
        // it uses.
        QCOMPARE(gestion.filtresActifs(),
                 GestionState::filtresParDefaut(u"Factures"_s, gestion.aujourdhui()));
        QVERIFY(gestion.criteresListe().value(u"Factures"_s).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ZoneRecherche)
#include "tst_ZoneRecherche.moc"
