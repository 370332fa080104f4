#include "EnvironnementEssai.h"

#include "gestion/SuiviSession.h"

#include "SessionCourante.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// A window's own actions hold the switch of company: the window hears of a session change at
// once when nothing holds it, once the last hold has ended otherwise, and only once however
// many changes it missed.
class tst_SuiviSession : public QObject
{
    Q_OBJECT

    const int source = 0;

    void publier(qint64 societe)
    {
        SessionCourante::shared().publier(&source, Origine{u"serveur"_s, societe, 1, {}});
    }

private Q_SLOTS:
    void cleanup() { SessionCourante::shared().retirer(&source); }

    void sansRetenue()
    {
        SuiviSession suivi;
        QSignalSpy suivre(&suivi, &SuiviSession::suivre);
        publier(3);
        QCOMPARE(suivre.size(), 1);
    }

    void retenues()
    {
        SuiviSession suivi;
        QSignalSpy suivre(&suivi, &SuiviSession::suivre);
        SuiviSession::Retenue question = suivi.retenir();
        std::optional<SuiviSession::Retenue> envoi(suivi.retenir());
        QVERIFY(suivi.retenu());
        publier(3);
        publier(5);
        question.liberer();
        QTest::qWait(0);
        QCOMPARE(suivre.size(), 0);
        // Moved on into the action's run, the hold still holds.
        SuiviSession::Retenue deplacee = std::move(*envoi);
        envoi.reset();
        QVERIFY(suivi.retenu());
        deplacee.liberer();
        QVERIFY(!suivi.retenu());
        // Followed once the action's end has run, once for both changes.
        QCOMPARE(suivre.size(), 0);
        QTRY_COMPARE(suivre.size(), 1);
        QTest::qWait(0);
        QCOMPARE(suivre.size(), 1);
    }

    // A hold taken again before the deferred follow keeps the window where it is.
    void repriseAvantLeSuivi()
    {
        SuiviSession suivi;
        QSignalSpy suivre(&suivi, &SuiviSession::suivre);
        std::optional<SuiviSession::Retenue> r(suivi.retenir());
        publier(5);
        r.reset();
        SuiviSession::Retenue autre = suivi.retenir();
        QTest::qWait(0);
        QCOMPARE(suivre.size(), 0);
        autre.liberer();
        QTRY_COMPARE(suivre.size(), 1);
    }

    // A hold that outlives its window's piece releases nothing.
    void suiviDetruit()
    {
        auto suivi = std::make_unique<SuiviSession>();
        SuiviSession::Retenue r = suivi->retenir();
        suivi.reset();
        r.liberer();
    }
};

TAVOREL_ESSAI_MAIN(tst_SuiviSession)
#include "tst_SuiviSession.moc"
