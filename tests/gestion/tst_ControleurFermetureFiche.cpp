#include "EnvironnementEssai.h"

#include "CaptureFenetre.h"

#include "app/GestionCommands.h"
#include "commun/RegistreFenetres.h"
#include "commun/ValeursFocalisees.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureEchap.h"
#include "gestion/FermetureFiche.h"
#include "gestion/FermetureSuggestions.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroSignal>

using Etat = ControleurFermetureFiche::Etat;
using Reponse = ControleurFermetureFiche::Reponse;

namespace {

// A record window reduced to what the guard reads: a field, a modified flag and a save that
// waits for the test to release it, then succeeds or fails as told.
class FicheEssai : public QWidget
{
public:
    ControleurFermetureFiche garde;
    QLineEdit *champ;
    bool modifiee = false;
    bool saveReussie = true;
    int enregistrements = 0;
    QAction liberation; // triggered by the test: the save ends

    FicheEssai()
    {
        setWindowTitle(QStringLiteral("Fiche"));
        resize(360, 200);
        auto *l = new QVBoxLayout(this);
        champ = new QLineEdit(this);
        l->addWidget(champ);
        new FermetureFiche(garde, this);
        garde.modifiee = [this] { return modifiee; };
        garde.enregistrement = [this] { return garde.etat() == Etat::enregistrement; };
        garde.enregistrer = [this]() -> QCoro::Task<bool> {
            ++enregistrements;
            co_await qCoro(&liberation, &QAction::triggered);
            if (saveReussie)
                modifiee = false;
            co_return saveReussie;
        };
    }
};

QAbstractButton *bouton(QMessageBox *boite, const char *nom)
{
    return boite ? boite->findChild<QAbstractButton *>(QLatin1String(nom)) : nullptr;
}

} // namespace

class tst_ControleurFermetureFiche : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        ValeursFocalisees::forcerFenetreCle(nullptr);
        FermetureSuggestions::fermetureActive = {};
    }

    // Every path through one close request, started by the window's close(): the states on
    // the way, the question asked only for a modified record, and where the window ends.
    void etats_data()
    {
        QTest::addColumn<bool>("modifiee");
        QTest::addColumn<int>("reponse"); // -1: no question expected
        QTest::addColumn<bool>("saveReussie");
        QTest::addColumn<bool>("fermee");
        QTest::addColumn<int>("enregistrements");
        QTest::addColumn<Etat>("fin");

        QTest::newRow("sans modification") << false << -1 << true << true << 0 << Etat::fermeture;
        QTest::newRow("Enregistrer, réussi")
            << true << int(Reponse::enregistrer) << true << true << 1 << Etat::fermeture;
        QTest::newRow("Enregistrer, en échec")
            << true << int(Reponse::enregistrer) << false << false << 1 << Etat::repos;
        QTest::newRow("Ne pas enregistrer")
            << true << int(Reponse::nePasEnregistrer) << true << true << 0 << Etat::fermeture;
        QTest::newRow("Annuler") << true << int(Reponse::annuler) << true << false << 0
                                 << Etat::repos;
    }

    void etats()
    {
        QFETCH(bool, modifiee);
        QFETCH(int, reponse);
        QFETCH(bool, saveReussie);
        QFETCH(bool, fermee);
        QFETCH(int, enregistrements);
        QFETCH(Etat, fin);

        FicheEssai f;
        f.modifiee = modifiee;
        f.saveReussie = saveReussie;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.garde.etat(), Etat::repos);
        QCOMPARE(ControleurFermetureFiche::de(&f), &f.garde);
        QSignalSpy terminee(&f.garde, &ControleurFermetureFiche::demandeTerminee);

        // The title bar's close: refused, the request goes on after the event.
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        QCOMPARE(f.garde.etat(), Etat::preparation);
        // A second close while the first is handled asks nothing more.
        QVERIFY(!f.close());

        if (reponse < 0) {
            QTRY_VERIFY(!f.isVisible());
        } else {
            QTRY_VERIFY(f.garde.question());
            QCOMPARE(f.garde.etat(), Etat::question);
            QVERIFY(!f.close());
            QCOMPARE(f.findChildren<QMessageBox *>().size(), 1);
            const char *noms[] = {"enregistrer", "nePasEnregistrer", "annuler"};
            QTest::mouseClick(bouton(f.garde.question(), noms[reponse]), Qt::LeftButton);
            if (Reponse(reponse) == Reponse::enregistrer) {
                QTRY_COMPARE(f.garde.etat(), Etat::enregistrement);
                QVERIFY(!f.close()); // no question during the save
                QVERIFY(!f.garde.question());
                f.liberation.trigger();
            }
        }
        QTRY_COMPARE(terminee.size(), 1);
        QCOMPARE(terminee.first().first().toBool(), fermee);
        QCOMPARE(f.isVisible(), !fermee);
        QCOMPARE(f.enregistrements, enregistrements);
        QCOMPARE(f.garde.etat(), fin);

        if (!fermee) {
            // The window kept its changes: the next close asks again.
            QVERIFY(!f.close());
            QTRY_VERIFY(f.garde.question());
            QTest::mouseClick(bouton(f.garde.question(), "nePasEnregistrer"), Qt::LeftButton);
            QTRY_VERIFY(!f.isVisible());
        }
        // Once allowed, the close is never questioned again.
        f.show();
        QVERIFY(f.close());
    }

    // The edited field gives up the focus before anything is decided, so its value is in.
    void finDeSaisie()
    {
        FicheEssai f;
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.champ->setFocus();
        QTRY_VERIFY(f.champ->hasFocus());
        QTest::keyClicks(f.champ, u"Dupont"_qs);
        QSignalSpy fin(f.champ, &QLineEdit::editingFinished);
        f.garde.demanderFermeture();
        QVERIFY(!f.champ->hasFocus());
        QCOMPARE(fin.size(), 1);
        QTRY_VERIFY(!f.isVisible());
    }

    // Escape reaches a record window through the menu's "Fermer", its one binding. Offscreen
    // the question never becomes the active window, so Escape still arrives at the record
    // window while it is shown: the guard must let it pass without a second question.
    void echap_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::newRow("sans modification") << u"sans modification"_qs;
        QTest::newRow("question déjà posée") << u"question"_qs;
        QTest::newRow("liste de suggestions ouverte") << u"suggestions"_qs;
        QTest::newRow("autre fenêtre devant") << u"autre fenetre"_qs;
        QTest::newRow("fenêtre modale de l'application") << u"modale"_qs;
        QTest::newRow("avec Maj") << u"Maj"_qs;
    }

    void echap()
    {
        QFETCH(QString, cas);
        AuthViewModel auth;
        GestionState gestion;
        GestionCommands commandes(auth, gestion, RegistreFenetres::shared());
        // The menu's keys work while its bar is shown, in the main window.
        QMainWindow principale;
        commandes.installer(&principale);
        principale.show();

        FicheEssai f;
        f.modifiee = cas != u"sans modification"_qs;
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        ValeursFocalisees::forcerFenetreCle(&f);
        QWidget autre;
        QMessageBox modale(QMessageBox::Information, QString(), u"modale"_qs);
        int suggestionsFermees = 0;
        if (cas == u"question"_qs) {
            f.garde.demanderFermeture();
            QTRY_VERIFY(f.garde.question());
        } else if (cas == u"suggestions"_qs) {
            FermetureSuggestions::fermetureActive = [&] {
                ++suggestionsFermees;
                FermetureSuggestions::fermetureActive = {};
            };
        } else if (cas == u"autre fenetre"_qs) {
            ValeursFocalisees::forcerFenetreCle(&autre);
        } else if (cas == u"modale"_qs) {
            modale.setWindowModality(Qt::ApplicationModal);
            modale.show();
        }
        QSignalSpy etats(&f.garde, &ControleurFermetureFiche::etatChange);

        QTest::keyClick(f.champ, Qt::Key_Escape,
                        cas == u"Maj"_qs ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();

        if (cas == u"sans modification"_qs) {
            QTRY_VERIFY(!f.isVisible());
            return;
        }
        // Nothing moved: the state signal is emitted at once when the guard acts.
        QVERIFY(etats.isEmpty());
        QVERIFY(f.isVisible());
        QCOMPARE(f.findChildren<QMessageBox *>().size(), cas == u"question"_qs ? 1 : 0);
        QCOMPARE(suggestionsFermees, cas == u"suggestions"_qs ? 1 : 0);
        if (cas == u"suggestions"_qs) {
            // The list is closed: the next Escape is the window's.
            QTest::keyClick(f.champ, Qt::Key_Escape);
            QTRY_VERIFY(f.garde.question());
        }
    }

    // A window that edits nothing closes on Escape without a question; without an action of
    // its own, the guarded window closes, not whichever window is in front.
    void fermetureEchap_data()
    {
        QTest::addColumn<bool>("actionPropre");
        QTest::newRow("fermeture par défaut") << false;
        QTest::newRow("action de la fenêtre") << true;
    }

    void fermetureEchap()
    {
        QFETCH(bool, actionPropre);
        QWidget devant;
        devant.show();
        QWidget fenetre;
        int appels = 0;
        std::function<void()> action;
        if (actionPropre)
            action = [&] {
                ++appels;
                fenetre.hide();
            };
        auto *echap = new FermetureEchap(&fenetre, action);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        ValeursFocalisees::forcerFenetreCle(&devant);
        QCOMPARE(echap->controleur()->fenetre(), &fenetre);

        QVERIFY(!fenetre.close());
        QTRY_VERIFY(!fenetre.isVisible());
        QVERIFY(devant.isVisible());
        QCOMPARE(appels, actionPropre ? 1 : 0);
        QVERIFY(!fenetre.findChild<QMessageBox *>());
    }

    // The guard follows the widget that carries it: removed, the window closes plainly again
    // and is no longer guarded.
    void detachement()
    {
        QWidget fenetre;
        ControleurFermetureFiche garde;
        garde.modifiee = [] { return true; };
        auto *porteur = new FermetureFiche(garde, &fenetre);
        fenetre.show();
        QCOMPARE(garde.fenetre(), &fenetre);

        QWidget autre;
        porteur->setParent(&autre);
        QCOMPARE(garde.fenetre(), &autre);
        QVERIFY(fenetre.close());

        delete porteur;
        QCOMPARE(garde.etat(), Etat::detache);
        QVERIFY(!ControleurFermetureFiche::de(&autre));
        QVERIFY(!garde.modifiee());
        autre.show();
        QVERIFY(autre.close());
    }

    // The question as the user sees it, and its buttons in order, "Enregistrer" the default.
    void captureQuestion()
    {
        FicheEssai f;
        f.modifiee = true;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.close();
        QTRY_VERIFY(f.garde.question());
        QMessageBox *boite = f.garde.question();
        QVERIFY(QTest::qWaitForWindowExposed(boite));
        QCOMPARE(boite->windowModality(), Qt::WindowModal);
        QCOMPARE(boite->text(), ControleurFermetureFiche::texteQuestion);
        QCOMPARE(boite->informativeText(), ControleurFermetureFiche::texteInformatif);
        QCOMPARE(boite->icon(), QMessageBox::Warning);
        QCOMPARE(boite->defaultButton(), bouton(boite, "enregistrer"));
        QCOMPARE(boite->escapeButton(), bouton(boite, "annuler"));
        QStringList textes;
        for (QAbstractButton *b : boite->buttons())
            textes.append(b->text());
        QCOMPARE(textes.size(), 3);
        for (const QString &t : {u"Enregistrer"_qs, u"Ne pas enregistrer"_qs, u"Annuler"_qs})
            QVERIFY(textes.contains(t));
        const QString chemin = essai::capturer(boite, u"question-fermeture-fiche"_qs);
        QVERIFY(!chemin.isEmpty());
        QImage image(chemin);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), boite->size() * boite->devicePixelRatio());
        QTest::mouseClick(bouton(boite, "annuler"), Qt::LeftButton);
        QTRY_COMPARE(f.garde.etat(), Etat::repos);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ControleurFermetureFiche)
#include "tst_ControleurFermetureFiche.moc"
