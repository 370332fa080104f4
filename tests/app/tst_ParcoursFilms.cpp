/*
 * Takes an existing film through editing, poster search and saving, then checks what a new film
 * allows before its first save. The windows show the immediate effect of an action, while the
 * requests recorded by the bench's server show what was really sent. Poster and record travel
 * separately: the poster is filed as soon as it is chosen, the other fields on Ctrl+S. The poster
 * services' addresses are redirected to the bench before the search starts, so the result does not
 * depend on the network.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "commun/RegistreFenetres.h"
#include "films/ChoixAffiche.h"
#include "films/FilmWindow.h"
#include "films/PanneauAffiche.h"
#include "films/SaisieNomSuggere.h"

#include "BancApp.h"
#include "RechercheAffiches.h"
#include "Reglages.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// One service point receives the different film requests; they are told apart by their "action"
// field.
const QString point = u"tl/bloc/app|film"_s;

// Replaces the pause the suggestion field makes after typing. It ignores the duration and finishes
// without suspending, so the suggestions do not hang on a timer.
QCoro::Task<> immediat(std::chrono::milliseconds)
{
    co_return;
}

// Gives a snapshot in order of arrival. It does not grow with later requests, so a wait has to
// call it again on each try, as the QTRY macros do with their expression.
QList<RequeteRecue> envois(const BancApp &banc, const QString &action)
{
    QList<RequeteRecue> r;
    for (const RequeteRecue &q : banc.requetes(point))
        if (q.champ(u"action"_s) == action)
            r.append(q);
    return r;
}

} // namespace

// A film opened from the "Films" list, an actress added from the names of the other films, a
// poster picked from a web search, saved with Ctrl+S; then "Nouveau film" from the keyboard,
// whose poster box asks to save first.
class tst_ParcoursFilms : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void parcours()
    {
        essai::Application app;
        essai::lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        // "Films" is not among Marie's tabs: the list is opened as the menu's commands do.
        app.demarrage->gestion().setOngletActif(u"Films"_s);
        auto *vue = app.fenetre->findChild<GestionView *>();
        ListeOngletView *liste = nullptr;
        // The list may be inside the content or be the content itself. findChild searches
        // descendants and leaves out the object it is called on, hence the second attempt.
        QTRY_VERIFY((liste = vue->contenu()->findChild<ListeOngletView *>()) ||
                    (liste = qobject_cast<ListeOngletView *>(vue->contenu())));
        // An empty filter set replaces the tab's own, so that no filter can hide the film sought
        // below.
        app.demarrage->gestion().setFiltresActifs(FiltresListe{});
        // A snapshot alone is not enough: an older one may be shown while a new load runs, and the
        // rows must have reached the table's model.
        QTRY_VERIFY_WITH_TIMEOUT(liste->etat()->snapshot() && !liste->etat()->chargement() &&
                                     liste->table()->model()->rowCount() >= 4,
                                 15000);
        QTableView *table = liste->table();
        // "Quatre Saisons" has no actress yet.
        QModelIndex cible;
        // Stops at the first row containing the title. Hidden columns are passed over because
        // their cells have no rectangle to click.
        for (int r = 0; r < table->model()->rowCount() && !cible.isValid(); ++r)
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (!table->isColumnHidden(c) &&
                    table->model()->index(r, c).data().toString().contains(u"Quatre Saisons"_s))
                    cible = table->model()->index(r, c);
        QVERIFY(cible.isValid());
        // Must come before visualRect: a cell scrolled out of view would give a point outside the
        // viewport.
        table->scrollTo(cible);
        const QPoint centre = table->visualRect(cible).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
        QList<QWidget *> ouvertes;
        // The assignment inside the condition keeps the list from the try that succeeded.
        QTRY_COMPARE((ouvertes = RegistreFenetres::shared().fenetres<FenetreFilm>()).size(), 1);
        QPointer<FilmWindow> film = qobject_cast<FilmWindow *>(ouvertes.first());
        QVERIFY(film);
        // The window opens empty and the film arrives later; the id and title are read after that.
        QTRY_VERIFY_WITH_TIMEOUT(film->etat().film().has_value(), 10000);
        const qint64 id = film->etat().id();
        QVERIFY(film->windowTitle().startsWith(u"Film : "_s));
        film->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(film));

        auto *actrice = film->findChild<SaisieNomSuggere *>(u"nouvelleActrice"_s);
        // Set before the first key, otherwise the typing would start the ordinary pause.
        actrice->definirAttente(immediat);
        actrice->setFocus();
        QTest::keyClicks(actrice, u"aub"_s);
        // "aub" matches inside the name, at the start of "Aubépine", and not at the start of the
        // whole text.
        QTRY_COMPARE(actrice->suggestions(), QStringList{u"Marie-Hélène Aubépine"_s});
        // Down moves to the single suggestion and Return accepts it, so the full name is added
        // rather than the three letters typed.
        QTest::keyClick(actrice, Qt::Key_Down);
        QTest::keyClick(actrice, Qt::Key_Return);
        QVERIFY(film->etat().v().actrices.contains(u"Marie-Hélène Aubépine"_s));
        QVERIFY(film->windowTitle().endsWith(u" — Modifié"_s));

        // A poster found on the outside services' stand-in, used with a double click.
        const QString adresse = u"https://"_s + banc.serveur.adresse();
        // Both addresses must be written before the search box opens, since it starts from the
        // film's title without waiting for typing. {langue} is passed on literally, to be filled
        // in by the search.
        Reglages::ecrire(QString::fromLatin1(RechercheAffiches::cleAdresseIMDb), QString(adresse + u"/imdb"_s));
        Reglages::ecrire(QString::fromLatin1(RechercheAffiches::cleAdresseWikipedia),
                         QString(adresse + u"/wikipedia/{langue}"_s));
        QTest::mouseClick(film->panneauAffiche()->boutonRecherche(), Qt::LeftButton);
        QPointer<ChoixAffiche> choix = film->choixAffiche();
        QVERIFY(choix && choix->isVisible());
        QCOMPARE(choix->champ()->text(), u"Quatre Saisons"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!choix->etat().chargement() && choix->grille()->model()->rowCount() == 1, 10000);
        essai::capturer(choix, u"film-parcours-affiches"_s);
        const QPoint cellule = choix->grille()->visualRect(choix->grille()->model()->index(0, 0)).center();
        QTest::mouseClick(choix->grille()->viewport(), Qt::LeftButton, {}, cellule);
        QTest::mouseDClick(choix->grille()->viewport(), Qt::LeftButton, {}, cellule);
        // The box has to be gone before the deposit is counted; the guard turns null when it is
        // deleted.
        QTRY_VERIFY_WITH_TIMEOUT(!choix, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(envois(banc, u"affiche-deposer"_s).size(), 1, 10000);
        QTRY_VERIFY(!film->etat().afficheEnCours());
        // The size shows that the image itself reached the film's state, not just that a request
        // was sent.
        QCOMPARE(film->etat().affiche().size(), QSize(400, 600));
        QCOMPARE(envois(banc, u"affiche-deposer"_s).first().champ(u"id"_s), QString::number(id));
        essai::capturer(film, u"film-parcours"_s);

        // The poster box had taken the focus, so the film's window is made active again before the
        // keyboard is used.
        film->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(film));
        QVERIFY(film->findChild<QAbstractButton *>(u"enregistrer"_s)->isEnabled());
        // Sent to the widget holding the focus, as a real key press would be, to show that the
        // shortcut works from there.
        QVERIFY(essai::enregistrerAuClavier(*app.demarrage, QApplication::focusWidget()));
        QTRY_VERIFY(!film || !film->isVisible());
        const auto enregistres = envois(banc, u"enregistrer"_s);
        // A single save: filing the poster did not save the film as well.
        QCOMPARE(enregistres.size(), 1);
        QCOMPARE(enregistres.first().champ(u"id"_s), QString::number(id));
        QCOMPARE(enregistres.first().champ(u"societe"_s), u"3"_s);
        QVERIFY(enregistres.first().champ(u"actrices"_s).contains(u"Marie-Hélène Aubépine"_s));

        app.fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.fenetre.get()));
        QTest::keyClick(app.fenetre.get(), Qt::Key_N, Qt::ControlModifier);
        FilmWindow *nouveau = nullptr;
        // The saved film's window may be hidden yet still registered, as the wait after the save
        // allows. The search therefore asks for a visible window whose film is new.
        QTRY_VERIFY([&] {
            for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreFilm>())
                if (auto *f = qobject_cast<FilmWindow *>(w); f && f->isVisible() && f->etat().nouveau())
                    nouveau = f;
            return nouveau != nullptr;
        }());
        QCOMPARE(nouveau->windowTitle(), u"Nouveau film"_s);
        QCOMPARE(nouveau->panneauAffiche()->cadre()->texteVide(),
                 u"Enregistrez le film pour ajouter une affiche"_s);
        // A poster is filed under the film's id, as the request checked above shows, so the choice
        // of a file stays closed until the film is saved.
        QVERIFY(!nouveau->panneauAffiche()->boutonFichier()->isEnabled());
        const QPointer<QWidget> garde(nouveau);
        nouveau->close();
        // Nothing was typed, so the window must close without a question that would hold it open.
        QTRY_VERIFY(!garde);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursFilms)
#include "tst_ParcoursFilms.moc"
