/*
 * Runs EtatFilm, the state behind a film window, against the test server held by BancSession, and
 * checks both what the state shows and which requests reached the server. Before each test, init
 * resets the bench, logs in, selects company 3 and empties the request journal, so counts cover
 * only what the test sends. etat() builds a state and waits for its first load; envois() and
 * ligne() then read the server's journal and its stored rows. Faults made by panneFilm delay or
 * refuse one action, and a Porte alive in a test suspends the poster deletion at its confirmation
 * so that another film can be loaded meanwhile.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "films/AfficheJPEG.h"
#include "films/EtatFilm.h"

#include "commun/Notifications.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Film requests share this address and differ by their "action" field, which is why envois()
// filters on that field and a fault names both.
const QString point = u"tl/bloc/app|film"_s;

// With `erreur` left empty the fault only slows the answer down, as in depotPendantEnvoi where the
// delayed upload still succeeds; with a text, the action fails and the text comes back as the
// state's error.
Panne panneFilm(const QString &action, int delaiMs, const QString &erreur = {})
{
    Panne p;
    p.point = point;
    p.action = action;
    p.delaiMs = delaiMs;
    p.erreur = erreur;
    return p;
}

// The picture is a plain opaque colour, so its size is what tells one upload from another in the
// tests.
QImage portrait(QSize taille)
{
    QImage image(taille, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 200));
    return image;
}

// Holds the deletion's confirmation until the test opens it.
class Porte : public QObject
{
    Q_OBJECT

public:
    // The instance registers itself for the confirmation callback, so a test simply declares one
    // on its stack. There is room for one at a time: a second would take the place of the first.
    Porte() { courante = this; }
    ~Porte() override { courante = nullptr; }
    // Null means that nobody holds the confirmation, and the deletion is then accepted at once.
    static inline QPointer<Porte> courante;

Q_SIGNALS:
    // The signal is not remembered: emit it only once the deletion is already waiting on it, or
    // the wait would go on.
    void ouverte();
};

} // namespace

class tst_EtatFilm : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    GestionState gestion;
    // Counts the calls to the state's close callback, which stands in for a real window closing;
    // init puts it back to zero.
    int fermetures = 0;

    // Returns a state whose first load has ended, well or badly. The outcome of the wait is
    // dropped on purpose so that detailSansFilm can examine a failed load. An id of 0 opens a new
    // film. The state receives the addresses of `auth` and `gestion`, members of the test class
    // that outlive the states local to each test.
    std::unique_ptr<EtatFilm> etat(qint64 id)
    {
        EtatFilm::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.fermer = [this] { ++fermetures; };
        // The coroutine reads Porte::courante when the confirmation is asked, not when the state
        // is built, so a test may create its Porte after etat(). The lambda captures nothing, so
        // nothing in the suspended coroutine depends on the closure object still existing.
        e.confirmerSuppressionAffiche = []() -> QCoro::Task<bool> {
            if (QPointer<Porte> porte = Porte::courante)
                co_await qCoro(porte.data(), &Porte::ouverte);
            co_return true;
        };
        auto r = std::make_unique<EtatFilm>(FenetreFilm{id, std::nullopt}, e);
        (void)essai::attendre(r->demarrer());
        return r;
    }

    // Keeps the order of the bench's journal, which lets tests take first() or last() as the
    // earlier or later request.
    QList<RequeteRecue> envois(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

    // Reads the row as the server stores it, not as the state shows it. An unknown id gives an
    // empty object, whose fields then read as empty strings.
    QJsonObject ligne(qint64 id) const
    {
        for (const QJsonValue &v : banc.serveur.etat(u"listesOnglets"_s).toObject().value(u"Films"_s).toArray())
            if (v.toObject().value(u"Id"_s).toInteger() == id)
                return v.toObject();
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // The order matters: the bench is reset before logging in, the company is chosen once
    // connected, and the journal is emptied last so that the requests of the login and the company
    // choice are not counted.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Company 3 is the number that chargement expects in the "societe" field of the detail
        // request.
        auth.choisirSociete({3, u"Atelier Durand"_s});
        gestion.suivre(auth);
        banc.serveur.effacerJournal();
        fermetures = 0;
    }

    // Opening an existing film costs exactly one detail request and one poster request, and leaves
    // the form unmodified: filling it from the server does not count as an edit.
    void chargement()
    {
        auto e = etat(1);
        QVERIFY(e->film());
        QCOMPARE(e->id(), 1);
        QCOMPARE(e->titre(), u"Film : Le Grand Voyage"_s);
        QCOMPARE(e->v().acteurs, (QStringList{u"Jean Dupré"_s, u"Luc Béranger"_s}));
        QCOMPARE(e->v().duree, u"1:45"_s);
        QCOMPARE(e->v().sortie, std::optional(QDate(1999, 3, 5)));
        QCOMPARE(e->modification(), u"20261201090000"_s);
        QCOMPARE(e->affiche().size(), QSize(40, 60));
        QVERIFY(!e->modifiee());
        QCOMPARE(e->genres(), (QStringList{u"Drame"_s, u"Comédie"_s, u"Documentaire"_s}));
        QCOMPARE(e->typeInfo(), u"Budget"_s);
        QCOMPARE(envois(u"detail"_s).size(), 1);
        QCOMPARE(envois(u"detail"_s).first().champ(u"id"_s), u"1"_s);
        QCOMPARE(envois(u"detail"_s).first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(envois(u"affiche"_s).size(), 1);
    }

    // A poster that does not decode shows no poster and no message.

    // The genres and information types are the window's company's: the shared cache holding
    // another company's lists after a switch changes nothing in the window.
    void listesApresChangementDeSociete()
    {
        auto e = etat(1);
        QCOMPARE(e->genres(), (QStringList{u"Drame"_s, u"Comédie"_s, u"Documentaire"_s}));
        // The state keeps running while the session moves to company 5, and the next call fills
        // the shared cache with that company's values.
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(essai::attendre(gestion.valeursListe(u"Films Genres"_s, false, 5)).reussi());
        // Values that company 3 does not have: if the window read the shared cache directly,
        // "Western" and "Tournage" would appear in its lists below.
        gestion.definirListeFiltre(u"Films Genres"_s, {{u"9"_s, u"Western"_s}});
        gestion.definirListeFiltre(u"Films Types Infos"_s, {{u"9"_s, u"Tournage"_s}});
        QCOMPARE(e->genres(), (QStringList{u"Drame"_s, u"Comédie"_s, u"Documentaire"_s}));
        QCOMPARE(e->typesInfos(), (QStringList{u"Budget"_s, u"Son"_s, u"Format"_s}));
    }
    void afficheIllisible_data()
    {
        // `demandes` is the number of poster requests expected. Film 2 has no poster, so none is
        // asked for; films 3 and 4 have one, which is fetched once and then fails to decode.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("demandes");
        QTest::newRow("sans affiche") << qint64(2) << 0;
        QTest::newRow("base64 invalide") << qint64(3) << 1;
        QTest::newRow("pas une image") << qint64(4) << 1;
    }
    void afficheIllisible()
    {
        QFETCH(qint64, id);
        QFETCH(int, demandes);
        auto e = etat(id);
        QVERIFY(e->film());
        QVERIFY(e->affiche().isNull());
        QCOMPARE(e->erreur(), std::nullopt);
        QCOMPARE(envois(u"affiche"_s).size(), demandes);
    }

    void detailSansFilm()
    {
        // Makes the server answer the detail of film 2 without its film object. The load must
        // still end, with a message and with chargement() back to false, instead of leaving the
        // window waiting.
        banc.serveur.definir(u"films"_s, QJsonObject{{u"sansFilm"_s, QJsonArray{2}}});
        auto e = etat(2);
        QVERIFY(!e->film());
        QCOMPARE(e->erreur(), std::optional(u"Réponse serveur invalide"_s));
        QVERIFY(!e->chargement());
    }

    void enregistrementChampParChamp()
    {
        auto e = etat(2);
        e->modifier([](FilmSaisie &v) {
            v.titreLocal = u"Nuit blanche"_s;
            v.duree = u"1h30"_s;
            v.sortie = QDate(2004, 5, 1);
        });
        // This name is typed but not added to the list. The save must take it in all the same,
        // trimmed, after the actor already there, and then empty the input.
        e->setNouvelActeur(u"  Paul Vernet "_s);
        QVERIFY(e->modifiee());
        // The spy has to exist before the save, since it records only what is emitted after its
        // creation.
        QSignalSpy synchro(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, true);
        const auto envoyes = envois(u"enregistrer"_s);
        QCOMPARE(envoyes.size(), 1);
        const RequeteRecue &q = envoyes.first();
        QCOMPARE(q.champ(u"id"_s), u"2"_s);
        // The stamp received with the film goes back with the save, which lets the server notice
        // that the record changed in between; tamponPerime shows the refusal.
        QCOMPARE(q.champ(u"modification"_s), u"20261202090000"_s);
        QCOMPARE(q.champ(u"titreLocal"_s), u"Nuit blanche"_s);
        // The duration typed as text travels in seconds: "1h30" gives 1 × 3600 + 30 × 60 = 5400.
        QCOMPARE(q.champ(u"duree"_s), u"5400"_s);
        QCOMPARE(q.champ(u"sortie"_s), u"2004-05-01"_s);
        // Names are sent as one text, separated by carriage returns.
        QCOMPARE(q.champ(u"acteurs"_s), u"Luc Béranger\rPaul Vernet"_s);
        QCOMPARE(q.champ(u"actrices"_s), u"Marion Thuya\rAnne Lierre"_s);
        QCOMPARE(synchro.size(), 1);
        QCOMPARE(synchro.first().first().toBool(), false);
        // Reloaded: the new stamp is the one the next save sends.
        QCOMPARE(envois(u"detail"_s).size(), 2);
        QCOMPARE(e->modification(), ligne(2).value(u"Modification"_s).toString());
        QVERIFY(!e->modifiee());
        QCOMPARE(e->nouvelActeur(), QString());
    }

    // Someone else's change is imitated by altering the stamp of film 2 on the server after the
    // state has loaded it. The refused save must keep the edits and leave the window open,
    // although closing was asked for.
    void tamponPerime()
    {
        auto e = etat(2);
        QJsonObject listes = banc.serveur.etat(u"listesOnglets"_s).toObject();
        QJsonArray films = listes.value(u"Films"_s).toArray();
        // QJsonObject and QJsonArray hand out copies, so the changed row has to be put back into
        // the array, the array into the object, and the object into the server.
        QJsonObject l = films.at(1).toObject();
        l.insert(u"Modification"_s, u"20261217000000"_s);
        films.replace(1, l);
        listes.insert(u"Films"_s, films);
        banc.serveur.definir(u"listesOnglets"_s, listes);
        // An edit is needed here: without one the save would succeed without sending anything, as
        // in sansModificationFerme.
        e->modifier([](FilmSaisie &v) { v.statut = u"Vu"_s; });
        QCOMPARE(*essai::attendre(e->enregistrer(true)).valeur, false);
        QVERIFY(e->erreur()->startsWith(u"Ce film a été modifié"_s));
        QVERIFY(e->modifiee());
        QCOMPARE(fermetures, 0);
    }

    void dureeIllisible()
    {
        auto e = etat(2);
        // Sixty minutes is out of range, so the duration cannot be turned into seconds and the
        // save stops before a request is sent.
        e->modifier([](FilmSaisie &v) { v.duree = u"1:60"_s; });
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, false);
        QCOMPARE(e->erreur(), std::optional(u"Durée illisible : saisissez par exemple 1:45."_s));
        QCOMPARE(envois(u"enregistrer"_s).size(), 0);
    }

    // Saving an untouched film counts as a success: the window closes as asked and the server
    // hears nothing.
    void sansModificationFerme()
    {
        auto e = etat(2);
        QCOMPARE(*essai::attendre(e->enregistrer(true)).valeur, true);
        QCOMPARE(fermetures, 1);
        QCOMPARE(envois(u"enregistrer"_s).size(), 0);
    }

    // A film with id 0 has nothing to load, hence no detail request at opening. The first save
    // sends "0", receives the number given by the server, then reloads the film under that number,
    // which makes the single detail request counted at the end.
    void nouveauFilm()
    {
        auto e = etat(0);
        QVERIFY(e->nouveau());
        QCOMPARE(e->titre(), u"Nouveau film"_s);
        QCOMPARE(envois(u"detail"_s).size(), 0);
        e->modifier([](FilmSaisie &v) { v.titreOriginal = u"Premier Essai"_s; });
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, true);
        const auto q = envois(u"enregistrer"_s);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().champ(u"id"_s), u"0"_s);
        // Fields left blank are sent in a neutral form: zero for the duration, an empty text for
        // the release date.
        QCOMPARE(q.first().champ(u"duree"_s), u"0"_s);
        QCOMPARE(q.first().champ(u"sortie"_s), QString());
        QVERIFY(e->id() > 0);
        QCOMPARE(envois(u"detail"_s).size(), 1);
        QCOMPARE(envois(u"detail"_s).first().champ(u"id"_s), QString::number(e->id()));
        QCOMPARE(e->titre(), u"Film : Premier Essai"_s);
        QVERIFY(e->film());
    }

    // The first save's number is the film's at once, even when the reload then fails.
    void nouveauFilmRechargementEchoue()
    {
        auto e = etat(0);
        // etat(0) asks for no detail, so this fault is still waiting when the first save reloads
        // the film. That save is also sent although nothing was typed, unlike the save of an
        // untouched existing film.
        banc.serveur.panne(panneFilm(u"detail"_s, 0, u"Serveur occupé."_s));
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, true);
        QVERIFY(e->id() > 0);
        // The next save goes to that film, never creates a second one (its stamp being unknown,
        // the server may refuse it).
        e->modifier([](FilmSaisie &v) { v.titreOriginal = u"Encore"_s; });
        (void)essai::attendre(e->enregistrer(false));
        const auto q = envois(u"enregistrer"_s);
        QCOMPARE(q.size(), 2);
        QCOMPARE(q.last().champ(u"id"_s), QString::number(e->id()));
        // Five rows: the four the server starts with and the one created by the first save. A
        // second creation would make six.
        QCOMPARE(banc.serveur.etat(u"listesOnglets"_s).toObject().value(u"Films"_s).toArray().size(), 5);
    }

    void reconnexion()
    {
        auto e = etat(2);
        // The sessions are dropped on the server only, after the load, so the state finds out
        // while saving. The save must still go through without losing the edit, which is checked
        // on the stored row.
        banc.serveur.expirerSessions();
        e->modifier([](FilmSaisie &v) { v.statut = u"À voir"_s; });
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, true);
        QCOMPARE(ligne(2).value(u"Statut"_s).toString(), u"À voir"_s);
    }

    // A failed load after "next" puts back the film shown, with its number; a save then writes
    // that film, never the one that failed to load.
    void echecAuDeplacement()
    {
        // The displayed ids give the neighbours: film 2 comes first, so it has no previous film
        // and its next one is 3.
        gestion.definirIdsAffiches(u"Films"_s, {2, 3});
        auto e = etat(2);
        QCOMPARE(e->voisins(), (std::pair{std::optional<qint64>(), std::optional<qint64>(3)}));
        banc.serveur.panne(panneFilm(u"detail"_s, 0, u"Film verrouillé."_s));
        // What the window's move does once the edits are settled.
        e->deplacer(3);
        QVERIFY(!e->pret());
        // The task itself ends normally: a refused load is reported through erreur(), not as a
        // failed task.
        QVERIFY(essai::attendre(e->chargerFilm(3)).reussi());
        QVERIFY(e->pret());
        QCOMPARE(e->id(), 2);
        QCOMPARE(e->erreur(), std::optional(u"Film verrouillé."_s));
        QCOMPARE(e->v().titreOriginal, u"Nuit Blanche"_s);
        QCOMPARE(e->voisins(), (std::pair{std::optional<qint64>(), std::optional<qint64>(3)}));
        e->modifier([](FilmSaisie &v) { v.statut = u"Modifié ici"_s; });
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, true);
        const auto q = envois(u"enregistrer"_s);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().champ(u"id"_s), u"2"_s);
        // Film 3 must keep its empty status: had the state kept number 3 with the data of film 2,
        // the save would have overwritten the wrong row.
        QCOMPARE(ligne(3).value(u"Statut"_s).toString(), QString());
    }

    void afficheDeposeeEtSupprimee()
    {
        auto e = etat(2);
        QSignalSpy synchro(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        // A transparent picture shows what the conversion does with alpha, which JPEG cannot
        // store: the background must come out white. The threshold of 245 leaves room for the loss
        // of the compression.
        QImage image(30, 90, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QVERIFY(essai::attendre(e->envoyerAffiche(image)).reussi());
        const auto depots = envois(u"affiche-deposer"_s);
        QCOMPARE(depots.size(), 1);
        const QByteArray envoye = QByteArray::fromBase64(depots.first().champ(u"data"_s).toLatin1());
        const QImage recue = AfficheJPEG::lire(envoye);
        QCOMPARE(recue.size(), QSize(30, 90));
        QVERIFY(recue.pixelColor(15, 45).lightness() > 245);
        QCOMPARE(e->affiche().size(), QSize(30, 90));
        // Depositing a poster changes the stamp of the row. The state has to take the new one,
        // otherwise its next save would be refused as out of date.
        QCOMPARE(e->modification(), ligne(2).value(u"Modification"_s).toString());
        QCOMPARE(synchro.size(), 1);
        QVERIFY(!e->afficheEnCours());

        // No Porte exists here, so the confirmation answers yes at once.
        QVERIFY(essai::attendre(e->supprimerAffiche()).reussi());
        QCOMPARE(envois(u"affiche-supprimer"_s).size(), 1);
        QVERIFY(e->affiche().isNull());
        QCOMPARE(e->modification(), ligne(2).value(u"Modification"_s).toString());
        QCOMPARE(synchro.size(), 2);
    }

    void afficheRefusee()
    {
        auto e = etat(2);
        // Film 2 has no poster, so after the refusal the state must show none, and not the picture
        // that was just dropped. The busy state must end too, or no later drop would be accepted.
        banc.serveur.panne(panneFilm(u"affiche-deposer"_s, 0, u"Trop lourde."_s));
        QVERIFY(essai::attendre(e->envoyerAffiche(portrait(QSize(20, 30)))).reussi());
        QCOMPARE(e->erreur(), std::optional(u"Trop lourde."_s));
        QVERIFY(e->affiche().isNull());
        QVERIFY(!e->afficheEnCours());
    }

    // A film not saved yet has no number to attach a poster to: the drop is ignored, and the call
    // ends normally without a request.
    void afficheFilmNouveau()
    {
        auto e = etat(0);
        QVERIFY(!e->accepteAffiche());
        QVERIFY(essai::attendre(e->envoyerAffiche(portrait(QSize(20, 30)))).reussi());
        QCOMPARE(envois(u"affiche-deposer"_s).size(), 0);
    }

    // One poster request at a time: a drop during an upload sends nothing more, and the busy
    // state lasts until the request that runs ends.
    void depotPendantEnvoi()
    {
        auto e = etat(2);
        // The delay without an error keeps the first upload running long enough for the second
        // drop to arrive during it.
        banc.serveur.panne(panneFilm(u"affiche-deposer"_s, 400));
        // A QCoro task starts running as soon as it is called, so the state is already busy on the
        // next line. The task is kept to be awaited further down.
        QCoro::Task<> premier = e->envoyerAffiche(portrait(QSize(20, 30)));
        QVERIFY(e->afficheEnCours());
        QVERIFY(!e->accepteAffiche());
        QVERIFY(essai::attendre(e->envoyerAffiche(portrait(QSize(40, 60)))).reussi());
        // The ignored second call has ended, yet the state must stay busy: only the call that
        // started the request may release it.
        QVERIFY(e->afficheEnCours());
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        QCOMPARE(envois(u"affiche-deposer"_s).size(), 1);
        QCOMPARE(e->affiche().size(), QSize(20, 30));
        QVERIFY(!e->afficheEnCours());
    }

    // The deletion acts on the film it was asked on: when another film is installed while the
    // confirmation is up, nothing is deleted and the window says why.
    void suppressionApresChangementDeFilm()
    {
        auto e = etat(1);
        QVERIFY(!e->affiche().isNull());
        // It must exist before supprimerAffiche() is called, because the callback looks for it
        // when the confirmation is asked; without it the deletion would go straight through.
        Porte porte;
        QCoro::Task<> suppression = e->supprimerAffiche();
        QVERIFY(essai::attendre(e->chargerFilm(3)).reussi());
        QCOMPARE(e->titre(), u"Film : Trois Fois Rien"_s);
        // Resumes the deletion, which was asked on film 1 while film 3 is now installed.
        Q_EMIT porte.ouverte();
        QVERIFY(essai::attendre(std::move(suppression)).reussi());
        QCOMPARE(envois(u"affiche-supprimer"_s).size(), 0);
        QCOMPARE(e->erreur(),
                 std::optional(u"La fiche a changé pendant l'opération : rien n'a été envoyé."_s));
    }

    // The upload sends to the film it was started on, whatever is installed while the image is
    // converted.
    void envoiPendantChangementDeFilm()
    {
        auto e = etat(2);
        const auto afficheDe = [this](const QString &id) {
            return banc.serveur.etat(u"films"_s)
                .toObject()
                .value(u"affiches"_s)
                .toObject()
                .value(id);
        };
        const QJsonValue avant = afficheDe(u"3"_s);
        // The large size makes the conversion long, so that film 3 is loaded while the upload is
        // still being prepared.
        QCoro::Task<> envoi = e->envoyerAffiche(portrait(QSize(4000, 6000)));
        QVERIFY(essai::attendre(e->chargerFilm(3)).reussi());
        QVERIFY(essai::attendre(std::move(envoi)).reussi());
        // Whether or not the upload went out, what counts is that film 3 was never its target; its
        // stored poster is compared below as well.
        for (const RequeteRecue &q : envois(u"affiche-deposer"_s))
            QCOMPARE(q.champ(u"id"_s), u"2"_s);
        QCOMPARE(afficheDe(u"3"_s), avant);
    }

    // List edits stay local until a save. The first argument `true` selects the actresses; names
    // are designated by position, whereas an information entry is removed by its own id, which
    // does not shift when the list changes.
    void editionListes()
    {
        auto e = etat(1);
        e->setNouvelleActrice(u"Anne Lierre"_s);
        e->ajouterActrice();
        QCOMPARE(e->v().actrices.last(), u"Anne Lierre"_s);
        e->supprimerNom(true, 0);
        QCOMPARE(e->v().actrices.first(), u"Marion Thuya *"_s);
        // Takes the name at position 1 and puts it before position 0, which swaps the two
        // remaining names.
        e->deplacerNoms(true, {1}, 0);
        QCOMPARE(e->v().actrices, (QStringList{u"Anne Lierre"_s, u"Marion Thuya *"_s}));
        e->setTypeInfo(u"Son"_s);
        e->setNouvelleInfo(u"Dolby"_s);
        e->ajouterInfo();
        QCOMPARE(e->v().infos.at(1).valeur, u"Dolby"_s);
        e->supprimerInfo(e->v().infos.first().id);
        QCOMPARE(e->v().infos.size(), 1);
        QVERIFY(e->modifiee());
    }
};

// Porte and the test class carry Q_OBJECT in a .cpp file, so the generated moc code is included
// here, after both definitions.
TAVOREL_ESSAI_MAIN_IHM(tst_EtatFilm)
#include "tst_EtatFilm.moc"
