#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "EnvoisBanque.h"
#include "banque/TresorerieWindow.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "session/AuthViewModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The cash-flow window's questions, answered through their own buttons: a year change and a
// close with a typed, unsaved balance.
class TestTresorerieWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;

    // The window shown, its table loaded, a new balance typed.
    static void preparer(TresorerieWindow &w)
    {
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().tableau().has_value() && !w.etat().chargement(), 10000);
        auto *solde = w.findChild<QLineEdit *>(u"solde"_s);
        solde->setFocus();
        solde->selectAll();
        QTest::keyClicks(solde, u"2 000,50"_s);
        QVERIFY(w.etat().modifie());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    void largeurContenu()
    {
        TresorerieWindow w(&auth);
        auto *defilement = w.findChild<DefilementHorizontal *>();
        QVERIFY(defilement);
        QCOMPARE(defilement->contenu(), 1000);
        QVERIFY(defilement->isAncestorOf(w.table()));
    }

    void changementAnnee_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("enregistre");
        QTest::newRow("enregistrer") << u"Enregistrer"_s << true << true;
        QTest::newRow("ne pas enregistrer") << u"Ne pas enregistrer"_s << true << false;
        QTest::newRow("annuler") << u"Annuler"_s << false << false;
    }
    void changementAnnee()
    {
        QFETCH(QString, bouton);
        QFETCH(bool, change);
        QFETCH(bool, enregistre);
        TresorerieWindow w(&auth);
        preparer(w);
        const int annee = w.etat().annee();
        auto *choix = w.findChild<QComboBox *>(u"annee"_s);
        QVERIFY(choix->currentIndex() + 1 < choix->count());
        const int suivante = choix->itemData(choix->currentIndex() + 1).toInt();
        choix->setFocus();
        QTest::keyClick(choix, Qt::Key_Down);

        QMessageBox *question = nullptr;
        QTRY_VERIFY((question = w.findChild<QMessageBox *>(u"questionAnnee"_s)) &&
                    question->isVisible());
        // The question has just been asked: nothing has changed yet.
        QCOMPARE(w.etat().annee(), annee);
        QAbstractButton *reponse = nullptr;
        for (QAbstractButton *b : question->buttons())
            if (b->text() == bouton)
                reponse = b;
        QVERIFY(reponse);
        reponse->click();

        if (change) {
            QTRY_COMPARE_WITH_TIMEOUT(w.etat().annee(), suivante, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(w.etat().tableau().has_value() && !w.etat().chargement(),
                                     10000);
        } else {
            QCOMPARE(w.etat().annee(), annee);
            QCOMPARE(choix->currentData().toInt(), annee);
            QVERIFY(w.etat().modifie());
        }
        const auto soldes = envoisBanque(banc, u"solde"_s);
        QCOMPARE(soldes.size(), enregistre ? 1 : 0);
        if (enregistre)
            QCOMPARE(soldes[0].champ(u"valeur"_s), u"2000.5"_s);
    }

    void fermeture_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<bool>("fermee");
        QTest::addColumn<bool>("enregistre");
        QTest::newRow("enregistrer") << u"enregistrer"_s << true << true;
        QTest::newRow("ne pas enregistrer") << u"nePasEnregistrer"_s << true << false;
        QTest::newRow("annuler") << u"annuler"_s << false << false;
    }
    void fermeture()
    {
        QFETCH(QString, bouton);
        QFETCH(bool, fermee);
        QFETCH(bool, enregistre);
        TresorerieWindow w(&auth);
        preparer(w);
        w.setFocus();
        auto *garde = ControleurFermetureFiche::de(&w);
        QVERIFY(garde);
        connect(garde, &ControleurFermetureFiche::etatChange, &w,
                [garde, bouton](ControleurFermetureFiche::Etat e) {
                    if (e != ControleurFermetureFiche::Etat::question)
                        return;
                    auto *b = garde->question()->findChild<QAbstractButton *>(bouton);
                    QTimer::singleShot(0, b, [b] { b->click(); });
                });
        std::optional<bool> fin;
        connect(garde, &ControleurFermetureFiche::demandeTerminee, &w,
                [&fin](bool f) { fin = f; });
        w.close();
        QTRY_VERIFY_WITH_TIMEOUT(fin.has_value(), 10000);
        QCOMPARE(*fin, fermee);
        QCOMPARE(w.isVisible(), !fermee);
        if (!fermee)
            QVERIFY(w.etat().modifie());
        const auto soldes = envoisBanque(banc, u"solde"_s);
        QCOMPARE(soldes.size(), enregistre ? 1 : 0);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestTresorerieWindow)
#include "tst_TresorerieWindow.moc"
