#include "EnvironnementEssai.h"

#include "Attente.h"

#include "app/Sortie.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureFiche.h"

#include <QAbstractButton>
#include <QMessageBox>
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
};

TAVOREL_ESSAI_MAIN_IHM(tst_Sortie)
#include "tst_Sortie.moc"
