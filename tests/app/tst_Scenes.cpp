/*
 * Declares the application's windows in the shared registry and follows the "ensembles" one from
 * its opening to its destruction.
 */
#include "EnvironnementEssai.h"

#include "app/Scenes.h"
#include "commun/RegistreFenetres.h"
#include "listes/EnsemblesView.h"
#include "session/GestionState.h"

#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

// The windows the application declares in its registry.
class tst_Scenes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The registry opens this window for "ensembles", once; Escape closes it.
    void fenetreEtEchap()
    {
        GestionState gestion;
        ContexteScenes c;
        c.gestion = &gestion;
        declarerScenes(RegistreFenetres::shared(), c);
        QPointer<QWidget> f = RegistreFenetres::shared().ouvrir(u"ensembles"_qs);
        QVERIFY(qobject_cast<EnsemblesView *>(f));
        QCOMPARE(RegistreFenetres::shared().ouvrir(u"ensembles"_qs), f.data());
        QCOMPARE(f->windowTitle(), u"Sélections mémorisées"_qs);
        QVERIFY(f->minimumWidth() >= 420);
        QVERIFY(f->minimumHeight() >= 320);
        // The key goes to the list inside the window, not to the window itself, so Escape has to
        // work from where the user's focus may be.
        QTest::keyClick(f->findChild<QTreeWidget *>(u"liste"_qs), Qt::Key_Escape);
        // The pointer turns null only once the window is destroyed; a hidden window would not
        // pass.
        QTRY_VERIFY(f.isNull());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Scenes)
#include "tst_Scenes.moc"
