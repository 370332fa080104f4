/*
 * Drives a ProduitWindow against a test server and checks both sides: what the window then shows,
 * and which requests the server's journal holds. Init builds a fresh session, state and manual
 * clock for a test, fenetre() wires them into a window along with callbacks that answer its
 * questions, and charger() brings it to the loaded state. From there a test edits values, releases
 * the clock so that delayed exchanges leave, waits for the replies and compares. Delays and errors
 * are placed on the server with a Panne before the action they are to disturb. Journal counts run
 * from the reset, or from the last effacerJournal(), so the place of that call decides what a
 * count means.
 */
#include "BancApp.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "SessionProduit.h"
#include "gestion/OrigineFiche.h"
#include "infos/InfosEdition.h"
#include "produits/ProduitWindow.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Field exchanges and full saves both go to this point. The "phase" field tells them apart: "page"
// for an exchange, "page-enregistrer" for a save. A bare count of its requests mixes the two.
const QString pointPage = u"tl/bloc/app|page"_s;
// The point that loads a product's record. A count of 2 after one charger() means the window has
// read the record a second time, for example after a save that keeps the window open.
const QString pointProduit = u"tl/bloc/app|produit"_s;
using Choix = ProduitWindow::Environnement::Choix;

// Builds a raw line as a picker or a table would hand it over. The result of depuisJSON is
// dereferenced without a check, so the object must be one it accepts; the calls here give at least
// an "Id".
LigneBrute ligne(const QJsonObject &o)
{
    return *LigneBrute::depuisJSON(o);
}

} // namespace

// The product window's state against the test server: loading, the field exchanges and their
// numbers, saving, drafts, navigation, and what it refuses to send.
class TestProduitWindow : public QObject
{
    Q_OBJECT

    BancApp banc;
    // These three raw pointers belong to the test class: init() creates them and cleanup() deletes
    // them. A window made by fenetre() is given the same pointers, so it has to be gone before
    // cleanup() runs, which a local unique_ptr in the test ensures even when a QVERIFY returns
    // early.
    AuthViewModel *auth = nullptr;
    GestionState *gestion = nullptr;
    // Stands in for the delay between typing and sending. Time does not pass on its own here: an
    // exchange waits until the test calls avancer() or liberer(), which makes the number of
    // requests predictable.
    HorlogeEssai *horloge = nullptr;
    // Counts how often the window asked to be closed. No real window closes, so a test can go on
    // using the object afterwards, as enregistrement() does.
    int fermetures = 0;
    // The answer to the question asked on leaving a modified product. It starts empty, and a test
    // whose window may ask the question has to set it first.
    std::optional<Choix> choix;
    int questions = 0;
    // The answer to a deletion question, and the names asked about.
    bool supprimer = true;
    // The labels are recorded whatever the answer, so a refused deletion still shows that the
    // question was asked and for what.
    QStringList suppressions;

    // The callbacks capture this and write to the members above, so two windows made in one test
    // share the same counters and answers. Passing 0 as id asks for a new product, which the
    // window starts as a draft.
    std::unique_ptr<ProduitWindow> fenetre(qint64 id)
    {
        ProduitWindow::Environnement e;
        e.auth = auth;
        e.gestion = gestion;
        e.pause = horloge->pause();
        e.fermerFenetre = [this] { ++fermetures; };
        // The question is counted before the answer is read, so questions stays at 0 exactly when
        // the window did not ask.
        e.confirmerDepart = [this]() -> QCoro::Task<Choix> {
            ++questions;
            // Dereferencing an empty optional is undefined, so choix must hold a value by the time
            // this runs; init() empties it before each test.
            co_return *choix;
        };
        e.confirmerSuppression = [this](QString libelle) -> QCoro::Task<bool> {
            suppressions.append(libelle);
            co_return supprimer;
        };
        return std::make_unique<ProduitWindow>(FenetreProduit{id, {}}, e);
    }

    // Waits for the first load and also demands a stored reply: a task that ends without failing
    // does not by itself prove that a product was installed. Tests that need the loaded values
    // call this first.
    bool charger(ProduitWindow &w)
    {
        return essai::attendre(w.chargementInitial()).reussi() && w.reponse.has_value();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Qt Test runs this before each test function and again before each of its data rows, so
    // counters start from zero per row. That is why a row can expect an exact number of closings
    // or questions.
    void init()
    {
        banc.remettreAZero();
        auth = new AuthViewModel;
        gestion = new GestionState;
        horloge = new HorlogeEssai;
        QVERIFY(ouvrirSessionProduit(banc, *auth));
        fermetures = 0;
        questions = 0;
        choix.reset();
        supprimer = true;
        suppressions.clear();
    }
    void cleanup()
    {
        // Pauses still pending are released while the clock, the state and the session exist.
        // Deleting the clock first would leave whatever waits on it without its source.
        horloge->liberer();
        delete horloge;
        delete gestion;
        delete auth;
    }

    // Loading must be quiet: one "popup" request, no exchange on pointPage, and neither an edit
    // nor a draft afterwards. If installing the loaded values counted as typing, closing an
    // untouched product would raise the question about unsaved changes.
    void chargement()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        QCOMPARE(w->idCourant, 210);
        QCOMPARE(w->v().value(u"Référence"_s), u"ÉCROU-M8"_s);
        QCOMPARE(w->v().value(u"Prix Vente HT"_s), u"12,50"_s);
        QCOMPARE(w->v().value(u"DB-TVAFrance"_s), u"1"_s);
        QCOMPARE(w->titreFenetre(), u"Produit ÉCROU-M8 : Écrou hexagonal M8 inox"_s);
        QCOMPARE(w->onglets(), (QStringList{u"Détail"_s, u"Infos"_s, u"Médias"_s, u"Variances"_s,
                                            u"Comptabilité"_s, u"Auteurs"_s, u"Promotions"_s,
                                            u"Recherche"_s}));
        QVERIFY(!w->modifiee());
        QVERIFY(!w->brouillonNonValide());
        QCOMPARE(banc.nombre(u"tl/bloc/app|popup"_s), 1);
        QCOMPARE(banc.nombre(pointPage), 0);
    }

    // A burst of typing sends one exchange; untouched numbers go back with the server's own
    // digits; the price not typed comes back from the server.
    void echange()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        for (const QString &t : {u"2"_s, u"20"_s, u"20"_s})
            w->ecrire(u"Prix Vente HT"_s, t);
        // Three writes leave two pauses, because the third repeats "20" and changes nothing. Both
        // pauses are then released together, and the journal shows a single exchange, carrying the
        // last value.
        QCOMPARE(horloge->enAttente(), 2);
        QVERIFY(horloge->liberer());
        QTRY_COMPARE(w->v().value(u"Prix Vente TTC"_s), u"24,00"_s);
        const auto envoyees = banc.requetes(pointPage);
        QCOMPARE(envoyees.size(), 1);
        const auto &e = envoyees.first();
        QCOMPARE(e.champ(u"phase"_s), u"page"_s);
        QCOMPARE(e.champ(u"champ"_s), u"Produits:Prix Vente HT"_s);
        // The typed "20" is sent as "20,00", while the field itself still reads "20" once the
        // reply is in: the reply fills in the computed price but does not rewrite what the user
        // typed.
        QCOMPARE(e.champ(u"Prix Vente HT"_s), u"20,00"_s);
        // Untouched numbers keep their own precision. Rounded to two decimals, this weight of
        // 0,0125 would go back as 0,01 and be changed by an edit made to another field.
        QCOMPARE(e.champ(u"Poids"_s), u"0,0125"_s);
        QCOMPARE(e.champ(u"Stock minimum"_s), u"1000000,00"_s);
        QCOMPARE(e.champ(u"Ecotaxe"_s), u"0,00"_s);
        QCOMPARE(e.champ(u"DB-TVAFrance"_s), u"1"_s);
        QCOMPARE(e.champ(u"Date Création"_s), u"05/03/2024"_s);
        QCOMPARE(e.champ(u"id"_s), u"210"_s);
        QCOMPARE(e.champ(u"code"_s), u"P210"_s);
        QCOMPARE(w->v().value(u"Prix Vente HT"_s), u"20"_s);
        QVERIFY(w->modifiee());

        // The other way round, and the echoed price goes back as the server wrote it.
        banc.serveur.effacerJournal();
        // With tax at 20 %, 12,3456 divided by 1,2 is 10,288, which the server returns as 10,29.
        // The typed price is sent with its four decimals, not cut to two.
        w->ecrire(u"Prix Vente TTC"_s, u"12,3456"_s);
        QVERIFY(horloge->avancer());
        QTRY_COMPARE(w->v().value(u"Prix Vente HT"_s), u"10,29"_s);
        QCOMPARE(banc.requetes(pointPage).first().champ(u"Prix Vente TTC"_s), u"12,3456"_s);
        banc.serveur.effacerJournal();
        w->ecrire(u"Poids"_s, u"1,5"_s);
        QVERIFY(horloge->avancer());
        QTRY_COMPARE(banc.nombre(pointPage), 1);
        QCOMPARE(banc.requetes(pointPage).first().champ(u"Prix Vente HT"_s), u"10,29"_s);
        QCOMPARE(banc.requetes(pointPage).first().champ(u"Poids"_s), u"1,50"_s);
    }

    // A reply that comes after the values changed again installs nothing.
    void echoPerime()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        Panne lente;
        lente.point = pointPage;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        w->ecrire(u"Prix Vente HT"_s, u"20"_s);
        // Sends at once, without going through the clock, so this request is in flight while the
        // next write changes the same field. The 300 ms delay leaves room for that write.
        auto enVol = w->echangerPage();
        w->ecrire(u"Prix Vente HT"_s, u"30"_s);
        QVERIFY(essai::attendre(std::move(enVol)).reussi());
        QCOMPARE(banc.nombre(pointPage), 1);
        // The late reply was computed for 20 and would have put 24,00 here. The price with tax
        // stays at the loaded 15,00 until the exchange for 30 answers with 36,00.
        QCOMPARE(w->v().value(u"Prix Vente TTC"_s), u"15,00"_s);
        // Of the two pending exchanges only the last one leaves.
        QVERIFY(horloge->liberer());
        QTRY_COMPARE(w->v().value(u"Prix Vente TTC"_s), u"36,00"_s);
        QCOMPARE(banc.nombre(pointPage), 2);
    }

    // A number that does not read is marked, sent nowhere, and named when saving.
    void nombreIllisible()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        // The last character is the letter O, not a zero. The text does not read as a number, and
        // the field is marked when the delayed exchange comes due, not at the keystroke.
        w->ecrire(u"Poids"_s, u"12,5O"_s);
        QVERIFY(horloge->avancer());
        QTRY_VERIFY(w->champsInvalides.contains(u"Poids"_s));
        const auto r = essai::attendre(w->enregistrer(false));
        QCOMPARE(r.valeur, std::optional(false));
        QCOMPARE(w->erreur, std::optional(u"Nombre illisible : Poids"_s));
        QCOMPARE(banc.nombre(pointPage), 0);
        QVERIFY(w->modifiee());
        // A readable text clears the mark at once: no clock step or reply is needed between this
        // write and the check that follows.
        w->ecrire(u"Poids"_s, u"12,5"_s);
        QVERIFY(w->champsInvalides.isEmpty());
    }

    void enregistrement_data()
    {
        QTest::addColumn<bool>("fermer");
        QTest::newRow("garde") << false;
        QTest::newRow("barre d'outils") << true;
    }
    // Both rows first close an untouched product without any request, hence one closing before the
    // edit. Saving with fermer then adds a second closing and no reload, while saving without it
    // keeps the window open and reads the product again, hence 2 loads instead of 1.
    void enregistrement()
    {
        QFETCH(bool, fermer);
        auto w = fenetre(211);
        QVERIFY(charger(*w));
        // Untouched and validated: only closes.
        QCOMPARE(essai::attendre(w->enregistrer(true)).valeur, std::optional(true));
        QCOMPARE(fermetures, 1);
        QCOMPARE(banc.nombre(pointPage), 0);
        w->ecrire(u"Désignation"_s, u"Kit de fixation inox"_s);
        QCOMPARE(essai::attendre(w->enregistrer(fermer)).valeur, std::optional(true));
        const auto e = banc.requetes(pointPage);
        QCOMPARE(e.size(), 1);
        QCOMPARE(e.first().champ(u"phase"_s), u"page-enregistrer"_s);
        QCOMPARE(e.first().champ(u"DB-TVAFrance"_s), u"1"_s);
        QVERIFY(!w->modifiee());
        QCOMPARE(fermetures, fermer ? 2 : 1);
        // The reload is what distinguishes the two rows on the server's side. A window that stays
        // open shows the record as stored after the save; one that closes has no use for it.
        QCOMPARE(banc.nombre(pointProduit), fermer ? 1 : 2);
        QCOMPARE(w->v().value(u"Désignation"_s), u"Kit de fixation inox"_s);
        QVERIFY(!w->enregistrement);
    }

    // A save refused by the server must leave the user able to try again: the server's message is
    // shown, the edit is still there, and the saving flag is down. A flag left up would block the
    // next save and the moves to other products.
    void echecEnregistrement()
    {
        auto w = fenetre(211);
        QVERIFY(charger(*w));
        w->ecrire(u"Désignation"_s, u"X"_s);
        Panne p;
        p.point = pointPage;
        p.erreur = u"Fiche verrouillée"_s;
        banc.serveur.panne(p);
        QCOMPARE(essai::attendre(w->enregistrer(false)).valeur, std::optional(false));
        QVERIFY(w->erreur && w->erreur->contains(u"Fiche verrouillée"_s));
        QVERIFY(w->modifiee());
        QVERIFY(!w->enregistrement);
    }

    // The Infos saves of the state, with the product they name.
    QList<RequeteRecue> enregistrementsInfos() const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|infos"_s))
            if (q.champ(u"action"_s) == u"enregistrer"_s)
                r.append(q);
        return r;
    }

    // What is typed while a save runs is not taken for saved: it stays an edit, the Infos
    // alike, and the next save sends it.
    void saisiePendantEnregistrement()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        InfosEdition *infos = w->infosEdition();
        // firstKey() requires a non-empty map, so this has to come after charger(), which loads
        // the Infos with the product.
        const QString cle = infos->valeurs().firstKey();
        w->ecrire(u"Désignation"_s, u"Avant"_s);
        Panne lente;
        lente.point = pointPage;
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        // A QCoro task starts running at the call, so the saving flag is already up on the next
        // line. The values sent are those held at this moment; what follows is written while the
        // 500 ms delay holds the reply back.
        auto tache = w->enregistrer(false);
        QVERIFY(w->enregistrement);
        w->ecrire(u"Désignation"_s, u"Pendant"_s);
        infos->definirValeur(cle, u"5 ans"_s);
        QCOMPARE(essai::attendre(std::move(tache)).valeur, std::optional(true));
        // value(0) gives a default request when the list is empty, so a save that was not sent
        // fails the comparison instead of reading out of bounds.
        QCOMPARE(banc.requetes(pointPage).value(0).champ(u"Désignation"_s), u"Avant"_s);
        // The Infos were untouched when the save began, so that save sends none. The value typed
        // during it is left for the next save, which sends both the new designation and the Infos.
        QVERIFY(enregistrementsInfos().isEmpty());
        QCOMPARE(w->v().value(u"Désignation"_s), u"Pendant"_s);
        QCOMPARE(infos->valeurs().value(cle), u"5 ans"_s);
        QVERIFY(infos->estModifie());
        QVERIFY(w->modifiee());

        banc.serveur.effacerJournal();
        QVERIFY(*essai::attendre(w->enregistrer(false)).valeur);
        QCOMPARE(banc.requetes(pointPage).value(0).champ(u"Désignation"_s), u"Pendant"_s);
        QCOMPARE(enregistrementsInfos().value(0).champ(cle), u"5 ans"_s);
        QVERIFY(!w->modifiee());
    }

    // A move asked while a save runs does nothing; the save sends the Infos of its product.
    void deplacementPendantEnregistrement()
    {
        // The neighbours come from this list of displayed ids, so the order 210, 211, 212 makes
        // 211 the next product after 210.
        gestion->definirIdsAffiches(u"Produits"_s, {210, 211, 212});
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        InfosEdition *infos = w->infosEdition();
        const QString cle = infos->valeurs().firstKey();
        infos->definirValeur(cle, u"5 ans"_s);
        // If the window did ask, this answer would let the move go ahead without saving. Together
        // with questions staying at 0 and the id staying at 210, it shows that the move is stopped
        // before the question.
        choix = Choix::nePasEnregistrer;
        Panne lente;
        lente.point = pointPage;
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        auto tache = w->enregistrer(false);
        // During the save no next product is offered; 211 is offered again once the save has
        // ended. Moving in between could send the Infos under the id of the wrong product.
        QVERIFY(!w->voisins().second);
        QCOMPARE(essai::attendre(w->allerA(211)).valeur, std::optional(false));
        QCOMPARE(questions, 0);
        QCOMPARE(essai::attendre(std::move(tache)).valeur, std::optional(true));
        QCOMPARE(w->idCourant, qint64(210));
        const QList<RequeteRecue> envois = enregistrementsInfos();
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"id"_s), u"210"_s);
        QCOMPARE(envois.first().champ(cle), u"5 ans"_s);
        QVERIFY(!w->modifiee());
        QCOMPARE(w->voisins().second, std::optional<qint64>(211));
    }

    // While the next product loads nothing acts on the one shown before: no save, no move, no
    // upload, no deletion; what was typed meanwhile goes with the loaded values.
    void avantInstallation()
    {
        gestion->definirIdsAffiches(u"Produits"_s, {210, 211, 212});
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        // The file must exist and have an accepted extension, so that the absence of an upload
        // comes from the state of the window and not from the file itself.
        QTemporaryDir dossier;
        const QString fichier = dossier.filePath(u"vue.png"_s);
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20, 'a'));
        f.close();
        Panne lente;
        lente.point = pointProduit;
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        // Cleared after the first product has loaded and before the move starts, so the zero
        // counts at the end cover just the time when 211 was on its way.
        banc.serveur.effacerJournal();
        // The task is kept and awaited last. Until then idCourant and the displayed values may
        // belong to different products, which is why an action taken now could reach the wrong
        // record.
        auto aller = w->allerA(211);
        QVERIFY(!w->disponible());
        w->ecrire(u"Désignation"_s, u"Trop tôt"_s);
        QCOMPARE(essai::attendre(w->enregistrer(false)).valeur, std::optional(false));
        QCOMPARE(essai::attendre(w->allerA(212)).valeur, std::optional(false));
        QVERIFY(!w->voisins().first && !w->voisins().second);
        w->envoyerFichiers({fichier});
        // init() set supprimer to true, so a deletion question would have been answered with yes.
        // The zero media requests checked below therefore do not come from a refused confirmation.
        QVERIFY(essai::attendre(w->effacerMedia(u"photo.jpg"_s)).reussi());
        QCOMPARE(essai::attendre(std::move(aller)).valeur, std::optional(true));
        QCOMPARE(w->idCourant, qint64(211));
        QVERIFY(w->disponible());
        QVERIFY(!w->modifiee());
        QCOMPARE(banc.nombre(pointPage), 0);
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-media"_s), 0);
        QCOMPARE(w->voisins().second, std::optional<qint64>(212));
    }

    // A draft ends in one of three ways: released when nothing was typed, abandoned when the edits
    // are given up, validated when it was saved. Each row names the point that must receive its
    // single request.
    void brouillon_data()
    {
        QTest::addColumn<bool>("modifier");
        QTest::addColumn<bool>("enregistrer");
        QTest::addColumn<QString>("point");
        QTest::newRow("intact") << false << false << u"tl/bloc/app|brouillon-liberer"_s;
        QTest::newRow("modifié") << true << false << u"tl/bloc/app|brouillon-abandonner"_s;
        QTest::newRow("enregistré") << true << true << u"tl/bloc/app|brouillon-valider"_s;
    }
    void brouillon()
    {
        QFETCH(bool, modifier);
        QFETCH(bool, enregistrer);
        QFETCH(QString, point);
        // Id 0 has no record to load, so the window asks the server for a draft and receives a
        // real id, checked below to be above 0.
        auto w = fenetre(0);
        QVERIFY(essai::attendre(w->chargementInitial()).reussi());
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon"_s), 1);
        QVERIFY(w->idCourant > 0);
        QVERIFY(w->reponse);
        QVERIFY(w->brouillonNonValide());
        if (modifier)
            w->ecrire(u"Désignation"_s, u"Nouveau"_s);
        if (enregistrer) {
            QCOMPARE(essai::attendre(w->enregistrer(true)).valeur, std::optional(true));
            QVERIFY(!w->brouillonNonValide());
        }
        // fermer() gives no task to wait for, so its request is looked for with QTRY_COMPARE,
        // which keeps the event loop running until the count is reached or the time is up.
        const bool m = w->modifiee();
        w->fermer(m);
        QTRY_COMPARE(banc.nombre(point), 1);
    }

    void navigation_data()
    {
        QTest::addColumn<Choix>("reponse");
        QTest::addColumn<qint64>("apres");
        QTest::addColumn<int>("enregistrements");
        QTest::newRow("annuler") << Choix::annuler << qint64(211) << 0;
        QTest::newRow("ne pas enregistrer") << Choix::nePasEnregistrer << qint64(212) << 0;
        QTest::newRow("enregistrer") << Choix::enregistrer << qint64(212) << 1;
    }
    // The two moves to 212 and back are made without edits, and the question is not asked although
    // an answer is ready. After the edit, cancelling keeps 211 with its change, while the other
    // two answers reach 212 with a clean record and differ by one save.
    void navigation()
    {
        QFETCH(Choix, reponse);
        QFETCH(qint64, apres);
        QFETCH(int, enregistrements);
        gestion->definirIdsAffiches(u"Produits"_s, {210, 211, 212});
        auto w = fenetre(211);
        QVERIFY(charger(*w));
        QCOMPARE(w->voisins().first, std::optional<qint64>(210));
        QCOMPARE(w->voisins().second, std::optional<qint64>(212));
        // Untouched: no question.
        choix = reponse;
        QVERIFY(*essai::attendre(w->allerA(212)).valeur);
        QCOMPARE(questions, 0);
        QVERIFY(*essai::attendre(w->allerA(211)).valeur);
        w->ecrire(u"Désignation"_s, u"Kit modifié"_s);
        const auto r = essai::attendre(w->allerA(212));
        QCOMPARE(questions, 1);
        QCOMPARE(*r.valeur, reponse != Choix::annuler);
        QCOMPARE(w->idCourant, apres);
        QCOMPARE(w->modifiee(), reponse == Choix::annuler);
        int enregistres = 0;
        // Requests are filtered by phase since the edit may also cause a field exchange on this
        // point; the comparison adds 1 for a save and 0 for the rest.
        for (const auto &q : banc.requetes(pointPage))
            enregistres += q.champ(u"phase"_s) == u"page-enregistrer"_s;
        QCOMPARE(enregistres, enregistrements);
        // 212 ends the list, so it has no next product. On a cancelled move the window is still on
        // 211, whose next is 212.
        QCOMPARE(w->voisins().second, apres == 212 ? std::optional<qint64>() : std::optional<qint64>(212));
    }

    // The last load started wins, whichever reply comes last.
    void chargementsSuperposes()
    {
        auto w = fenetre(210);
        Panne lente;
        lente.point = pointProduit;
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        w->idCourant = 210;
        auto premier = w->charger();
        w->idCourant = 212;
        auto second = w->charger();
        // The second load is awaited first and the delayed one after it, so both replies have been
        // handled before the reference is read. Checking earlier would miss a late reply for 210
        // that overwrote 212.
        QVERIFY(essai::attendre(std::move(second)).reussi());
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        QCOMPARE(banc.nombre(pointProduit), 2);
        QCOMPARE(w->v().value(u"Référence"_s), u"RONDELLE-8"_s);
    }

    // Once the session has moved to another company, the window sends nothing and says why.
    void autreSociete()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        auth->choisirSociete({5, u"Durand Négoce"_s});
        banc.serveur.effacerJournal();
        w->ecrire(u"Désignation"_s, u"Écrasé"_s);
        // The write still starts a pause, and the exchange is refused when the pause ends. That
        // matters because the company may change between typing and sending.
        QVERIFY(horloge->avancer());
        QCOMPARE(essai::attendre(w->enregistrer(false)).valeur, std::optional(false));
        // The message names the company the window was opened for, not the one now chosen, so the
        // user knows where to go back to.
        QVERIFY(w->erreur && w->erreur->contains(u"Atelier Durand"_s));
        QCOMPARE(essai::attendre(w->enregistrerOptions(u"Rouge"_s)).valeur, std::optional(false));
        QCOMPARE(banc.nombre(pointPage), 0);
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-outils"_s), 0);
    }

    // A new VAT code: with prices kept with tax the price before tax follows the rate, and both
    // writes leave in one exchange; otherwise only the code changes.
    void changementTVA_data()
    {
        QTest::addColumn<bool>("ttcConserve");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("ht");
        QTest::newRow("TTC conservé") << true << qint64(2) << u"14,22"_s;
        QTest::newRow("code absent de la liste") << true << qint64(9) << u"15,00"_s;
        QTest::newRow("HT conservé") << false << qint64(2) << u"12,50"_s;
    }
    // The loaded product costs 12,50 before tax and 15,00 with it, a rate of 20 %. Keeping 15,00,
    // code 2 gives 14,22, a rate of about 5,5 %. Code 9 is not in the list and counts as no tax,
    // so the price before tax becomes 15,00.
    void changementTVA()
    {
        QFETCH(bool, ttcConserve);
        QFETCH(qint64, code);
        QFETCH(QString, ht);
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        w->reponse->prixTTCConserve = ttcConserve;
        w->changerCodeTVA(code);
        // Compared before the clock is released, so this price is worked out in the window itself
        // and not brought by a server reply.
        QCOMPARE(w->v().value(u"Prix Vente HT"_s), ht);
        QCOMPARE(w->v().value(u"Code TVA"_s), QString::number(code));
        QVERIFY(horloge->liberer());
        QTRY_COMPARE(banc.nombre(pointPage), 1);
        QCOMPARE(banc.requetes(pointPage).first().champ(u"Code TVA"_s), QString::number(code));
    }

    // A family change keeps the sub-family only when the new family has it; "07" names no
    // family by its text.
    void famille()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        QCOMPARE(w->sousFamilles().size(), 1);
        w->changerFamille(2);
        QCOMPARE(w->v().value(u"Sous famille"_s), u"21"_s);
        // Family 0 stands for no family: the sub-family falls back to "0" with it and the list to
        // choose from is empty.
        w->changerFamille(0);
        QCOMPARE(w->v().value(u"Famille"_s), u"0"_s);
        QCOMPARE(w->v().value(u"Sous famille"_s), u"0"_s);
        QVERIFY(w->sousFamilles().isEmpty());
        w->ecrire(u"Famille"_s, u"02"_s);
        // The same text is read in two ways: as a number "02" gives 2, but the sub-families are
        // looked up by the exact text, and "02" matches no family.
        QCOMPARE(w->entier(u"Famille"_s), 2);
        QVERIFY(w->sousFamilles().isEmpty());
        // A manufacturer chosen shows at once; a reload gives the server's name back.
        w->choisirFabricant(77, u"Forges du Nord"_s);
        QCOMPARE(w->nomFabricant(), u"Forges du Nord"_s);
        QCOMPARE(w->v().value(u"Id Fabricant"_s), u"77"_s);
        QVERIFY(essai::attendre(w->charger()).reussi());
        QCOMPARE(w->nomFabricant(), u"Visserie de l'Est"_s);
    }

    // The tables kept as table text: what each operation stores.
    void tableaux_data()
    {
        QTest::addColumn<QString>("avant");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("apres");
        // Rows are separated by CR and cells by tab. A new row gets as many empty cells as the
        // table has columns, so with two columns it is stored as a single tab.
        QTest::newRow("ligne ajoutée à vide") << QString() << u"ajouter"_s << 0 << 0 << QString() << u"\t"_s;
        QTest::newRow("cellule manquante") << u"a"_s << u"modifier"_s << 0 << 1 << u"x"_s << u"a\tx"_s;
        // A tab or CR inside a cell would be read back as a new cell or a new row. Both become
        // spaces before storing, so "1\t2\r3" stays one cell, "1 2 3".
        QTest::newRow("tab et retour collés") << u"a\tb"_s << u"modifier"_s << 0 << 0 << u"1\t2\r3"_s << u"1 2 3\tb"_s;
        // LF and CRLF also end a row when reading, and empty lines are dropped before counting.
        // Row 1 is therefore the one holding c and d, and the result is written back with plain
        // CR.
        QTest::newRow("fins LF et CRLF, lignes vides") << u"a\tb\n\r\nc\td\r\n"_s << u"modifier"_s << 1 << 1 << u"e"_s << u"a\tb\rc\te"_s;
        QTest::newRow("hors des lignes") << u"a\tb"_s << u"modifier"_s << 3 << 0 << u"e"_s << u"a\tb"_s;
        // The table is edited with two columns, but the third cell stays. Rebuilding the row from
        // the visible columns would lose data the window does not show.
        QTest::newRow("cellules en trop gardées") << u"a\tb\tc"_s << u"modifier"_s << 0 << 0 << u"z"_s << u"z\tb\tc"_s;
        QTest::newRow("seule ligne supprimée") << u"a\tb"_s << u"supprimer"_s << 0 << 0 << QString() << QString();
        QTest::newRow("véhicule en double") << u"Renault\tClio"_s << u"vehicule"_s << 0 << 0 << QString() << u"Renault\tClio\rRenault\tClio"_s;
    }
    void tableaux()
    {
        QFETCH(QString, avant);
        QFETCH(QString, operation);
        QFETCH(int, ligne);
        QFETCH(int, colonne);
        QFETCH(QString, texte);
        QFETCH(QString, apres);
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        const QString cle = operation == "vehicule"_L1 ? u"Supports"_s : u"Variances"_s;
        // The table as loaded: not an edit.
        FicheProduit &fiche = *w;
        ProduitWindow::Valeurs charge = w->v();
        charge.insert(cle, avant);
        // Installing sets the compared original along with the values. Inserting the text as an
        // ordinary edit would make the window modified before the operation under test had run.
        fiche.installer(fiche.id(), fiche.code(), charge);
        if (operation == "ajouter"_L1)
            w->ajouterLigne(cle, 2);
        else if (operation == "modifier"_L1)
            w->modifierCellule(cle, 2, ligne, colonne, texte);
        else if (operation == "supprimer"_L1)
            w->supprimerLigne(cle, ligne);
        else
            w->ajouterVehicule(u"Renault"_s, u"Clio"_s);
        QCOMPARE(w->v().value(cle), apres);
        // The modified state follows the text, not the call: the row outside the table leaves the
        // text equal and so no edit.
        QCOMPARE(w->modifiee(), avant != apres);
    }

    // Keys of "Comptes" and "Tarifs Types": "" and "0" remove, doubles go.
    void cles_data()
    {
        QTest::addColumn<QString>("avant");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("apres");
        QTest::newRow("première ligne") << QString() << u"Vente"_s << u"707000"_s << u"Vente\t707000"_s;
        QTest::newRow("dernière retirée") << u"Vente\t707000"_s << u"Vente"_s << QString() << QString();
        // "0" removes the key just as an empty text does, yet "0,50" in the next row stays: the
        // test for removal is on the whole value, not on its first digit or its integer part.
        QTest::newRow("zéro retire") << u"Revendeur\t12\rParticulier\t15"_s << u"Revendeur"_s << u"0"_s << u"Particulier\t15"_s;
        QTest::newRow("0,50 gardé") << u"Revendeur\t12"_s << u"Revendeur"_s << u"0,50"_s << u"Revendeur\t0,50"_s;
        // The first line with the key takes the new value in its place, and a later line with the
        // same key goes, so Vente stays ahead of Achat.
        QTest::newRow("doublon retiré") << u"Vente\t1\rAchat\t6\rVente\t2"_s << u"Vente"_s << u"3"_s << u"Vente\t3\rAchat\t6"_s;
        // A later double that already holds the new value is left alone. The empty line and the
        // line with an empty key are both dropped while the text is rewritten.
        QTest::newRow("doublon égal gardé") << u"Vente\t1\r\r\tx\rVente\t3"_s << u"Vente"_s << u"3"_s << u"Vente\t3\rVente\t3"_s;
        // A CR in a value would cut the row in two, so it is stored as {CR}. The readback at the
        // end of cles() expects the real CR again.
        QTest::newRow("retour dans la valeur") << QString() << u"Note"_s << u"a\rb"_s << u"Note\ta{CR}b"_s;
    }
    void cles()
    {
        QFETCH(QString, avant);
        QFETCH(QString, cle);
        QFETCH(QString, valeur);
        QFETCH(QString, apres);
        auto w = fenetre(210);
        // The window is not loaded here; modifier() and changerCle() work on the values alone,
        // with no need for a reply.
        w->modifier([&](ProduitWindow::Valeurs &v) { v.insert(u"Comptes"_s, avant); });
        w->changerCle(u"Comptes"_s, cle, valeur);
        QCOMPARE(w->v().value(u"Comptes"_s), apres);
        // A removed key has nothing to read back, so the two values that remove are left out of
        // this check.
        if (!valeur.isEmpty() && valeur != "0"_L1)
            QCOMPARE(w->valeurCle(u"Comptes"_s, cle), valeur);
    }

    // Free texts are kept with CR line ends and edited with line feeds.
    void multiligne()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        QCOMPARE(w->texteMultiligne(u"Mots Clés"_s), u"écrou\ninox"_s);
        w->modifier([](ProduitWindow::Valeurs &v) { v.insert(u"Description"_s, u"a\r\nb"_s); });
        // The reading turns CR into a line feed and leaves an existing line feed in place, so CRLF
        // shows as two line ends. Writing turns each line feed into one CR, which gives "a\r\rc".
        QCOMPARE(w->texteMultiligne(u"Description"_s), u"a\n\nb"_s);
        w->ecrireMultiligne(u"Description"_s, u"a\n\nc"_s);
        QCOMPARE(w->v().value(u"Description"_s), u"a\r\rc"_s);
    }

    // The record's Infos are loaded with it, make it modified, and are saved with it.
    void infos()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        InfosEdition *infos = w->infosEdition();
        QCOMPARE(banc.requetes(u"tl/bloc/app|infos"_s).size(), 1);
        QVERIFY(!infos->valeurs().isEmpty());
        QVERIFY(!w->modifiee());
        const QString cle = infos->valeurs().firstKey();
        infos->definirValeur(cle, u"3 ans"_s);
        QVERIFY(w->modifiee());
        QVERIFY(*essai::attendre(w->enregistrer(false)).valeur);
        // The change was in the Infos alone, yet the save sends the page as well, so one save
        // covers both parts of the record.
        QCOMPARE(banc.nombre(pointPage), 1);
        const auto envois = banc.requetes(u"tl/bloc/app|infos"_s);
        QVERIFY(std::any_of(envois.cbegin(), envois.cend(), [](const RequeteRecue &r) {
            return r.champ(u"action"_s) == u"enregistrer"_s;
        }));
        QVERIFY(!w->modifiee());
    }

    // The media rows come from "Medias"; a comment typed goes into it as a field edit.
    void medias()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        QCOMPARE(w->lignesMedias().size(), 2);
        QCOMPARE(w->mediaChoisiNom(), u"photo.jpg"_s);
        QCOMPARE(w->commentaireMedia(), u"Vue de face"_s);
        w->choisirMedia(1);
        w->ecrireCommentaireMedia(u"Notice\tde montage"_s);
        // "Medias" holds name and comment pairs, one per row, separated like the other tables. The
        // tab typed in the comment is therefore stored as a space.
        QCOMPARE(w->v().value(u"Medias"_s),
                 u"photo.jpg\tVue de face\rnotice.pdf\tNotice de montage"_s);
        QVERIFY(w->modifiee());
        // An index past the last of the two rows is accepted and means no choice: the name is
        // empty and a comment written then is dropped instead of landing on another file.
        w->choisirMedia(5);
        QCOMPARE(w->mediaChoisiNom(), QString());
        w->ecrireCommentaireMedia(u"rien"_s);
        QCOMPARE(w->v().value(u"Medias"_s),
                 u"photo.jpg\tVue de face\rnotice.pdf\tNotice de montage"_s);
    }

    // A deletion whose reply leaves out the list: the record's list is read again rather than
    // emptied, and the next exchange still carries the names and comments.
    void suppressionSansListe()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        // Makes the server answer the deletion without its media list. Taking the missing list for
        // an empty one would erase the remaining names and comments at the next exchange.
        banc.serveur.definir(u"mediasSansListe"_s, true);
        w->choisirMedia(1);
        QVERIFY(essai::attendre(w->effacerMedia(u"photo.jpg"_s)).reussi());
        QCOMPARE(w->v().value(u"Medias"_s), u"notice.pdf\tNotice"_s);
        // The original is brought up to date together with the current values. Updating just one
        // of them would make the deletion, already done on the server, look like an unsaved edit.
        QCOMPARE(w->original().value(u"Medias"_s), u"notice.pdf\tNotice"_s);
        // The notice was row 1; with photo.jpg gone the list has a single row, so an index left at
        // 1 would point past its end.
        QCOMPARE(w->mediaChoisi, 0);
        QVERIFY(!w->modifiee());
        w->ecrire(u"Résumé"_s, u"Boîte de 50"_s);
        QVERIFY(horloge->liberer());
        QTRY_COMPARE(banc.nombre(pointPage), 1);
        QCOMPARE(banc.requetes(pointPage).first().champ(u"Medias"_s), u"notice.pdf\tNotice"_s);
    }

    // A preview belongs to its product: the same name on the next product is fetched again and
    // the choice starts over.
    void apercuParProduit()
    {
        gestion->definirIdsAffiches(u"Produits"_s, {210, 212});
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        QVERIFY(essai::attendre(w->chargerApercu(u"photo.jpg"_s)).reussi());
        const auto premier = w->apercu(u"photo.jpg"_s);
        QVERIFY(premier && premier->data);
        // The second request for the same name is met by the preview already held: the server's
        // count stays at 1.
        QVERIFY(essai::attendre(w->chargerApercu(u"photo.jpg"_s)).reussi());
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-media"_s), 1);
        w->choisirMedia(1);
        QVERIFY(*essai::attendre(w->allerA(212)).valeur);
        QCOMPARE(w->mediaChoisi, 0);
        QVERIFY(!w->apercu(u"photo.jpg"_s));
        QVERIFY(essai::attendre(w->chargerApercu(u"photo.jpg"_s)).reussi());
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-media"_s), 2);
        // Compares the data held for the two products under the same name; equal data would mean
        // that the first product's picture is shown for the second.
        QVERIFY(w->apercu(u"photo.jpg"_s)->data != premier->data);
    }

    // Files dropped while an upload runs wait in the same queue: one after the other, the
    // busy flag down once, after the last; a file of another kind is refused.
    void fileEnvois()
    {
        QTemporaryDir dossier;
        // The file is closed and its bytes written out when f goes out of scope, so the returned
        // path can be read right away. The directory is declared before the window and so outlives
        // it.
        const auto fichier = [&](const QString &nom, int taille) {
            QFile f(dossier.filePath(nom));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(taille, 'a'));
            return f.fileName();
        };
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        w->envoyerFichiers({fichier(u"notes.txt"_s, 3)});
        QCOMPARE(w->erreur, std::optional(u"Attention, il faut un fichier PDF, JPEG, GIF ou PNG"_s));
        QVERIFY(!w->depotEnCours);
        int descentes = 0;
        // Counts the changes of the busy flag from up to down. avant keeps the state seen at the
        // previous signal, so repeated signals with the flag already down add nothing.
        connect(w.get(), &ProduitWindow::change, w.get(), [&, avant = true]() mutable {
            if (avant && !w->depotEnCours)
                ++descentes;
            avant = w->depotEnCours;
        });
        w->envoyerFichiers({fichier(u"Grand.PNG"_s, 1500000)});
        QVERIFY(w->depotEnCours);
        w->envoyerFichiers({fichier(u"fiche.pdf"_s, 10)});
        // Chunks of 700,000 bytes through the sanitized test server: slow on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(!w->depotEnCours, 60000);
        QCOMPARE(descentes, 1);
        const auto envois = banc.requetes(u"tl/bloc/app|produit-media"_s);
        // 1,500,000 bytes make three chunks of at most 700,000: two full ones and one of 100,000.
        // The PDF of 10 bytes adds one request, 4 in total, and index 2 is the last chunk of the
        // picture.
        QCOMPARE(envois.size(), 4);
        // The extension is sent in lower case and the rest of the name as it was; the check of the
        // file kind accepts "PNG" as well.
        QCOMPARE(envois.at(2).champ(u"nom"_s), u"Grand.png"_s);
        QCOMPARE(envois.at(3).champ(u"nom"_s), u"fiche.pdf"_s);
        QCOMPARE(w->mediaChoisiNom(), u"fiche.pdf"_s);
        QVERIFY(!w->erreur);
        QVERIFY(!w->modifiee());

        // Cancelled before its first chunk: neither that file nor the one waiting is sent; the
        // next upload runs alone.
        banc.serveur.effacerJournal();
        w->envoyerFichiers({fichier(u"a.png"_s, 1500000), fichier(u"b.png"_s, 5)});
        // Called before the event loop has run again, so no chunk has left yet. The journal must
        // then hold just the one request of c.gif.
        w->annulerEnvois();
        QVERIFY(!w->depotEnCours);
        QVERIFY(w->envoisEnAttente.isEmpty());
        w->envoyerFichiers({fichier(u"c.gif"_s, 5)});
        QTRY_VERIFY_WITH_TIMEOUT(!w->depotEnCours, 60000);
        const auto apres = banc.requetes(u"tl/bloc/app|produit-media"_s);
        QCOMPARE(apres.size(), 1);
        QCOMPARE(apres.first().champ(u"nom"_s), u"c.gif"_s);
    }

    // The description written by the editor goes back stored, and only a change is an edit.
    void descriptif()
    {
        auto w = fenetre(213);
        QVERIFY(charger(*w));
        QCOMPARE(w->htmlDescriptif(), u"<div style=\"text-align:center\">Kit complet</div><br>"
                                      "À monter soi-même, voir &lt;t&gt;notice&lt;/t&gt;"_s);
        // Writing back what the editor shows still changes the record, because the stored form
        // written now differs from the loaded one. The escaped &lt;t&gt; shown to the editor is
        // stored as <t>.
        w->enregistrerHTMLDescriptif(w->htmlDescriptif());
        QVERIFY(w->modifiee());
        QCOMPARE(w->valeur(u"Descriptif"_s), u"<div style=\"text-align:center\">Kit complet</div><br>"
                                             "À monter soi-même, voir <t>notice</t>"_s);
        QVERIFY(horloge->avancer());
        QTRY_COMPARE(banc.nombre(pointPage), 1);
        QCOMPARE(banc.requetes(pointPage).first().champ(u"Descriptif"_s), w->valeur(u"Descriptif"_s));
    }

    // A quantity changed in a line: the line, its product and the quantity with all its digits;
    // then the record comes again, the values typed meanwhile kept.
    void quantiteComposant()
    {
        auto w = fenetre(213);
        QVERIFY(charger(*w));
        QCOMPARE(w->composants().size(), 2);
        QCOMPARE(w->composants().at(1).texte(u"Référence"_s), u"RONDELLE-8"_s);
        w->ecrire(u"Désignation"_s, u"Kit renommé"_s);
        banc.serveur.effacerJournal();
        w->modifierQuantite(w->composants().at(0), 0.0125);
        w->modifierQuantite(w->composants().at(1), 1e6);
        QTRY_COMPARE(banc.nombre(pointProduit), 1);
        const auto r = banc.requetes(u"tl/bloc/app|produit-outils"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"action"_s), u"composant-enregistrer"_s);
        QCOMPARE(r.first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(r.first().champ(u"id"_s), u"213"_s);
        QCOMPARE(r.first().champ(u"ligne"_s), u"9302"_s);
        QCOMPARE(r.first().champ(u"composant"_s), u"212"_s);
        // The quantity goes out in plain digits; a short number format would have written 1e+06.
        QCOMPARE(r.first().champ(u"quantite"_s), u"1000000"_s);
        // The count above is reached when the request arrives at the server, before its reply is
        // installed, so the new quantity has to be waited for too.
        QTRY_COMPARE(w->composants().at(1).valeur(u"Quantité"_s)->nombre(), 1e6);
        QCOMPARE(w->valeur(u"Désignation"_s), u"Kit renommé"_s);

        // A line without its product's id sends nothing.
        banc.serveur.effacerJournal();
        w->modifierQuantite(ligne({{u"Id"_s, 9400}, {u"Quantité"_s, 1}}), 3);
        // Awaiting a full reload gives an unwanted tool request the time to arrive. Checking the
        // count straight after the call would pass too early.
        QVERIFY(essai::attendre(w->rechargerProduit()).reussi());
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-outils"_s), 0);
    }

    // A quantity that does not read is never sent as 0: the field is marked, the pick kept.
    void ajoutComposant()
    {
        auto w = fenetre(213);
        QVERIFY(charger(*w));
        banc.serveur.effacerJournal();
        w->referenceComposant = u"RONDELLE"_s;
        w->choisirComposant(ligne({{u"Id"_s, 212}, {u"Référence"_s, u"RONDELLE-8"_s}}));
        w->ecrireQuantiteComposant(u"12,5O"_s);
        // The task ends without failure though nothing was added; the refusal shows in the invalid
        // mark. The chosen component stays so that only the quantity has to be typed again.
        QVERIFY(essai::attendre(w->ajouterComposant()).reussi());
        QVERIFY(w->quantiteComposantInvalide);
        QVERIFY(w->composantChoisi);
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-outils"_s), 0);

        w->ecrireQuantiteComposant(u"1 000,0125"_s);
        QVERIFY(!w->quantiteComposantInvalide);
        QVERIFY(essai::attendre(w->ajouterComposant()).reussi());
        const auto r = banc.requetes(u"tl/bloc/app|produit-outils"_s);
        QCOMPARE(r.size(), 1);
        // Line "0" asks the server for a new line; changing an existing one sends its own id, as
        // with 9302 in quantiteComposant(). The grouping space typed in the quantity is removed
        // and its four decimals are kept.
        QCOMPARE(r.first().champ(u"ligne"_s), u"0"_s);
        QCOMPARE(r.first().champ(u"composant"_s), u"212"_s);
        QCOMPARE(r.first().champ(u"quantite"_s), u"1000,0125"_s);
        QVERIFY(!w->composantChoisi);
        QCOMPARE(w->referenceComposant, QString());
        // A successful addition resets the picker for the next one: no component, an empty
        // reference and a quantity of 1.
        QCOMPARE(w->quantiteComposant, u"1"_s);
        QCOMPARE(w->composants().size(), 3);
        QCOMPARE(w->composants().last().valeur(u"Quantité"_s)->nombre(), 1000.0125);
    }

    // A failed change says why and leaves the lines; the pick is cleared all the same.
    void echecComposant()
    {
        auto w = fenetre(213);
        QVERIFY(charger(*w));
        Panne p;
        p.point = u"tl/bloc/app|produit-outils"_s;
        p.erreur = u"Composant verrouillé."_s;
        banc.serveur.panne(p);
        banc.serveur.effacerJournal();
        w->choisirComposant(ligne({{u"Id"_s, 210}, {u"Référence"_s, u"ÉCROU-M8"_s}}));
        QVERIFY(essai::attendre(w->ajouterComposant()).reussi());
        QCOMPARE(w->erreur, std::optional(u"Composant verrouillé."_s));
        QVERIFY(!w->composantChoisi);
        // Without a successful change there is nothing new to read, so the product is not reloaded
        // and its two lines stay.
        QCOMPARE(banc.nombre(pointProduit), 0);
        QCOMPARE(w->composants().size(), 2);
    }

    void retraitComposant_data()
    {
        QTest::addColumn<bool>("confirme");
        QTest::newRow("confirmé") << true;
        QTest::newRow("refusé") << false;
    }
    void retraitComposant()
    {
        QFETCH(bool, confirme);
        auto w = fenetre(213);
        QVERIFY(charger(*w));
        banc.serveur.effacerJournal();
        supprimer = confirme;
        QVERIFY(essai::attendre(w->retirerComposant(9301)).reussi());
        // The question is asked in both rows; what differs is whether a request follows. The early
        // return for the refused row matters because first() on an empty list is not allowed.
        QCOMPARE(suppressions, QStringList{u"composant"_s});
        const auto r = banc.requetes(u"tl/bloc/app|produit-outils"_s);
        QCOMPARE(r.size(), confirme ? 1 : 0);
        if (!confirme)
            return;
        QCOMPARE(r.first().champ(u"action"_s), u"composant-supprimer"_s);
        QCOMPARE(r.first().champ(u"ligne"_s), u"9301"_s);
        QCOMPARE(w->composants().size(), 1);
    }

    void indispensable_data()
    {
        QTest::addColumn<qint64>("ligneId");
        QTest::addColumn<bool>("valeur");
        QTest::addColumn<QString>("envoye");
        QTest::newRow("décoché") << qint64(9311) << false << u"0"_s;
        QTest::newRow("coché") << qint64(9312) << true << u"1"_s;
    }
    void indispensable()
    {
        QFETCH(qint64, ligneId);
        QFETCH(bool, valeur);
        QFETCH(QString, envoye);
        auto w = fenetre(213);
        QVERIFY(charger(*w));
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(w->changerIndispensable(ligneId, valeur)).reussi());
        const auto r = banc.requetes(u"tl/bloc/app|produit-outils"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"action"_s), u"associe-indispensable"_s);
        QCOMPARE(r.first().champ(u"ligne"_s), QString::number(ligneId));
        QCOMPARE(r.first().champ(u"valeur"_s), envoye);
        // The lines read here come from the window after the awaited change, so the box shows the
        // new value without a separate reload by the test.
        for (const LigneBrute &l : w->associes())
            if (l.id() == ligneId)
                QCOMPARE(l.valeur(u"Indispensable"_s)->booleen(), valeur);
    }

    // Picking associates at once; the product itself sends nothing; the picker text empties.
    void ajoutAssocie()
    {
        auto w = fenetre(213);
        QVERIFY(charger(*w));
        banc.serveur.effacerJournal();
        w->referenceAssocie = u"KIT"_s;
        // 213 is the product shown, which cannot be associated with itself. The picker text is
        // emptied here too, although no request leaves.
        QVERIFY(essai::attendre(w->ajouterAssocie(ligne({{u"Id"_s, 213}}))).reussi());
        QCOMPARE(w->referenceAssocie, QString());
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-outils"_s), 0);

        w->referenceAssocie = u"KIT"_s;
        QVERIFY(essai::attendre(w->ajouterAssocie(ligne({{u"Id"_s, 211}}))).reussi());
        QCOMPARE(w->referenceAssocie, QString());
        const auto r = banc.requetes(u"tl/bloc/app|produit-outils"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"action"_s), u"associe-enregistrer"_s);
        QCOMPARE(r.first().champ(u"associe"_s), u"211"_s);
        QCOMPARE(w->associes().size(), 3);
        QCOMPARE(w->associes().last().texte(u"Référence"_s), u"KIT-VIS"_s);

        supprimer = true;
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(w->retirerAssocie(9312)).reussi());
        QCOMPARE(suppressions, QStringList{u"produit associé"_s});
        QCOMPARE(banc.requetes(u"tl/bloc/app|produit-outils"_s).first().champ(u"ligne"_s), u"9312"_s);
        QCOMPARE(w->associes().size(), 2);
    }

    // Two reloads overlap: the one started last is what stays, whatever the order of replies.
    void rechargementsSuperposes()
    {
        auto w = fenetre(213);
        QVERIFY(charger(*w));
        Panne lente;
        lente.point = pointProduit;
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        auto premier = w->rechargerProduit();
        // Waits until the slow reload has reached the server, the first load being the other
        // request. The deletion that follows then falls between the two reloads.
        QTRY_COMPARE(banc.nombre(pointProduit), 2);
        // Deletes through the service and not through the window, whose own deletion would start a
        // reload of its own and disturb the order being tested.
        QVERIFY(essai::attendre(ProduitService::partage().supprimerComposant(w->origine()->valeur(), 213, 9301)).reussi());
        QVERIFY(essai::attendre(w->rechargerProduit()).reussi());
        QCOMPARE(w->composants().size(), 1);
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        // Checked again after the slow reload has ended: had its reply been installed, it could
        // have brought the deleted line back.
        QCOMPARE(w->composants().size(), 1);
    }

    // The pickers' catalogue: the company's shared product list (the one the line editors
    // read, never a copy of the window's own), refreshed once per window.
    void catalogue()
    {
        auto w = fenetre(1);
        QVERIFY(charger(*w));
        QVERIFY(essai::attendre(w->chargerCatalogue()).reussi());
        const CatalogueProduits::Pointeur c = w->catalogue();
        QVERIFY(c);
        QVERIFY(c->lignes.size() > 30);
        // The product itself is in it: the component picker offers it, the association picker
        // leaves it out as it proposes.
        QVERIFY(std::any_of(c->lignes.cbegin(), c->lignes.cend(),
                            [](const LigneBrute &l) { return l.id() == 1; }));
        // Compares addresses, not contents: the window must hand out the shared list itself, so
        // that a refresh does not leave several versions in memory.
        QCOMPARE(c.get(), CatalogueProduits::shared().catalogue(w->societe()).get());
        auto autre = fenetre(213);
        QVERIFY(charger(*autre));
        QCOMPARE(autre->catalogue().get(), c.get());
        // Taken after the second window has loaded, so the comparison concerns just the repeated
        // chargerCatalogue() on the first window, which has to reuse its list.
        const int listes = banc.nombre(u"tl/bloc/app|liste"_s);
        QVERIFY(essai::attendre(w->chargerCatalogue()).reussi());
        QCOMPARE(banc.nombre(u"tl/bloc/app|liste"_s), listes);
    }

    // Once the session has left the product's company, the tools send nothing and say why.
    void outilsAutreSociete()
    {
        auto w = fenetre(213);
        QVERIFY(charger(*w));
        auth->choisirSociete({5, u"Durand Négoce"_s});
        banc.serveur.effacerJournal();
        // The refusal is reported through erreur, not through the task, which ends without
        // failure. The removal below would be confirmed by the default answer, so the missing
        // request comes from the change of company.
        QVERIFY(essai::attendre(w->changerIndispensable(9311, false)).reussi());
        QVERIFY(w->erreur && w->erreur->contains(u"Atelier Durand"_s));
        QVERIFY(essai::attendre(w->retirerComposant(9301)).reussi());
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-outils"_s), 0);
    }

    void options()
    {
        auto w = fenetre(210);
        QVERIFY(charger(*w));
        // LF, CRLF and the Unicode line separator all end an option, spaces and tabs around it are
        // trimmed, and blank lines are dropped. The text leaves as two options joined by CR, the
        // form used for the other multi-line values.
        QVERIFY(*essai::attendre(w->enregistrerOptions(u"\n  Rouge \r\n\r\n\tBleu\u2028 "_s)).valeur);
        QCOMPARE(w->optionsLocales, std::optional(QStringList{u"Rouge"_s, u"Bleu"_s}));
        QCOMPARE(banc.requetes(u"tl/bloc/app|produit-outils"_s).first().champ(u"valeurs"_s),
                 u"Rouge\rBleu"_s);
    }
};

// The include after this line is needed because the Q_OBJECT class is defined in a .cpp: the code
// moc generates for it must be compiled here, where the class is complete.
TAVOREL_ESSAI_MAIN(TestProduitWindow)
#include "tst_ProduitWindow.moc"
