/*
 * Moves a signed-in session away from the company a record window was opened in, and checks that
 * the window's save is refused with the matching reason. The window is a bare widget holding the
 * banner of an OrigineFiche, with a close guard whose save asks that same object for leave, so one
 * departure is seen through the signal, the banner, the refusal and the close. Where the departure
 * can be undone, the session is brought back and the same close must then send once and shut the
 * window.
 */
#include "EnvironnementEssai.h"

#include "BancApp.h"

#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureFiche.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include "Reglages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QVBoxLayout>

using Etat = ControleurFermetureFiche::Etat;

// A record window opened in one company refuses to send once the session has left that server
// company or user, and says why; back in its company it sends again.
class tst_OrigineFiche : public QObject
{
    Q_OBJECT

    BancApp banc;

    // Leaves the session in company 3, the origin every row starts from. A failed task and a
    // finished sign-in that did not authenticate both give false, and no company is chosen then.
    bool connecter(AuthViewModel &vm, const QString &identifiant = BancApp::marie,
                   const QString &passe = BancApp::passeMarie)
    {
        vm.setServeur(banc.serveur.adresse());
        vm.setIdentifiant(identifiant);
        vm.setMotDePasse(passe);
        if (!essai::attendre(vm.connecter()).reussi() || !vm.isAuthenticated())
            return false;
        vm.choisirSociete({3, u"Atelier Durand"_qs});
        return true;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    // The key in "depart" is matched as text by the test body, where anything but the first three
    // keys takes the sign-out branch: a new kind of departure needs its own branch there.
    void departDeLaSession_data()
    {
        QTest::addColumn<QString>("depart");
        QTest::addColumn<QString>("motif");
        QTest::addColumn<bool>("retour"); // back to the company: sends again
        QTest::newRow("autre société") << u"societe"_qs
                                       << u"Cette fiche de « Atelier Durand » n'est plus envoyée : "
                                          u"la session est passée à une autre société."_qs
                                       << true;
        QTest::newRow("autre serveur") << u"serveur"_qs
                                       << u"Cette fiche de « Atelier Durand » n'est plus envoyée : "
                                          u"la session est passée sur un autre serveur."_qs
                                       << true;
        QTest::newRow("autre utilisateur")
            << u"utilisateur"_qs
            << u"Cette fiche de « Atelier Durand » n'est plus envoyée : "
               u"la session est passée à un autre utilisateur."_qs
            << false;
        QTest::newRow("déconnexion") << u"deconnexion"_qs
                                     << u"Cette fiche de « Atelier Durand » n'est plus envoyée : "
                                        u"la session est fermée."_qs
                                     << false;
    }

    void departDeLaSession()
    {
        QFETCH(QString, depart);
        QFETCH(QString, motif);
        QFETCH(bool, retour);
        AuthViewModel vm;
        QVERIFY(connecter(vm));
        QCOMPARE(vm.societe()->id, 3);

        // The window: its save sends only under its origin, and its close guard asks first.
        QWidget fenetre;
        auto *l = new QVBoxLayout(&fenetre);
        // Built only once company 3 is chosen, since the session at this moment is what later
        // changes are judged against.
        OrigineFiche origine(vm);
        QLabel *bandeau = origine.bandeau(&fenetre);
        l->addWidget(bandeau);
        int envois = 0;
        QStringList refus;
        connect(&origine, &OrigineFiche::refus, this, [&](const QString &m) { refus.append(m); });
        ControleurFermetureFiche garde;
        new FermetureFiche(garde, &fenetre);
        // The record always counts as modified, so each close has to ask its question.
        garde.modifiee = [] { return true; };
        // Returning false is what keeps the window open after a refusal. The counter rises only
        // past the origin's check, so it counts sends and not attempts.
        garde.enregistrer = [&]() -> QCoro::Task<bool> {
            if (!origine.autoriser())
                co_return false;
            ++envois;
            co_return true;
        };
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QVERIFY(origine.valide());
        // isHidden() tells the banner's own state; isVisible() would also depend on the window
        // being shown.
        QVERIFY(bandeau->isHidden());

        QSignalSpy validite(&origine, &OrigineFiche::validiteChange);
        const QString autre = BancApp::adresseFermee();
        if (depart == u"societe"_qs) {
            vm.choisirSociete({5, u"Durand Négoce"_qs});
        } else if (depart == u"serveur"_qs) {
            Reglages::ecrire(AuthViewModel::cleServeur, autre);
            vm.setServeur(autre);
        } else if (depart == u"utilisateur"_qs) {
            // The same company under another user is not the window's session.
            QVERIFY(essai::attendre(vm.deconnecter()).reussi());
            QVERIFY(connecter(vm, BancApp::julie, BancApp::passeJulie));
            // Still company 3, so only the change of user can explain the refusal.
            QCOMPARE(vm.societe()->id, 3);
        } else {
            QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        }
        // At least one signal is asked for, not exactly one: the user row signs out and in again
        // before this point.
        QVERIFY(!validite.isEmpty());
        QCOMPARE(origine.motifRefus(), std::optional<QString>(motif));
        QCOMPARE(bandeau->text(), motif);
        QVERIFY(!bandeau->isHidden());
        // The reason quotes a company name, which must show as typed even if it contains markup.
        QCOMPARE(bandeau->textFormat(), Qt::PlainText);

        // Closing with "Enregistrer": nothing sent, the window stays with its changes.
        fenetre.close();
        QTRY_VERIFY(garde.question());
        garde.question()->findChild<QAbstractButton *>(u"enregistrer"_qs)->click();
        // The save is a coroutine: the counters mean something only once the guard is back at
        // rest.
        QTRY_COMPARE(garde.etat(), Etat::repos);
        QVERIFY(fenetre.isVisible());
        QCOMPARE(envois, 0);
        QCOMPARE(refus, QStringList{motif});

        if (!retour)
            return;
        if (depart == u"societe"_qs) {
            vm.choisirSociete({3, u"Atelier Durand"_qs});
        } else {
            Reglages::ecrire(AuthViewModel::cleServeur, banc.serveur.adresse());
            vm.setServeur(banc.serveur.adresse());
        }
        QVERIFY(origine.valide());
        QVERIFY(bandeau->isHidden());
        fenetre.close();
        QTRY_VERIFY(garde.question());
        garde.question()->findChild<QAbstractButton *>(u"enregistrer"_qs)->click();
        // The save now returns true, so the guard lets the window close; the refused attempt added
        // nothing, hence a count of one.
        QTRY_VERIFY(!fenetre.isVisible());
        QCOMPARE(envois, 1);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_OrigineFiche)
#include "tst_OrigineFiche.moc"
