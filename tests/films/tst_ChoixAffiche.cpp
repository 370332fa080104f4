/*
 * Checks the search, choice and download of film posters, first on the state object
 * EtatChoixAffiche alone, then through the ChoixAffiche window. The settings send the IMDb and
 * Wikipedia searches to the test server, whose journal shows which requests went out and with
 * which headers. A poster that is used reaches the choisir callback, which adds it to choisies.
 * Both the journal and that list outlive a test, so init() empties them. Delays set with panne()
 * hold a request open while a test starts a second search, uses the poster again or closes the
 * window.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "films/ChoixAffiche.h"
#include "films/ModeleAffiches.h"

#include "RechercheAffiches.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tells the requests meant for the outside services from the application's own by the first part
// of their path.
bool exterieure(const RequeteRecue &q)
{
    return q.point.startsWith("imdb/"_L1) || q.point.startsWith("wikipedia/"_L1) ||
           q.point.startsWith("affiches/"_L1);
}

// Full images only: thumbnails are "…UY300_.jpg" or "vignette-…".
bool imageEntiere(const RequeteRecue &q)
{
    return q.point.startsWith("affiches/"_L1) && !q.point.contains("UY300_"_L1) &&
           !q.point.startsWith("affiches/vignette-"_L1);
}

// Paths of the candidates in their order, without the leading slash: "/affiches/x.jpg" becomes
// "affiches/x.jpg", the form the journal uses for its points. The same constants can then be
// compared with both.
QStringList images(const QList<AfficheCandidate> &candidats)
{
    QStringList r;
    for (const AfficheCandidate &c : candidats)
        r.append(c.image.path().mid(1));
    return r;
}

const QString longJourney = u"affiches/long-journey._V1_.jpg"_s;
const QString grandVoyage = u"affiches/grand-voyage._V1_.jpg"_s;
const QString wikiEn = u"affiches/wiki-en-long_journey_poster.jpg"_s;
const QString wikiFr = u"affiches/wiki-fr-grand_voyage_affiche.jpg"_s;

} // namespace

// The poster picker against the stand-in of the outside services on the test server.
class tst_ChoixAffiche : public QObject
{
    Q_OBJECT

    BancSession banc;
    QList<QImage> choisies;

    // Builds what the picker needs from its caller. choisir only stores the image and ends at
    // once; it captures this, so the test object must outlive the state that holds it.
    EtatChoixAffiche::Environnement environnement(const QString &original, const QString &local,
                                                  std::optional<int> annee = 1999)
    {
        EtatChoixAffiche::Environnement e;
        e.titreOriginal = original;
        e.titreLocal = local;
        e.annee = annee;
        e.choisir = [this](QImage image) -> QCoro::Task<> {
            choisies.append(image);
            co_return;
        };
        return e;
    }

    // Requests to the outside services since the journal was last emptied, in journal order.
    QList<RequeteRecue> exterieures() const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (exterieure(q))
                r.append(q);
        return r;
    }

    // Downloads of full images only, so a test can tell a poster that was used from thumbnails
    // that were merely shown.
    QList<RequeteRecue> imagesEntieres() const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (imageEntiere(q))
                r.append(q);
        return r;
    }

    // Sets a delay, a status or a body for one point of the server. With statut 0 and no body the
    // normal answer still comes, only later: unSeulTelechargement() receives its image after 800
    // ms.
    void panne(const QString &point, int delaiMs, int statut = 0, const QByteArray &corps = {})
    {
        Panne p;
        p.point = point;
        p.delaiMs = delaiMs;
        p.statut = statut;
        p.corps = corps;
        banc.serveur.panne(p);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        // Logged in, so that a session cookie exists that must not go out.
        QVERIFY(banc.connecter(true));
        const QString adresse = u"https://"_s + banc.serveur.adresse();
        // Both searches read their address from the settings, so they have to be written before a
        // test builds its state. {langue} stays in the text as a placeholder; the tests get French
        // and English results from the one setting.
        Reglages::ecrire(QString::fromLatin1(RechercheAffiches::cleAdresseIMDb), QString(adresse + u"/imdb"_s));
        Reglages::ecrire(QString::fromLatin1(RechercheAffiches::cleAdresseWikipedia),
                         QString(adresse + u"/wikipedia/{langue}"_s));
        banc.serveur.effacerJournal();
        choisies.clear();
    }

    // Each distinct title costs 4 requests: two titles give 8, one gives 4, none gives 0. champ is
    // the text expected in the search field, attendus the candidates in order.
    void recherchesInitiales_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("local");
        QTest::addColumn<int>("annee");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<int>("requetes");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("deux titres, l'annee d'abord")
            << u"The Long Journey"_s << u"Le Grand Voyage"_s << 1999 << u"The Long Journey"_s << 8
            << QStringList{longJourney, wikiFr, wikiEn, grandVoyage};
        // Year 0 means no year. The order then follows the height, so longJourney (1000×1500)
        // stays ahead of wikiFr (770×1100) and grandVoyage moves from last to second place.
        QTest::newRow("sans annee, les plus hautes d'abord")
            << u"The Long Journey"_s << u"Le Grand Voyage"_s << 0 << u"The Long Journey"_s << 8
            << QStringList{longJourney, grandVoyage, wikiFr, wikiEn};
        // The titles differ only by blanks at the ends, so they are searched once: 4 requests, not
        // 8. The field keeps the blanks as they were given.
        QTest::newRow("titres egaux une fois blancs otes")
            << u" The Long Journey\t"_s << u"The Long Journey"_s << 1999 << u" The Long Journey\t"_s
            << 4 << QStringList{longJourney, wikiEn};
        // With an empty original title the field takes the local one.
        QTest::newRow("original vide") << QString() << u"Le Grand Voyage"_s << 1999
                                       << u"Le Grand Voyage"_s << 4
                                       << QStringList{wikiFr, grandVoyage};
        // A title of blanks is not empty: the field keeps it and no local title replaces it. It is
        // still not searched, which leaves the 4 requests of the local title, and no new search is
        // offered while only blanks stand there.
        QTest::newRow("original de blancs") << u"   "_s << u"Le Grand Voyage"_s << 1999 << u"   "_s
                                            << 4 << QStringList{wikiFr, grandVoyage};
        QTest::newRow("aucun titre") << QString() << QString() << 1999 << QString() << 0
                                     << QStringList();
    }
    void recherchesInitiales()
    {
        QFETCH(QString, original);
        QFETCH(QString, local);
        QFETCH(int, annee);
        QFETCH(QString, champ);
        QFETCH(int, requetes);
        QFETCH(QStringList, attendus);
        EtatChoixAffiche etat(
            environnement(original, local, annee ? std::optional(annee) : std::nullopt));
        // Runs the first searches to their end, so the checks below see the final list.
        QVERIFY(essai::attendre(etat.preparer()).reussi());
        QCOMPARE(etat.recherche(), champ);
        QVERIFY(!etat.chargement());
        QCOMPARE(images(etat.candidats()), attendus);
        // The first candidate is selected without any click; an empty list leaves no selection.
        QCOMPARE(etat.selection().has_value(), !attendus.isEmpty());
        if (!attendus.isEmpty())
            QCOMPARE(etat.selection()->path().mid(1), attendus.first());
        QCOMPARE(etat.peutRechercher(), !champ.trimmed().isEmpty());
        const QList<RequeteRecue> envoyees = exterieures();
        // The exact number also catches a title that would be searched twice.
        QCOMPARE(envoyees.size(), requetes);
        for (const RequeteRecue &q : envoyees) {
            QCOMPARE(q.methode, u"GET"_s);
            // init() has logged in, so a cookie exists. None may reach an outside service, nor the
            // application's own x-tl-app header.
            QCOMPARE(q.entete(u"user-agent"_s), QString::fromLatin1(RechercheAffiches::agentUtilisateur));
            QVERIFY2(!q.entetes.contains(u"cookie"_s), qPrintable(q.point));
            QVERIFY(!q.entetes.contains(u"x-tl-app"_s));
        }
    }

    // A source that fails adds nothing and keeps the others; no message.
    void sourceEnPanne_data()
    {
        // Three ways to fail: an error status, an answer after the time limit, and a status 200
        // whose body is not the expected format.
        QTest::addColumn<int>("delaiMs");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::newRow("statut 500") << 0 << 500 << QByteArray();
        QTest::newRow("delai depasse") << 3000 << 0 << QByteArray();
        QTest::newRow("reponse illisible") << 0 << 200 << QByteArray("<html>panne</html>");
    }
    void sourceEnPanne()
    {
        QFETCH(int, delaiMs);
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        // The sources' time limit and the late source's delay, both on the bench's time scale:
        // the healthy sources answer within the limit on a busy machine, the late one never does.
        panne(u"imdb/suggestion/x/the long journey.json"_s, essai::delaiEchelle(delaiMs), statut,
              corps);
        auto e = environnement(u"The Long Journey"_s, QString());
        // The late source waits 3000 against a limit of 500, both scaled alike, so it stays six
        // times too slow on a slow machine as well.
        e.delai = std::chrono::milliseconds(essai::delaiEchelle(500));
        EtatChoixAffiche etat(e);
        QVERIFY(essai::attendre(etat.preparer()).reussi());
        // Only the IMDb search is disturbed; the English Wikipedia poster for the same title
        // remains.
        QCOMPARE(images(etat.candidats()), QStringList{wikiEn});
        QCOMPARE(etat.erreur(), std::nullopt);
    }

    // The newest search installs; an older one that ends later is dropped.
    void rechercheRecenteGagne()
    {
        // Holds the first search for 1500 ms so that the second one, which has no delay, ends
        // before it.
        panne(u"imdb/suggestion/x/the long journey.json"_s, 1500);
        EtatChoixAffiche etat(environnement(QString(), QString()));
        etat.setRecherche(u"The Long Journey"_s);
        // Started but not waited for. It has to be running before the field changes on the next
        // line, since the search takes its text from the field.
        QCoro::Task<> ancienne = etat.rechercher(false);
        etat.setRecherche(u"Le Grand Voyage"_s);
        QVERIFY(essai::attendre(etat.rechercher(false)).reussi());
        QCOMPARE(images(etat.candidats()), (QStringList{wikiFr, grandVoyage}));
        // Lets the older search end, then compares again: without this wait the test would stop
        // before the late answer could replace the list. The task is moved because a QCoro::Task
        // cannot be copied.
        QVERIFY(essai::attendre(std::move(ancienne)).reussi());
        QCOMPARE(images(etat.candidats()), (QStringList{wikiFr, grandVoyage}));
        QCOMPARE(etat.selection()->path().mid(1), wikiFr);
        QVERIFY(!etat.chargement());
    }

    void utiliser()
    {
        EtatChoixAffiche etat(environnement(u"The Long Journey"_s, QString()));
        QSignalSpy fermer(&etat, &EtatChoixAffiche::fermer);
        QVERIFY(essai::attendre(etat.preparer()).reussi());
        // Takes the last candidate, wikiEn, and not the one selected by default, so the download
        // shows that the user's choice is followed.
        etat.selectionner(etat.candidats().last().image);
        QVERIFY(essai::attendre(etat.utiliser()).reussi());
        QCOMPARE(fermer.size(), 1);
        QCOMPARE(choisies.size(), 1);
        QCOMPARE(choisies.first().size(), QSize(400, 600));
        const auto entieres = imagesEntieres();
        // One full image in all: searching and selecting fetch none, only the use of a poster
        // does.
        QCOMPARE(entieres.size(), 1);
        QCOMPARE(entieres.first().point, wikiEn);
        QCOMPARE(entieres.first().entete(u"user-agent"_s),
                 QString::fromLatin1(RechercheAffiches::agentUtilisateur));
        // The image download follows the same rule as the searches: no session cookie.
        QVERIFY(!entieres.first().entetes.contains(u"cookie"_s));
    }

    // A second use while the image downloads (a double click) starts nothing.
    void unSeulTelechargement()
    {
        EtatChoixAffiche etat(environnement(u"The Long Journey"_s, QString()));
        QVERIFY(essai::attendre(etat.preparer()).reussi());
        // Set after the search, so that only the download is slow.
        panne(longJourney, 800);
        QCoro::Task<> premier = etat.utiliser();
        // Already true when utiliser() returns its task, before any answer. This is what makes a
        // second use in the same moment harmless.
        QVERIFY(etat.telechargement());
        QVERIFY(!etat.peutUtiliser());
        // The second call ends normally but does nothing; the single request and single image
        // below show it.
        QVERIFY(essai::attendre(etat.utiliser()).reussi());
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        QCOMPARE(imagesEntieres().size(), 1);
        QCOMPARE(choisies.size(), 1);
    }

    void telechargementImpossible_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << u"affiches/manquante._V1_.jpg"_s
                             << u"Téléchargement impossible : le service a répondu par le statut 404"_s;
        QTest::newRow("pas une image")
            << u"affiches/pas-image._V1_.jpg"_s
            << u"Téléchargement impossible : le fichier reçu n'est pas une image"_s;
    }
    void telechargementImpossible()
    {
        QFETCH(QString, image);
        QFETCH(QString, message);
        EtatChoixAffiche etat(environnement(QString(), QString()));
        QSignalSpy fermer(&etat, &EtatChoixAffiche::fermer);
        // This title gives two candidates whose full images cannot be used: one answers 404, the
        // other sends a file that is not an image.
        etat.setRecherche(u"Introuvable"_s);
        QVERIFY(essai::attendre(etat.rechercher(false)).reussi());
        QCOMPARE(etat.candidats().size(), 2);
        // Selects the candidate of the data row by its path, so the test does not depend on their
        // order.
        for (const AfficheCandidate &c : etat.candidats())
            if (c.image.path().mid(1) == image)
                etat.selectionner(c.image);
        QVERIFY(essai::attendre(etat.utiliser()).reussi());
        QCOMPARE(etat.erreur(), std::optional(message));
        QVERIFY(!etat.telechargement());
        // After a failure the poster can be tried again: the picker stays open, as no fermer was
        // sent, and nothing was handed over.
        QVERIFY(etat.peutUtiliser());
        QCOMPARE(fermer.size(), 0);
        QVERIFY(choisies.isEmpty());
        // A new search clears the message.
        QCoro::Task<> relance = etat.rechercher(false);
        // Read before the search is waited for: the message goes when the search starts, not when
        // it ends.
        QCOMPARE(etat.erreur(), std::nullopt);
        QVERIFY(essai::attendre(std::move(relance)).reussi());
    }

    // Closing the picker while the image downloads drops the download: no poster handed over.
    void fermeturePendantTelechargement_data()
    {
        QTest::addColumn<bool>("echap");
        QTest::newRow("Annuler") << false;
        QTest::newRow("Echap") << true;
    }
    void fermeturePendantTelechargement()
    {
        QFETCH(bool, echap);
        ChoixAffiche choix(environnement(u"The Long Journey"_s, QString()));
        choix.show();
        // The window starts its own search; the test only waits for candidates and for the end of
        // the loading.
        QTRY_VERIFY(!choix.etat().candidats().isEmpty() && !choix.etat().chargement());
        // 1500 ms leave time to close the window while the image is on its way.
        panne(longJourney, 1500);
        QCoro::Task<> telechargement = choix.etat().utiliser();
        QVERIFY(choix.etat().telechargement());
        QVERIFY(!choix.boutonUtiliser()->isEnabled());
        // Escape and the cancel button must act alike.
        if (echap)
            QTest::keyClick(&choix, Qt::Key_Escape);
        else
            QTest::mouseClick(choix.boutonAnnuler(), Qt::LeftButton);
        QVERIFY(!choix.isVisible());
        // The task still ends without error after the closing. Waiting for it also keeps it from
        // running on after the window is destroyed.
        QVERIFY(essai::attendre(std::move(telechargement)).reussi());
        // The request had left before the closing, hence 1, yet its image never reaches choisir.
        QCOMPARE(imagesEntieres().size(), 1);
        QVERIFY(choisies.isEmpty());
    }

    void grilleEtCellules()
    {
        ChoixAffiche choix(environnement(u"The Long Journey"_s, u"Le Grand Voyage"_s));
        QCOMPARE(choix.size(), QSize(900, 680));
        QCOMPARE(choix.windowModality(), Qt::WindowModal);
        choix.show();
        QVERIFY(QTest::qWaitForWindowExposed(&choix));
        QTRY_VERIFY(!choix.etat().chargement() && choix.etat().candidats().size() == 4);
        QAbstractItemModel *modele = choix.grille()->model();
        // Watches the model until the end of the test, so the row changes of the later searches
        // are checked too.
        QAbstractItemModelTester testeur(modele, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(modele->rowCount(), 4);
        // A plain index holds only until the rows change. The steps after the next search ask the
        // model for new ones.
        const QModelIndex premier = modele->index(0, 0);
        // Year, source and size in pixels; a Wikipedia poster also names its language, as in the
        // next row.
        QCOMPARE(premier.data(ModeleAffiches::detailsRole).toString(), u"1999 · IMDb · 1000×1500"_s);
        QCOMPARE(modele->index(1, 0).data(ModeleAffiches::detailsRole).toString(),
                 u"1999 · Wikipédia (fr) · 770×1100"_s);
        QCOMPARE(premier.data(Qt::ToolTipRole).toString(), choix.etat().candidats().first().image.toString());
        QVERIFY(premier.data(ModeleAffiches::selectionneRole).toBool());
        // Thumbnails arrive after the list itself, so their state is waited for.
        QTRY_VERIFY(premier.data(ModeleAffiches::etatVignetteRole).value<ModeleAffiches::EtatVignette>() ==
                    ModeleAffiches::EtatVignette::prete);
        QVERIFY(choix.boutonUtiliser()->isEnabled());
        QVERIFY(choix.boutonUtiliser()->isDefault());

        // A click selects.
        const QModelIndex troisieme = modele->index(2, 0);
        // Sent to the viewport because that is the widget of a view that receives the mouse, and
        // visualRect() gives its position in the viewport's coordinates.
        QTest::mouseClick(choix.grille()->viewport(), Qt::LeftButton, {},
                          choix.grille()->visualRect(troisieme).center());
        QVERIFY(troisieme.data(ModeleAffiches::selectionneRole).toBool());
        QVERIFY(!premier.data(ModeleAffiches::selectionneRole).toBool());
        // The last thumbnail has to be there before the window is captured.
        QTRY_VERIFY(modele->index(3, 0).data(ModeleAffiches::etatVignetteRole).value<ModeleAffiches::EtatVignette>() ==
                    ModeleAffiches::EtatVignette::prete);
        QVERIFY(!essai::capturer(&choix, u"choix-affiche"_s).isEmpty());

        // Return in the field searches its text and never uses the selected poster.
        choix.champ()->setFocus();
        // Selecting everything first makes the typed title replace the old one.
        choix.champ()->selectAll();
        QTest::keyClicks(choix.champ(), u"Introuvable"_s);
        // "Utiliser" is the default button, which Return would normally press in a dialog. The
        // window staying open and the absence of any full image show that the key only searched.
        QTest::keyClick(choix.champ(), Qt::Key_Return);
        QVERIFY(choix.isVisible());
        // Checked without waiting, while the search is still running: the text takes the middle
        // and a second search is not offered.
        QCOMPARE(choix.texteCentral(), u"Recherche des affiches…"_s);
        QVERIFY(!choix.boutonRechercher()->isEnabled());
        QTRY_VERIFY(!choix.etat().chargement());
        QCOMPARE(modele->rowCount(), 2);
        QVERIFY(imagesEntieres().isEmpty());
        // A thumbnail that cannot be had shows the symbol; the candidate stays usable.
        QTRY_VERIFY(modele->index(0, 0).data(ModeleAffiches::etatVignetteRole).value<ModeleAffiches::EtatVignette>() ==
                    ModeleAffiches::EtatVignette::echec);
        QVERIFY(choix.boutonUtiliser()->isEnabled());

        // Nothing found: the text in the middle; blanks only: no search offered.
        choix.champ()->selectAll();
        // A title without results, this time through the button, so both ways to start a search
        // are covered.
        QTest::keyClicks(choix.champ(), u"zzz"_s);
        QTest::mouseClick(choix.boutonRechercher(), Qt::LeftButton);
        QTRY_VERIFY(!choix.etat().chargement());
        QCOMPARE(choix.texteCentral(), u"Aucune affiche trouvée : modifiez le titre et relancez."_s);
        // Without a candidate nothing is selected, so there is nothing to use.
        QVERIFY(!choix.boutonUtiliser()->isEnabled());
        choix.champ()->selectAll();
        // Two blanks are text in the field but not a title, so the button goes off as soon as they
        // are typed.
        QTest::keyClicks(choix.champ(), u"  "_s);
        QVERIFY(!choix.boutonRechercher()->isEnabled());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ChoixAffiche)
#include "tst_ChoixAffiche.moc"
