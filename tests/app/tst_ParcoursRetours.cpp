/*
 * Sends one feedback request with an image through the interface, then checks the result on three
 * sides: the state of RetoursView, the row drawn for the request and the request received by banc.
 * Answers arrive asynchronously, so a step that depends on one polls for it before the next input
 * is sent. The counts build on one another, from three requests to four and from one joined file
 * to none.
 */
#include "Attente.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "agenda/EditeurRetour.h"
#include "agenda/LigneRetour.h"
#include "agenda/RetoursView.h"
#include "agenda/VignetteRetour.h"
#include "commun/RegistreFenetres.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

using essai::lancerDansLaGestion;
using namespace Qt::StringLiterals;

// A user's walk to the software maker: Ctrl+Alt+R, a request written with an image file joined,
// sent, then listed with its thumbnail.
class tst_ParcoursRetours : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void demandeAvecImage()
    {
        // The dialog picks the image by its path, so it has to exist on disk. The folder is
        // deleted with this variable, hence its declaration ahead of the window and the upload.
        QTemporaryDir dossier;
        QImage photo(1200, 900, QImage::Format_RGB32);
        photo.fill(QColor(200, 60, 40));
        const QString fichier = dossier.filePath(u"anomalie.png"_s);
        QVERIFY(photo.save(fichier));

        essai::Application app;
        lancerDansLaGestion(app);
        // A failed check inside the helper returns from the helper alone, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(app.fenetre.get(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
        // Closing the view is expected to destroy it; QPointer then turns null, which the last
        // check waits for.
        QPointer<RetoursView> vue;
        QTRY_VERIFY(vue = qobject_cast<RetoursView *>(RegistreFenetres::shared().fenetre(u"retours"_s)));
        QVERIFY(QTest::qWaitForWindowActive(vue));
        QTRY_COMPARE_WITH_TIMEOUT(vue->etat().demandes().size(), 3, 10000);

        QTest::keyClicks(vue->editeur(), u"Le total des avoirs est faux"_s);
        QTest::mouseClick(vue->findChild<QPushButton *>(u"joindre"_s), Qt::LeftButton);
        QFileDialog *dialogue = nullptr;
        QTRY_VERIFY(dialogue = vue->window()->findChild<QFileDialog *>());
        dialogue->selectFile(fichier);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog *>(dialogue)->accept();
        QTRY_COMPARE_WITH_TIMEOUT(vue->etat().jointes().size(), 1, 10000);

        QTest::mouseClick(vue->findChild<QPushButton *>(u"envoyer"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(vue->etat().demandes().size(), 4, 10000);
        // This is a copy: it keeps the id and text but would not show a file attached later, so
        // the checks on pieces read the state again.
        const Retours::Demande nouvelle = vue->etat().demandes().first();
        QCOMPARE(nouvelle.texte, u"Le total des avoirs est faux"_s);
        QTRY_COMPARE_WITH_TIMEOUT(vue->etat().demandes().first().pieces.size(), 1, 10000);
        const QString nom = vue->etat().demandes().first().pieces.first();
        LigneRetour *ligne = vue->ligne(nouvelle.id);
        QVERIFY(ligne);
        // The thumbnail may exist before its image has loaded, so both are polled together.
        QTRY_VERIFY(ligne->vignette(nom) && !ligne->vignette(nom)->image().isNull());
        QVERIFY(ligne->vignette(nom)->isVisible());
        QVERIFY(vue->etat().jointes().isEmpty());
        const QList<RequeteRecue> pieces = banc.requetes(u"tl/bloc/app|retours"_s, u"piece-ajouter"_s);
        QCOMPARE(pieces.size(), 1);
        QCOMPARE(pieces.first().champ(u"societe"_s), u"3"_s);
        QVERIFY(!essai::capturer(vue, u"parcours-retours"_s).isEmpty());
        vue->close();
        QTRY_VERIFY(vue.isNull());
        app.fenetre.reset();
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursRetours)
#include "tst_ParcoursRetours.moc"
