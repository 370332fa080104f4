/*
 * Creates an after-sales record by keyboard, checks the fields the server receives, then reopens
 * the saved record from the list. The same list widget and window registry serve both halves. The
 * customer directory must be synchronised before a name is typed, and the creation window must be
 * gone before the record is reopened, as the registry is then expected to hold a single window of
 * this kind.
 */
#include "Attente.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "agenda/SAVWindow.h"
#include "app/Demarrage.h"
#include "app/TavorelApp.h"
#include "repertoire/RepertoireViewModel.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "onglets/ListeOngletView.h"
#include "repertoire/ChoixClient.h"
#include "session/GestionState.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QLineEdit>

using essai::lancerDansLaGestion;
using namespace Qt::StringLiterals;

// A user's walk through the after-sales records: log in, "SAV", Ajouter, a record for a
// customer saved with Ctrl+S, then opened again from the list.
class tst_ParcoursSAV : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void nouveauSAV()
    {
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        QWidget *fenetre = app.fenetre.get();
        // The tab shows the records still being treated: the returned one stays out.
        ListeOngletView *liste = essai::afficherListe(app, u"SAV"_s, 2);
        QVERIFY(liste);

        QTest::keyClick(fenetre, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreSAV>().size(), 1);
        // The window closes itself after the save. QPointer turns null at that moment instead of
        // dangling, and the wait after the save relies on it.
        QPointer<SAVWindow> nouvelle =
            qobject_cast<SAVWindow *>(RegistreFenetres::shared().fenetres<FenetreSAV>().first());
        QVERIFY(nouvelle);
        QTRY_VERIFY_WITH_TIMEOUT(nouvelle->etat().pret(), 10000);
        QVERIFY(QTest::qWaitForWindowActive(nouvelle));
        QCOMPARE(nouvelle->windowTitle(), u"Nouveau SAV"_s);
        // The statuses are awaited separately, as a ready state is not taken to mean that they
        // have arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!nouvelle->etat().statuts().isEmpty(), 10000);

        // The name typed below is matched against the directory, so the synchronisation has to
        // finish first; with no contacts there would be nothing to suggest.
        QVERIFY(essai::attendre(app.demarrage->application().repertoireVM().synchroniser()).reussi());
        auto *client = nouvelle->findChild<ChoixClient *>(u"client"_s);
        QTRY_VERIFY(!nouvelle->etat().contacts().isEmpty());
        client->setFocus();
        QTest::keyClicks(client, u"Boulan"_s);
        // Return picks a suggestion, so it is held back until the list of suggestions is open.
        QTRY_VERIFY(client->ouvert());
        QTest::keyClick(client, Qt::Key_Return);
        QCOMPARE(nouvelle->etat().v().idClient, 101);
        auto *reference = nouvelle->findChild<QLineEdit *>(u"reference"_s);
        reference->setFocus();
        // Typed in lower case on purpose: the entry must still resolve to product 2, and the
        // reopened record shows it as "IMP-200".
        QTest::keyClicks(reference, u"imp-200"_s);
        QTest::keyClick(reference, Qt::Key_Return);
        QCOMPARE(nouvelle->etat().v().idProduit, 2);

        QVERIFY(essai::enregistrerAuClavier(*app.demarrage, nouvelle));
        QTRY_VERIFY_WITH_TIMEOUT(!nouvelle, 10000);
        // A single save must have been sent, and it carries the ids of the chosen customer and
        // product, not the typed text.
        const QList<RequeteRecue> envois = banc.requetes(u"enregistrer"_s);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"post"_s), u"SAVs"_s);
        QCOMPARE(envois.first().champ(u"Id Client"_s), u"101"_s);
        QCOMPARE(envois.first().champ(u"Id Produit"_s), u"2"_s);

        // The list reloads with the new record; a double click on its row opens it again.
        QVERIFY(essai::ouvrirLigne(liste, 804));
        // A count of 1 can hold here because the creation window has already been destroyed;
        // otherwise there would be two.
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreSAV>().size(), 1);
        auto *rouverte =
            qobject_cast<SAVWindow *>(RegistreFenetres::shared().fenetres<FenetreSAV>().first());
        QVERIFY(rouverte);
        QTRY_VERIFY_WITH_TIMEOUT(rouverte->etat().pret(), 10000);
        QCOMPARE(rouverte->etat().code(), u"SV804"_s);
        QCOMPARE(rouverte->etat().referenceSaisie(), u"IMP-200"_s);
        QCOMPARE(rouverte->windowTitle(), u"SAV S804 — Boulangerie Martin"_s);
        QVERIFY(!essai::capturer(rouverte, u"parcours-sav"_s).isEmpty());
        // Nothing else in the test closes this window, so it is deleted by hand while app is still
        // alive.
        delete rouverte;
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursSAV)
#include "tst_ParcoursSAV.moc"
