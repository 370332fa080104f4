#include "Attente.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "agenda/AgendaWindow.h"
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

using essai::lancerDansLaGestion;
using namespace Qt::StringLiterals;

// A user's walk through the agenda: log in, "Agenda", a new event for a contact saved with
// Ctrl+S, then opened again from the list.
class tst_ParcoursAgenda : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void nouvelEvenement()
    {
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        QWidget *fenetre = app.fenetre.get();
        // "Agenda" is reached from the directory's related tabs.
        ListeOngletView *liste = essai::afficherListe(app, u"Agenda"_s, 3);
        QVERIFY(liste);

        QTest::keyClick(fenetre, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreAgenda>().size(), 1);
        QPointer<AgendaWindow> nouvelle =
            qobject_cast<AgendaWindow *>(RegistreFenetres::shared().fenetres<FenetreAgenda>().first());
        QVERIFY(nouvelle);
        QTRY_VERIFY_WITH_TIMEOUT(nouvelle->etat().pret(), 10000);
        QVERIFY(QTest::qWaitForWindowActive(nouvelle));
        QCOMPARE(nouvelle->windowTitle(), u"Nouvel événement"_s);
        // The proposals are there before the save, so that its reload is the next one.
        QTRY_VERIFY_WITH_TIMEOUT(!nouvelle->etat().types().isEmpty(), 10000);

        // The directory, as its tab loads it.
        QVERIFY(essai::attendre(app.demarrage->application().repertoireVM().synchroniser()).reussi());
        auto *contact = nouvelle->findChild<ChoixClient *>(u"contact"_s);
        QTRY_VERIFY(!nouvelle->etat().contacts().isEmpty());
        contact->setFocus();
        QTest::keyClicks(contact, u"Boulan"_s);
        QTRY_VERIFY(contact->ouvert());
        QTest::keyClick(contact, Qt::Key_Return);
        QCOMPARE(nouvelle->etat().v().idRepertoire, 101);

        QTest::keyClick(nouvelle, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!nouvelle, 10000);
        const QList<RequeteRecue> envois = banc.requetes(u"enregistrer"_s);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"Id Répertoire"_s), u"101"_s);

        // The list reloads with the new event; a double click on its row opens it again.
        QVERIFY(essai::ouvrirLigne(liste, 704));
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreAgenda>().size(), 1);
        auto *rouverte =
            qobject_cast<AgendaWindow *>(RegistreFenetres::shared().fenetres<FenetreAgenda>().first());
        QVERIFY(rouverte);
        QTRY_VERIFY_WITH_TIMEOUT(rouverte->etat().pret(), 10000);
        QCOMPARE(rouverte->etat().code(), u"AG704"_s);
        QCOMPARE(rouverte->windowTitle(), u"Agenda Boulangerie Martin"_s);
        QVERIFY(!essai::capturer(rouverte, u"parcours-agenda"_s).isEmpty());
        delete rouverte;
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursAgenda)
#include "tst_ParcoursAgenda.moc"
