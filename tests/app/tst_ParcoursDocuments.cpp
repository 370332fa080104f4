#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/GestionCommands.h"
#include "app/TavorelApp.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include <QApplication>
#include "documents/DevisFenetreStore.h"
#include "documents/DevisWindow.h"
#include "documents/TransportGeodis.h"
#include "infos/EncadreInfos.h"
#include "gestion/GestionView.h"
#include "gestion/OngletsGestion.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/GestionState.h"
#include "session/Nouveaute.h"

#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "Ouvertures.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using essai::entrerDansLaGestion;
using namespace Qt::StringLiterals;

// A user's walk through the documents: a new invoice from its tab, its client and delay, saved
// with Ctrl+S; numbered on reopening; a purchase numbered by its type; an order's shipment rated
// and its cost applied; an untouched draft given back.
class tst_ParcoursDocuments : public QObject
{
    Q_OBJECT

    BancApp banc;
    std::unique_ptr<Demarrage> demarrage;
    std::unique_ptr<QWidget> fenetre;

    // Ctrl+N on the tab `onglet` (the menu's creation when the user has no such tab); the new
    // document's window once it is loaded.
    DevisWindow *nouveau(const QString &onglet)
    {
        auto *vue = fenetre->findChild<GestionView *>();
        if (QAbstractButton *bouton = vue->barreOnglets()->bouton(onglet)) {
            QTest::mouseClick(bouton, Qt::LeftButton);
            if (demarrage->gestion().ongletActif() != onglet)
                return nullptr;
            fenetre->activateWindow();
            if (!QTest::qWaitForWindowActive(fenetre.get()))
                return nullptr;
            QTest::keyClick(fenetre.get(), Qt::Key_N, Qt::ControlModifier);
        } else if (!demarrage->commandes().creerDocument(onglet)) {
            return nullptr;
        }
        if (!essai::attendreQue([] { return RegistreFenetres::shared().fenetres<FenetreDevis>().size() == 1; }))
            return nullptr;
        auto *w = qobject_cast<DevisWindow *>(RegistreFenetres::shared().fenetres<FenetreDevis>().first());
        if (!w || !essai::attendreQue([w] { return w->saisie().reponse().has_value(); }, 10000))
            return nullptr;
        return w;
    }

    // Ctrl+S in the document's window: the menu's "Enregistrer" saves and closes it.
    bool enregistrerEtFermer(QPointer<DevisWindow> w)
    {
        // The offscreen platform makes the client field's suggestion list (a tool window that
        // never takes the focus on a real display) the active window, and leaves it so.
        QApplication::setActiveWindow(w);
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w) || !essai::enregistrerAuClavier(*demarrage, w))
            return false;
        return essai::attendreQue([w] { return !w; }, 10000);
    }

    // Picks one entry from the open list, as a click does (one activation).
    static void choisirDansLaListe(QComboBox *combo, const QString &texte)
    {
        const int i = combo->findText(texte);
        QVERIFY(i >= 0);
        combo->showPopup();
        QAbstractItemView *vue = combo->view();
        QTRY_VERIFY(vue->isVisible());
        const QRect rect = vue->visualRect(combo->model()->index(i, 0));
        QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_VERIFY(!vue->isVisible());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void init()
    {
        banc.remettreAZero();
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        demarrage = std::make_unique<Demarrage>();
        fenetre.reset(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
    }

    void cleanup()
    {
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreDevis>())
            delete w;
        fenetre.reset();
        demarrage.reset();
    }

    void facture()
    {
        // The directory the client is picked from.
        QTRY_VERIFY_WITH_TIMEOUT(!demarrage->gestion().contacts().isEmpty(), 15000);

        // A slow draft: while it is made, a second "Nouveau" is disabled.
        Panne lente;
        lente.point = u"tl/bloc/app|brouillon"_s;
        lente.delaiMs = 600;
        banc.serveur.panne(lente);
        auto *vue = fenetre->findChild<GestionView *>();
        QTest::mouseClick(vue->barreOnglets()->bouton(u"Factures"_s), Qt::LeftButton);
        QTRY_COMPARE(demarrage->gestion().ongletActif(), u"Factures"_s);
        fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre.get()));
        QAction *nouveauItem = demarrage->commandes().action(Commande::nouveau);
        QVERIFY(nouveauItem->isEnabled());
        QTest::keyClick(fenetre.get(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 1);
        QPointer<DevisWindow> w =
            qobject_cast<DevisWindow *>(RegistreFenetres::shared().fenetres<FenetreDevis>().first());
        QVERIFY(w);
        QVERIFY(!nouveauItem->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w->saisie().reponse().has_value(), 10000);
        QTRY_COMPARE(demarrage->application().devisFenetres().nombreCreationsEnCours(), 0);
        QVERIFY(w->saisie().brouillonNonValide());
        const qint64 id = w->saisie().idDocument();
        QVERIFY(id >= 1000);

        // The client, then the delay: the due date follows. The new document opens with the
        // cursor in its client field.
        auto *client = w->findChild<ChoixClient *>(u"client"_s);
        QTRY_COMPARE(w->focusWidget(), client);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClicks(client, u"Boulang"_s);
        QTRY_VERIFY(client->ouvert());
        QTest::keyClick(client, Qt::Key_Return);
        QTRY_COMPARE(w->saisie().entete().idClient, qint64(101));
        choisirDansLaListe(w->findChild<QComboBox *>(u"delai"_s), u"30 jours"_s);
        QCOMPARE(w->saisie().entete().delai, u"30 jours"_s);
        // The client has no default delay: making this one its default is offered, declined.
        QTRY_VERIFY(essai::boiteOuverte());
        QVERIFY(essai::boiteOuverte()->text().startsWith(
            u"Souhaitez-vous modifier le délai de réglement par défaut du client"_s));
        essai::repondre(u"Non"_s);
        QTRY_VERIFY(!essai::boiteOuverte());
        const QString attendue =
            QDate::fromString(w->saisie().entete().date, u"dd/MM/yyyy"_s).addDays(30).toString(u"dd/MM/yy"_s);
        QTRY_COMPARE_WITH_TIMEOUT(w->findChild<QLabel *>(u"echeanceEntete"_s)->text(), attendue, 5000);
        QVERIFY(w->windowTitle().endsWith(u" — Modifié"_s));
        QVERIFY(!essai::capturer(w, u"parcours-nouvelle-facture"_s).isEmpty());

        // Ctrl+S saves, validates the draft and closes.
        QVERIFY(enregistrerEtFermer(w));
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-valider"_s), 1);
        // Reopened from its list, "Facturer" ticked and saved: the number is there.
        FenetreDevis valeur;
        valeur.id = id;
        valeur.table = u"Factures"_s;
        w = qobject_cast<DevisWindow *>(RegistreFenetres::shared().ouvrir(valeur));
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->saisie().reponse().has_value(), 10000);
        QCOMPARE(w->saisie().entete().idClient, qint64(101));
        QCOMPARE(w->saisie().entete().delai, u"30 jours"_s);
        auto *facturer = w->findChild<QCheckBox *>(u"numeroter"_s);
        QTest::mouseClick(facturer, Qt::LeftButton);
        QTRY_COMPARE(w->texteNumero(), u"attribué à l'enregistrement"_s);
        QVERIFY(enregistrerEtFermer(w));
        w = qobject_cast<DevisWindow *>(RegistreFenetres::shared().ouvrir(valeur));
        QTRY_VERIFY_WITH_TIMEOUT(w && w->saisie().reponse().has_value(), 10000);
        QCOMPARE(w->texteNumero(), u"F2026-0013"_s);
        QCOMPARE(w->windowTitle(), u"Facture F2026-0013 : Boulangerie Martin"_s);
        // The invoice's information fields show in its info box, loaded with it.
        auto *infos = w->findChild<EncadreInfos *>();
        QVERIFY(infos);
        QTRY_VERIFY(!banc.requetes(u"tl/bloc/app|infos"_s).isEmpty());
        auto *echeance = w->findChild<QLabel *>(u"echeanceEntete"_s);
        QCOMPARE(echeance->text(), attendue);
        QTRY_VERIFY(echeance->width() >= echeance->sizeHint().width());
        QVERIFY(!essai::capturer(w, u"parcours-facture-numerotee"_s).isEmpty());
    }

    // A purchase with its type chosen is numbered by its save.
    void achat()
    {
        QPointer<DevisWindow> w = nouveau(u"Achats"_s);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        banc.serveur.effacerJournal();
        QCOMPARE(w->texteNumero(), u"au choix du type"_s);
        // The type is confirmed, then the purchase saved and numbered by it.
        choisirDansLaListe(w->findChild<QComboBox *>(u"type"_s), u"Marchandises"_s);
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(),
                 u"Souhaitez-vous numéroter le document Marchandises ?"_s);
        essai::repondre(u"Numéroter"_s);
        QTRY_COMPARE(w->saisie().entete().typeAchat, qint64(1));
        QCOMPARE(w->libelleTypeAchat(), u"Marchandises"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!w->saisie().enregistrement() &&
                                     !w->saisie().ligneDocument()->texte(u"Numéro"_s).isEmpty(),
                                 10000);
        QVERIFY(!w->findChild<QComboBox *>(u"type"_s)->isVisible());
        w->close();
        QTRY_VERIFY(!w);
        const auto numero = banc.serveur.journal();
        int numerotations = 0;
        for (const auto &q : numero)
            if (q.point == u"tl/bloc/app|numero"_s && q.champ(u"table"_s) == u"Achats"_s)
                ++numerotations;
        QCOMPARE(numerotations, 1);
    }

    // An order shipped with Geodis from its window: the carrier and its product picked, the
    // rate asked and confirmed, the cost written into the document, which reloads each time.
    void commandeTransport()
    {
        FenetreDevis valeur;
        valeur.id = 711;
        valeur.table = u"Commandes"_s;
        QPointer<DevisWindow> w = qobject_cast<DevisWindow *>(RegistreFenetres::shared().ouvrir(valeur));
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->saisie().reponse().has_value(), 10000);
        auto *panneau = w->findChild<TransportGeodis *>();
        QVERIFY(panneau);
        auto *port = panneau->findChild<QComboBox *>(u"transporteur"_s);
        QTRY_VERIFY(port->isVisible());
        QCOMPARE(port->currentText(), u"Aucun"_s);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        banc.serveur.effacerJournal();
        choisirDansLaListe(port, u"Geodis"_s);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 1);
        auto *produit = panneau->findChild<QComboBox *>(u"produit"_s);
        QTRY_VERIFY(produit->isVisible());
        choisirDansLaListe(produit, u"Messagerie"_s);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 2);
        QTest::mouseClick(panneau->findChild<QPushButton *>(u"Calculer"_s), Qt::LeftButton);
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Calculer le tarif Geodis ?"_s);
        QVERIFY(essai::boiteOuverte()->informativeText().contains(u"Produit : Messagerie"_s));
        essai::repondre(u"Calculer"_s);
        QTRY_COMPARE(panneau->findChild<QLabel *>(u"cout"_s)->text(), u"12,50 €"_s);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 3);
        auto *appliquer = panneau->findChild<QPushButton *>(u"Appliquer"_s);
        QTRY_VERIFY(appliquer->isEnabled());
        QTest::mouseClick(appliquer, Qt::LeftButton);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 4);
        QCOMPARE(banc.requetes(u"tl/bloc/app|geodis"_s).last().champ(u"action"_s), u"appliquer"_s);
        // The reload brings the cost in as the order's last line.
        QTRY_VERIFY(!w->saisie().lignesLocales().isEmpty() &&
                    w->saisie().lignesLocales().last().texte(u"Texte"_s) == u"Frais de port"_s);
        QCOMPARE(w->saisie().lignesLocales().last().nombre(u"Total HT"_s), 12.5);
        QVERIFY(!w->saisie().estModifie());
        QVERIFY(!essai::capturer(w, u"parcours-commande-transport"_s).isEmpty());

        // Validated at Geodis, then its label opened in the PDF viewer.
        QTest::mouseClick(panneau->findChild<QPushButton *>(u"Valider"_s), Qt::LeftButton);
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Valider l'envoi Geodis ?"_s);
        essai::repondre(u"Valider"_s);
        QTRY_COMPARE(panneau->findChild<QLabel *>(u"colisGeodis"_s)->text(), u"GEO711"_s);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 5);
        auto *etiquette = panneau->findChild<QToolButton *>(u"etiquette"_s);
        QTRY_VERIFY(etiquette->isVisible() && etiquette->isEnabled());
        Ouvertures ouvertures;
        QTest::mouseClick(etiquette, Qt::LeftButton);
        QTRY_COMPARE(ouvertures.urls.size(), 1);
        QFile pdf(ouvertures.urls.first().toLocalFile());
        QCOMPARE(QFileInfo(pdf).fileName(), u"Etiquette-GEO711.pdf"_s);
        QCOMPARE(QFileInfo(pdf).dir().dirName(), u"Commandes"_s);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }

    // An untouched new draft closed is given back to the server.
    void brouillonRendu()
    {
        QPointer<DevisWindow> w = nouveau(u"Devis"_s);
        QVERIFY(w);
        const qint64 id = w->saisie().idDocument();
        w->close();
        QTRY_VERIFY(!w);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|brouillon-liberer"_s), 1);
        QCOMPARE(demarrage->application().devisFenetres().nombreCreationsEnCours(), 0);
        bool libere = false;
        for (const QJsonValue &b : banc.serveur.etat(u"brouillons"_s).toArray())
            libere |= b[u"id"_s].toInteger() == id && b[u"etat"_s].toString() == u"libere"_s;
        QVERIFY(libere);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursDocuments)
#include "tst_ParcoursDocuments.moc"
