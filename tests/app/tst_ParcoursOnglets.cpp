#include "BoiteMessage.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/LoginMacView.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisWindow.h"
#include "gestion/BarreOutilsGestion.h"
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
#include "Ouvertures.h"
#include "PdfEssai.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>

#include <memory>

using essai::boiteOuverte;
using essai::enfant;
using essai::lancerDansLaGestion;
using essai::ouvrirListe;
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
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        QWidget *fenetre = app.fenetre.get();
        auto *vue = fenetre->findChild<GestionView *>();
        GestionState &gestion = app.demarrage->gestion();
        ListeOngletView *liste = ouvrirListe(app, u"Factures"_s, 30);
        QVERIFY(liste);
        QCOMPARE(liste->table()->model()->rowCount(), 30);
        // The invoices' status pictures lead the table; a narrow window drops the client
        // reference, a wide one shows it again.
        QCOMPARE(liste->colonneDe(u"etat"_s), 0);
        const int reference = liste->colonneDe(u"Référence Client"_s);
        const QSize taille = fenetre->size();
        fenetre->resize(900, taille.height());
        QTRY_VERIFY(liste->table()->isColumnHidden(reference));
        fenetre->resize(qMax(taille.width(), 1400), taille.height());
        QTRY_VERIFY(!liste->table()->isColumnHidden(reference));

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
        QTRY_VERIFY(!essai::capturer(fenetre, u"parcours-factures"_s).isEmpty());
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

    // Three invoices previewed together from the list's menu: the server's print model, one PDF
    // under the user's folder with the invoices in the list's order, opened.
    void apercuGroupe()
    {
        banc.serveur.definir(u"apercuPages"_s, 1);
        Ouvertures ouvertures;
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        Demarrage *demarrage = app.demarrage.get();
        ListeOngletView *liste = ouvrirListe(app, u"Factures"_s, 3);
        QVERIFY(liste);

        // Click the first row, Ctrl+click the next two.
        QTableView *table = liste->table();
        auto *modele = liste->modele();
        QList<qint64> ids;
        QStringList codes;
        for (int i = 0; i < 3; ++i) {
            const QPoint centre = table->visualRect(modele->index(i, 1)).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton,
                              i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier, centre);
            ids.append(modele->id(i));
            codes.append(u"F%1"_s.arg(modele->id(i), 5, 10, QChar(u'0')));
        }
        QTRY_COMPARE(demarrage->gestion().selections().liste, QSet<qint64>(ids.cbegin(), ids.cend()));

        // The print choices come with the table's popups, asked when the tab opened.
        QTRY_VERIFY(demarrage->gestion().popups().contains(
            BarreOutilsGestion::tablePopups(u"Factures"_s)));
        std::unique_ptr<QMenu> menu(liste->menu(ids, nullptr));
        QAction *apercu = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == u"Aperçu"_s)
                apercu = a;
        QVERIFY(apercu && apercu->isEnabled());
        apercu->trigger();
        QTRY_VERIFY(boiteOuverte());
        QVERIFY(!essai::capturer(boiteOuverte(), u"parcours-apercu-groupe"_s).isEmpty());
        essai::repondre(u"Groupé"_s);
        QInputDialog *nom = nullptr;
        QTRY_VERIFY((nom = essai::visible<QInputDialog>()));
        QCOMPARE(nom->textValue(), u"3 factures"_s);
        nom->accept();

        QTRY_COMPARE_WITH_TIMEOUT(ouvertures.urls.size(), 1, 15000);
        const QString chemin = ouvertures.urls.first().toLocalFile();
        QCOMPARE(chemin, QDir::homePath() + u"/Tavorel/Documents/PDF/Factures/3 factures.pdf"_s);
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        QStringList pages;
        for (const QString &code : codes)
            pages.append(u"Factures "_s + code + u" Facture page 1"_s);
        QCOMPARE(pdfEssai::textesPages(fichier.readAll()), pages);
        QCOMPARE(banc.requetes(u"tl/bloc/app|apercu"_s).size(), 3);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursOnglets)
#include "tst_ParcoursOnglets.moc"
