#include "EnvironnementEssai.h"

#include "Attente.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"

#include "app/Sortie.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FermetureFiche.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using Etat = ControleurFermetureFiche::Etat;

namespace {

// A modified record window whose save succeeds or fails as told.
class FicheModifiee : public QWidget
{
public:
    ControleurFermetureFiche garde;
    bool saveReussie = true;
    int enregistrements = 0;

    FicheModifiee()
    {
        new FermetureFiche(garde, this);
        garde.modifiee = [] { return true; };
        garde.enregistrer = [this]() -> QCoro::Task<bool> {
            ++enregistrements;
            co_return saveReussie;
        };
    }
};

// A modified record window whose save is on its way until `reponse` fires: its guard takes no
// close meanwhile. The save is counted in the registry as a record window's is.
class FicheEnregistrant : public QWidget
{
public:
    ControleurFermetureFiche garde;
    QTimer reponse;
    bool modifiee = true;
    bool enCours = false;
    bool reussie = true;

    FicheEnregistrant()
    {
        new FermetureFiche(garde, this);
        reponse.setSingleShot(true);
        garde.modifiee = [this] { return modifiee; };
        garde.enregistrement = [this] { return enCours; };
    }

    void enregistrer()
    {
        enCours = true;
        EnregistrementsEnVol::shared().lancer(this, sauver());
    }

private:
    QCoro::Task<> sauver()
    {
        co_await qCoro(&reponse, &QTimer::timeout);
        enCours = false;
        modifiee = !reussie;
    }
};

// Runs `fin` once the event loop has gone round `tours` more times.
void apresTours(int tours, std::function<void()> fin)
{
    if (tours <= 0) {
        fin();
        return;
    }
    QTimer::singleShot(0, qApp, [tours, fin = std::move(fin)] { apresTours(tours - 1, fin); });
}

} // namespace

// Quitting asks each modified record window, one at a time, before anything closes.
class tst_Sortie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parLesGardes_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<bool>("saveReussie");
        QTest::addColumn<bool>("quitte");
        QTest::addColumn<int>("enregistrements");

        QTest::newRow("Annuler") << u"annuler"_qs << true << false << 0;
        QTest::newRow("Enregistrer, en échec") << u"enregistrer"_qs << false << false << 1;
        QTest::newRow("Enregistrer, réussi") << u"enregistrer"_qs << true << true << 1;
        QTest::newRow("Ne pas enregistrer") << u"nePasEnregistrer"_qs << true << true << 0;
    }

    void parLesGardes()
    {
        QFETCH(QString, bouton);
        QFETCH(bool, saveReussie);
        QFETCH(bool, quitte);
        QFETCH(int, enregistrements);

        // Two record windows: the second is asked only once the first has closed.
        FicheModifiee premiere, seconde;
        premiere.saveReussie = saveReussie;
        premiere.show();
        seconde.show();
        QWidget simple;
        simple.show();

        int questionsSeconde = 0;
        const auto repondre = [&](FicheModifiee &f, const QString &nom) {
            QObject::connect(&f.garde, &ControleurFermetureFiche::etatChange, &f,
                             [&f, nom](Etat e) {
                                 if (e != Etat::question)
                                     return;
                                 auto *b = f.garde.question()->findChild<QAbstractButton *>(nom);
                                 QTimer::singleShot(0, b, [b] { b->click(); });
                             });
        };
        repondre(premiere, bouton);
        repondre(seconde, u"nePasEnregistrer"_qs);
        QObject::connect(&seconde.garde, &ControleurFermetureFiche::etatChange, &seconde,
                         [&](Etat e) { questionsSeconde += e == Etat::question; });
        QObject::connect(&premiere.garde, &ControleurFermetureFiche::demandeTerminee, qApp,
                         [](bool fermee) {
                             if (!fermee)
                                 QCoreApplication::exit(1);
                         });

        // 0: the application quit; 1: the first window stayed open.
        QCOMPARE(essai::executer([] { QVERIFY(!Sortie::quitter()); }), quitte ? 0 : 1);
        QCOMPARE(premiere.enregistrements, enregistrements);
        QCOMPARE(premiere.isVisible(), !quitte);
        QCOMPARE(seconde.isVisible(), !quitte);
        QCOMPARE(simple.isVisible(), !quitte);
        QCOMPARE(questionsSeconde, quitte ? 1 : 0);
        if (!quitte) {
            // The quit stopped for good: nothing is waiting to go on with it.
            QCOMPARE(premiere.garde.etat(), Etat::repos);
            QCOMPARE(seconde.garde.etat(), Etat::repos);
        }
    }

    // Quitting with an action still on its way (the assistant's answer) shows what it waits
    // for and quits when it ends, at "Quitter sans attendre", or at its bound: it never goes on
    // invisible.
    void attenteBornee_data()
    {
        QTest::addColumn<QString>("fin");
        QTest::newRow("l'action finit") << u"action"_qs;
        QTest::newRow("Quitter sans attendre") << u"bouton"_qs;
        QTest::newRow("délai écoulé") << u"délai"_qs;
    }
    void attenteBornee()
    {
        QFETCH(QString, fin);
        EnregistrementsEnVol &enVol = EnregistrementsEnVol::shared();
        auto reponse = std::make_optional<EnregistrementsEnVol::Inscription>(
            nullptr, u"La réponse de l'assistant"_qs);
        {
            const EnregistrementsEnVol::Inscription enregistrement(nullptr);
        }
        // Long enough that only the row that waits for it meets it.
        Sortie::delaiAttente = fin == u"délai"_qs ? std::chrono::milliseconds(200)
                                                  : std::chrono::milliseconds(essai::delaiEchelle(60000));
        QWidget principale;
        principale.show();
        QStringList lu;
        const int code = essai::executer([&] {
            QVERIFY(!Sortie::quitter());
            QVERIFY(!principale.isVisible());
            QWidget *attente = Sortie::attente();
            QVERIFY(attente && attente->isVisible());
            lu = attente->findChild<QLabel *>(u"enAttente"_qs)->text().split(u'\n');
            if (fin == u"action"_qs)
                reponse.reset();
            else if (fin == u"bouton"_qs)
                attente->findChild<QPushButton *>(u"quitterSansAttendre"_qs)->click();
        });
        QCOMPARE(code, 0);
        QCOMPARE(lu, QStringList{u"• La réponse de l'assistant"_qs});
        QTRY_VERIFY(!Sortie::attente());
        QCOMPARE(enVol.occupe(), fin != u"action"_qs);
        reponse.reset();
        QVERIFY(!enVol.occupe());
    }

    // Quitting while a record window saves: the window's own close takes nothing meanwhile,
    // but the quit waits for the save, saying so, then goes on: the window closes without a
    // word once saved, and asks when the save failed. Escape on the wait gives the quit up.
    void pendantUnEnregistrement_data()
    {
        QTest::addColumn<QString>("fin");
        QTest::newRow("enregistré") << u"réussi"_qs;
        QTest::newRow("en échec") << u"échec"_qs;
        QTest::newRow("Échap") << u"Échap"_qs;
    }
    void pendantUnEnregistrement()
    {
        QFETCH(QString, fin);
        Sortie::delaiAttente = std::chrono::milliseconds(essai::delaiEchelle(60000));
        FicheEnregistrant fiche;
        fiche.reussie = fin != u"échec"_qs;
        fiche.show();
        QWidget principale;
        principale.show();
        fiche.enregistrer();
        int questions = 0;
        QObject::connect(&fiche.garde, &ControleurFermetureFiche::etatChange, &fiche, [&](Etat e) {
            if (e != Etat::question)
                return;
            ++questions;
            // The failed save's edits: the user keeps them and stays.
            QTimer::singleShot(0, qApp, [] {
                if (QMessageBox *b = essai::boiteOuverte())
                    b->findChild<QAbstractButton *>(u"annuler"_qs)->click();
            });
        });
        QObject::connect(&fiche.garde, &ControleurFermetureFiche::demandeTerminee, qApp,
                         [](bool fermee) {
                             if (!fermee)
                                 QCoreApplication::exit(1);
                         });
        QStringList lu;
        QString titre;
        const int code = essai::executer([&] {
            QVERIFY(!Sortie::quitter());
            QWidget *attente = Sortie::attente();
            QVERIFY(attente && attente->isVisible());
            // Nothing is closed yet: the quit waits before it asks the windows.
            QVERIFY(fiche.isVisible());
            QVERIFY(principale.isVisible());
            titre = attente->windowTitle();
            lu = attente->findChild<QLabel *>(u"enAttente"_qs)->text().split(u'\n');
            QVERIFY(!essai::capturer(attente, u"fermeture-de-tavorel"_qs).isEmpty());
            if (fin == u"Échap"_qs) {
                QTest::keyClick(attente, Qt::Key_Escape);
                QVERIFY(!Sortie::attente() || !Sortie::attente()->isVisible());
                // The save lands afterwards: nothing quits on its own.
                QObject::connect(
                    &EnregistrementsEnVol::shared(), &EnregistrementsEnVol::vide, qApp,
                    [] { apresTours(20, [] { QCoreApplication::exit(2); }); },
                    Qt::SingleShotConnection);
            }
            fiche.reponse.start(0);
        });
        QCOMPARE(titre, u"Fermeture de Tavorel"_qs);
        QCOMPARE(lu, QStringList{u"• Un enregistrement"_qs});
        QCOMPARE(code, fin == u"réussi"_qs ? 0 : fin == u"échec"_qs ? 1 : 2);
        QCOMPARE(questions, fin == u"échec"_qs ? 1 : 0);
        QCOMPARE(fiche.isVisible(), fin != u"réussi"_qs);
        QCOMPARE(principale.isVisible(), fin != u"réussi"_qs);
        QTRY_VERIFY(!Sortie::attente());
        QVERIFY(!EnregistrementsEnVol::shared().occupe());
        if (fin != u"réussi"_qs)
            QCOMPARE(fiche.garde.etat(), Etat::repos);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Sortie)
#include "tst_Sortie.moc"
