/*
 * Opens the film window on data answered by a bench server, then acts on it with keys, clicks and
 * drops, or straight through its state object. Results are read back from three places: the
 * widgets, the state, and the server's journal of received requests, which shows what was really
 * sent. init() puts the server, the session and the proposed names back to a known start before
 * each test function and each data row. Tests of an intermediate state first slow one action of
 * the endpoint, so that the checks fall while the request is still running.
 */
#include "BancSession.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "films/ChampCombo.h"
#include "films/FilmWindow.h"
#include "films/ListeFilm.h"
#include "films/NomsProposes.h"
#include "films/PanneauAffiche.h"
#include "films/SaisieNomSuggere.h"

#include "commun/BoutonAvecHover.h"
#include "commun/Notifications.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/ParticipationFermeture.h"
#include "listes/ListeService.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the wait a name field makes before it proposes names: it ends at once, whatever
// duration is asked. suggestions() installs it with definirAttente(), so the test does not depend
// on typing speed.
QCoro::Task<> immediat(std::chrono::milliseconds)
{
    co_return;
}

} // namespace

// The session objects are members and the windows are locals of each test. A window, which is
// handed the addresses of auth and gestion, is therefore destroyed before them.
class tst_FilmWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    GestionState gestion;

    // Shows the window and, for an existing film, returns once the film is there and loading has
    // ended, so callers can read the fields straight away. An id of 0 means a new film, for which
    // there is nothing to wait for.
    std::unique_ptr<FilmWindow> fenetre(qint64 id)
    {
        EtatFilm::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        auto w = std::make_unique<FilmWindow>(FenetreFilm{id, std::nullopt}, e);
        w->resize(1100, 900);
        w->show();
        // QVERIFY contains a bare return, which does not compile in a function returning a
        // pointer, hence the lambda. On a timeout the test is marked as failed, but the lambda
        // alone is left and the window is still returned to the caller.
        if (id != 0)
            [&] { QVERIFY(essai::attendreQue([&] { return w->etat().film() && !w->etat().chargement(); }, 10000)); }();
        return w;
    }

    // The film endpoint answers `action` after `delaiMs`.
    void ralentir(const QString &action, int delaiMs)
    {
        // Call this before the request it is meant to slow starts. Calling it after fenetre()
        // leaves the first load at its normal speed.
        Panne lente;
        lente.point = u"tl/bloc/app|film"_s;
        lente.action = action;
        lente.delaiMs = delaiMs;
        banc.serveur.panne(lente);
    }

    // findChild() gives null unless a descendant has both this type and this object name. The
    // names used in the tests must therefore follow the ones set in the window.
    template <typename T> static T *enfant(QWidget &w, const QString &nom)
    {
        return w.findChild<T *>(nom);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // The order counts: the server is reset before the connection is made on it, and the company
    // is chosen once connected, before gestion follows the session. The proposed names are static,
    // so they would outlive a test and leak into the next one if they were not forgotten here.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        gestion.suivre(auth);
        NomsProposes::oublier();
    }

    // Film 1 is the full case: two actors, two infos and a poster, which is why its delete button
    // is enabled. Film 2, used by most editing tests, starts without a poster.
    void formulaire()
    {
        auto w = fenetre(1);
        QCOMPARE(w->windowTitle(), u"Film : Le Grand Voyage"_s);
        QCOMPARE(enfant<QLineEdit>(*w, u"titreOriginal"_s)->text(), u"The Long Journey"_s);
        QCOMPARE(enfant<ChampCombo>(*w, u"genre"_s)->texte(), u"Drame"_s);
        QCOMPARE(enfant<ListeFilm>(*w, u"acteurs"_s)->count(), 2);
        QCOMPARE(enfant<ListeFilm>(*w, u"infos"_s)->count(), 2);
        QVERIFY(!enfant<QLabel>(*w, u"erreur"_s)->isVisible());
        QVERIFY(w->panneauAffiche()->boutonRecherche()->isEnabled());
        QVERIFY(w->panneauAffiche()->boutonSupprimer()->isEnabled());
    }

    // Hours with minutes are read with ":" or "h", and a bare number is accepted too: 1:45 is 60 +
    // 45 = 105 minutes, the value of the third row. An empty duration is no error. Minutes of 60,
    // a minus sign, a unit after the number and a decimal point are all shown in red.
    void couleurDuree_data()
    {
        QTest::addColumn<QString>("duree");
        QTest::addColumn<bool>("rouge");
        QTest::newRow("1:45") << u"1:45"_s << false;
        QTest::newRow("1h45") << u"1h45"_s << false;
        QTest::newRow("105") << u"105"_s << false;
        QTest::newRow("vide") << QString() << false;
        QTest::newRow("1:60") << u"1:60"_s << true;
        QTest::newRow("-5") << u"-5"_s << true;
        QTest::newRow("90 min") << u"90 min"_s << true;
        QTest::newRow("1.5") << u"1.5"_s << true;
    }
    void couleurDuree()
    {
        QFETCH(QString, duree);
        QFETCH(bool, rouge);
        auto w = fenetre(2);
        auto *champ = enfant<QLineEdit>(*w, u"duree"_s);
        champ->setFocus();
        // Selects the loaded duration so that the first key typed replaces it instead of adding to
        // it.
        champ->selectAll();
        QTest::keyClicks(champ, duree);
        // With the empty row keyClicks() sends no key at all, so Backspace is what deletes the
        // selection.
        if (duree.isEmpty())
            QTest::keyClick(champ, Qt::Key_Backspace);
        // The state takes the text exactly as typed, even when it cannot be read as a duration;
        // the colour is the sign of the error at this stage.
        QCOMPARE(w->etat().v().duree, duree);
        QCOMPARE(champ->palette().color(QPalette::Text) == QColor(0xc0, 0x39, 0x2b), rouge);
    }

    // The two "plus" buttons follow different rules. The actor's one stays off while the field
    // holds nothing but blanks. The info's one comes on with blanks, yet validating them adds
    // nothing.
    void boutonsPlus()
    {
        auto w = fenetre(2);
        auto *plus = enfant<QToolButton>(*w, u"ajouterActeur"_s);
        auto *champ = enfant<SaisieNomSuggere>(*w, u"nouvelActeur"_s);
        QVERIFY(!plus->isEnabled());
        champ->setFocus();
        QTest::keyClicks(champ, u"   "_s);
        QVERIFY(!plus->isEnabled());
        QVERIFY(w->etat().modifiee() == false);
        // The field now holds three spaces and "Paul". The pending name already marks the film as
        // modified before it is added, and the click stores it without the spaces.
        QTest::keyClicks(champ, u"Paul"_s);
        QVERIFY(plus->isEnabled());
        QVERIFY(w->windowTitle().endsWith(u" — Modifié"_s));
        plus->click();
        QCOMPARE(w->etat().v().acteurs.last(), u"Paul"_s);
        QCOMPARE(champ->text(), QString());
        // Film 2 comes with one actor, so the added name makes two rows.
        QCOMPARE(enfant<ListeFilm>(*w, u"acteurs"_s)->count(), 2);

        auto *plusInfo = enfant<QToolButton>(*w, u"ajouterInfo"_s);
        auto *valeur = enfant<QLineEdit>(*w, u"nouvelleInfo"_s);
        QVERIFY(!plusInfo->isEnabled());
        valeur->setFocus();
        QTest::keyClicks(valeur, u"  "_s);
        QVERIFY(plusInfo->isEnabled());
        QTest::keyClick(valeur, Qt::Key_Return);
        QCOMPARE(w->etat().v().infos.size(), 0);
        QTest::keyClicks(valeur, u"35 mm"_s);
        QTest::keyClick(valeur, Qt::Key_Return);
        QCOMPARE(w->etat().v().infos.size(), 1);
        // The test chooses no type, so the new info takes the one the form offers at first.
        QCOMPARE(w->etat().v().infos.first().type, u"Budget"_s);
    }

    void suppressionDansLaListe()
    {
        auto w = fenetre(1);
        auto *liste = enfant<ListeFilm>(*w, u"acteurs"_s);
        // Mouse events of an item view go to its viewport, and rectSuppression() is in viewport
        // coordinates too. Clicking the middle of row 0's rectangle removes the first of the two
        // actors and leaves the second.
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->rectSuppression(0).center());
        QCOMPARE(w->etat().v().acteurs, QStringList{u"Luc Béranger"_s});
        QCOMPARE(liste->count(), 1);
    }

    // A film without an id on the server has nothing to attach a poster to, so the buttons are
    // off, the frame says why and the state refuses posters as well.
    void panneauFilmNouveau()
    {
        auto w = fenetre(0);
        QCOMPARE(w->windowTitle(), u"Nouveau film"_s);
        PanneauAffiche *p = w->panneauAffiche();
        QCOMPARE(p->cadre()->texteVide(), u"Enregistrez le film pour ajouter une affiche"_s);
        QVERIFY(!p->boutonFichier()->isEnabled());
        QVERIFY(!p->boutonSupprimer()->isEnabled());
        QVERIFY(!w->etat().accepteAffiche());
    }

    void panneauOccupeEtSurvol()
    {
        auto w = fenetre(2);
        PanneauAffiche *p = w->panneauAffiche();
        QCOMPARE(p->cadre()->texteVide(), u"Déposez une image ici"_s);
        QVERIFY(p->boutonFichier()->isEnabled());
        QVERIFY(!p->boutonSupprimer()->isEnabled());
        ralentir(u"affiche-deposer"_s, 400);
        QImage image(20, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // A QCoro task starts running when it is called and returns at its first suspension. The
        // window is therefore already busy on the next line, with no event loop turn in between,
        // and the 400 ms delay keeps it so.
        QCoro::Task<> t = w->etat().envoyerAffiche(image);
        QVERIFY(!p->boutonFichier()->isEnabled());
        // findChild() without a name returns the first child widget found in the frame; it is
        // visible during the upload and hidden again after it.
        QVERIFY(p->cadre()->findChild<QWidget *>()->isVisible());
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QVERIFY(p->boutonSupprimer()->isEnabled());
        QVERIFY(!p->cadre()->findChild<QWidget *>()->isVisible());
        // The hover look is painted, not exposed as a property, so the frame is grabbed with and
        // without it and the two pictures must differ.
        w->etat().setSurvolDepot(true);
        const QImage survol = p->cadre()->grab().toImage();
        w->etat().setSurvolDepot(false);
        const QImage repos = p->cadre()->grab().toImage();
        QVERIFY(survol != repos);
    }

    void suggestions()
    {
        QVERIFY(essai::attendre(ListeService::shared().charger(3, u"Films"_s, true)).reussi());
        auto w = fenetre(2);
        auto *champ = enfant<SaisieNomSuggere>(*w, u"nouvelleActrice"_s);
        champ->definirAttente(immediat);
        champ->setFocus();
        // One letter proposes nothing; the second one starts the search. The result comes later,
        // hence the wait on the next check.
        QTest::keyClicks(champ, u"m"_s);
        QVERIFY(champ->suggestions().isEmpty());
        QTest::keyClicks(champ, u"a"_s);
        QVERIFY(essai::attendreQue([&] { return champ->suggestions().size() == 2; }, 5000));
        // Marion Thuya is in two films, Marie-Hélène Aubépine in two as well: text order.
        QCOMPARE(champ->suggestions(), (QStringList{u"Marie-Hélène Aubépine"_s, u"Marion Thuya"_s}));
        // With nothing chosen yet, Up goes to the last of the two names, index 1, and a second Up
        // goes to index 0.
        QTest::keyClick(champ, Qt::Key_Up);
        QCOMPARE(champ->choisie(), std::optional(1));
        QTest::keyClick(champ, Qt::Key_Up);
        QCOMPARE(champ->choisie(), std::optional(0));
        // Escape closes the list but leaves the typed text, so typing can go on from "ma".
        QTest::keyClick(champ, Qt::Key_Escape);
        QVERIFY(champ->suggestions().isEmpty());
        QCOMPARE(champ->text(), u"ma"_s);
        QTest::keyClicks(champ, u"r"_s);
        QVERIFY(essai::attendreQue([&] { return !champ->suggestions().isEmpty(); }, 5000));
        // From no choice, Down takes index 0. Return then adds that name to the actresses rather
        // than the typed "mar", and empties both the field and the list.
        QTest::keyClick(champ, Qt::Key_Down);
        QTest::keyClick(champ, Qt::Key_Return);
        QCOMPARE(w->etat().v().actrices.last(), u"Marie-Hélène Aubépine"_s);
        QCOMPARE(champ->text(), QString());
        QVERIFY(champ->suggestions().isEmpty());
    }

    // The names loaded for one server and user are never offered to another.
    void cleDesNoms()
    {
        // Each variant differs from this origin in a single field, so a key that leaves that field
        // out fails its own check. The last check does the same for the kind of name, with the
        // origin unchanged.
        const Origine a{u"serveur-a"_s, 3, 17, {}};
        Origine autreServeur = a;
        autreServeur.serveur = u"serveur-b"_s;
        Origine autreUtilisateur = a;
        autreUtilisateur.utilisateur = 23;
        const QString cle = NomsProposes::cle(a, u"Acteurs"_s);
        QVERIFY(cle != NomsProposes::cle(autreServeur, u"Acteurs"_s));
        QVERIFY(cle != NomsProposes::cle(autreUtilisateur, u"Acteurs"_s));
        QVERIFY(cle != NomsProposes::cle(a, u"Actrices"_s));
    }

    void champCombo()
    {
        ChampCombo combo;
        QStringList recus;
        connect(&combo, &ChampCombo::texteModifie, this, [&](const QString &t) { recus.append(t); });
        // The current text need not be one of the items: it is kept as it is and the count stays
        // at 2. Filling the field from code emits no texteModifie, otherwise loading a film would
        // look like an edit.
        combo.definir(u"Libre"_s, {u"Drame"_s, u"Comédie"_s});
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.texte(), u"Libre"_s);
        QVERIFY(recus.isEmpty());
        // Another list of the same length replaces the items too.
        combo.definir(u"Libre"_s, {u"Western"_s, u"Policier"_s});
        QCOMPARE(combo.itemText(0), u"Western"_s);
        QCOMPARE(combo.maxVisibleItems(), 20);
        combo.show();
        combo.setFocus();
        combo.lineEdit()->selectAll();
        QTest::keyClicks(&combo, u"X"_s);
        QCOMPARE(recus.last(), u"X"_s);
        // Emits by hand what picking the second row of the popup would emit. The field must then
        // report the text of index 1 in the new list, "Policier".
        Q_EMIT combo.activated(1);
        QCOMPARE(recus.last(), u"Policier"_s);
    }

    // Moving to the next film with edits asks first: "Annuler" keeps the film and its edits,
    // "Ne pas enregistrer" loads the next one without them, "Enregistrer" saves then moves.
    void navigation_data()
    {
        // For each answer: the film shown at the end, the status it shows, and the number of saves
        // received. After "Enregistrer" the status is empty because film 3 is on screen; "Perdu"
        // went to film 2.
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<qint64>("affiche");
        QTest::addColumn<QString>("statut");
        QTest::addColumn<int>("enregistrements");
        QTest::newRow("annuler") << u"Annuler"_s << qint64(2) << u"Perdu"_s << 0;
        QTest::newRow("ne pas enregistrer")
            << u"Ne pas enregistrer"_s << qint64(3) << QString() << 0;
        QTest::newRow("enregistrer") << u"Enregistrer"_s << qint64(3) << QString() << 1;
    }
    void navigation()
    {
        QFETCH(QString, reponse);
        QFETCH(qint64, affiche);
        QFETCH(QString, statut);
        QFETCH(int, enregistrements);
        // Film 2 is the first of the displayed ids, so there is no previous film and the next one
        // is 3.
        gestion.definirIdsAffiches(u"Films"_s, {2, 3, 4});
        auto w = fenetre(2);
        auto *barre = w->findChild<BarreOutilsFiche *>();
        QVERIFY(!barre->boutonNavigation(Commande::fichePrecedente)->isEnabled());
        w->etat().modifier([](FilmSaisie &v) { v.statut = u"Perdu"_s; });
        barre->boutonNavigation(Commande::ficheSuivante)->click();
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Enregistrer les modifications du film ?"_s);
        essai::repondre(reponse);
        // Waits on the id as well as on readiness, since the old film may still be ready just
        // after the answer. With "Annuler" the expected id is 2 and the condition can hold at
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(w->etat().pret() && w->etat().id() == affiche, 10000);
        QCOMPARE(w->etat().v().statut, statut);
        QCOMPARE(enfant<QLineEdit>(*w, u"statut"_s)->text(), statut);
        int enregistres = 0;
        // Counts the saves in the journal and checks that each one carries film 2 and its edit,
        // not the film moved to.
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|film"_s))
            if (q.champ(u"action"_s) == u"enregistrer"_s) {
                ++enregistres;
                QCOMPARE(q.champ(u"id"_s), u"2"_s);
                QCOMPARE(q.champ(u"statut"_s), u"Perdu"_s);
            }
        QCOMPARE(enregistres, enregistrements);
        // Once on film 3, film 2 lies before it and the previous button comes on; if the move was
        // cancelled, it stays off.
        QCOMPARE(barre->boutonNavigation(Commande::fichePrecedente)->isEnabled(), affiche == 3);
    }

    // Closing with edits, "Enregistrer" in the guard's question: the film is saved and the
    // window goes, without reading the film and its poster again first.
    void fermetureEnregistree()
    {
        auto w = fenetre(2);
        w->etat().modifier([](FilmSaisie &v) { v.statut = u"Perdu"_s; });
        // Drops the requests of the first load, so that the final comparison covers the close
        // alone.
        banc.serveur.effacerJournal();
        w->close();
        QTRY_VERIFY(essai::boiteOuverte());
        essai::repondre(u"Enregistrer"_s);
        QTRY_VERIFY(!w->isVisible());
        // The window can hide before the save has ended. Waiting for the running saves, then
        // letting the bench finish, gives an unwanted second read time to reach the journal; the
        // exact one-item list below would then fail.
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 10000));
        BancSession::laisserFinir();
        QStringList actions;
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|film"_s))
            actions.append(q.champ(u"action"_s));
        QCOMPARE(actions, QStringList{u"enregistrer"_s});
    }

    // A save meant for the close that leaves the window open (a part of it failed to save its
    // own edits): the film is read again, so the next save goes with the server's new stamp
    // rather than be refused as changed elsewhere.
    void enregistrerDeuxFoisFenetreOuverte()
    {
        auto w = fenetre(2);
        // This part claims to have edits and fails to save them. The film itself is saved, but the
        // close is given up, which is the case under test.
        auto *partie = new ParticipationFermeture(w.get());
        partie->modifiee = [] { return true; };
        partie->enregistrer = []() -> QCoro::Task<bool> { co_return false; };
        w->etat().modifier([](FilmSaisie &v) { v.statut = u"Un"_s; });
        w->close();
        essai::repondre(u"Enregistrer"_s);
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 10000));
        QVERIFY(w->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(w->etat().disponible(), 10000);
        // Takes the part off the window before the second save, since it would go on answering
        // that it is modified. Deleting a child removes it from its parent, so the window does not
        // delete it again.
        delete partie;
        banc.serveur.effacerJournal();
        w->etat().modifier([](FilmSaisie &v) { v.statut = u"Deux"_s; });
        QCOMPARE(*essai::attendre(w->etat().enregistrer(false)).valeur, true);
        QCOMPARE(w->etat().erreur(), std::nullopt);
        QCOMPARE(w->etat().v().statut, u"Deux"_s);
        QVERIFY(!w->etat().modifiee());
    }

    // A poster chosen in the file dialog or dropped as a file reaches the film shown.
    void afficheDepuisFichier_data()
    {
        QTest::addColumn<bool>("depot");
        QTest::newRow("fichier choisi") << false;
        QTest::newRow("fichier déposé") << true;
    }
    void afficheDepuisFichier()
    {
        QFETCH(bool, depot);
        auto w = fenetre(2);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"affiche.png"_s);
        // The size of 60 by 90 serves as a mark: the last check recognises this picture by it in
        // the film's state.
        QImage image(60, 90, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        QVERIFY(image.save(chemin));
        PanneauAffiche *p = w->panneauAffiche();
        if (depot) {
            // The drag events keep just a pointer to this data, so it must outlive both of them.
            // sendEvent() delivers at once, which makes objects on the stack enough. The enter
            // event goes first, as in a real drag, and must be accepted.
            QMimeData donnees;
            donnees.setUrls({QUrl::fromLocalFile(chemin)});
            const QPoint centre = p->cadre()->rect().center();
            QDragEnterEvent entree(centre, Qt::CopyAction, &donnees, Qt::LeftButton, {});
            QApplication::sendEvent(p->cadre(), &entree);
            QVERIFY(entree.isAccepted());
            QDropEvent depose(QPointF(centre), Qt::CopyAction, &donnees, Qt::LeftButton, {});
            QApplication::sendEvent(p->cadre(), &depose);
        } else {
            p->boutonFichier()->click();
            QFileDialog *dialogue = nullptr;
            QTRY_VERIFY((dialogue = w->findChild<QFileDialog *>()) && dialogue->isVisible());
            dialogue->selectFile(chemin);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own version still runs and hands over the selected
            // file.
            static_cast<QDialog *>(dialogue)->accept();
        }
        // The journal is tested for emptiness first because constLast() must not be called on an
        // empty list.
        QTRY_VERIFY_WITH_TIMEOUT(
            !banc.requetes(u"tl/bloc/app|film"_s).isEmpty() &&
                banc.requetes(u"tl/bloc/app|film"_s).constLast().champ(u"action"_s) ==
                    u"affiche-deposer"_s,
            10000);
        QCOMPARE(banc.requetes(u"tl/bloc/app|film"_s).constLast().champ(u"id"_s), u"2"_s);
        QTRY_VERIFY_WITH_TIMEOUT(w->etat().affiche().size() == QSize(60, 90), 10000);
    }

    // "Infos et Données" follows the film in place: on once it is loaded, off for a film not
    // yet on the server.
    void boutonDonnees()
    {
        auto w = fenetre(1);
        auto *bouton = enfant<QToolButton>(*w, u"boutonDonneesFiche"_s);
        QVERIFY(bouton);
        QVERIFY(bouton->isEnabled());
        auto nouveau = fenetre(0);
        auto *boutonNouveau = enfant<QToolButton>(*nouveau, u"boutonDonneesFiche"_s);
        QVERIFY(!boutonNouveau->isEnabled());
        // The first save gives the film its place on the server without opening another window,
        // and the button has to follow that change.
        nouveau->etat().modifier([](FilmSaisie &v) { v.titreOriginal = u"Premier Essai"_s; });
        QCOMPARE(*essai::attendre(nouveau->etat().enregistrer(false)).valeur, true);
        QVERIFY(!nouveau->etat().nouveau());
        QVERIFY(boutonNouveau->isEnabled());
    }

    // While the next film loads, the film shown takes no action: no poster, no save, no move.
    void rienAvantInstallation()
    {
        gestion.definirIdsAffiches(u"Films"_s, {2, 3});
        auto w = fenetre(2);
        auto *barre = w->findChild<BarreOutilsFiche *>();
        QVERIFY(barre);
        QVERIFY(w->panneauAffiche()->boutonFichier()->isEnabled());
        // Set once film 2 is loaded, so the delay bears on film 3 alone and leaves 1.5 s to look
        // at the state in between.
        ralentir(u"detail"_s, 1500);
        barre->boutonNavigation(Commande::ficheSuivante)->click();
        // Seeing the request for film 3 on the server proves that the load has started; the checks
        // below would otherwise risk looking at film 2 before the move.
        QTRY_VERIFY(!banc.requetes(u"tl/bloc/app|film"_s).isEmpty() &&
                    banc.requetes(u"tl/bloc/app|film"_s).constLast().champ(u"id"_s) == u"3"_s);
        QVERIFY(!w->panneauAffiche()->boutonFichier()->isEnabled());
        QVERIFY(!w->panneauAffiche()->boutonRecherche()->isEnabled());
        // Either barrier will do: the frame takes no drops, or the state refuses the poster.
        QVERIFY(!w->panneauAffiche()->cadre()->acceptDrops() || !w->etat().accepteAffiche());
        QVERIFY(!barre->boutonNavigation(Commande::fichePrecedente)->isEnabled());
        QVERIFY(enfant<QLineEdit>(*w, u"titreOriginal"_s)->isReadOnly());
        QVERIFY(!enfant<QToolButton>(*w, u"boutonDonneesFiche"_s)->isEnabled());
        // Asked anyway, the save and the upload send nothing.
        QCOMPARE(*essai::attendre(w->etat().enregistrer(false)).valeur, false);
        // The refused upload ends without an error, unlike the save, which returns false. The
        // journal is what shows that neither sent anything: it must hold nothing but reads of
        // films and posters.
        QVERIFY(essai::attendre(w->etat().envoyerAffiche(QImage(20, 30, QImage::Format_RGB32)))
                    .reussi());
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|film"_s))
            QVERIFY(q.champ(u"action"_s) == u"detail"_s || q.champ(u"action"_s) == u"affiche"_s);
        QTRY_VERIFY_WITH_TIMEOUT(w->panneauAffiche()->boutonFichier()->isEnabled(), 10000);
        QCOMPARE(w->windowTitle(), u"Film : Trois Fois Rien"_s);
        QVERIFY(barre->boutonNavigation(Commande::fichePrecedente)->isEnabled());
        QVERIFY(!enfant<QLineEdit>(*w, u"titreOriginal"_s)->isReadOnly());
    }

    // The fields take no typing while a save runs: what is sent is what was there. The lists'
    // rows neither move nor go meanwhile, and their buttons are drawn greyed.
    void lectureSeulePendantEnregistrement()
    {
        auto w = fenetre(1);
        auto *statut = enfant<QLineEdit>(*w, u"statut"_s);
        // Typing gives the save an edit to send.
        QTest::keyClicks(statut, u" vu"_s);
        const QList<ListeFilm *> listes = {enfant<ListeFilm>(*w, u"acteurs"_s),
                                           enfant<ListeFilm>(*w, u"infos"_s)};
        // Pictures of the delete buttons while they are active, in the order of the lists, to
        // compare with their greyed look by index further down.
        QList<QImage> boutons;
        for (ListeFilm *l : listes) {
            QVERIFY(l->count() > 0);
            QVERIFY(l->dragEnabled() && l->acceptDrops());
            boutons.append(l->viewport()->grab(l->rectSuppression(0)).toImage());
        }
        ralentir(u"enregistrer"_s, 800);
        // The task runs up to its first suspension before returning, so the fields are already
        // locked on the next line; the 800 ms delay keeps the save running through all the checks.
        QCoro::Task<bool> t = w->etat().enregistrer(false);
        QVERIFY(statut->isReadOnly());
        QVERIFY(enfant<QLineEdit>(*w, u"titreOriginal"_s)->isReadOnly());
        // The duration's own colour (red when unreadable) leaves the greyed field grey.
        auto *duree = enfant<QLineEdit>(*w, u"duree"_s);
        QVERIFY(!duree->isEnabled());
        QCOMPARE(duree->palette().color(QPalette::Disabled, QPalette::Text),
                 w->palette().color(QPalette::Disabled, QPalette::Text));
        for (qsizetype i = 0; i < listes.size(); ++i) {
            ListeFilm *l = listes.at(i);
            // Clicks right on the delete button of row 0: the list must emit no signal, besides
            // being drawn differently.
            QSignalSpy suppression(l, &ListeFilm::suppression);
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->rectSuppression(0).center());
            QCOMPARE(suppression.size(), 0);
            QVERIFY(!l->dragEnabled() && !l->acceptDrops());
            QVERIFY2(l->viewport()->grab(l->rectSuppression(0)).toImage() != boutons.at(i),
                     qPrintable(l->objectName()));
        }
        QCOMPARE(*essai::attendre(std::move(t)).valeur, true);
        QVERIFY(!statut->isReadOnly());
        for (ListeFilm *l : listes)
            QVERIFY(l->dragEnabled() && l->acceptDrops());
    }

    // An upload started in the window is an action of the application: it goes to its end and
    // stores its answer even when the window is gone meanwhile.
    void envoiApresFermeture()
    {
        auto w = fenetre(2);
        // Placed before the drop so that the notification cannot be missed. Exactly one is
        // expected, even though no window is left when the answer comes.
        QSignalSpy synchro(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        ralentir(u"affiche-deposer"_s, 800);
        QMimeData donnees;
        QImage image(20, 30, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        donnees.setImageData(image);
        CadreAffiche *cadre = w->panneauAffiche()->cadre();
        const QPoint centre = cadre->rect().center();
        QDragEnterEvent entree(centre, Qt::CopyAction, &donnees, Qt::LeftButton, {});
        QApplication::sendEvent(cadre, &entree);
        QDropEvent depose(QPointF(centre), Qt::CopyAction, &donnees, Qt::LeftButton, {});
        QApplication::sendEvent(cadre, &depose);
        // The drop is delivered synchronously, so the upload is already counted as running here.
        // Destroying the window on the next line then really happens in the middle of it, thanks
        // to the delay.
        QVERIFY(EnregistrementsEnVol::shared().occupe());
        w.reset();
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 10000));
        QCOMPARE(synchro.size(), 1);
        const auto envois = banc.requetes(u"tl/bloc/app|film"_s);
        QCOMPARE(envois.constLast().champ(u"action"_s), u"affiche-deposer"_s);
        QCOMPARE(envois.constLast().champ(u"id"_s), u"2"_s);
    }

    // At the default font the whole window, poster buttons and red line included, asks for no
    // more than a 1000-pixel screen gives and shows all of it at that height; a shorter window
    // scrolls the form down instead of cutting it, the red line staying in view.
    void tientEnHauteur()
    {
        auto w = fenetre(1);
        // An unreadable duration makes the save fail, which brings up the red line and so the
        // tallest layout. A missing result counts as true below and fails the test too.
        w->etat().modifier([](FilmSaisie &v) { v.duree = u"bientôt"_s; });
        QVERIFY(!essai::attendre(w->etat().enregistrer(false)).valeur.value_or(true));
        QLabel *erreur = enfant<QLabel>(*w, u"erreur"_s);
        QTRY_VERIFY(erreur->isVisible());
        const QSize voulue = w->sizeHint();
        QVERIFY2(voulue.height() <= 1000, qPrintable(QString::number(voulue.height())));
        // Bottom edge of a widget in window coordinates: a widget 30 pixels high placed at 850
        // gives 880, which must not exceed the window's height.
        const auto bas = [&w](QWidget *c) { return c->mapTo(w.get(), QPoint(0, c->height())).y(); };
        QWidget *bouton = w->panneauAffiche()->boutonSupprimer();
        QScrollBar *defilement = w->defilementFiche()->verticalScrollBar();

        w->resize(1100, voulue.height());
        QTRY_COMPARE(w->height(), voulue.height());
        // A scroll range of 0 means that the form fits whole at the height the window asks for.
        QTRY_COMPARE(defilement->maximum(), 0);
        QVERIFY2(bas(bouton) <= w->height(), qPrintable(QString::number(bas(bouton))));
        QVERIFY2(bas(erreur) <= w->height(), qPrintable(QString::number(bas(erreur))));
        QVERIFY(!essai::capturer(w.get(), u"film-hauteur"_s).isEmpty());

        // At 700 pixels the form has to scroll. The red line is checked against the window without
        // scrolling, while the button is first brought into view and then measured against the
        // viewport.
        w->resize(1100, 700);
        QTRY_VERIFY(defilement->maximum() > 0);
        QVERIFY(bas(erreur) <= w->height());
        w->defilementFiche()->ensureWidgetVisible(bouton);
        QWidget *vue = w->defilementFiche()->viewport();
        QTRY_VERIFY(bouton->mapTo(vue, QPoint(0, bouton->height())).y() <= vue->height());
        QVERIFY(!essai::capturer(w.get(), u"film-court"_s).isEmpty());
    }

    void capture()
    {
        auto w = fenetre(1);
        // Checked with no further wait: the poster must be there as soon as fenetre() sees the
        // loading end.
        QVERIFY(!w->etat().affiche().isNull());
        QVERIFY(!essai::capturer(w.get(), u"film-affiche"_s).isEmpty());
    }
};

// The .moc file is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would not be compiled in.
TAVOREL_ESSAI_MAIN_IHM(tst_FilmWindow)
#include "tst_FilmWindow.moc"
