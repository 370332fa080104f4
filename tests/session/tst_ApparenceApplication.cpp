#include "EnvironnementEssai.h"

#include "session/ApparenceApplication.h"

#include "CaptureFenetre.h"
#include "Reglages.h"
#include "SessionCourante.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString cleServeur = u"tl_serveur"_s;

// A record window as the scenes make them: a toolbar at the top, a form under it.
QMainWindow *fenetreAvecBarre()
{
    auto *w = new QMainWindow;
    auto *barre = new QToolBar(w);
    barre->setObjectName(u"barre"_s);
    barre->setMovable(false);
    barre->addAction(u"Enregistrer"_s);
    w->addToolBar(barre);
    auto *formulaire = new QWidget(w);
    auto *v = new QVBoxLayout(formulaire);
    v->addWidget(new QLabel(u"Désignation"_s));
    v->addStretch();
    w->setCentralWidget(formulaire);
    w->resize(640, 300);
    return w;
}

int nombreRayures(const QWidget *fenetre)
{
    return int(fenetre->findChildren<QWidget *>(u"tl.rayuresDev"_s).size());
}

} // namespace

// The stripes that mark a session on the maker's development servers: which servers, where they
// lie in a window, and how they follow the stored server.
class tst_ApparenceApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Reglages::supprimer(cleServeur); }

    void serveurDev_data()
    {
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<bool>("dev");
        const QString domaine = ApparenceApplication::suffixeServeursDev();
        QTest::newRow("domaine") << u"essai"_s + domaine << true;
        QTest::newRow("majuscules") << (u"ESSAI"_s + domaine).toUpper() << true;
        QTest::newRow("avec chemin") << u"https://a"_s + domaine + u"/app"_s << true;
        QTest::newRow("autre domaine") << u"gestion.exemple.fr"_s << false;
        QTest::newRow("domaine sans point") << domaine.mid(1) << false;
        QTest::newRow("adresse IP") << u"127.0.0.1:8443"_s << false;
    }

    void serveurDev()
    {
        QFETCH(QString, serveur);
        QFETCH(bool, dev);
        QVERIFY(ApparenceApplication::suffixeServeursDev().startsWith(u'.'));
        QCOMPARE(ApparenceApplication::estServeurDev(serveur), dev);
    }

    // Diagonal bands of equal width, dark and yellow, 24 apart, falling to the right.
    void tuile()
    {
        const QImage t =
            ApparenceApplication::tuileRayures().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(t.size(), QSize(24, 24));
        const auto sombre = [&t](int x, int y) { return qGray(t.pixel(x, y)) < 150; };
        // Dark where (x - y) mod 24 lies in the first half (y growing downwards).
        QVERIFY(sombre(3, 22));
        QVERIFY(sombre(10, 4));
        QVERIFY(sombre(23, 17));
        QVERIFY(!sombre(4, 10));
        QVERIFY(!sombre(20, 4));
        QVERIFY(!sombre(16, 22));
        QCOMPARE(qAlpha(t.pixel(16, 22)), int(std::lround(0.55 * 255)));
        const QColor jaune = QColor::fromRgba(t.pixel(16, 22));
        QVERIFY(jaune.red() > jaune.blue() + 50 && jaune.green() > jaune.blue() + 50);
    }

    // Under the toolbar's buttons, over its band only; clicks reach the buttons; a second call
    // leaves one; a window without a close button gets none.
    void placement()
    {
        std::unique_ptr<QMainWindow> w(fenetreAvecBarre());
        auto *barre = w->findChild<QToolBar *>(u"barre"_s);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ApparenceApplication::appliquerRayures(w.get(), true);
        ApparenceApplication::appliquerRayures(w.get(), true);
        QCOMPARE(nombreRayures(w.get()), 1);
        QWidget *r = ApparenceApplication::rayures(w.get());
        QVERIFY(r && r->isVisible());
        QCOMPARE(r->parentWidget(), barre);
        QCOMPARE(r->geometry(), barre->rect());
        // Drawn over the toolbar's background, before its buttons, which lie over them.
        QWidget *bouton = barre->widgetForAction(barre->actions().value(0));
        QVERIFY(bouton);
        QVERIFY(barre->children().indexOf(r) < barre->children().indexOf(bouton));
        const QPoint centre = bouton->mapTo(w.get(), bouton->rect().center());
        QCOMPARE(w->childAt(centre), bouton);
        // They follow the toolbar's width.
        w->resize(900, 300);
        QTRY_COMPARE(r->width(), barre->width());
        QCOMPARE(barre->width(), 900);
        QVERIFY(!essai::capturer(w.get(), u"rayures-dev"_s).isEmpty());

        ApparenceApplication::appliquerRayures(w.get(), false);
        QCOMPARE(nombreRayures(w.get()), 0);

        QWidget sansFermeture(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        ApparenceApplication::appliquerRayures(&sansFermeture, true);
        QCOMPARE(nombreRayures(&sansFermeture), 0);

        // Without a toolbar: a title bar's band over the widgets there, which may be opaque;
        // the widgets under it still take the clicks.
        QWidget simple;
        auto *texte = new QLabel(u"Préférences"_s, &simple);
        texte->setAutoFillBackground(true);
        simple.resize(400, 200);
        ApparenceApplication::appliquerRayures(&simple, true);
        QWidget *bande = ApparenceApplication::rayures(&simple);
        QVERIFY(bande);
        QCOMPARE(bande->geometry(), QRect(0, 0, 400, 28));
        QVERIFY(simple.children().indexOf(bande) > simple.children().indexOf(texte));
        QCOMPARE(simple.childAt(texte->geometry().center()), texte);
    }

    // A dressed window wears the stripes while the stored server is a development one, and
    // follows it when the session announces another.
    void suitLeServeur()
    {
        Reglages::ecrire(
            cleServeur, QString(u"Essai"_s + ApparenceApplication::suffixeServeursDev().toUpper()));
        std::unique_ptr<QMainWindow> w(fenetreAvecBarre());
        ApparenceApplication::appliquer(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(nombreRayures(w.get()), 1);

        Reglages::ecrire(cleServeur, u"gestion.exemple.fr"_s);
        SessionCourante::shared().annoncer();
        QCOMPARE(nombreRayures(w.get()), 0);

        Reglages::ecrire(cleServeur, QString(u"b"_s + ApparenceApplication::suffixeServeursDev()));
        SessionCourante::shared().annoncer();
        QCOMPARE(nombreRayures(w.get()), 1);
    }

    // A window shows its children from a list taken before the first one shows; the content's
    // show puts the stripes on again meanwhile. Nothing of that list may go before the walk
    // ends: the stripes stay the same ones, with or without a toolbar at the window's top,
    // and going off the development server takes them out of the window at once.
    void montreeDeNouveau_data()
    {
        QTest::addColumn<bool>("barre");
        QTest::newRow("sous une barre d'outils") << true;
        QTest::newRow("sur la fenêtre") << false;
    }

    void montreeDeNouveau()
    {
        QFETCH(bool, barre);
        Reglages::ecrire(cleServeur,
                         QString(u"essai"_s + ApparenceApplication::suffixeServeursDev()));
        std::unique_ptr<QWidget> w;
        if (barre) {
            w.reset(fenetreAvecBarre());
        } else {
            w = std::make_unique<QWidget>();
            auto *v = new QVBoxLayout(w.get());
            v->addWidget(new QLabel(u"Connexion"_s));
            w->resize(400, 300);
        }
        QWidget *contenu =
            barre ? static_cast<QMainWindow *>(w.get())->centralWidget() : w->findChild<QLabel *>();
        ApparenceApplication::appliquer(contenu);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_COMPARE(nombreRayures(w.get()), 1);
        QPointer<QWidget> avant = ApparenceApplication::rayures(w.get());
        QVERIFY(avant);
        bool perduesEnMontrant = false;
        QObject::connect(avant, &QObject::destroyed, [&] { perduesEnMontrant = true; });
        for (int fois = 0; fois < 2; ++fois) {
            w->hide();
            w->show();
            QVERIFY(!perduesEnMontrant);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            QCOMPARE(nombreRayures(w.get()), 1);
            QCOMPARE(ApparenceApplication::rayures(w.get()), avant.data());
        }

        Reglages::ecrire(cleServeur, u"gestion.exemple.fr"_s);
        SessionCourante::shared().annoncer();
        QCOMPARE(nombreRayures(w.get()), 0);
        QTRY_VERIFY(avant.isNull());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ApparenceApplication)
#include "tst_ApparenceApplication.moc"
