/*
 * Drives the login form with synthetic keys and clicks, an AuthViewModel behind it and the BancApp
 * server answering its requests. The server is started once and reset before each test, while each
 * test builds its own view model and window, the model first so that it outlives the window that
 * points to it. Widgets are found by object name; checks then look at the widgets, at the model
 * and at the requests the server counted. Logins and the entrance animation take time, so their
 * results are polled or awaited. Remembered connections and the keyring storage outlive one model,
 * so a test prepares them before it builds the model it examines.
 */
#include "EnvironnementEssai.h"

#include "session/AuthViewModel.h"
#include "app/LoginMacView.h"
#include "app/NouveautesFenetre.h"
#include "session/NouveautesView.h"

#include "BancApp.h"
#include "CaptureFenetre.h"
#include "TexteAffiche.h"
#include "TrousseauInvite.h"

#include "KeychainService.h"

#include <QCheckBox>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The login form driven like a user would, against the test server.
class tst_LoginMacView : public QObject
{
    Q_OBJECT

    BancApp banc;

    // The type is part of the search: a widget with the right name but another class counts as
    // absent. Callers use the result without a null check, because a missing widget never returns
    // from here.
    template <typename T>
    static T *enfant(QWidget &vue, const char *nom)
    {
        T *w = vue.findChild<T *>(QLatin1String(nom));
        // QVERIFY returns without a value, so it cannot be used in a function that returns a
        // pointer. qFatal ends the whole run instead, naming the widget.
        if (!w)
            qFatal("pas de %s", nom);
        return w;
    }

    // Returns void because QVERIFY needs it. A failed wait marks the test as failed but leaves
    // only this helper: the caller goes on with its next line.
    static void montrer(QWidget &vue)
    {
        // Sized before it is shown, so that the first layout already works with the dimensions
        // that tientDansLaFenetre() compares at the end.
        vue.resize(560, 740);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
    }

private Q_SLOTS:
    // Qt Test runs no test function at all when this check fails, so no test has to ask whether
    // the server is up.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Runs before each test function and before each data row. The exact request counts, such as
    // one login or none, rely on it because other tests also log in.
    void init() { banc.remettreAZero(); }

    // Type the identifier, Return, the password, Return: the session opens and the password
    // field empties; the address typed in the server field is the one used.
    void connexionAuClavier()
    {
        // The setting goes before the model is built, so that an address kept by an earlier run
        // cannot play a part here.
        Reglages::supprimer(QStringLiteral("tl_serveur"));
        AuthViewModel vm;
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        montrer(vue);

        auto *identifiant = enfant<QLineEdit>(vue, "identifiant");
        auto *motDePasse = enfant<QLineEdit>(vue, "motDePasse");
        auto *serveur = enfant<QLineEdit>(vue, "serveur");
        auto *seConnecter = enfant<QPushButton>(vue, "seConnecter");
        // isVisible() is also false while a parent is hidden, so this check means something only
        // because the window is already shown.
        QVERIFY(!serveur->isVisible());
        QTest::mouseClick(enfant<QPushButton>(vue, "boutonServeur"), Qt::LeftButton);
        QVERIFY(serveur->isVisible());
        QCOMPARE(enfant<QPushButton>(vue, "boutonServeur")->text(),
                 QStringLiteral("Masquer le serveur"));
        // Without the selection the keys would be inserted into the address already in the field
        // instead of replacing it.
        serveur->selectAll();
        QTest::keyClicks(serveur, banc.serveur.adresse());
        // The model has the new address right after the last key: no Return and no change of focus
        // is needed to commit it.
        QCOMPARE(vm.serveur(), banc.serveur.adresse());

        QVERIFY(!seConnecter->isEnabled());
        QTest::keyClicks(identifiant, BancApp::marie);
        QTest::keyClick(identifiant, Qt::Key_Return);
        // Return moves the focus on to the password. When the window system gives the application
        // no focus, focusWidget() is null and the check lets that pass; the keys below are sent
        // straight to the field and do not depend on focus.
        QVERIFY(motDePasse->hasFocus() || !QApplication::focusWidget());
        QTest::keyClicks(motDePasse, BancApp::passeMarie);
        QCOMPARE(vm.identifiant(), BancApp::marie);
        QCOMPARE(vm.motDePasse(), BancApp::passeMarie);
        QVERIFY(seConnecter->isEnabled());
        // The entrance fades through graphics effects. Capturing before they are gone would give a
        // half transparent picture.
        QTRY_VERIFY(!vue.findChild<QGraphicsEffect *>());
        QVERIFY(!essai::capturer(&vue, QStringLiteral("connexion")).isEmpty());

        QTest::keyClick(motDePasse, Qt::Key_Return);
        QTRY_VERIFY(vm.isAuthenticated());
        QVERIFY(!vm.isLoading());
        QCOMPARE(motDePasse->text(), QString());
        QCOMPARE(vm.utilisateur()->id, qint64(17));
        // Exactly one request: the first Return, in the identifier field, must not have submitted
        // the form.
        QCOMPARE(banc.nombre(BancApp::pointLogin), 1);
    }

    // The entrance: picture and form hidden, the form 16 lower; then both in place, opaque, with
    // no effect left behind. The form column keeps its height throughout.
    void entree()
    {
        AuthViewModel vm;
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        auto *glissiere = enfant<QWidget>(vue, "glissiere");
        // Margins read left, top, right, bottom. The 16 starts at the top and ends at the bottom,
        // so 16 + 0 becomes 0 + 16: the form rises while the total height stays the same. The
        // starting state is read before the window is shown.
        QCOMPARE(glissiere->layout()->contentsMargins(), QMargins(0, 16, 0, 0));
        const auto *fondu =
            qobject_cast<QGraphicsOpacityEffect *>(enfant<QWidget>(vue, "formulaire")->graphicsEffect());
        QVERIFY(fondu);
        QCOMPARE(fondu->opacity(), 0.0);
        montrer(vue);
        // No effect left anywhere under the view is the sign that the entrance is over; other
        // tests wait for the same thing before they measure or capture.
        QTRY_VERIFY(!vue.findChild<QGraphicsEffect *>());
        QCOMPARE(glissiere->layout()->contentsMargins(), QMargins(0, 0, 0, 16));
        QCOMPARE(enfant<QWidget>(vue, "formulaire")->width(), 400);
    }

    // Without a keyring the form says, in its own words, that the connection will not be
    // remembered on this machine and why.
    void sansTrousseau()
    {
        // A storage that never holds anything: reads find no value, writes and removals are
        // dropped. Only the reason given in the constructor sets it apart from an empty keyring.
        class SansTrousseau : public KeychainService::Stockage
        {
        public:
            SansTrousseau() { definirMotifEnMemoire(u"aucun trousseau du système ne répond"_s); }
            std::optional<QByteArray> lire(const QString &) override { return std::nullopt; }
            void enregistrer(const QString &, const QByteArray &) override {}
            void supprimer(const QString &) override {}
        };
        // Installed before the model and the view are built, so that both see this storage from
        // the start. The shared service takes ownership through the unique_ptr.
        KeychainService::reinitialiserShared(std::make_unique<SansTrousseau>());
        AuthViewModel vm;
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        montrer(vue);
        auto *note = enfant<QLabel>(vue, "noteTrousseau");
        QVERIFY(note->isVisible());
        // The reason is set into the form's sentence after the colon, and the form adds the final
        // full stop; a reason should therefore come without one and start in lower case.
        QCOMPARE(note->text(), u"La connexion ne sera pas mémorisée sur ce poste : aucun "
                               u"trousseau du système ne répond."_s);
        QVERIFY(!essai::capturer(&vue, u"connexion-sans-trousseau"_s).isEmpty());
    }

    // The keyring asks the user something in its own window during the login: the form says
    // the login waits for it, and goes on once it is answered.
    void questionDuTrousseau()
    {
        // The service owns the object through the unique_ptr made on the next line. This raw
        // pointer stays only to steer it, and is valid as long as that storage remains installed.
        auto *invite = new TrousseauInvite;
        KeychainService::reinitialiserShared(std::unique_ptr<KeychainService::Stockage>(invite));
        // A failed check returns from the middle of the test, and the guard then still releases
        // the question. On the normal path liberer() is called twice, below and here, so it has to
        // accept a second call.
        const auto fin = qScopeGuard([invite] { invite->liberer(); });
        AuthViewModel vm;
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        montrer(vue);
        QTest::keyClicks(enfant<QLineEdit>(vue, "identifiant"), BancApp::paul);
        QTest::keyClicks(enfant<QLineEdit>(vue, "motDePasse"), BancApp::passePaul);
        QTest::mouseClick(enfant<QPushButton>(vue, "seConnecter"), Qt::LeftButton);
        // The login must really be held up in the keyring before the note is examined; checking
        // earlier could find a form that has nothing to say yet.
        QTRY_VERIFY(invite->attend());
        auto *note = enfant<QLabel>(vue, "noteTrousseau");
        QTRY_VERIFY(note->isVisible());
        QVERIFY(note->text().startsWith(u"Le trousseau du système attend votre réponse"_s));
        invite->liberer();
        QTRY_VERIFY_WITH_TIMEOUT(vm.isAuthenticated(), 15000);
        // isHidden() looks at the note's own state, whereas !isVisible() would also hold if a
        // parent were hidden.
        QVERIFY(note->isHidden());
    }

    // While the login runs: the indicator shows, the buttons wait, the fields stay usable, and
    // the column does not move.
    void chargement()
    {
        Panne lente;
        // The slow answer leaves time for all the checks between the click and the end of the
        // login; with an instant answer the running state could be over before it is read.
        lente.delaiMs = 1500;
        lente.fois = -1;
        banc.serveur.panne(lente);
        AuthViewModel vm;
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        montrer(vue);
        QTest::keyClicks(enfant<QLineEdit>(vue, "identifiant"), BancApp::marie);
        QTest::keyClicks(enfant<QLineEdit>(vue, "motDePasse"), BancApp::passeMarie);
        auto *seConnecter = enfant<QPushButton>(vue, "seConnecter");
        QTRY_VERIFY(!vue.findChild<QGraphicsEffect *>());
        // y() is relative to the parent widget, so it changes if something above the button in the
        // same layout appears or grows. It is taken after the entrance so that the animation
        // cannot account for a difference.
        const int hauteur = seConnecter->y();
        QTest::mouseClick(seConnecter, Qt::LeftButton);
        // Checked without polling: the model has to be loading by the time the click returns, or a
        // second click could start another login.
        QVERIFY(vm.isLoading());
        QVERIFY(enfant<QWidget>(vue, "progression")->isVisible());
        QVERIFY(!seConnecter->isEnabled());
        QVERIFY(!enfant<QPushButton>(vue, "demonstration")->isEnabled());
        QVERIFY(enfant<QLineEdit>(vue, "identifiant")->isEnabled());
        QCOMPARE(seConnecter->y(), hauteur);
        QVERIFY(!essai::capturer(&vue, QStringLiteral("connexion-en-cours")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(vm.isAuthenticated(), 15000);
        QVERIFY(!enfant<QWidget>(vue, "progression")->isVisible());
    }

    // A wrong password shows the message and leaves the typed password in its field, whereas a
    // successful login empties it. The password looks like markup so that the comparison shows it
    // stays exactly as typed.
    void refus()
    {
        AuthViewModel vm;
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        montrer(vue);
        auto *erreur = enfant<QLabel>(vue, "erreur");
        QVERIFY(!erreur->isVisible());
        QTest::keyClicks(enfant<QLineEdit>(vue, "identifiant"), BancApp::marie);
        QTest::keyClicks(enfant<QLineEdit>(vue, "motDePasse"), QStringLiteral("<b>faux</b>"));
        QTest::mouseClick(enfant<QPushButton>(vue, "seConnecter"), Qt::LeftButton);
        // The label is shown only once the answer has arrived, so it is polled; the end of the
        // loading is polled separately, because the test assumes no order between the two.
        QTRY_VERIFY(erreur->isVisible());
        QTRY_VERIFY(!vm.isLoading());
        QCOMPARE(erreur->text(), QStringLiteral("Vos identifiants n'ont pas été reconnus"));
        // By default a QLabel guesses the format and renders text that looks like HTML. Plain text
        // makes it show any message literally.
        QCOMPARE(erreur->textFormat(), Qt::PlainText);
        QVERIFY(!vm.isAuthenticated());
        QCOMPARE(enfant<QLineEdit>(vue, "motDePasse")->text(), QStringLiteral("<b>faux</b>"));
        QVERIFY(!essai::capturer(&vue, QStringLiteral("connexion-refusee")).isEmpty());
    }

    // The button tests the texts as typed; Return in the password field always asks the model.
    void boutonSelonChamps_data()
    {
        // The column names have to match the QFETCH names in boutonSelonChamps(), which runs once
        // per row.
        QTest::addColumn<QString>("identifiant");
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<bool>("actif");
        QTest::newRow("vides") << QString() << QString() << false;
        QTest::newRow("sans mot de passe") << BancApp::marie << QString() << false;
        QTest::newRow("sans identifiant") << QString() << QStringLiteral("x") << false;
        // Three blanks are not an empty text, so the button is enabled. The model trims them to
        // nothing, and so Return still gives the missing fields message and sends no request.
        QTest::newRow("identifiant de blancs") << QStringLiteral("   ") << QStringLiteral("x")
                                               << true;
    }
    void boutonSelonChamps()
    {
        QFETCH(QString, identifiant);
        QFETCH(QString, motDePasse);
        QFETCH(bool, actif);
        AuthViewModel vm;
        LoginMacView vue(false, &vm, [](SocieteDemo) {});
        montrer(vue);
        QTest::keyClicks(enfant<QLineEdit>(vue, "identifiant"), identifiant);
        QTest::keyClicks(enfant<QLineEdit>(vue, "motDePasse"), motDePasse);
        QCOMPARE(enfant<QPushButton>(vue, "seConnecter")->isEnabled(), actif);
        // Return is sent whatever the button's state, so the model's own check is reached even in
        // the rows where the button is disabled.
        QTest::keyClick(enfant<QLineEdit>(vue, "motDePasse"), Qt::Key_Return);
        // All four rows meet this condition at present, the last through trimmed(). The test keeps
        // a row with both fields filled from expecting the message.
        if (identifiant.trimmed().isEmpty() || motDePasse.isEmpty()) {
            QCOMPARE(enfant<QLabel>(vue, "erreur")->text(),
                     AuthViewModel::messageChampsManquants);
            QCOMPARE(banc.nombre(BancApp::pointLogin), 0);
        }
    }

    // Without remembered connections the "Démonstration" button is there; a tile opens its
    // company.
    void demonstration()
    {
        AuthViewModel vm;
        // Declared before the view, whose callback holds a reference to it, so that the list
        // outlives the view.
        QList<SocieteDemo> ouvertes;
        LoginMacView vue(true, &vm, [&ouvertes](SocieteDemo s) { ouvertes.append(s); });
        montrer(vue);
        auto *bouton = enfant<QPushButton>(vue, "demonstration");
        QVERIFY(bouton->isVisible());
        QVERIFY(!enfant<QWidget>(vue, "demos")->isVisible());
        QTest::mouseClick(bouton, Qt::LeftButton);
        QVERIFY(enfant<QWidget>(vue, "demos")->isVisible());
        QTRY_VERIFY(!vue.findChild<QGraphicsEffect *>());
        QVERIFY(!essai::capturer(&vue, QStringLiteral("connexion-demonstration")).isEmpty());
        QTest::mouseClick(enfant<QToolButton>(vue, "demo-brisane-sports"), Qt::LeftButton);
        // Comparing the whole list also proves that one click calls the callback once, not just
        // that the right company came.
        QCOMPARE(ouvertes, QList<SocieteDemo>{SocieteDemo::sports});
    }

    // With a remembered connection the button shows only while Alt is held; the menus show the
    // connection and its two companies.
    void connexionMemorisee()
    {
        {
            // A first model logs in and out, then is destroyed at the end of this block. What the
            // second model knows can then only come from what was stored, and logging out must not
            // have forgotten the connection.
            AuthViewModel vm;
            vm.setIdentifiant(BancApp::marie);
            vm.setMotDePasse(BancApp::passeMarie);
            auto r = essai::attendre(vm.connecter());
            QVERIFY(r.reussi());
            QVERIFY(vm.isAuthenticated());
            essai::attendre(vm.deconnecter());
        }
        AuthViewModel vm;
        QVERIFY(!vm.connexions().isEmpty());
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        montrer(vue);
        auto *bouton = enfant<QPushButton>(vue, "demonstration");
        QVERIFY(!bouton->isVisible());
        // keyPress without a release keeps Alt down for the check that follows. The event goes to
        // the view itself, not to one of its fields.
        QTest::keyPress(&vue, Qt::Key_Alt, Qt::NoModifier);
        QVERIFY(bouton->isVisible());
        QTest::keyRelease(&vue, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(!bouton->isVisible());

        auto *menu = enfant<QToolButton>(vue, "menuConnexions");
        QVERIFY(menu->isVisible());
        QVERIFY(menu->text() != QStringLiteral("Nouvelle connexion"));
        QStringList items;
        // The order matters to users and to this test: the empty choice comes first and the entry
        // that forgets the connection last. Both are read by position.
        for (QAction *a : menu->menu()->actions())
            items.append(a->text());
        QCOMPARE(items.first(), QStringLiteral("Nouvelle connexion"));
        QVERIFY(items.last().startsWith(QStringLiteral("Oublier « ")));
        auto *societes = enfant<QToolButton>(vue, "menuSocietes");
        // The expected value comes from the model: the company menu shows exactly when there are
        // at least two companies to choose from.
        QCOMPARE(societes->isVisible(), vm.societesConnexion().size() >= 2);
        QTRY_VERIFY(!vue.findChild<QGraphicsEffect *>());
        QVERIFY(!essai::capturer(&vue, QStringLiteral("connexion-memorisee")).isEmpty());

        // "Nouvelle connexion": the menu says so and offers nothing to forget.
        menu->menu()->actions().first()->trigger();
        QCOMPARE(menu->text(), QStringLiteral("Nouvelle connexion"));
        QVERIFY(!menu->menu()->actions().last()->text().startsWith(QStringLiteral("Oublier")));
    }

    // Every state of the form fits the window's 560 × 740 (the view would grow otherwise), down
    // to the demonstration tiles' names: the brand picture gives up the height the rest needs.
    void tientDansLaFenetre_data()
    {
        // Each row is a combination of what can take up height. With connections remembered, the
        // demonstration button needs Alt, hence alt is set wherever demos goes with two
        // connections.
        QTest::addColumn<int>("memorisees");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("serveur");
        QTest::addColumn<bool>("demos");
        QTest::addColumn<bool>("erreur");
        QTest::newRow("simple") << 0 << false << false << false << false;
        QTest::newRow("serveur") << 0 << false << true << false << false;
        QTest::newRow("demonstration") << 0 << false << false << true << false;
        QTest::newRow("deux connexions, Alt") << 2 << true << false << true << false;
        QTest::newRow("tout") << 2 << true << true << true << true;
    }

    // Brings the form into the row's state, lets the layouts settle, then measures. The value of
    // memorisees may not exceed the two accounts listed in comptes, which at() indexes.
    void tientDansLaFenetre()
    {
        QFETCH(int, memorisees);
        QFETCH(bool, alt);
        QFETCH(bool, serveur);
        QFETCH(bool, demos);
        QFETCH(bool, erreur);
        const QList<std::pair<QString, QString>> comptes = {{BancApp::marie, BancApp::passeMarie},
                                                            {BancApp::paul, BancApp::passePaul}};
        for (int i = 0; i < memorisees; ++i) {
            // Each account gets its own short-lived model; a login followed by a logout leaves one
            // remembered connection behind.
            AuthViewModel vm;
            vm.setIdentifiant(comptes.at(i).first);
            vm.setMotDePasse(comptes.at(i).second);
            QVERIFY(essai::attendre(vm.connecter()).reussi());
            QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        }
        AuthViewModel vm;
        // Also proves that no connection from another test or row is left over, which would add
        // height and spoil the measurements.
        QCOMPARE(vm.connexions().size(), memorisees);
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        montrer(vue);
        QTRY_VERIFY(!vue.findChild<QGraphicsEffect *>());
        if (erreur) {
            vm.setMotDePasse(QStringLiteral("faux"));
            // The awaited call succeeds even though the form ends up showing an error: reussi()
            // tells that the operation completed, not that the user was let in.
            QVERIFY(essai::attendre(vm.connecter()).reussi());
            QVERIFY(enfant<QLabel>(vue, "erreur")->isVisible());
        }
        // Alt comes before the demonstration click, since the button is hidden without it when
        // connections are remembered. It stays down until the end of the test.
        if (alt)
            QTest::keyPress(&vue, Qt::Key_Alt, Qt::NoModifier);
        if (serveur)
            QTest::mouseClick(enfant<QPushButton>(vue, "boutonServeur"), Qt::LeftButton);
        if (demos)
            QTest::mouseClick(enfant<QPushButton>(vue, "demonstration"), Qt::LeftButton);
        // The nested layouts settle one level per pass of their posted requests.
        for (int i = 0; i < 8; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(enfant<QWidget>(vue, "menuConnexions")->isVisible(), memorisees > 0);
        QCOMPARE(enfant<QWidget>(vue, "serveur")->isVisible(), serveur);
        QCOMPARE(enfant<QWidget>(vue, "demos")->isVisible(), demos);

        // The row name becomes part of the capture's name: "deux connexions, Alt" gives
        // "connexion-etat-deux connexions-Alt".
        const QString nom = QStringLiteral("connexion-etat-") +
                            QString::fromLatin1(QTest::currentDataTag())
                                .replace(QLatin1String(", "), QLatin1String("-"));
        QVERIFY(!essai::capturer(&vue, nom).isEmpty());
        // A layout that needs more than the window offers raises its minimum size and makes the
        // window grow, so an unchanged size shows that everything fitted.
        QCOMPARE(vue.size(), QSize(560, 740));
        for (const QScrollBar *barre : vue.findChildren<QScrollBar *>())
            QVERIFY2(!barre->isVisible(), qPrintable(barre->objectName()));
        // Everything shown lies inside the view, the picture still there, each tile at full height.
        for (QWidget *w : enfant<QWidget>(vue, "formulaire")->findChildren<QWidget *>()) {
            // Hidden widgets are skipped because their geometry is not kept up to date by the
            // layouts.
            if (!w->isVisible())
                continue;
            // A widget's position is relative to its parent. mapTo() carries its top left corner
            // up to the view, so that nested widgets can be compared with the view's rectangle.
            const QRect zone(w->mapTo(&vue, QPoint()), w->size());
            QVERIFY2(vue.rect().contains(zone), qPrintable(w->objectName()));
        }
        for (const QToolButton *tuile :
             enfant<QWidget>(vue, "demos")->findChildren<QToolButton *>())
            QVERIFY(!tuile->isVisible() || tuile->height() >= tuile->sizeHint().height());
        // The picture shrinks first; it gives way entirely only when everything shows at once.
        QVERIFY(enfant<QWidget>(vue, "marque")->height() >= (erreur ? 0 : 64));
        // The column stays centred: no scroll bar pushed it aside.
        const QWidget *formulaire = enfant<QWidget>(vue, "formulaire");
        // With the form 400 wide, as entree() checks, this gives (560 - 400) / 2 = 80 on the left.
        QCOMPARE(formulaire->mapTo(&vue, QPoint()).x(), (vue.width() - formulaire->width()) / 2);
        if (alt)
            QTest::keyRelease(&vue, Qt::Key_Alt, Qt::AltModifier);
    }

    // A remembered connection whose label and company look like markup: the menu's tooltip
    // shows them as written.
    void infobulleEnClair()
    {
        // Built by hand rather than by logging in, because the label and the company name must
        // contain markup. societeId has to name one of the listed companies, here 7, for the title
        // to include it.
        ConnexionMemorisee c;
        c.serveur = banc.serveur.adresse();
        c.identifiant = BancApp::marie;
        c.libelle = QStringLiteral("<b>Soc</b>");
        c.societes = QList<UtilisateurSession::Societe>{{7, QStringLiteral("& <i>x</i>")}};
        c.societeId = 7;
        // Stored before the model is built, so that the model finds the connection among those
        // remembered.
        AuthViewModel::enregistrerConnexions({c});
        AuthViewModel vm;
        vm.choisir(c);
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        const std::optional<EntreeConnexion> entree = vm.entreeChoisie();
        QVERIFY(entree);
        // The title is the label, a space, then the chosen company's name, with nothing escaped at
        // this level.
        QCOMPARE(entree->titre(), QStringLiteral("<b>Soc</b> & <i>x</i>"));
        auto *menu = enfant<QToolButton>(vue, "menuConnexions");
        // texteAffiche() gives the text as the user reads it. A tooltip that let the tags through
        // would lose them here and differ from the title. The view need not be shown for this.
        QCOMPARE(essai::texteAffiche(menu->toolTip()), entree->titre());
    }

    // The release notes window follows the session user's tabs.
    void fenetreNouveautes()
    {
        AuthViewModel vm;
        NouveautesFenetre sansSession(&vm);
        // Without a session there are no tabs to attach, so each note must come without any.
        for (const Nouveaute &n : sansSession.vue()->notes())
            QVERIFY(n.onglets.isEmpty());
        // The login happens while the window already exists: it has to follow the model's change
        // of user, not just read it when built.
        vm.setIdentifiant(BancApp::marie);
        vm.setMotDePasse(BancApp::passeMarie);
        QVERIFY(essai::attendre(vm.connecter()).reussi());
        bool devis = false;
        // One note that mentions the tab is enough; the others may concern different tabs.
        for (const Nouveaute &n : sansSession.vue()->notes())
            devis = devis || n.onglets.contains(QStringLiteral("Devis"));
        QVERIFY(devis);
        sansSession.resize(620, 480);
        sansSession.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sansSession));
        QVERIFY(!essai::capturer(&sansSession, QStringLiteral("nouveautes-fenetre")).isEmpty());
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its generated moc code has to be included
// here, after the class definition.
TAVOREL_ESSAI_MAIN_IHM(tst_LoginMacView)
#include "tst_LoginMacView.moc"
