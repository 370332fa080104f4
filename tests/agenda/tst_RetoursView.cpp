/*
 * Runs the requests window against the server held by BancApp and checks two sides of it: what the
 * widgets show, and which requests that server recorded. Each test builds its own window through
 * vue(), which waits until the expected number of requests is loaded, so the rows can be looked up
 * by id straight away. Screen capture and file choice are replaced by coroutines that return
 * values stored in the test object. Tests that need another server content edit its JSON state,
 * before opening the window or before asking for the list again. Network effects arrive later, so
 * checks on them poll, while effects of a click or key are often checked at once.
 */
#include "Attente.h"
#include "BancApp.h"
#include "ConnexionMarie.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "agenda/EditeurRetour.h"
#include "agenda/LigneRetour.h"
#include "agenda/RetoursView.h"
#include "agenda/SelectionZone.h"
#include "agenda/VignetteRetour.h"
#include "gestion/EnregistrementsEnVol.h"
#include "session/AuthViewModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

// Lets capture_data() store a whole outcome in one column; the macro has to stand outside the
// namespace below.
Q_DECLARE_METATYPE(CaptureEcran::Resultat)

namespace tst_RetoursView_ns {

using namespace Qt::StringLiterals;

namespace {

// Selects the requests to count in banc.requetes() and the call slowed by the Panne in
// fermeeAvantLesImages().
const QString point = u"tl/bloc/app|retours"_s;

// A new QImage has uninitialised pixels, so the fill is what makes the content predictable.
QImage image(QSize taille, QColor couleur)
{
    QImage i(taille, QImage::Format_ARGB32);
    i.fill(couleur);
    return i;
}

} // namespace

// The requests window offscreen: its rows in every state, kept through the refreshes, the
// waiting images and their limits, drops, the send key, the capture's outcomes.
class tst_RetoursView : public QObject
{
    Q_OBJECT

    BancApp banc;
    // The windows hold a pointer to it, so it has to outlive them; as a member it does, each
    // window being local to one test.
    AuthViewModel auth;
    QTemporaryDir dossier;
    // What the replaced capture returns. Left unset, it gives a default Resultat, the same value
    // as the "annulée" row.
    std::optional<CaptureEcran::Resultat> captureJouee;
    QStringList choisis;

    // Returns null when the window isn't exposed or the list doesn't reach exactly `demandes`
    // entries within 10 seconds, so callers check the pointer before using it. The count must
    // match what the server holds: 3 by default, 20 in piecesDesLignesAffichees().
    std::unique_ptr<RetoursView> vue(qint64 build = 1000600, int demandes = 3)
    {
        RetoursView::Environnement e;
        e.etat.auth = &auth;
        e.etat.build = build;
        // A constant clock keeps anything the window derives from the time independent of the day
        // of the run.
        e.etat.horloge = [] { return qint64(1800000000); };
        // Reads captureJouee when the window calls it, not when it is built, so a test may set the
        // outcome after vue() has returned.
        e.capturer = [this](QWidget *) -> QCoro::Task<CaptureEcran::Resultat> {
            co_return captureJouee.value_or(CaptureEcran::Resultat{});
        };
        e.choisirFichiers = [this](QWidget *) -> QCoro::Task<QStringList> { co_return choisis; };
        auto v = std::make_unique<RetoursView>(std::move(e));
        v->resize(640, 720);
        v->show();
        if (!QTest::qWaitForWindowExposed(v.get()) ||
            !essai::attendreQue([&] { return v->etat().demandes().size() == demandes; }, 10000))
            return nullptr;
        return v;
    }

    // The image format follows the extension in `nom`, as save() is given none. Calling it again
    // with the same name overwrites the file; the folder is removed with the test object.
    QString fichierImage(const QString &nom, QColor couleur)
    {
        const QString chemin = dossier.filePath(nom);
        image(QSize(300, 200), couleur).save(chemin);
        return chemin;
    }

    // Finds the label by object name, so renaming "statut" in the row breaks the tests that use
    // this helper.
    static QString texteStatut(LigneRetour *l)
    {
        return l->findChild<QLabel *>(u"statut"_s)->text();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Qt Test calls this before each test function and each data row, so no capture outcome or
    // file choice carries over from the previous one.
    void init()
    {
        QVERIFY(essai::connecterMarie(banc, auth));
        captureJouee.reset();
        choisis.clear();
    }

    // Open, with an answer, taken over and fixed: each row shows what the user may do.
    void lignesSelonLEtat()
    {
        // A build lower than the default 1000600: the text expected for row 9103 says its version
        // is still to be installed.
        auto v = vue(1000400);
        QVERIFY(v);
        LigneRetour *ouverte = v->ligne(9101);
        LigneRetour *information = v->ligne(9102);
        LigneRetour *corrigee = v->ligne(9103);
        QVERIFY(ouverte && information && corrigee);
        QCOMPARE(texteStatut(ouverte), u"En attente"_s);
        QCOMPARE(texteStatut(information), u"En attente d'information"_s);
        QCOMPARE(texteStatut(corrigee), u"Corrigé, version 1.0.5 à installer"_s);
        QCOMPARE(information->findChild<QPushButton *>(u"modifier"_s)->text(), u"Compléter"_s);
        QCOMPARE(ouverte->findChild<QPushButton *>(u"modifier"_s)->text(), u"Modifier"_s);
        // isVisible() is true only if the parents are shown too, which is why vue() shows the
        // window. A row merely scrolled out of view still counts as visible.
        QVERIFY(information->findChild<QLabel *>(u"reponse"_s)->isVisible());
        QVERIFY(!ouverte->findChild<QLabel *>(u"reponse"_s)->isVisible());
        QVERIFY(!corrigee->findChild<QPushButton *>(u"modifier"_s)->isVisible());
        QVERIFY(!corrigee->findChild<QToolButton *>(u"ajoutPiece"_s)->isVisible());
        QVERIFY(ouverte->findChild<QToolButton *>(u"ajoutPiece"_s)->isVisible());
        VignetteRetour *piece = ouverte->vignette(u"capture-1765355412-1.jpg"_s);
        QVERIFY(piece && piece->boutonRetirer());
        // The thumbnail exists before its picture, which comes in a separate request, hence the
        // polling.
        QTRY_VERIFY(!piece->image().isNull());
        QCOMPARE(texteStatut(ouverte).isEmpty(), false);
        QVERIFY(!essai::capturer(v.get(), u"retours"_s).isEmpty());
    }

    // A refresh updates the rows in place: the open editor keeps what was typed, thumbnails
    // are not asked again, a dropped request's row goes.
    void actualisationEnPlace()
    {
        auto v = vue();
        QVERIFY(v);
        LigneRetour *premiere = v->ligne(9101);
        LigneRetour *seconde = v->ligne(9102);
        // Waits for the first picture so that its request is already recorded before the refresh;
        // the count of 1 at the end then shows that the refresh asked for nothing more.
        QTRY_VERIFY(!premiere->vignette(u"capture-1765355412-1.jpg"_s)->image().isNull());
        QTest::mouseClick(seconde->findChild<QPushButton *>(u"modifier"_s), Qt::LeftButton);
        auto *editeur = seconde->findChild<EditeurRetour *>(u"editeurDemande"_s);
        QVERIFY(editeur->isVisible());
        // The editor opens with the request's text already in it; the typed word must land after
        // that text to match the string compared below.
        editeur->moveCursor(QTextCursor::End);
        QTest::keyClicks(editeur, u" Merci"_s);

        // JSON values are copies, so each changed level has to be put back: the request into the
        // array, the array into the object, the object into the server. Index 0 is 9101, which
        // gains an answer; index 2 is 9103, which disappears.
        QJsonObject retours = banc.serveur.etat(u"retours"_s).toObject();
        QJsonArray l = retours.value(u"3"_s).toArray();
        QJsonObject d = l.at(0).toObject();
        d.insert(u"reponse"_s, u"Vu, merci."_s);
        l.replace(0, d);
        l.removeAt(2);
        retours.insert(u"3"_s, l);
        banc.serveur.definir(u"retours"_s, retours);
        essai::attendre(v->etat().envoyer(u"liste"_s));

        // Compares pointers: the row must be the same widget as before the refresh, not a new one
        // with equal content.
        QCOMPARE(v->ligne(9101), premiere);
        QCOMPARE(v->ligne(9102), seconde);
        QVERIFY(!v->ligne(9103));
        QVERIFY(premiere->findChild<QLabel *>(u"reponse"_s)->isVisible());
        QVERIFY(editeur->isVisible());
        QCOMPARE(editeur->toPlainText(), u"Pouvoir trier les devis par commercial. Merci"_s);
        QCOMPARE(banc.requetes(point, u"piece"_s).size(), 1);
    }

    // A long list: only the rows in view ask for their pieces; a row scrolled into view then
    // asks for its own, the rows jumped over never do.
    void piecesDesLignesAffichees()
    {
        const QString nom = u"capture-1765355412-1.jpg"_s;
        QJsonObject retours = banc.serveur.etat(u"retours"_s).toObject();
        QJsonObject stockees = banc.serveur.etat(u"retoursPieces"_s).toObject();
        const QJsonValue donnees = stockees.value(u"9101/"_s + nom);
        QVERIFY(donnees.isString());
        QJsonObject modele = retours.value(u"3"_s).toArray().first().toObject();
        QJsonArray l;
        QList<qint64> ids;
        // Twenty copies of the first request that differ only by id. Pieces are stored under
        // "id/name", so each copy needs its own entry, such as "9201/" followed by the file name.
        for (qint64 id = 9201; id <= 9220; ++id) {
            modele.insert(u"id"_s, id);
            l.append(modele);
            stockees.insert(u"%1/%2"_s.arg(id).arg(nom), donnees);
            ids.append(id);
        }
        retours.insert(u"3"_s, l);
        banc.serveur.definir(u"retours"_s, retours);
        banc.serveur.definir(u"retoursPieces"_s, stockees);
        auto v = vue(1000600, 20);
        QVERIFY(v);
        // Ids whose piece was requested. Being a set it hides repeats, which the size comparison
        // at the end of the test brings out: a row asking twice would make the request count
        // larger than the set.
        const auto demandees = [&] {
            QSet<qint64> d;
            for (const RequeteRecue &r : banc.requetes(point, u"piece"_s))
                d.insert(r.champ(u"id"_s).toLongLong());
            return d;
        };
        const auto chargees = [&] {
            QSet<qint64> c;
            for (qint64 id : ids)
                if (!v->ligne(id)->vignette(nom)->image().isNull())
                    c.insert(id);
            return c;
        };
        // Thumbnails arriving change the rows' heights, so the rows in view, and what is asked,
        // can still grow after a first moment where both sets agree: one look at a time.
        const auto toutArrive = [&] { return chargees() == demandees(); };
        // Must come before the comparison of the two sets: at the start both are empty, hence
        // equal, and the wait would end before anything had loaded.
        QTRY_VERIFY(chargees().contains(9201));
        QVERIFY(essai::attendreQue(toutArrive));
        QVERIFY(!demandees().contains(9220));

        QScrollBar *barre = v->findChild<QScrollArea *>(u"listeRetours"_s)->verticalScrollBar();
        // Jumps to the end in one step, so the middle rows, 9210 among them, are never displayed
        // on the way.
        barre->setValue(barre->maximum());
        QTRY_VERIFY(chargees().contains(9220));
        QVERIFY(essai::attendreQue(toutArrive));
        QVERIFY(!demandees().contains(9210));
        QCOMPARE(banc.requetes(point, u"piece"_s).size(), demandees().size());
        QVERIFY(!essai::capturer(v.get(), u"retours-defilement"_s).isEmpty());
    }

    // Up to 7 waiting images the add buttons work; from 8 they are off. A drop adds each image
    // only while 7 or fewer wait; a file that is no image adds nothing and is not typed in.
    void imagesEnAttente()
    {
        auto v = vue();
        QVERIFY(v);
        auto *joindre = v->findChild<QPushButton *>(u"joindre"_s);
        choisis = {fichierImage(u"a.png"_s, Qt::red), fichierImage(u"b.png"_s, Qt::green)};
        // Two files added three times make 6 waiting images: the same file counts again each time
        // it is added.
        for (int i = 0; i < 3; ++i)
            essai::attendre(v->joindreFichiers(choisis, false));
        QCOMPARE(v->etat().jointes().size(), 6);
        QVERIFY(joindre->isEnabled());
        QVERIFY(v->findChild<QScrollArea *>(u"jointes"_s)->isVisible());

        QFile texte(dossier.filePath(u"note.txt"_s));
        QVERIFY(texte.open(QIODevice::WriteOnly));
        texte.write("pas une image");
        texte.close();
        // Starting from 6, the drop goes in order: c makes 7, the text file is skipped, d is still
        // taken because only 7 wait and makes 8, e is refused. The total is 8, not 9.
        QMimeData donnees;
        donnees.setUrls({QUrl::fromLocalFile(fichierImage(u"c.png"_s, Qt::blue)),
                         QUrl::fromLocalFile(texte.fileName()),
                         QUrl::fromLocalFile(fichierImage(u"d.png"_s, Qt::cyan)),
                         QUrl::fromLocalFile(fichierImage(u"e.png"_s, Qt::gray))});
        // A scrollable text widget receives its drag and drop events on the viewport, so the
        // events are sent there and not to the editor.
        QWidget *surface = v->editeur()->viewport();
        const QPoint centre = surface->rect().center();
        QDragEnterEvent entree(centre, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &entree);
        QVERIFY(entree.isAccepted());
        QDropEvent depot(QPointF(centre), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &depot);
        QTRY_COMPARE(v->etat().jointes().size(), 8);
        // The polling above stops as soon as 8 is reached; this pause leaves time for a ninth
        // image to show up if the limit failed.
        QTest::qWait(300);
        QCOMPARE(v->etat().jointes().size(), 8);
        // A text editor's usual reaction to dropped files is to insert their addresses, so it must
        // stay empty.
        QCOMPARE(v->editeur()->toPlainText(), QString());
        QVERIFY(!joindre->isEnabled());
        QVERIFY(!v->findChild<QPushButton *>(u"capture"_s)->isEnabled());

        auto *retirer = v->findChild<QScrollArea *>(u"jointes"_s)
                            ->findChildren<VignetteRetour *>()
                            .first()
                            ->boutonRetirer();
        QTest::mouseClick(retirer, Qt::LeftButton);
        QCOMPARE(v->etat().jointes().size(), 7);
        QVERIFY(joindre->isEnabled());
        QTest::qWait(50);
        QVERIFY(!essai::capturer(v.get(), u"retours-jointes"_s).isEmpty());
    }

    // A request sent, then the window closed before its images went up: they still go, and
    // quitting waits for them meanwhile.
    void fermeeAvantLesImages()
    {
        auto v = vue();
        QVERIFY(v);
        // Delays the reply to "ajouter" by 800 ms, which leaves time to destroy the window while
        // the request is pending and before any image is sent.
        Panne lente;
        lente.point = point;
        lente.action = u"ajouter"_s;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        choisis = {fichierImage(u"a.png"_s, Qt::red), fichierImage(u"b.png"_s, Qt::green)};
        essai::attendre(v->joindreFichiers(choisis, false));
        QTest::keyClicks(v->editeur(), u"Export lent"_s);
        QTest::mouseClick(v->findChild<QPushButton *>(u"envoyer"_s), Qt::LeftButton);
        // The request must have reached the server before the window goes; otherwise the test
        // would not exercise a send in progress.
        QVERIFY(essai::attendreQue([&] { return !banc.requetes(point, u"ajouter"_s).isEmpty(); },
                                   5000));
        QVERIFY(EnregistrementsEnVol::shared().occupe());
        // Destroys the window for real, so what follows can only succeed if the sending doesn't
        // depend on it.
        v.reset();
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
        QCOMPARE(banc.requetes(point, u"piece-ajouter"_s).size(), 2);
    }

    // "Envoyer" waits for a text; Ctrl+Return sends it.
    void envoyerAuClavier()
    {
        auto v = vue();
        QVERIFY(v);
        auto *envoyer = v->findChild<QPushButton *>(u"envoyer"_s);
        QVERIFY(!envoyer->isEnabled());
        // Three spaces are not a text: the button stays off until something other than blanks is
        // typed.
        QTest::keyClicks(v->editeur(), u"   "_s);
        QVERIFY(!envoyer->isEnabled());
        QTest::keyClicks(v->editeur(), u"Export lent"_s);
        QVERIFY(envoyer->isEnabled());
        QTest::keyClick(v->editeur(), Qt::Key_Return, Qt::ControlModifier);
        // The list goes from 3 to 4 entries once the server has answered; the checks after it rely
        // on that wait.
        QTRY_COMPARE(v->etat().demandes().size(), 4);
        QCOMPARE(banc.requetes(point, u"ajouter"_s).size(), 1);
        QCOMPARE(v->editeur()->toPlainText(), QString());
        // The new request is first in the list, and it already has its row.
        QVERIFY(v->ligne(v->etat().demandes().first().id));
    }

    // Each row gives an outcome, the number of images then waiting and the error text. An empty
    // outcome means cancelled: no image, and no message either.
    void capture_data()
    {
        QTest::addColumn<CaptureEcran::Resultat>("resultat");
        QTest::addColumn<int>("jointes");
        QTest::addColumn<QString>("message");
        QTest::newRow("image") << CaptureEcran::Resultat{image(QSize(400, 300), Qt::red), {}} << 1
                               << QString();
        QTest::newRow("annulée") << CaptureEcran::Resultat{} << 0 << QString();
        QTest::newRow("aucun service")
            << CaptureEcran::Resultat{{}, CaptureEcran::texteAucunService} << 0
            << CaptureEcran::texteAucunService;
    }

    void capture()
    {
        QFETCH(CaptureEcran::Resultat, resultat);
        QFETCH(int, jointes);
        QFETCH(QString, message);
        auto v = vue();
        QVERIFY(v);
        // Set after vue() and before the click, the moment when the window asks for the outcome.
        captureJouee = resultat;
        QTest::mouseClick(v->findChild<QPushButton *>(u"capture"_s), Qt::LeftButton);
        QTRY_COMPARE(v->etat().jointes().size(), jointes);
        QTRY_COMPARE(v->findChild<QLabel *>(u"erreur"_s)->text(), message);
    }

    // Without the portal on X11: the screen shown whole, a rectangle dragged, Escape cancels.
    void selectionDeZone_data()
    {
        QTest::addColumn<bool>("annuler");
        QTest::newRow("rectangle") << false;
        QTest::newRow("Échap") << true;
    }

    void selectionDeZone()
    {
        QFETCH(bool, annuler);
        QImage ecran(800, 600, QImage::Format_RGB32);
        ecran.fill(Qt::white);
        // Marks the exact pixel where the drag will start, so that the crop's origin can be
        // checked and not only its size.
        ecran.setPixelColor(150, 120, Qt::red);
        // The zone has no parent and deletes itself once finished; the QPointer turns null then,
        // which the last check waits for.
        QPointer<SelectionZone> zone = new SelectionZone(ecran);
        // Same size as the image, so that widget positions and image pixels coincide.
        zone->setGeometry(0, 0, 800, 600);
        zone->show();
        QVERIFY(QTest::qWaitForWindowExposed(zone));
        bool termine = false;
        QImage resultat;
        // The result is copied inside the slot, while the zone is sure to exist.
        connect(zone, &SelectionZone::termine, this, [&] {
            termine = true;
            resultat = zone->resultat();
        });
        if (annuler) {
            QTest::keyClick(zone, Qt::Key_Escape);
        } else {
            QTest::mousePress(zone, Qt::LeftButton, {}, QPoint(150, 120));
            // A move is not caused by a button, hence NoButton, but the left one has to be
            // reported as held for this to be a drag.
            QMouseEvent glisse(QEvent::MouseMove, QPointF(250, 170), zone->mapToGlobal(QPointF(250, 170)),
                               Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(zone, &glisse);
            QTest::mouseRelease(zone, Qt::LeftButton, {}, QPoint(350, 220));
        }
        QVERIFY(termine);
        QCOMPARE(resultat.isNull(), annuler);
        if (!annuler) {
            // From (150, 120) to (350, 220) the size is the plain difference, 200 by 100; counting
            // both end pixels would give 201 by 101.
            QCOMPARE(resultat.size(), QSize(200, 100));
            QCOMPARE(resultat.pixelColor(0, 0), QColor(Qt::red));
        }
        QTRY_VERIFY(zone.isNull());
    }
};

} // namespace tst_RetoursView_ns

using tst_RetoursView_ns::tst_RetoursView;

TAVOREL_ESSAI_MAIN_IHM(tst_RetoursView)
#include "tst_RetoursView.moc"
