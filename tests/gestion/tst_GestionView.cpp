/*
 * Drives the management view and its parts offscreen of any real backend: a test bench plays the
 * server, and small lambdas stand in for the domain views. Tests that need a session log "paul" in
 * with a chosen set of tabs, then build the view on that session and a GestionState. That state is
 * the shared channel: a test sets the active tab or the selection there and reads the widgets, or
 * clicks a widget and reads the state. The pure rules, such as tab grouping, help texts, fallback
 * and counter, are checked as data tables without a window.
 */
#include "gestion/BoutonsSousOnglets.h"
#include "EnvironnementEssai.h"
#include "gestion/GestionView.h"
#include "gestion/LigneInfo.h"
#include "gestion/OngletsGestion.h"
#include "gestion/PiedListe.h"
#include "gestion/SpinnerGestion.h"

#include "commun/Notifications.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "BancSession.h"
#include "DateFrancaise.h"
#include "PingService.h"
#include "CaptureFenetre.h"

#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;

// The management view: which tabs the bar offers and how, what each tab shows, the status line
// under the directory, Ctrl+A, and the toolbar it puts on its window.
class tst_GestionView : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Logs "paul" in with the given tabs (his fixture has one company).
    // The tabs the server gives "paul" from now on.
    void ongletsPaul(const QStringList &onglets)
    {
        // Qt's JSON types are values, so each level is copied out, changed and written back: the
        // record into the user, the user into the array, the array into the server. Leaving out
        // one of these steps would lose the change.
        QJsonArray utilisateurs = banc.serveur.etat(u"utilisateurs"_s).toArray();
        for (qsizetype i = 0; i < utilisateurs.size(); ++i) {
            QJsonObject u = utilisateurs[i].toObject();
            if (u.value(u"login"_s).toString() != u"paul"_s)
                continue;
            QJsonObject fiche = u.value(u"utilisateur"_s).toObject();
            fiche.insert(u"onglets"_s, QJsonArray::fromStringList(onglets));
            u.insert(u"utilisateur"_s, fiche);
            utilisateurs[i] = u;
        }
        banc.serveur.definir(u"utilisateurs"_s, utilisateurs);
    }

    // The tabs are set before the login so that the session opens with them. A login without a
    // company counts as a failure, because tests go on to dereference societe(). It ends the run
    // through qFatal, since QVERIFY returns nothing and cannot be used in a function that returns
    // a value.
    std::unique_ptr<AuthViewModel> connecter(const QStringList &onglets)
    {
        ongletsPaul(onglets);
        auto auth = std::make_unique<AuthViewModel>();
        auth->setIdentifiant(u"paul"_s);
        auth->setMotDePasse(u"essai paul+1"_s);
        if (!essai::attendre(auth->connecter()).reussi() || !auth->societe())
            qFatal("connexion impossible : %s", qPrintable(auth->texteErreur()));
        return auth;
    }

    // Searches the whole subtree by object name; null when no QLabel there has it.
    static QLabel *libelle(QWidget *dans, const QString &nom)
    {
        return dans->findChild<QLabel *>(nom);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Qt Test calls this before each test function, and again before each row of a data-driven
    // one.
    void init() { banc.remettreAZero(); }

    void ongletsPrincipaux_data()
    {
        QTest::addColumn<QStringList>("onglets");
        QTest::addColumn<QStringList>("principaux");
        QTest::newRow("aucun sous-onglet")
            << QStringList{u"Répertoire"_s, u"Devis"_s, u"Factures"_s}
            << QStringList{u"Répertoire"_s, u"Devis"_s, u"Factures"_s};
        // Agenda goes under Répertoire, Paniers under Commandes and Détail under Factures, so six
        // tabs give three buttons.
        QTest::newRow("groupes repliés sur leur tête")
            << QStringList{u"Répertoire"_s, u"Agenda"_s, u"Commandes"_s, u"Paniers"_s,
                           u"Factures"_s, u"Détail"_s}
            << QStringList{u"Répertoire"_s, u"Commandes"_s, u"Factures"_s};
        // Without its head, a related tab stands on its own.
        QTest::newRow("tête absente") << QStringList{u"Répertoire"_s, u"Détail"_s}
                                      << QStringList{u"Répertoire"_s, u"Détail"_s};
        // The display order does not follow the order received: Achats comes in first and goes out
        // last, and Produits passes before Devis.
        QTest::newRow("ordre d'affichage")
            << QStringList{u"Achats"_s, u"Répertoire"_s, u"Produits"_s, u"Devis"_s}
            << QStringList{u"Répertoire"_s, u"Produits"_s, u"Devis"_s, u"Achats"_s};
    }
    void ongletsPrincipaux()
    {
        QFETCH(QStringList, onglets);
        QFETCH(QStringList, principaux);
        QCOMPARE(OngletsGestion::ongletsPrincipaux(onglets), principaux);
    }

    void aide_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QStringList>("sousOnglets");
        QTest::addColumn<QString>("aide");
        QTest::newRow("répertoire") << u"Répertoire"_s << QStringList{} << u"Répertoire"_s;
        QTest::newRow("liste") << u"Devis"_s << QStringList{} << u"Devis"_s;
        // A tab the application has no view for still gets a help text, its name followed by the
        // coming-soon notice.
        QTest::newRow("pas encore offert")
            << u"Onglet inconnu"_s << QStringList{}
            << u"Onglet inconnu : bientôt disponible dans l'application"_s;
        // The sub-tab is keyed "Détail" but is shown to the user as "Détail facturé".
        QTest::newRow("avec sous-onglets")
            << u"Factures"_s << QStringList{u"Détail"_s}
            << u"Factures — Détail facturé : boutons en bas à droite de la liste"_s;
    }
    void aide()
    {
        QFETCH(QString, onglet);
        QFETCH(QStringList, sousOnglets);
        QFETCH(QString, aide);
        QCOMPARE(OngletsGestion::aide(onglet, sousOnglets), aide);
    }

    void ongletVerifie_data()
    {
        QTest::addColumn<QString>("actif");
        QTest::addColumn<std::optional<QStringList>>("onglets");
        QTest::addColumn<QString>("resultat");
        // An empty optional means that no list is known, which is not the same as a list lacking
        // the tab: the active tab is kept.
        QTest::newRow("sans liste") << u"Devis"_s << std::optional<QStringList>() << u"Devis"_s;
        QTest::newRow("toujours offert")
            << u"Devis"_s << std::optional(QStringList{u"Devis"_s}) << u"Devis"_s;
        QTest::newRow("retiré") << u"Devis"_s << std::optional(QStringList{u"Factures"_s})
                                << u"Répertoire"_s;
        // Paniers is not in the list itself; the presence of its head, Commandes, is enough to
        // keep it active. The next row takes Commandes away and the tab falls back to Répertoire.
        QTest::newRow("paniers avec commandes")
            << u"Paniers"_s << std::optional(QStringList{u"Commandes"_s}) << u"Paniers"_s;
        QTest::newRow("paniers sans commandes")
            << u"Paniers"_s << std::optional(QStringList{u"Factures"_s}) << u"Répertoire"_s;
    }
    void ongletVerifie()
    {
        QFETCH(QString, actif);
        QFETCH(std::optional<QStringList>, onglets);
        QFETCH(QString, resultat);
        QCOMPARE(GestionView::ongletVerifie(actif, onglets), resultat);
    }

    void compteur_data()
    {
        QTest::addColumn<qsizetype>("total");
        QTest::addColumn<qsizetype>("affiches");
        QTest::addColumn<QString>("texte");
        const QLocale fr(QLocale::French, QLocale::France);
        QTest::newRow("toutes") << qsizetype(120) << qsizetype(120) << u"120 fiches"_s;
        // The expected number goes through the same locale instead of being typed in, because the
        // French group separator is a special space that is easy to get wrong in a literal.
        QTest::newRow("filtrées") << qsizetype(1200) << qsizetype(8)
                                  << u"8 fiches affichées sur "_s + fr.toString(1200);
        // Zero keeps the plural form, and as total and shown are equal there is no "affichées sur"
        // part.
        QTest::newRow("vide") << qsizetype(0) << qsizetype(0) << u"0 fiches"_s;
    }
    void compteur()
    {
        QFETCH(qsizetype, total);
        QFETCH(qsizetype, affiches);
        QFETCH(QString, texte);
        const QLocale fr(QLocale::French, QLocale::France);
        QCOMPARE(LigneInfo::compteur(total, affiches, fr), texte);
        // The thousands are grouped.
        QVERIFY(fr.toString(1200) != u"1200"_s);
    }

    // The bar stands for a group with its head, shows the active sub-tab in its place, and a
    // click goes back to the head.
    void barreEtGroupes()
    {
        // Détail is folded into Factures, so these five tabs are expected to give four buttons.
        const auto auth = connecter({u"Répertoire"_s, u"Commandes"_s, u"Factures"_s,
                                     u"Détail"_s, u"Devis"_s});
        GestionState gestion;
        GestionView vue(*auth, gestion, {});
        OngletsGestion *barre = vue.barreOnglets();
        QStringList textes;
        // Buttons are looked up by the name of the main tab, while text() is what the user reads;
        // the two can differ once a sub-tab is active.
        for (const QString &o : OngletsGestion::ongletsPrincipaux(barre->onglets()))
            textes.append(barre->bouton(o)->text());
        QCOMPARE(textes, (QStringList{u"Répertoire"_s, u"Commandes"_s, u"Factures"_s,
                                      u"Devis"_s}));

        // Paniers was not among the tabs given to the user, yet it can be active because Commandes
        // is. Its button is still found under "Commandes", although it now reads "Paniers".
        gestion.setOngletActif(u"Paniers"_s);
        QCOMPARE(barre->bouton(u"Commandes"_s)->text(), u"Paniers"_s);
        QVERIFY(barre->bouton(u"Commandes"_s)->isChecked());
        // The click writes to the shared state, and the label follows from there: both are
        // checked.
        QTest::mouseClick(barre->bouton(u"Commandes"_s), Qt::LeftButton);
        QCOMPARE(gestion.ongletActif(), u"Commandes"_s);
        QCOMPARE(barre->bouton(u"Commandes"_s)->text(), u"Commandes"_s);

        // The label takes the sub-tab's long name, but the tooltip checked below still starts with
        // the head, Factures.
        gestion.setOngletActif(u"Détail"_s);
        QCOMPARE(barre->bouton(u"Factures"_s)->text(), u"Détail facturé"_s);
        QVERIFY(barre->bouton(u"Factures"_s)->isChecked());
        QVERIFY(!barre->bouton(u"Devis"_s)->isChecked());
        QCOMPARE(barre->bouton(u"Factures"_s)->toolTip(),
                 u"Factures — Détail facturé : boutons en bas à droite de la liste"_s);
    }

    // A bar wider than the window scrolls sideways without a scroll bar: the active tab is
    // brought into view, the wheel moves the row.
    void defilementOnglets()
    {
        // The bar works alone here, without a session or a view; tabs and active tab are handed to
        // it directly.
        OngletsGestion barre;
        const QStringList onglets = {u"Répertoire"_s, u"Devis"_s,    u"Commandes"_s,
                                     u"Livraisons"_s, u"Factures"_s, u"Achats"_s,
                                     u"Produits"_s,   u"Agenda"_s,   u"Comptabilité"_s};
        barre.setOnglets(onglets);
        barre.setActif(u"Répertoire"_s);
        // Narrow on purpose, so that the row overflows. The check that maximum() is above 0 proves
        // it does; without overflow, the scrolling checks below would mean nothing.
        barre.resize(260, barre.sizeHint().height());
        barre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&barre));
        QScrollArea *zone = barre.defilement();
        QScrollBar *h = zone->horizontalScrollBar();
        QVERIFY(h->maximum() > 0);
        // A hidden scroll bar still holds its range and value, so the test reads the position of
        // the row from it.
        QVERIFY(!h->isVisible());
        QVERIFY(!zone->verticalScrollBar()->isVisible());
        QCOMPARE(h->value(), 0);
        // Its own height, no room kept for a scroll bar.
        QCOMPARE(zone->height(), zone->widget()->sizeHint().height());

        // The last tab in display order is the farthest to the right. It is asked from
        // ongletsPrincipaux because the order of the list above need not be the order on screen.
        const QString dernier = OngletsGestion::ongletsPrincipaux(onglets).last();
        barre.setActif(dernier);
        QAbstractButton *b = barre.bouton(dernier);
        // Translates the button's rectangle into viewport coordinates; contains() wants the whole
        // button in view, so a half-cut one fails.
        const auto visible = [&](QAbstractButton *bouton) {
            const QRect r(bouton->mapTo(zone->viewport(), QPoint()), bouton->size());
            return zone->viewport()->rect().contains(r);
        };
        // Retried while events run, so a scroll that only happens once the layout has settled is
        // accepted.
        QTRY_VERIFY(visible(b));
        QVERIFY(h->value() > 0);

        const QPoint centre = zone->viewport()->rect().center();
        // One notch of an ordinary vertical wheel, 120 in angle delta and no pixel delta. The row
        // stands away from its left end at this point, so there is room for the value to go down.
        QWheelEvent roue(centre, zone->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const int avant = h->value();
        // sendEvent delivers the event before it returns, so the new value can be read at once.
        QCoreApplication::sendEvent(zone->viewport(), &roue);
        QVERIFY(h->value() < avant);
    }

    void sansUtilisateur()
    {
        // Nobody is logged in on this model, so there is no list of tabs: the directory alone must
        // remain.
        AuthViewModel auth;
        GestionState gestion;
        GestionView vue(auth, gestion, {});
        QCOMPARE(OngletsGestion::ongletsPrincipaux(vue.barreOnglets()->onglets()),
                 QStringList{u"Répertoire"_s});
    }

    // Each tab gets its domain's view, made again when the company or the tab changes; a tab
    // without one shows the coming-soon page.
    void contenuParOnglet()
    {
        const auto auth = connecter({u"Répertoire"_s, u"Commandes"_s, u"Factures"_s,
                                     u"Onglet inconnu"_s});
        GestionState gestion;
        // Logs each call to a factory, in order, which shows when the view builds its content and
        // for which tab. The lambdas hold it by reference, so it is declared before the view.
        QStringList faits;
        GestionView::Vues vues;
        vues.repertoire = [&] {
            faits.append(u"repertoire"_s);
            return new QLabel(u"annuaire"_s);
        };
        vues.liste = [&](const QString &onglet) {
            faits.append(u"liste "_s + onglet);
            auto *l = new QLabel(onglet);
            // This name tells the list apart from the coming-soon page, which is named "bientot".
            l->setObjectName(u"liste"_s);
            return l;
        };
        GestionView vue(*auth, gestion, vues);
        // The directory is built as soon as the view is constructed, without waiting for it to be
        // shown.
        QCOMPARE(faits, QStringList{u"repertoire"_s});
        QVERIFY(vue.ligneInfo());

        gestion.setOngletActif(u"Factures"_s);
        QCOMPARE(faits.last(), u"liste Factures"_s);
        // The status line belongs to the directory, so the pointer is null on the other tabs;
        // callers have to test it.
        QVERIFY(!vue.ligneInfo());
        QCOMPARE(vue.contenu()->objectName(), u"liste"_s);

        // No baskets view handed in: the coming-soon page, titled with the tab.
        gestion.setOngletActif(u"Paniers"_s);
        QCOMPARE(vue.contenu()->objectName(), u"bientot"_s);
        QCOMPARE(libelle(vue.contenu(), u"titreBientot"_s)->text(), u"Paniers"_s);
        gestion.setOngletActif(u"Onglet inconnu"_s);
        QCOMPARE(libelle(vue.contenu(), u"titreBientot"_s)->text(), u"Onglet inconnu"_s);
        QCOMPARE(libelle(vue.contenu(), u"texteBientot"_s)->text(),
                 u"Bientôt disponible dans l'application"_s);

        // Another company: the tab's list is made again for it.
        gestion.setOngletActif(u"Factures"_s);
        // One more entry, no more and no less: the old list is not reused for the new company, and
        // the change does not build the list twice.
        const qsizetype avant = faits.size();
        auth->choisirSociete({9, u"Autre"_s});
        QCOMPARE(faits.size(), avant + 1);
        QCOMPARE(faits.last(), u"liste Factures"_s);
        // The company number is part of the identity, so the same tab differs from one company to
        // another. The order of the two parts depends on the tab: "9-Factures" but "Paniers-9".
        QCOMPARE(GestionView::identite(u"Factures"_s, 9), u"9-Factures"_s);
        QCOMPARE(GestionView::identite(u"Paniers"_s, 9), u"Paniers-9"_s);
    }

    // The user's tabs change: an active tab that went away falls back to the directory.
    void ongletsRetires()
    {
        const auto auth = connecter({u"Répertoire"_s, u"Devis"_s, u"Factures"_s});
        GestionState gestion;
        GestionView vue(*auth, gestion, {});
        gestion.setOngletActif(u"Devis"_s);
        // Company 8's session now offers fewer tabs.
        ongletsPaul({u"Répertoire"_s, u"Factures"_s});
        // The line above changed the server alone. Refreshing the same company brings the shorter
        // list into the open session, and the wait ensures it has arrived before the checks.
        QVERIFY(essai::attendre(auth->actualiserSociete(auth->societe()->id)).reussi());
        // The shared state itself moves to the directory, not just the display, so whatever else
        // reads it agrees with the bar.
        QCOMPARE(gestion.ongletActif(), u"Répertoire"_s);
        // bouton() gives null for a tab that is no longer offered.
        QVERIFY(!vue.barreOnglets()->bouton(u"Devis"_s));
    }

    // The tabs a company gives arrive while the bar is on screen (a change of company): the
    // new row shows at once, at its full height, without waiting for another tab to be chosen.
    void ongletsArrivesBarreAffichee()
    {
        const auto auth = connecter({u"Répertoire"_s, u"Factures"_s});
        GestionState gestion;
        QMainWindow fenetre;
        // The window takes ownership through setCentralWidget. It is declared after the session
        // and the state, so it is destroyed first and the view goes before the objects it was
        // given.
        auto *vue = new GestionView(*auth, gestion, {});
        fenetre.setCentralWidget(vue);
        fenetre.resize(1200, 700);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        OngletsGestion *barre = vue->barreOnglets();
        // The height before the change is the reference for the one after it. The next check makes
        // sure it is a full row, since two equally flattened heights would compare equal too.
        const int hauteur = barre->defilement()->height();
        QVERIFY(hauteur >= barre->bouton(u"Factures"_s)->sizeHint().height());

        ongletsPaul({u"Répertoire"_s, u"Devis"_s, u"Factures"_s});
        // Choosing the current company again is enough to fetch its tabs. There is no task to wait
        // on here, hence the retried checks below.
        auth->choisirSociete(*auth->societe());
        // First the button exists, then it is visible: waiting in two steps avoids calling
        // isVisible() on null.
        QTRY_VERIFY(barre->bouton(u"Devis"_s));
        QTRY_VERIFY(barre->bouton(u"Devis"_s)->isVisible());
        QCOMPARE(barre->defilement()->height(), hauteur);
        QVERIFY(barre->bouton(u"Répertoire"_s)->isVisible());
        QVERIFY(!essai::capturer(&fenetre, u"gestion-onglets-apres-changement"_s).isEmpty());
    }

    // Under the directory: the count, the last synchronisation, the error, the related tabs.
    void ligneInfo()
    {
        // Agenda and Abonnements belong to the directory's group and must appear as buttons under
        // it; Factures is a main tab and must not.
        const auto auth =
            connecter({u"Répertoire"_s, u"Agenda"_s, u"Abonnements"_s, u"Factures"_s});
        GestionState gestion;
        GestionView vue(*auth, gestion, {});
        LigneInfo *ligne = vue.ligneInfo();
        QVERIFY(ligne);
        EtatRepertoire etat;
        etat.total = 120;
        etat.affiches = 120;
        vue.definirEtatRepertoire(etat);
        QCOMPARE(ligne->texteCompteur()->text(), u"120 fiches"_s);
        // isHidden() rather than isVisible(): the view is not shown in this test, so isVisible()
        // would be false for every label, hidden on purpose or not.
        QVERIFY(ligne->texteSynchro()->isHidden());
        QVERIFY(ligne->texteErreur()->isHidden());

        // The default locale is French just around this update. The same date text is expected
        // again further down, after the return to the C locale.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        etat.dateSynchro = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
        // The tag is there to show that the message is displayed as it stands. A QLabel left on
        // automatic format could take it for markup, hence the PlainText check below.
        etat.erreur = u"Le serveur ne répond pas <b>"_s;
        vue.definirEtatRepertoire(etat);
        QCOMPARE(ligne->texteSynchro()->text(), u"Synchronisé le 05/03/24 14:07"_s);
        QLocale::setDefault(QLocale::c());

        // The change pings find no server: the line says since when, until one answers.
        Panne sansReponse;
        sansReponse.point = u"tl/bloc/app|ping"_s;
        sansReponse.statut = 503;
        banc.serveur.panne(sansReponse);
        // The ping counts as succeeded even though the server answers 503: the silence is reported
        // through sansReponseDepuis(), not as a failed task.
        QVERIFY(essai::attendre(PingService::shared().ping(3, {u"Factures"_s})).reussi());
        // The start of the silence is read from the service, since the expected text has to carry
        // that very moment.
        const std::optional<QDateTime> depuis = PingService::shared().sansReponseDepuis();
        QVERIFY(depuis);
        QCOMPARE(ligne->texteSynchro()->text(),
                 u"Le serveur ne répond pas depuis le "_s + DateFrancaise::horodatage(*depuis));
        // The outage covered one answer, so this ping gets through. The former date comes back
        // without another definirEtatRepertoire, which means the line had kept it, and the
        // directory's own error stays on display.
        QVERIFY(essai::attendre(PingService::shared().ping(3, {u"Factures"_s})).reussi());
        QCOMPARE(ligne->texteSynchro()->text(), u"Synchronisé le 05/03/24 14:07"_s);
        QVERIFY(!ligne->texteErreur()->isHidden());
        QCOMPARE(ligne->texteErreur()->textFormat(), Qt::PlainText);

        // The related tabs of the directory's group, each leading to its tab.
        QCOMPARE(ligne->sousOnglets()->cibles(), (QStringList{u"Agenda"_s, u"Abonnements"_s}));
        // The buttons are named "sousOnglet-" followed by their tab.
        auto *agenda = ligne->sousOnglets()->findChild<QPushButton *>(u"sousOnglet-Agenda"_s);
        QCOMPARE(agenda->toolTip(), u"Afficher Agenda"_s);
        agenda->click();
        QCOMPARE(gestion.ongletActif(), u"Agenda"_s);
    }

    void sansSousOnglets()
    {
        GestionState gestion;
        BoutonsSousOnglets boutons(gestion);
        // Both tabs are heads of a group, but none of their related tabs is offered, so no button
        // is created.
        boutons.setOnglets({u"Répertoire"_s, u"Factures"_s});
        QVERIFY(boutons.cibles().isEmpty());
        QVERIFY(boutons.findChildren<QPushButton *>().isEmpty());
    }

    // "Fusionner" takes the selection as it is when clicked.
    void pied()
    {
        GestionState gestion;
        QSet<qint64> recus;
        // Follows the dialog made by the lambda without owning it, and becomes null if the dialog
        // is deleted.
        QPointer<QDialog> feuille;
        QWidget fenetre;
        // The footer is a child of the window, which is declared last and so destroyed first,
        // while the variables the lambda refers to still exist.
        auto *pied = new PiedListe(
            gestion,
            [&](const QSet<qint64> &ids, QWidget *parent) {
                recus = ids;
                feuille = new QDialog(parent);
                return feuille.data();
            },
            &fenetre);
        QVERIFY(!pied->boutonImport()->isEnabled());
        QCOMPARE(pied->boutonImport()->toolTip(), u"Import… — bientôt disponible"_s);
        QVERIFY(!pied->boutonFusionner()->isEnabled());
        // A merge needs at least two records: {4} leaves the button disabled, {4, 7} enables it.
        gestion.selectionnerRepertoire({4});
        QVERIFY(!pied->boutonFusionner()->isEnabled());
        gestion.selectionnerRepertoire({4, 7});
        QVERIFY(pied->boutonFusionner()->isEnabled());
        fenetre.show();
        // click() returns while the sheet is still open, which is what lets the test change the
        // selection under it.
        pied->boutonFusionner()->click();
        QCOMPARE(recus, (QSet<qint64>{4, 7}));
        gestion.selectionnerRepertoire({4, 7, 9});
        // The running merge keeps its own copy: 9 joins the selection afterwards but not the
        // merge.
        QCOMPARE(*pied->fusion(), (QSet<qint64>{4, 7}));
        feuille->reject();
        // Closing the sheet empties fusion(), so the next click starts afresh with the selection
        // of that moment, {4, 7, 9}.
        QVERIFY(!pied->fusion());
        pied->boutonFusionner()->click();
        QCOMPARE(recus, (QSet<qint64>{4, 7, 9}));
    }

    // The indicator waits for its delay, and any change starts it again.
    void spinner()
    {
        SpinnerGestion s;
        s.show();
        s.definir(true, u"Devis"_s);
        // The timer runs but nothing shows yet; the indicator appears only if the loading outlasts
        // the 4000 ms.
        QVERIFY(s.delai().isActive());
        QCOMPARE(s.delai().interval(), 4000);
        QVERIFY(!s.visibleIndicateur());
        // The loading ends before the delay does: the timer is stopped, so a short loading shows
        // no indicator at all.
        s.definir(false, u"Devis"_s);
        QVERIFY(!s.delai().isActive());
        QVERIFY(!s.visibleIndicateur());

        // Cut to 1 ms so the test does not wait four seconds. It has to come before definir(),
        // which starts the timer.
        s.delai().setInterval(1);
        s.definir(true, u"Devis"_s);
        QTRY_VERIFY(s.visibleIndicateur());
        QCOMPARE(s.findChild<QLabel *>(u"texteSynchronisation"_s)->parentWidget()->toolTip(),
                 u"Chargement de Devis…"_s);
        // Back to the long delay first, so the restarted timer cannot fire before the check. The
        // indicator was visible and must vanish at once when the tab changes.
        s.delai().setInterval(4000);
        s.definir(true, u"Factures"_s);
        QVERIFY(!s.visibleIndicateur());
    }

    // Ctrl+A in the window posts "tl.toutSelectionner", unless a text field has the focus.
    void toutSelectionner()
    {
        const auto auth = connecter({u"Répertoire"_s});
        GestionState gestion;
        QMainWindow fenetre;
        // Made in advance so the test keeps a pointer to it. The factory can hand out this single
        // table because neither the tab nor the company changes here.
        auto *liste = new QTableWidget(3, 2);
        GestionView::Vues vues;
        vues.repertoire = [liste] { return liste; };
        auto *vue = new GestionView(*auth, gestion, vues);
        fenetre.setCentralWidget(vue);
        fenetre.show();
        // Exposed would not be enough: keyboard focus and window shortcuts need the window to be
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        QSignalSpy postes(&Notifications::shared(), &Notifications::toutSelectionnerRecue);

        liste->setFocus();
        QTest::keyClick(liste, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(postes.size(), 1);
        // Ctrl+Shift+A is a different shortcut, so the count stays at 1.
        QTest::keyClick(liste, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(postes.size(), 1);

        auto *champ = vue->findChild<QLineEdit *>(u"champRecherche"_s);
        champ->setText(u"dupont"_s);
        champ->setFocus();
        // Clears any selection, so the selected text checked at the end can only come from the key
        // press.
        champ->deselect();
        QTest::keyClick(champ, Qt::Key_A, Qt::ControlModifier);
        // The count is still the 1 from the table: the field kept Ctrl+A for itself and selected
        // its own text.
        QCOMPARE(postes.size(), 1);
        QCOMPARE(champ->selectedText(), u"dupont"_s);
    }

    // The toolbar goes on the main window with the view and leaves with it.
    void barreSurLaFenetre()
    {
        const auto auth = connecter({u"Répertoire"_s});
        GestionState gestion;
        QMainWindow fenetre;
        QPointer<GestionView> vue = new GestionView(*auth, gestion, {});
        fenetre.setCentralWidget(vue);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        // Looked up from the window, where the toolbar is installed, and held in a QPointer that
        // becomes null when it is deleted.
        QPointer<QToolBar> barre = fenetre.findChild<QToolBar *>(u"gestion"_s);
        QVERIFY(barre);
        QCOMPARE(fenetre.toolBarArea(barre), Qt::TopToolBarArea);
        QVERIFY(barre->isVisible());
        // The toolbar must be gone as soon as the view's destructor has run; no events are
        // processed before the check, so a deferred deletion would fail it.
        delete vue;
        QVERIFY(!barre);
    }

    // The main window as the user sees it on three tabs.
    void captures_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("attendu");
        // The second column is the object name of a widget expected on that tab, which proves that
        // the right layout was built and not just the right button checked.
        QTest::newRow("Répertoire") << u"Répertoire"_s << u"colonneContacts"_s;
        QTest::newRow("Factures") << u"Factures"_s << u"colonneFiltres"_s;
        QTest::newRow("Comptabilité") << u"Comptabilité"_s << u"panneauCompta"_s;
    }
    void captures()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, attendu);
        const auto auth = connecter({u"Répertoire"_s, u"Devis"_s, u"Commandes"_s,
                                     u"Livraisons"_s, u"Factures"_s, u"Produits"_s,
                                     u"Réglements"_s, u"Achats"_s, u"Comptabilité"_s});
        GestionState gestion;
        // Set before the view exists, so the view has to open directly on this tab instead of
        // switching to it.
        gestion.setOngletActif(onglet);
        QMainWindow fenetre;
        GestionView::Vues vues;
        vues.repertoire = [] {
            auto *t = new QTableWidget(12, 4);
            t->setHorizontalHeaderLabels({u"Nom"_s, u"CP"_s, u"Ville"_s, u"Téléphone"_s});
            t->setObjectName(u"listeEssai"_s);
            return t;
        };
        vues.liste = [](const QString &) {
            auto *t = new QTableWidget(12, 5);
            t->setHorizontalHeaderLabels(
                {u"Numéro"_s, u"Date"_s, u"Client"_s, u"HT"_s, u"TTC"_s});
            t->setObjectName(u"listeEssai"_s);
            return t;
        };
        // Accounting gets its panel from the search factories, not from vues.liste; its name is
        // the one expected in the third row.
        vues.recherche.rechercheCompta = [](const QString &) {
            auto *l = new QLabel(u"Recherche comptable"_s);
            l->setObjectName(u"panneauCompta"_s);
            return l;
        };
        auto *vue = new GestionView(*auth, gestion, vues);
        EtatRepertoire etat;
        etat.total = 1200;
        etat.affiches = 8;
        // Called on all three tabs, so it has to cope with the absence of a status line outside
        // the directory.
        vue->definirEtatRepertoire(etat);
        fenetre.setCentralWidget(vue);
        fenetre.resize(1440, 900);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));

        QWidget *element = vue->findChild<QWidget *>(attendu);
        QVERIFY(element);
        QVERIFY(element->isVisible());
        auto *bouton = vue->barreOnglets()->bouton(onglet);
        QVERIFY(bouton && bouton->isChecked());
        auto *barre = fenetre.findChild<BarreOutilsGestion *>();
        QVERIFY(barre->isVisible());
        // These seven actions must be visible whatever the tab; the message names the one that is
        // not.
        for (const QString &nom : {u"ajouter"_s, u"tous"_s, u"trier"_s, u"imprimer"_s,
                                   u"scripts"_s, u"supprimer"_s, u"deconnexion"_s})
            QVERIFY2(barre->bouton(nom) && barre->bouton(nom)->isVisible(), qPrintable(nom));
        const bool compta = onglet == u"Comptabilité"_s;
        // The button that adds a search criterion exists on the directory and on Factures, but not
        // on Comptabilité, which has its own search panel. The table is likewise checked on the
        // first two alone.
        QCOMPARE(vue->findChild<QWidget *>(u"ajouterCritere"_s) != nullptr, !compta);
        if (!compta)
            QVERIFY(vue->findChild<QWidget *>(u"listeEssai"_s)->isVisible());
        const QString fichier = essai::capturer(&fenetre, u"gestion-"_s + onglet);
        QVERIFY(!fichier.isEmpty());
        // The window is 1440 wide in logical pixels; on a scaled screen the image can have more,
        // hence "at least".
        QVERIFY(QImage(fichier).size().width() >= 1440);
    }
};

// Q_OBJECT is used inside a .cpp, so the generated .moc has to be included here, after the class
// it refers to.
TAVOREL_ESSAI_MAIN_IHM(tst_GestionView)
#include "tst_GestionView.moc"
