#include "BoiteMessage.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/LoginMacView.h"
#include "commun/FenetresValeurs.h"
#include "commun/OuvertureFichier.h"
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
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

#include <memory>
#include <optional>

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

    // The products tab asks each family list once: its list wants them for the labels of its
    // codes, again when its stored rows give way to the server's, and so does its filters bar.
    void listesDesFamillesUneFois()
    {
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ouvrirListe(app, u"Produits"_s, 30));
        const auto demandes = [this] {
            QMap<QString, int> n;
            for (const RequeteRecue &r : banc.requetes(u"tl/bloc/app|listes"_s, u"liste"_s))
                ++n[r.champ(u"nom"_s)];
            return n;
        };
        QTRY_VERIFY(demandes().contains(u"Familles Produits1"_s) &&
                    demandes().contains(u"Familles Produits2"_s) &&
                    demandes().contains(u"Familles Produits3"_s));
        BancApp::laisserFinir();
        const QMap<QString, int> n = demandes();
        QCOMPARE(n.value(u"Familles Produits"_s), 1);
        for (auto it = n.cbegin(); it != n.cend(); ++it)
            QVERIFY2(it.value() == 1,
                     qPrintable(it.key() + u" : "_s + QString::number(it.value())));
    }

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

    // The orders, then their lines from the button under the orders: a line is dated and found by
    // its order (the orders list gives each order's date and client) and opens its order.
    void parcoursCommandes()
    {
        // Marie's tabs with the order lines.
        QJsonArray comptes = banc.serveur.etat(u"utilisateurs"_s).toArray();
        for (QJsonValueRef compte : comptes) {
            QJsonObject c = compte.toObject();
            if (c[u"login"_s] != BancApp::marie)
                continue;
            QJsonObject u = c[u"utilisateur"_s].toObject();
            QJsonArray onglets = u[u"onglets"_s].toArray();
            onglets.append(u"Détail commandé"_s);
            u[u"onglets"_s] = onglets;
            c[u"utilisateur"_s] = u;
            compte = c;
        }
        banc.serveur.definir(u"utilisateurs"_s, comptes);
        // Each order's date and client, and the lines of each order, as the server has them.
        const QJsonObject listes = banc.serveur.etat(u"listesOnglets"_s).toObject();
        QHash<qint64, QJsonObject> commandes;
        for (const QJsonValue &v : listes[u"Commandes"_s].toArray())
            commandes.insert(v[u"Id"_s].toInteger(), v.toObject());
        QString mercier;
        for (const QJsonValue &n : banc.serveur.etat(u"listesNoms"_s)[u"Commandes"_s].toArray())
            if (n[u"Nom"_s].toString().endsWith(u"Mercier"_s))
                mercier = QString::number(n[u"Id"_s].toInteger());
        const auto lignesOu = [&](const std::function<bool(const QJsonObject &)> &garder) {
            QSet<qint64> ids;
            for (const QJsonValue &v : listes[u"Détail commandé"_s].toArray()) {
                const auto c = commandes.constFind(v[u"Id Commande"_s].toInteger());
                if (c != commandes.cend() && garder(*c))
                    ids.insert(v[u"Id"_s].toInteger());
            }
            return ids;
        };
        const QSet<qint64> deMercier = lignesOu([&](const QJsonObject &c) {
            return QString::number(c[u"Id Client"_s].toInteger()) == mercier;
        });
        const QSet<qint64> deNovembre = lignesOu(
            [](const QJsonObject &c) { return c[u"Date"_s].toString().startsWith(u"2026-11"_s); });
        QVERIFY(!deMercier.isEmpty() && !deNovembre.isEmpty());

        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        ListeOngletView *liste = ouvrirListe(app, u"Commandes"_s, int(commandes.size()));
        QVERIFY(liste);
        QCOMPARE(liste->table()->model()->rowCount(), commandes.size());
        auto *vue = app.fenetre->findChild<GestionView *>();
        GestionState &gestion = app.demarrage->gestion();

        auto *bouton = liste->findChild<QPushButton *>(u"sousOnglet-Détail commandé"_s);
        QVERIFY(bouton);
        QTest::mouseClick(bouton, Qt::LeftButton);
        QTRY_COMPARE(gestion.ongletActif(), u"Détail commandé"_s);
        QTRY_VERIFY((liste = qobject_cast<ListeOngletView *>(vue->contenu())));
        QCOMPARE(liste->etat()->onglet(), u"Détail commandé"_s);
        gestion.setFiltresActifs(FiltresListe{});
        const int toutes = int(listes[u"Détail commandé"_s].toArray().size());
        QTRY_COMPARE_WITH_TIMEOUT(liste->table()->model()->rowCount(), toutes, 15000);
        const auto affiches = [&] {
            const QList<qint64> ids = liste->etat()->idsAffiches();
            return QSet<qint64>(ids.cbegin(), ids.cend());
        };

        // The search finds the lines of the client's orders.
        QLineEdit *champ = vue->zone()->champ();
        QVERIFY(champ);
        QTest::keyClicks(champ, u"mercier"_s);
        QTRY_COMPARE(affiches(), deMercier);
        champ->clear();
        QTRY_COMPARE(liste->table()->model()->rowCount(), toutes);

        // The period is the order's: November's orders bring their lines, and a line whose
        // order is unknown has no date.
        FiltresListe novembre;
        novembre.periodeActive = true;
        novembre.debut = QDate(2026, 11, 1);
        novembre.fin = QDate(2026, 11, 30);
        gestion.setFiltresActifs(novembre);
        QTRY_COMPARE(affiches(), deNovembre);
        QCOMPARE(liste->texteCompte(),
                 u"%1 fiches affichées sur %2"_s.arg(deNovembre.size()).arg(toutes));
        // The footer's new count is laid out before the capture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY(!essai::capturer(app.fenetre.get(), u"parcours-detail-commande"_s).isEmpty());

        // A double click on a line opens its order.
        auto *modele = liste->modele();
        const qint64 ligne = modele->id(0);
        qint64 commande = 0;
        for (const QJsonValue &v : listes[u"Détail commandé"_s].toArray())
            if (v[u"Id"_s].toInteger() == ligne)
                commande = v[u"Id Commande"_s].toInteger();
        QVERIFY(commandes.contains(commande));
        const QList<QWidget *> avant = RegistreFenetres::shared().fenetres<FenetreDevis>();
        const QPoint centre = liste->table()->visualRect(modele->index(0, 1)).center();
        QTest::mouseClick(liste->table()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(liste->table()->viewport(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), avant.size() + 1);
        QWidget *ouverte = RegistreFenetres::shared().ouvrir(
            FenetreDevis{commande, std::nullopt, u"Commandes"_s});
        QVERIFY(!avant.contains(ouverte));
        QCOMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), avant.size() + 1);
        // The window asks its document whether it may close, after this event: it must be gone
        // before the application is.
        const QPointer<QWidget> garde(ouverte);
        ouverte->close();
        QTRY_VERIFY(!garde || !garde->isVisible());
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), avant.size());
    }

    // Three invoices previewed together from the list's menu: the server's print model, one PDF
    // under the user's folder with the invoices in the list's order, opened. On a machine where
    // nothing opens a PDF, the user reads so, with the file's path, and can show its folder.
    void apercuGroupe_data()
    {
        QTest::addColumn<bool>("visionneuse");
        QTest::newRow("visionneuse") << true;
        QTest::newRow("sans visionneuse") << false;
    }
    void apercuGroupe()
    {
        QFETCH(bool, visionneuse);
        banc.serveur.definir(u"apercuPages"_s, 1);
        std::optional<Ouvertures> ouvertures;
        const QString journalOuvreur = essai::dossierEssai() + u"/ouvreur.txt"_s;
        if (visionneuse) {
            ouvertures.emplace();
        } else {
            // The opener of a machine without a viewer: it notes what it was given and fails.
            OuvertureFichier::installer();
            OuvertureFichier::shared().programme = {
                u"sh"_s, u"-c"_s, u"printf '%s\\n' \"$0\" >> '"_s + journalOuvreur + u"'; exit 3"_s};
        }
        const auto fin = qScopeGuard([] {
            for (const QString &schema : {u"file"_s, u"http"_s, u"https"_s})
                QDesktopServices::unsetUrlHandler(schema);
            OuvertureFichier::shared().programme = {u"xdg-open"_s};
        });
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

        const QString attendu = QDir::homePath() + u"/Tavorel/Documents/PDF/Factures/3 factures.pdf"_s;
        if (!visionneuse) {
            QTRY_VERIFY_WITH_TIMEOUT(boiteOuverte() && boiteOuverte()->text()
                                                         == OuvertureFichier::texteTitreEchec(),
                                     15000);
            QVERIFY(boiteOuverte()->informativeText().contains(attendu));
            QVERIFY(!essai::capturer(boiteOuverte(), u"parcours-apercu-sans-visionneuse"_s)
                         .isEmpty());
            essai::repondre(u"Afficher dans le dossier"_s);
            const auto lignes = [&journalOuvreur] {
                QFile f(journalOuvreur);
                return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
            };
            QTRY_COMPARE(lignes(), QStringList({attendu, QFileInfo(attendu).absolutePath()}));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(ouvertures->urls.size(), 1, 15000);
        const QString chemin = ouvertures->urls.first().toLocalFile();
        QCOMPARE(chemin, attendu);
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
