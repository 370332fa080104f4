#include "BoiteMessage.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/LoginMacView.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisWindow.h"
#include "gestion/GestionRootView.h"
#include "gestion/ChampRechercheBarre.h"
#include "gestion/GestionView.h"
#include "gestion/OngletsGestion.h"
#include "gestion/ZoneRecherche.h"
#include "listes/ModeleListe.h"
#include "onglets/ListeOngletView.h"
#include "session/GestionState.h"
#include "session/Nouveaute.h"
#include "societe/SocieteMacView.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>

#include <memory>

using essai::boiteOuverte;
using essai::enfant;
using essai::entrerDansLaGestion;
using essai::racine;
using namespace Qt::StringLiterals;

// A user's walk through a tab list: log in, open "Factures", search, sort, open a row, delete one.
class tst_ParcoursOnglets : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void parcoursFactures()
    {
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
        if (QTest::currentTestFailed())
            return;
        auto *vue = fenetre->findChild<GestionView *>();
        GestionState &gestion = demarrage->gestion();

        QAbstractButton *factures = vue->barreOnglets()->bouton(u"Factures"_s);
        QVERIFY(factures);
        QTest::mouseClick(factures, Qt::LeftButton);
        ListeOngletView *liste = nullptr;
        QTRY_VERIFY((liste = vue->contenu()->findChild<ListeOngletView *>()) ||
                    (liste = qobject_cast<ListeOngletView *>(vue->contenu())));
        // The tab opens on the last 30 days; every date for this walk.
        gestion.setFiltresActifs(FiltresListe{});
        QTRY_VERIFY_WITH_TIMEOUT(liste->etat()->snapshot() && !liste->etat()->chargement() &&
                                     liste->table()->model()->rowCount() == 30,
                                 15000);

        // Search through the search field.
        QLineEdit *champ = vue->zone()->champ();
        QVERIFY(champ);
        QTest::keyClicks(champ, u"caron"_s);
        QTRY_COMPARE(gestion.texte(), u"caron"_s);
        QTRY_COMPARE(liste->table()->model()->rowCount(), 5);
        QCOMPARE(liste->texteCompte(), u"5 fiches affichées sur 30"_s);

        // Sort by number: a click on its header, then another reverses it.
        QTableView *table = liste->table();
        auto *modele = liste->modele();
        int numero = -1;
        for (int i = 0; i < modele->columnCount(); ++i)
            if (modele->colonnes().at(i).cle == u"Numéro"_s)
                numero = i;
        QVERIFY(numero >= 0);
        QHeaderView *entete = table->horizontalHeader();
        const QPoint centreEntete(entete->sectionViewportPosition(numero) +
                                      entete->sectionSize(numero) / 2,
                                  entete->height() / 2);
        QTest::mouseClick(entete->viewport(), Qt::LeftButton, {}, centreEntete);
        QTRY_VERIFY(modele->id(0) < modele->id(1) && modele->id(1) < modele->id(2));
        QTest::mouseClick(entete->viewport(), Qt::LeftButton, {}, centreEntete);
        QTRY_VERIFY(modele->id(0) > modele->id(1) && modele->id(1) > modele->id(2));
        const qint64 premier = modele->id(0);

        // A double click opens the invoice's window: its coming-soon page here.
        const QPoint ligne0 = table->visualRect(modele->index(0, 1)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, ligne0);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, ligne0);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 1);
        // The same value brings that window forward: it is the invoice's.
        QWidget *facture = RegistreFenetres::shared().ouvrir(
            FenetreDevis{premier, std::nullopt, u"Factures"_s});
        QCOMPARE(facture, RegistreFenetres::shared().fenetres<FenetreDevis>().first());
        QTRY_VERIFY(facture->isVisible());
        QVERIFY(qobject_cast<DevisWindow *>(facture));
        facture->close();

        // Delete the selected row from the context menu's action.
        fenetre->activateWindow();
        QTRY_COMPARE(gestion.selections().liste, (QSet<qint64>{premier}));
        QTRY_VERIFY(!essai::capturer(fenetre.get(), u"parcours-factures"_s).isEmpty());
        std::unique_ptr<QMenu> menu(liste->menu({premier}, nullptr));
        QAction *supprimer = menu->actions().last();
        QCOMPARE(supprimer->text(), u"Supprimer cette fiche"_s);
        supprimer->trigger();
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Supprimer 1 fiche ?"_s);
        for (QAbstractButton *b : boiteOuverte()->buttons())
            if (b->text() == u"Supprimer"_s)
                b->click();
        QTRY_COMPARE(liste->table()->model()->rowCount(), 4);
        QVERIFY(!liste->etat()->idsAffiches().contains(premier));
        bool envoye = false;
        for (const RequeteRecue &r : banc.serveur.journal())
            envoye = envoye || (r.point == u"enregistrer"_s &&
                                r.champ(u"code"_s) == u"F%1"_s.arg(premier, 5, 10, QChar(u'0')));
        QVERIFY(envoye);
        QVERIFY(gestion.selections().liste.isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursOnglets)
#include "tst_ParcoursOnglets.moc"
