/*
 * Builds toolbars on an AuthViewModel and a GestionState, drives them by clicks, menu triggers or
 * direct calls, and checks the effect in the state, in the notifications posted or in the windows
 * opened. Tests that need an account sign in on the bench started once by initTestCase(); the
 * others set a company by hand or go without one. Window factories registered at the start append
 * a short text to a shared list, which init() empties before each test. Tests that wait on
 * loading, deletion or dialogs poll with the QTRY macros, while the rest expect the effect within
 * the call itself.
 */
#include "gestion/BarreOutilsGestion.h"
#include "EnvironnementEssai.h"

#include "commun/FenetresValeurs.h"
#include "commun/Icones.h"
#include "commun/MenuAvecHover.h"
#include "commun/Notifications.h"
#include "commun/RegistreFenetres.h"
#include "listes/ColonneSpec.h"
#include "listes/ColonnesRepertoire.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"
#include "session/GestionState.h"
#include "session/SocieteDemo.h"

#include "Attente.h"
#include "BancSession.h"
#include "ModeleService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The management toolbar: what each item offers on each tab, what a click does, the company and
// account menus, the company's site, and the items the user hides.
class tst_BarreOutilsGestion : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Texts of the windows opened by the running test, in opening order. The factories registered
    // in initTestCase() capture this object and append here, so the list has to be emptied between
    // tests or one test would see the windows of another.
    QStringList ouvertes;
    using Charge = std::optional<std::pair<qint64, QUrl>>;

    // Signs in through the view model and waits for the result. It returns a value, so QVERIFY,
    // which leaves with a bare return, cannot be used here: a failed sign-in ends the whole run
    // with qFatal. The caller owns the model and must keep it alive as long as a toolbar built on
    // it.
    std::unique_ptr<AuthViewModel> connecter(const QString &login, const QString &passe)
    {
        auto auth = std::make_unique<AuthViewModel>();
        auth->setIdentifiant(login);
        auth->setMotDePasse(passe);
        if (!essai::attendre(auth->connecter()).reussi())
            qFatal("connexion impossible");
        return auth;
    }

    // menuSociete() relies on this account being offered no company chooser and no back-office
    // address; groupeUtilisateurs() relies on it having a user record with a name.
    std::unique_ptr<AuthViewModel> paul() { return connecter(u"paul"_s, u"essai paul+1"_s); }

    // One text per action, a separator giving "—", so that a position in the result is also the
    // position in menu.actions(). menusImpression() finds an entry by its text and triggers the
    // action at the same index; skipping separators would shift it.
    static QStringList textes(QMenu &menu)
    {
        QStringList t;
        for (QAction *a : menu.actions())
            t.append(a->isSeparator() ? u"—"_s : a->text());
        return t;
    }

    // Registers a factory for the windows opened with a value of type V. Opening one records f(v),
    // so a test can check the value passed and not just that a window came up. The widget is a
    // plain QLabel because init() recognises the windows to close by that type.
    template <typename V> void noter(const QString &nom, std::function<QString(const V &)> f)
    {
        RegistreFenetres::shared().declarerGroupe<V>({nom, QSize(200, 100)},
                                                     [this, f](const V &v) -> QWidget * {
                                                         ouvertes.append(f(v));
                                                         return new QLabel;
                                                     });
    }

private Q_SLOTS:
    // Qt Test calls this once before the first test. The registry is shared, so one registration
    // serves all the tests that follow.
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        // The windows a click opens, noted by what they were opened with.
        auto &r = RegistreFenetres::shared();
        // The id is captured by value: the loop variable is a reference into a list that is gone
        // by the time a click runs the factory.
        for (const QString &id : {u"reglements"_s, u"paiements"_s, u"societe"_s, u"ensembles"_s})
            r.declarer(id, {id, QSize(200, 100)}, [this, id]() -> QWidget * {
                ouvertes.append(id);
                return new QLabel;
            });
        // The table becomes part of the text, empty when none is given: a window opened for table
        // "Factures" is noted as "devis Factures".
        noter<FenetreDevis>(u"Devis"_s, [](const FenetreDevis &f) {
            return u"devis "_s + f.table.value_or(QString());
        });
        noter<FenetreNouvelleFicheRepertoire>(
            u"Fiche"_s, [](const FenetreNouvelleFicheRepertoire &) { return u"fiche"_s; });
        noter<FenetreProduit>(u"Produit"_s, [](const FenetreProduit &) { return u"produit"_s; });
        noter<FenetreAgenda>(u"Agenda"_s, [](const FenetreAgenda &) { return u"agenda"_s; });
        // "sav nouveau" needs both a zero id and an instance, so a request for an existing record,
        // or one without an instance, reads differently and fails the creation test.
        noter<FenetreSAV>(u"SAV"_s, [](const FenetreSAV &f) {
            return f.id == 0 && f.instance ? u"sav nouveau"_s : u"sav"_s;
        });
        // Report id, base, tab and then the record ids joined by commas, for example "état E-9
        // Factures Factures 40,30,10". The ids keep the order they came in, which lets a test
        // check the order and not only the content.
        noter<FenetreEtat>(u"Etat"_s, [](const FenetreEtat &f) -> QString {
            QStringList ids;
            for (const qint64 id : f.ids)
                ids.append(QString::number(id));
            return u"état "_s + f.id.value_or(QString()) + u" "_s + f.base + u" "_s + f.onglet +
                   u" "_s + ids.join(u',');
        });
    }
    // Qt Test runs this before each test and before each data row, so a row starts with an empty
    // list and a bench that has been reset. Top-level labels left open by the row before are
    // closed too.
    void init()
    {
        banc.remettreAZero();
        ouvertes.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QLabel *>(w))
                w->close();
    }

    // Ajouter and Dupliquer on each tab, with and without a company and pending creations.
    void etatParOnglet_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<bool>("societe");
        QTest::addColumn<int>("enCours");
        QTest::addColumn<bool>("ajouter");
        QTest::addColumn<QString>("aideAjouter");
        QTest::addColumn<bool>("dupliquer");
        QTest::addColumn<QString>("aideDupliquer");
        const QString dup = u"Dupliquer les fiches sélectionnées (Ctrl+D)"_s;
        // In these rows the suffix goes with a disabled button: wherever the expected state is
        // false the tooltip ends with it, and wherever it is true the tooltip is the bare text.
        const QString bientot = u" — bientôt disponible"_s;
        QTest::newRow("répertoire")
            << u"Répertoire"_s << true << 0 << true << u"Ajouter un enregistrement (Ctrl+N)"_s
            << false << dup + bientot;
        QTest::newRow("factures") << u"Factures"_s << true << 0 << true
                                  << u"Créer une facture brouillon (Ctrl+N)"_s << true << dup;
        // One creation under way disables Ajouter on this tab, while the same count leaves it
        // enabled in the Produits row below. Dupliquer is not affected in either.
        QTest::newRow("factures en création")
            << u"Factures"_s << true << 1 << false
            << u"Créer une facture brouillon (Ctrl+N)"_s + bientot << true << dup;
        QTest::newRow("produits en création") << u"Produits"_s << true << 1 << true
                                              << u"Créer un produit (Ctrl+N)"_s << true << dup;
        QTest::newRow("réglements") << u"Réglements"_s << true << 0 << true
                                    << u"Réception de réglements (Ctrl+N)"_s << true << dup;
        QTest::newRow("réglements achats")
            << u"Réglements Achats"_s << true << 0 << true
            << u"Paiements fournisseurs (Ctrl+N)"_s << true << dup;
        QTest::newRow("SAV") << u"SAV"_s << true << 0 << true
                             << u"Ajouter un enregistrement (Ctrl+N)"_s << true << dup;
        // Without a company Ajouter is off but Dupliquer stays on, so the two buttons do not share
        // one condition.
        QTest::newRow("sans société")
            << u"Devis"_s << false << 0 << false
            << u"Créer un devis brouillon (Ctrl+N)"_s + bientot << true << dup;
    }
    void etatParOnglet()
    {
        QFETCH(QString, onglet);
        QFETCH(bool, societe);
        QFETCH(int, enCours);
        QFETCH(bool, ajouter);
        QFETCH(QString, aideAjouter);
        QFETCH(bool, dupliquer);
        QFETCH(QString, aideDupliquer);
        AuthViewModel auth;
        // The company is set by hand, which needs no sign-in; when the row has none, the model is
        // left as constructed.
        if (societe)
            auth.choisirSociete({8, u"Leroux SARL"_s});
        GestionState gestion;
        gestion.setOngletActif(onglet);
        BarreOutilsGestion::Vues vues;
        // The toolbar gets the number of pending creations through a callback, so the row's value
        // must be in place before the toolbar is built and its buttons are read.
        vues.creationsEnCours = [enCours] { return enCours; };
        BarreOutilsGestion barre(auth, gestion, vues);
        QCOMPARE(barre.bouton(u"ajouter"_s)->isEnabled(), ajouter);
        QCOMPARE(barre.bouton(u"ajouter"_s)->toolTip(), aideAjouter);
        QCOMPARE(barre.bouton(u"dupliquer"_s)->isEnabled(), dupliquer);
        QCOMPARE(barre.bouton(u"dupliquer"_s)->toolTip(), aideDupliquer);
        // Nothing selected: the selection commands are dimmed, never disabled.
        QCOMPARE(barre.bouton(u"dupliquer"_s)->property("attenue").toBool(), true);
        QVERIFY(barre.bouton(u"supprimer"_s)->isEnabled());
        QCOMPARE(barre.bouton(u"supprimer"_s)->toolTip(), u"Supprimer la sélection (Ctrl+K)"_s);
        QCOMPARE(barre.bouton(u"tous"_s)->toolTip(),
                 u"Afficher tous les enregistrements (Ctrl++)"_s);
        // Scripts is disabled as well, but its tooltip keeps the usual text without the "bientôt
        // disponible" suffix.
        QVERIFY(!barre.bouton(u"scripts"_s)->isEnabled());
        QCOMPARE(barre.bouton(u"scripts"_s)->toolTip(),
                 u"Scripts — clic maintenu : afficher la liste"_s);
    }

    // What Ajouter opens on each tab.
    void creer_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("ouverte");
        QTest::newRow("répertoire") << u"Répertoire"_s << u"fiche"_s;
        QTest::newRow("produits") << u"Produits"_s << u"produit"_s;
        QTest::newRow("agenda") << u"Agenda"_s << u"agenda"_s;
        QTest::newRow("sav") << u"SAV"_s << u"sav nouveau"_s;
        QTest::newRow("réglements") << u"Réglements"_s << u"reglements"_s;
        QTest::newRow("réglements achats") << u"Réglements Achats"_s << u"paiements"_s;
        // An invoice is created through the quote window's value type with its table set to
        // "Factures", hence the "devis" at the head of the text.
        QTest::newRow("factures") << u"Factures"_s << u"devis Factures"_s;
    }
    void creer()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, ouverte);
        AuthViewModel auth;
        auth.choisirSociete({8, u"Leroux SARL"_s});
        GestionState gestion;
        gestion.setOngletActif(onglet);
        BarreOutilsGestion barre(auth, gestion, {});
        barre.bouton(u"ajouter"_s)->click();
        // Compared straight after the click, without waiting, so the window has to be opened
        // within the click. The whole list is compared: a second window would fail the test too.
        QCOMPARE(ouvertes, QStringList{ouverte});
    }

    // The selection commands: posted to the lists, or done on the directory's state.
    void actionsSelection()
    {
        AuthViewModel auth;
        auth.choisirSociete({8, u"Leroux SARL"_s});
        GestionState gestion;
        BarreOutilsGestion barre(auth, gestion, {});
        auto &n = Notifications::shared();
        // A spy records only what is emitted after its construction, so the three are in place
        // before the first click.
        QSignalSpy dupliques(&n, &Notifications::dupliquerSelectionRecue);
        QSignalSpy supprimes(&n, &Notifications::supprimerSelectionRecue);
        QSignalSpy reduits(&n, &Notifications::reduireSelectionRecue);

        // No tab has been set yet: the new state starts on the directory, as the "Répertoire" key
        // checked below shows. Selecting rows lifts the dimming at once.
        gestion.selectionnerRepertoire({3, 5});
        QVERIFY(!barre.bouton(u"supprimer"_s)->property("attenue").toBool());
        barre.bouton(u"reduction"_s)->click();
        // On the directory the reduction is kept in the state as the set of selected ids, and
        // nothing is posted to the lists.
        QCOMPARE(gestion.reductions().value(u"Répertoire"_s), (QSet<qint64>{3, 5}));
        QCOMPARE(reduits.size(), 0);
        gestion.setTexte(u"dup"_s);
        // One click undoes both filters, the search text and the reduction. The reduction's key
        // must be gone from the map, not merely hold an empty set.
        barre.bouton(u"tous"_s)->click();
        QCOMPARE(gestion.texte(), QString());
        QVERIFY(!gestion.reductions().contains(u"Répertoire"_s));

        // On a list tab the same buttons post a notification instead. No row of this tab is
        // selected here, yet each click still posts exactly once.
        gestion.setOngletActif(u"Devis"_s);
        barre.bouton(u"reduction"_s)->click();
        QCOMPARE(reduits.size(), 1);
        barre.bouton(u"dupliquer"_s)->click();
        QCOMPARE(dupliques.size(), 1);
        barre.bouton(u"supprimer"_s)->click();
        QCOMPARE(supprimes.size(), 1);
    }

    // A field of the Chercher menu adds a criterion on the directory only, and always asks
    // the search field for the focus.
    void chercherChamp()
    {
        AuthViewModel auth;
        GestionState gestion;
        BarreOutilsGestion barre(auth, gestion, {});
        gestion.setOngletActif(u"Devis"_s);
        barre.chercherChamp(u"Ville"_s);
        // The focus request is a counter, not a flag: it goes from 0 to 1 and then to 2, so asking
        // twice in a row still registers as a change.
        QCOMPARE(gestion.demandeFocusRecherche(), 1);
        QVERIFY(gestion.criteresListe().value(u"Répertoire"_s).isEmpty());
        gestion.setOngletActif(u"Répertoire"_s);
        barre.chercherChamp(u"Ville"_s);
        QCOMPARE(gestion.demandeFocusRecherche(), 2);
        const auto criteres = gestion.criteresListe().value(u"Répertoire"_s);
        QCOMPARE(criteres.size(), 1);
        QCOMPARE(criteres[0].champ, u"Ville"_s);
        // The criterion is added ready to be filled in: the field is chosen, the operator is
        // "begins with" and the value is empty.
        QCOMPARE(criteres[0].operateur, CritereListe::Operateur::commencePar);
        QVERIFY(criteres[0].valeur.isEmpty());
    }

    // The items that follow the tab are made again when the tab's identity changes.
    void identite()
    {
        // The key joins its parts with "|". For this tab the first flag is given as true and reads
        // false in the key, while the two numbers and the last flag come out as given.
        QCOMPARE(BarreOutilsGestion::identite(u"Factures"_s, true, 3, 12, true),
                 u"Factures|false|3|12|true"_s);
        // A tab name that is not known falls back to the directory's table instead of an empty
        // one.
        QCOMPARE(BarreOutilsGestion::tablePopups(u"Onglet inconnu"_s), u"Répertoire"_s);
        AuthViewModel auth;
        GestionState gestion;
        BarreOutilsGestion barre(auth, gestion, {});
        barre.resize(1600, 60); // every item in the bar, none in the overflow menu
        barre.show();
        // A QPointer turns null when its object is destroyed, so the wait below proves that the
        // old button is really deleted. For the same reason a button has to be asked for again by
        // name after a tab change, not kept in a raw pointer.
        QPointer<QAbstractButton> avant = barre.bouton(u"imprimer"_s);
        gestion.setOngletActif(u"Devis"_s);
        QTRY_VERIFY(!avant);
        // Made again on screen: shown, as every item of the group.
        for (const QString &nom : {u"tous"_s, u"chercher"_s, u"imprimer"_s, u"mailing"_s,
                                   u"scripts"_s})
            QVERIFY2(barre.bouton(nom)->isVisible(), qPrintable(nom));
        // A default print model and a selection: Imprimer posts it, not chosen from the menu.
        Popups p;
        p.impressionsWP = {u"Devis standard"_s};
        // Print models are stored per tab. The default one is named with a "📄" in front, and that
        // decorated name is also what the click posts.
        gestion.definirPopups(u"Devis"_s, p);
        QCOMPARE(barre.modeleImpressionParDefaut(), std::optional(u"📄 Devis standard"_s));
        QSignalSpy imprimes(&Notifications::shared(), &Notifications::imprimerSelectionRecue);
        barre.bouton(u"imprimer"_s)->click();
        QCOMPARE(imprimes.size(), 1);
        QCOMPARE(imprimes[0][0].toString(), u"impression"_s);
        QCOMPARE(imprimes[0][1].toString(), u"📄 Devis standard"_s);
        QCOMPARE(imprimes[0][2].toBool(), false);
        // A chosen model is kept in the state and run: for now the user is told, then the
        // choice is cleared.
        barre.choisirModele(u"Relance"_s, u"mail"_s);
        // Read before the event loop runs again: the choice is cleared once the message has been
        // closed, so a later check would find nothing.
        QCOMPARE(gestion.modeleChoisi(), std::optional(GestionState::ModeleChoisi{u"mail"_s,
                                                                                   u"Relance"_s}));
        QMessageBox *alerte = nullptr;
        // The box may only appear in a later turn of the event loop, so the search is repeated
        // until it succeeds. The assignment inside the condition keeps the box that was found for
        // the lines below.
        QTRY_VERIFY((alerte = barre.findChild<QMessageBox *>()));
        QVERIFY(alerte->informativeText().contains(u"« mail »"_s) ||
                alerte->text().contains(u"« mail »"_s));
        alerte->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!gestion.modeleChoisi());
    }

    // The print menus of a tab: the company's templates first, the server's print models, then
    // the reports of the tab's table by name; a report opens on the displayed records.
    void menusImpression()
    {
        QJsonArray modeles;
        modeles.append(QJsonObject{{u"nom"_s, u"Facture élégante"_s}, {u"table"_s, u"Factures"_s}});
        // A template of another table, there to show that only those of the current tab's table
        // are offered.
        modeles.append(QJsonObject{{u"nom"_s, u"Devis court"_s}, {u"table"_s, u"Devis"_s}});
        banc.serveur.definir(u"modeles"_s, modeles);
        QJsonArray etats = banc.serveur.etat(u"etats"_s).toArray();
        // The two reports are added to those the server already holds, hence four in all for this
        // tab. "relevé 10" goes in before "Relevé 9", so arrival order would not give the expected
        // order.
        etats.append(QJsonObject{{u"id"_s, u"E-10"_s}, {u"nom"_s, u"relevé 10"_s},
                                 {u"base"_s, u"Factures"_s}});
        etats.append(QJsonObject{{u"id"_s, u"E-9"_s}, {u"nom"_s, u"Relevé 9"_s},
                                 {u"base"_s, u"Factures"_s}});
        banc.serveur.definir(u"etats"_s, etats);
        const auto auth = connecter(BancSession::identifiant, BancSession::motDePasse);
        auth->choisirSociete(auth->societesDisponibles().first());
        const qint64 societe = auth->societe()->id;
        // A list held from an earlier load of this company is read again.
        QVERIFY(essai::attendre(ModeleService::shared().charger(societe, true)).reussi());
        GestionState gestion;
        gestion.setOngletActif(u"Factures"_s);
        Popups p;
        p.impressionsWP = {u"Facture 4D"_s};
        gestion.definirPopups(u"Factures"_s, p);
        BarreOutilsGestion barre(*auth, gestion, {});
        // The reports arrive after the toolbar is built, so the test waits for the expected number
        // before it looks at their order.
        QTRY_COMPARE(barre.etatsOnglet().size(), 4);
        QStringList noms;
        for (const EtatSpec &e : barre.etatsOnglet())
            noms.append(e.nom);
        // Case ignored, digits by value.
        QCOMPARE(noms, (QStringList{u"Chiffre d'affaires mensuel"_s, u"Relevé 9"_s,
                                    u"relevé 10"_s, u"Relevé de factures"_s}));
        QCOMPARE(barre.modelesApp(), QStringList{u"🎨 Facture élégante"_s});
        // The company's template wins over the print model "Facture 4D", although both are
        // available for this tab.
        QCOMPARE(barre.modeleImpressionParDefaut(), std::optional(u"🎨 Facture élégante"_s));

        auto *imprimer = barre.findChild<MenuAvecHover *>(u"imprimer"_s);
        QVERIFY(imprimer);
        // The menu is filled when it is about to show. Emitting the signal by hand fills it
        // without putting a popup on screen.
        Q_EMIT imprimer->menuContenu()->aboutToShow();
        QMenu *menu = imprimer->menuContenu();
        QStringList entrees = textes(*menu);
        QCOMPARE(entrees.first(), u"🎨 Facture élégante"_s);
        QVERIFY(entrees.contains(u"Modèles 4D"_s));
        QCOMPARE(entrees.mid(entrees.size() - 4), noms);

        // Three of five displayed invoices selected: the report gets those, in list order.
        gestion.definirIdsAffiches(u"Factures"_s, {50, 40, 30, 20, 10});
        // The selection is given out of order on purpose. Following the displayed list, 50 is left
        // out, 40 and 30 are kept, 20 is left out and 10 is kept, which gives 40,30,10.
        gestion.selectionnerListe({10, 40, 30});
        menu->actions().at(entrees.indexOf(u"Relevé 9"_s))->trigger();
        QCOMPARE(ouvertes, QStringList{u"état E-9 Factures Factures 40,30,10"_s});

        // Another company: the first one's reports and templates are never offered.
        auth->choisirSociete(auth->societesDisponibles().last());
        QVERIFY(auth->societe()->id != societe);
        // Checked without waiting: the old company's lists must vanish as soon as the company
        // changes, not when the new one's have loaded.
        QVERIFY(barre.etatsOnglet().isEmpty());
        QVERIFY(barre.modelesApp().isEmpty());
        // The print models belong to the tab's state and not to the company, so with the template
        // gone the default falls back to the "📄" one.
        QCOMPARE(barre.modeleImpressionParDefaut(), std::optional(u"📄 Facture 4D"_s));
    }

    // The ids a report opens on: more than one selected keeps the selected ones in display
    // order, otherwise every displayed one.
    void idsEtat_data()
    {
        QTest::addColumn<QList<qint64>>("affiches");
        QTest::addColumn<QList<qint64>>("selection");
        QTest::addColumn<QList<qint64>>("ids");
        const QList<qint64> dix = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("trois") << dix << QList<qint64>{9, 2, 5} << QList<qint64>{2, 5, 9};
        // A single selected record does not narrow the report: all ten displayed ids are used.
        QTest::newRow("un") << dix << QList<qint64>{4} << dix;
        QTest::newRow("aucun") << dix << QList<qint64>{} << dix;
        // Two ids are selected, so the selection applies, although 99 is not displayed and drops
        // out. The count that decides is taken before that filtering; taken after it, one id would
        // be left and the whole list would open.
        QTest::newRow("hors liste") << dix << QList<qint64>{4, 99} << QList<qint64>{4};
    }
    void idsEtat()
    {
        QFETCH(QList<qint64>, affiches);
        QFETCH(QList<qint64>, selection);
        QFETCH(QList<qint64>, ids);
        // Turning the selection into a set loses its order, so the order of the result can only
        // come from the displayed list.
        QCOMPARE(BarreOutilsGestion::idsEtat(affiches, QSet<qint64>(selection.begin(),
                                                                    selection.end())),
                 ids);
    }

    // Sorting from the toolbar: the directory's sort, or a numbered request for a tab list.
    void tri()
    {
        AuthViewModel auth;
        GestionState gestion;
        BarreOutilsGestion barre(auth, gestion, {});
        gestion.setTri({TriContact{u"Ville"_s, TriContact::Ordre::croissant}});
        // Asking for the column already in use reverses it, here from ascending to descending.
        barre.trier(u"Ville"_s);
        QCOMPARE(gestion.tri(), (QList<TriContact>{{u"Ville"_s, TriContact::Ordre::decroissant}}));
        QMenu menu;
        barre.remplirMenuTri(menu, {});
        QList<QAction *> marquees;
        for (QAction *a : menu.actions())
            if (!a->icon().isNull())
                marquees.append(a);
        // The icon marks the column in use, so exactly one entry may carry one.
        QCOMPARE(marquees.size(), 1);
        QCOMPARE(marquees[0]->text(), u"Ville"_s);
        // QIcon has no equality operator, so both icons are drawn at 16 by 16 and their pixels
        // compared. The downward chevron stands for the descending order set just above.
        const auto image = [](const QIcon &i) { return i.pixmap(QSize(16, 16)).toImage(); };
        QCOMPARE(image(marquees[0]->icon()), image(Icones::icone(u"chevron.down"_s)));
        // Another column starts ascending, chosen from the menu.
        menu.actions().at(1)->trigger(); // "CP"
        // The menu shows the title "CP", but the sort is stored under the column's key, "Code
        // Postal".
        QCOMPARE(gestion.tri(),
                 (QList<TriContact>{{u"Code Postal"_s, TriContact::Ordre::croissant}}));
        barre.inverserTri();
        QCOMPARE(gestion.tri().first().order, TriContact::Ordre::decroissant);

        // A tab list: nothing to reverse before a request; the counter runs across tabs.
        gestion.setOngletActif(u"Devis"_s);
        barre.trier(u"Numero"_s);
        // A request holds the tab, the column key, whether it is descending, and its number. The
        // first one for a column is ascending.
        QCOMPARE(gestion.triDemande(),
                 std::optional(GestionState::TriDemande{u"Devis"_s, u"Numero"_s, false, 1}));
        gestion.setOngletActif(u"Factures"_s);
        QVERIFY(!barre.triCourant());
        // The last request concerns Devis, so it does not count as the current sort of Factures
        // and reversing leaves it untouched.
        barre.inverserTri();
        QCOMPARE(gestion.triDemande()->onglet, u"Devis"_s);
        barre.trier(u"Date"_s);
        QCOMPARE(gestion.triDemande(),
                 std::optional(GestionState::TriDemande{u"Factures"_s, u"Date"_s, false, 2}));
        barre.inverserTri();
        QCOMPARE(gestion.triDemande(),
                 std::optional(GestionState::TriDemande{u"Factures"_s, u"Date"_s, true, 3}));
        // Same key asked again: reversed again, and still a new request.
        barre.trier(u"Date"_s);
        QCOMPARE(gestion.triDemande()->descendant, false);
        // Requests 2 and 4 ask for the same tab, column and direction and differ only by this
        // number, which is what makes the second one a new request.
        QCOMPARE(gestion.triDemande()->numero, 4);
    }

    // The columns the Trier menu offers: the directory's six fixed ones then its optional
    // columns; a tab list's own columns then its further ones.
    void colonnesTri()
    {
        AuthViewModel auth;
        GestionState gestion;
        BarreOutilsGestion barre(auth, gestion, {});
        const auto colonnes = barre.colonnesTri();
        QCOMPARE(colonnes.mid(0, 6),
                 (QList<BarreOutilsGestion::ColonneTri>{
                     {u"Nom"_s, u"Société ou Nom et prénom"_s}, {u"Code Postal"_s, u"CP"_s},
                     {u"Ville"_s, u"Ville"_s}, {u"T-Téléphone"_s, u"Téléphone"_s},
                     {u"T-Mobile"_s, u"Mobile"_s}, {u"T-eMail"_s, u"eMail"_s}}));
        // The expected size is computed from the optional columns' own list, so adding one there
        // does not break this test.
        QCOMPARE(colonnes.size(), 6 + ColonnesRepertoire::colonnes({}).size());

        gestion.setOngletActif(u"Factures"_s);
        const auto [propres, autres] = ColonneSpec::colonnes(u"Factures"_s, {});
        QVERIFY(!propres.isEmpty());
        const auto factures = barre.colonnesTri();
        QCOMPARE(factures.size(), propres.size() + autres.size());
        QCOMPARE(factures.first().cle, propres.first().cle);
        QCOMPARE(factures.first().titre, propres.first().titre);
    }

    void urlSite_data()
    {
        QTest::addColumn<std::optional<qint64>>("societe");
        QTest::addColumn<Charge>("charge");
        QTest::addColumn<QString>("site9");
        QTest::addColumn<std::optional<QUrl>>("url");
        const QUrl a(u"https://atelier.example"_s);
        QTest::newRow("sans société") << std::optional<qint64>() << Charge(std::pair{3, a})
                                      << QString() << std::optional<QUrl>();
        QTest::newRow("chargé") << std::optional<qint64>(3) << Charge(std::pair{3, a})
                                << QString() << std::optional(a);
        // What was loaded carries the id of its company: an address loaded for 3 must not be
        // offered while 5 is chosen.
        QTest::newRow("chargé pour une autre") << std::optional<qint64>(5)
                                               << Charge(std::pair{3, a}) << QString()
                                               << std::optional<QUrl>();
        // Company 9 takes its address from its own setting, passed separately. An empty setting
        // gives no address, and a plain http one is refused in the last of its rows.
        QTest::newRow("société 9 sans réglage") << std::optional<qint64>(9) << Charge()
                                                << QString() << std::optional<QUrl>();
        QTest::newRow("société 9 réglée")
            << std::optional<qint64>(9) << Charge() << u"https://neuf.example"_s
            << std::optional(QUrl(u"https://neuf.example"_s));
        QTest::newRow("société 9 réglée en http")
            << std::optional<qint64>(9) << Charge() << u"http://neuf.example"_s
            << std::optional<QUrl>();
        // The demonstration company needs neither a loaded address nor a setting.
        QTest::newRow("démonstration")
            << std::optional<qint64>(221) << Charge() << QString()
            << std::optional(SocieteDemo(SocieteDemo::sports).urlBackOffice());
    }
    void urlSite()
    {
        QFETCH(std::optional<qint64>, societe);
        // The Charge alias is needed here: QFETCH is a macro, and the comma inside the pair's type
        // would split its arguments.
        QFETCH(Charge, charge);
        QFETCH(QString, site9);
        QFETCH(std::optional<QUrl>, url);
        QCOMPARE(BarreOutilsGestion::urlSite(societe, charge, site9), url);
    }

    void siteDepuisDomaine_data()
    {
        QTest::addColumn<QString>("domaine");
        QTest::addColumn<std::optional<QUrl>>("url");
        QTest::newRow("nom d'hôte") << u"atelier.example"_s
                                    << std::optional(QUrl(u"https://atelier.example"_s));
        // Spaces and line ends around the name are trimmed first. What remains must be a bare host
        // name: a path, a port, a scheme or an inner space gives no address, and so does a text
        // made only of blanks.
        QTest::newRow("blancs autour") << u"  atelier.example\n"_s
                                       << std::optional(QUrl(u"https://atelier.example"_s));
        QTest::newRow("chemin") << u"atelier.example/boutique"_s << std::optional<QUrl>();
        QTest::newRow("port") << u"atelier.example:8080"_s << std::optional<QUrl>();
        QTest::newRow("schéma") << u"https://atelier.example"_s << std::optional<QUrl>();
        QTest::newRow("blanc intérieur") << u"atelier example"_s << std::optional<QUrl>();
        QTest::newRow("vide") << u"  "_s << std::optional<QUrl>();
    }
    void siteDepuisDomaine()
    {
        QFETCH(QString, domaine);
        QFETCH(std::optional<QUrl>, url);
        QCOMPARE(BarreOutilsGestion::siteDepuisDomaine(domaine), url);
    }

    // The demonstration company's back office: the site button and the menu entry open it.
    void siteDemonstration()
    {
        AuthViewModel auth;
        auth.choisirSociete({221, u"Sports"_s});
        GestionState gestion;
        BarreOutilsGestion barre(auth, gestion, {});
        QList<QUrl> ouverts;
        // Replaces the opening of addresses with a recorder, so the test can read them and no
        // browser starts.
        barre.ouvrirUrl = [&](const QUrl &u) { ouverts.append(u); };
        QVERIFY(barre.bouton(u"site"_s)->isEnabled());
        barre.bouton(u"site"_s)->click();
        QMenu menu;
        barre.remplirMenuSociete(menu);
        menu.actions().at(1)->trigger();
        const QUrl site = SocieteDemo(SocieteDemo::sports).urlBackOffice();
        QCOMPARE(ouverts.size(), 2);
        QCOMPARE(ouverts[0], site);
        // The button opens the site address as it stands, while the menu entry opens the one
        // derived by urlBackOffice(): same host, with a path ending in /admin/index.
        QCOMPARE(ouverts[1].path(), BarreOutilsGestion::urlBackOffice(site).path());
        QVERIFY(ouverts[1].path().endsWith(u"/admin/index"_s));
        QCOMPARE(ouverts[1].host(), site.host());
    }

    // The company menu offers the chooser only with two companies or more.
    void menuSociete()
    {
        const auto auth = paul();
        GestionState gestion;
        BarreOutilsGestion barre(*auth, gestion, {});
        QMenu seule;
        barre.remplirMenuSociete(seule);
        QCOMPARE(textes(seule), (QStringList{u"Fiche Société…"_s, u"Ouvrir le back-office…"_s,
                                             u"—"_s, u"Paramétrage…"_s}));
        QVERIFY(!seule.actions().at(1)->isEnabled());
        QSignalSpy onglet(&Notifications::shared(), &Notifications::societeOngletRecue);
        QSignalSpy type(&Notifications::shared(), &Notifications::parametrageTypeRecue);
        // Index 3, because the separator counts as an action.
        seule.actions().at(3)->trigger();
        QCOMPARE(ouvertes, QStringList{u"societe"_s});
        QCOMPARE(onglet.size(), 1);
        QCOMPARE(type.size(), 1);
        QCOMPARE(DemandesFenetres::ongletDemande(), u"Paramétrage"_s);
        // The plain entry asks for the tab without a type. The type notification is still sent,
        // and the stored request reads as empty.
        QCOMPARE(DemandesFenetres::typeDemande(), std::nullopt);

        // Once the company's document types are in, the menu offers one entry per type.
        QTRY_VERIFY(!gestion.typesParametrage().isEmpty());
        QMenu types;
        barre.remplirMenuSociete(types);
        QStringList attendus;
        for (const auto &t : gestion.typesParametrage())
            attendus.append(t.nom);
        // The first three actions, two entries and a separator, stay the same; the type entries
        // take the place of Paramétrage. The same offset of 3 is added below to reach the action
        // for "Catégories".
        QCOMPARE(textes(types).mid(3), attendus);
        QVERIFY(attendus.contains(u"Catégories"_s));
        types.actions().at(3 + int(attendus.indexOf(u"Catégories"_s)))->trigger();
        QCOMPARE(DemandesFenetres::typeDemande(), std::optional(8));
        QCOMPARE(onglet.size(), 2);

        const auto marie = connecter(BancSession::identifiant, BancSession::motDePasse);
        marie->choisirSociete(marie->societesDisponibles().first());
        BarreOutilsGestion barre2(*marie, gestion, {});
        QMenu deux;
        barre2.remplirMenuSociete(deux);
        QCOMPARE(textes(deux).last(), u"Changer de société…"_s);
    }

    // "Ma fiche" needs a user id; "Utilisateurs" is not offered yet.
    void groupeUtilisateurs()
    {
        AuthViewModel sans;
        GestionState gestion;
        BarreOutilsGestion vide(sans, gestion, {});
        QVERIFY(!vide.bouton(u"maFiche"_s)->isEnabled());
        // With no user the name is empty, which leaves two spaces in a row between the colon and
        // the dash.
        QCOMPARE(vide.bouton(u"maFiche"_s)->toolTip(), u"Ma fiche :  — bientôt disponible"_s);
        QVERIFY(!vide.bouton(u"utilisateursGroupe"_s)->isEnabled());
        QCOMPARE(vide.bouton(u"utilisateursGroupe"_s)->toolTip(),
                 u"Utilisateurs — bientôt disponible"_s);

        const auto auth = paul();
        BarreOutilsGestion barre(*auth, gestion, {});
        QVERIFY(barre.bouton(u"maFiche"_s)->isEnabled());
        QCOMPARE(barre.bouton(u"maFiche"_s)->toolTip(),
                 u"Ma fiche : "_s + auth->utilisateur()->nom);
    }

    // The logout menu: the connection in use is checked and cannot be chosen again.
    void menuDeconnexion()
    {
        const auto auth = paul();
        GestionState gestion;
        BarreOutilsGestion barre(*auth, gestion, {});
        QMenu menu;
        barre.remplirMenuDeconnexion(menu);
        const QStringList t = textes(menu);
        QCOMPARE(t.mid(0, 2), (QStringList{u"Se déconnecter"_s, u"Autre connexion…"_s}));
        const auto entrees = AuthViewModel::entrees(auth->connexions());
        // Without known connections the menu has its two fixed entries. Otherwise a separator and
        // one entry per connection follow: two connections, for example, make 3 + 2 = 5 actions.
        QCOMPARE(menu.actions().size(), entrees.isEmpty() ? 2 : 3 + entrees.size());
        int courantes = 0;
        // Skips the fixed entries and the separator; with only two actions mid(3) is empty and the
        // count stays at 0. The connection in use is the entry that is both disabled and marked
        // with an icon.
        for (QAction *a : menu.actions().mid(3))
            if (!a->isEnabled() && !a->icon().isNull())
                ++courantes;
        QCOMPARE(courantes, entrees.isEmpty() ? 0 : 1);

        menu.findChild<QAction *>(u"seDeconnecter"_s)->trigger();
        QTRY_VERIFY(!auth->isAuthenticated());
    }

    // Hidden items stay hidden in the next toolbar.
    void itemsMasques()
    {
        AuthViewModel auth;
        GestionState gestion;
        {
            // The inner block destroys this toolbar before the next one is built, so the choice
            // must outlive the widget that made it.
            BarreOutilsGestion barre(auth, gestion, {});
            QMenu *menu = barre.menuItems();
            QStringList ids;
            for (QAction *a : menu->actions())
                ids.append(a->objectName());
            // The menu's actions carry the item ids as object names, in the order of
            // identifiants(). The lookups by name below depend on it.
            QCOMPARE(ids, BarreOutilsGestion::identifiants());
            menu->findChild<QAction *>(u"impression"_s)->setChecked(false);
            QVERIFY(!barre.item(u"impression"_s)->isVisible());
        }
        BarreOutilsGestion suivante(auth, gestion, {});
        QVERIFY(!suivante.item(u"impression"_s)->isVisible());
        // A control: only the item that was unchecked is hidden, not its neighbours.
        QVERIFY(suivante.item(u"supprimer"_s)->isVisible());
        QVERIFY(!suivante.menuItems()->findChild<QAction *>(u"impression"_s)->isChecked());
        // Showing an item again is kept in the same way as hiding it, as the next toolbar
        // confirms.
        suivante.setItemVisible(u"impression"_s, true);
        BarreOutilsGestion derniere(auth, gestion, {});
        QVERIFY(derniere.item(u"impression"_s)->isVisible());
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so its generated .moc has to be included
// after the class definition, at the end.
TAVOREL_ESSAI_MAIN_IHM(tst_BarreOutilsGestion)
#include "tst_BarreOutilsGestion.moc"
