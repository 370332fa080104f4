/*
 * Exercises the state behind the requests window: each test calls its coroutines, waits for them,
 * and compares the list, the form and the error with the actions the server logged. Most start
 * from etatCharge(), whose list is loaded and whose log is then emptied, so that counts cover the
 * test's own requests. Faults placed on the server delay, refuse or garble a chosen action, which
 * lets a test slip another event in between a request and its reply. The clock is frozen, making
 * the names of the images predictable.
 */
#include "Attente.h"
#include "BancApp.h"
#include "ConnexionMarie.h"
#include "EnvironnementEssai.h"

#include "agenda/ImagesRetour.h"
#include "agenda/RetoursEtat.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|retours"_s;
constexpr qint64 seconde = 1765355412; // that of the fixture's piece of request 9101

// At 64 × 48 the picture is far below the sending limits, so it is kept at its size and the result
// can be dereferenced.
Retours::PieceLocale piece(QColor couleur)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(couleur);
    return *ImagesRetour::preparer(image);
}

} // namespace

// The requests' state against the test server: the seven actions, what each reply installs, the
// refusals, the piece names and images, and the busy flag.
class tst_RetoursEtat : public QObject
{
    Q_OBJECT

    BancApp banc;
    AuthViewModel auth;

    // demarrer() is not called, so no periodic refresh adds "liste" requests to those a test
    // counts. `confirmer` is the answer given to the deletion question, without any dialog.
    std::unique_ptr<RetoursEtat> etat(bool confirmer = true)
    {
        RetoursEtat::Environnement e;
        e.auth = &auth;
        e.horloge = [] { return seconde; };
        // Above the version 1000500 carried by request 9103, whose status reads "Installé" in
        // listeDeLaSociete().
        e.build = 1000600;
        e.confirmerSuppression = [confirmer]() -> QCoro::Task<bool> { co_return confirmer; };
        auto r = std::make_unique<RetoursEtat>(std::move(e));
        return r;
    }

    // The state with the company's list loaded.
    std::unique_ptr<RetoursEtat> etatCharge()
    {
        auto r = etat();
        essai::attendre(r->envoyer(u"liste"_s));
        // Drops the initial "liste" and the login made by init() from the log: later counts start
        // from zero.
        banc.serveur.effacerJournal();
        return r;
    }

    QList<RequeteRecue> actions(const QString &action) const { return banc.requetes(point, action); }

    // Reads the server's own store, keyed by the company's number as text, to check what was
    // really kept rather than what the client shows.
    QJsonArray demandesServeur(qint64 societe) const
    {
        return banc.serveur.etat(u"retours"_s).toObject().value(QString::number(societe)).toArray();
    }

    // Changes a request behind the client's back, whose loaded list keeps the old values until it
    // is asked again. Keys absent from `changes` are left as they are.
    void definirDemande(qint64 societe, qint64 id, const QJsonObject &changes)
    {
        QJsonObject retours = banc.serveur.etat(u"retours"_s).toObject();
        QJsonArray l = retours.value(QString::number(societe)).toArray();
        for (qsizetype i = 0; i < l.size(); ++i) {
            QJsonObject d = l.at(i).toObject();
            if (d.value(u"id"_s).toInteger() != id)
                continue;
            for (auto it = changes.begin(); it != changes.end(); ++it)
                d.insert(it.key(), it.value());
            // Qt's JSON values are copies, so the request goes back into its array, the array into
            // the object and the object to the server; leaving out one step would lose the change.
            l.replace(i, d);
        }
        retours.insert(QString::number(societe), l);
        banc.serveur.definir(u"retours"_s, retours);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        QVERIFY(essai::connecterMarie(banc, auth));
    }

    void listeDeLaSociete()
    {
        auto r = etat();
        QVERIFY(essai::attendre(r->envoyer(u"liste"_s)).reussi());
        QCOMPARE(r->demandes().size(), 3);
        const Retours::Demande &d = r->demandes().at(2);
        QCOMPARE(d.id, 9103);
        QCOMPARE(d.version, 1000500);
        QVERIFY(!d.modifiable);
        QCOMPARE(r->statut(d).texte, u"Installé"_s);
        QCOMPARE(r->demandes().at(0).pieces, QStringList{u"capture-1765355412-1.jpg"_s});
        const QList<RequeteRecue> l = actions(u"liste"_s);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().champ(u"societe"_s), u"3"_s);
        QVERIFY(!r->erreur());
    }

    // A new request goes as typed; its images then go up one by one, named by the second and
    // their rank, their thumbnails at once, never downloaded.
    void nouvelleDemandeAvecImages()
    {
        auto r = etatCharge();
        r->setSaisie(u"  Le logo est flou \n"_s);
        r->ajouterJointes({piece(Qt::red), piece(Qt::blue)});
        essai::attendre(r->envoyerSaisie());
        const QList<RequeteRecue> ajouts = actions(u"ajouter"_s);
        QCOMPARE(ajouts.size(), 1);
        // The text is sent with its spaces and line break. Blank space counts in one case alone,
        // when there is nothing else, as in texteVideNeSEnvoiePas().
        QCOMPARE(ajouts.first().champ(u"texte"_s), u"  Le logo est flou \n"_s);
        QCOMPARE(r->saisie(), QString());
        QVERIFY(r->jointes().isEmpty());
        QVERIFY(!r->enCours());
        const QList<RequeteRecue> pieces = actions(u"piece-ajouter"_s);
        QCOMPARE(pieces.size(), 2);
        // The new request heads the list, and its id, given by the server's reply, is what the
        // images are attached to.
        const qint64 id = r->demandes().first().id;
        QCOMPARE(pieces.at(0).champ(u"nom"_s), u"capture-%1-1.jpg"_s.arg(seconde));
        QCOMPARE(pieces.at(1).champ(u"nom"_s), u"capture-%1-2.jpg"_s.arg(seconde));
        QCOMPARE(pieces.at(0).champ(u"id"_s), QString::number(id));
        const QByteArray octets = QByteArray::fromBase64(pieces.at(0).champ(u"donnees"_s).toLatin1());
        QVERIFY(octets.startsWith("\xFF\xD8\xFF"));
        QCOMPARE(ImagesRetour::lire(octets).size(), QSize(64, 48));
        QCOMPARE(r->demandes().first().pieces.size(), 2);
        // The image is kept under its key from the upload on, so asking for it finds it there and
        // no "piece" request leaves.
        essai::attendre(r->chargerPiece(id, pieces.at(1).champ(u"nom"_s)));
        QVERIFY(r->image(Retours::clePiece(id, pieces.at(1).champ(u"nom"_s))));
        QVERIFY(actions(u"piece"_s).isEmpty());
    }

    // Two captures added one by one within one second, on a request that already holds that
    // second's first name: each gets a name of its own.
    void nomsDePiecesUniques()
    {
        auto r = etatCharge();
        // Request 9101 already holds rank 1 for this frozen second, so the first call takes 2 and
        // the second 3. Numbering each call from 1 would reuse a name.
        essai::attendre(r->envoyerPieces({piece(Qt::red)}, 9101));
        essai::attendre(r->envoyerPieces({piece(Qt::green)}, 9101));
        const QList<RequeteRecue> pieces = actions(u"piece-ajouter"_s);
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(pieces.at(0).champ(u"nom"_s), u"capture-%1-2.jpg"_s.arg(seconde));
        QCOMPARE(pieces.at(1).champ(u"nom"_s), u"capture-%1-3.jpg"_s.arg(seconde));
        QCOMPARE(r->demandes().first().pieces.size(), 3);
        const QJsonObject stockees = banc.serveur.etat(u"retoursPieces"_s).toObject();
        // The server keeps three separate images, the fixture's and the two sent: none was
        // overwritten.
        QCOMPARE(stockees.size(), 3);
    }

    // Without a company, "Envoyer" is off and sends nothing: the text and the images stay, and
    // no message pretends the request went.
    void sansSocieteRienNePart()
    {
        banc.remettreAZero();
        // A model that never connected has no company, unlike the shared `auth`, which init()
        // connects.
        AuthViewModel sansSociete;
        QVERIFY(!sansSociete.societe());
        RetoursEtat::Environnement e;
        e.auth = &sansSociete;
        auto r = std::make_unique<RetoursEtat>(e);
        r->setSaisie(u"Une demande"_s);
        r->ajouterJointes({piece(Qt::red)});
        QVERIFY(!r->envoiPossible());
        // Called although envoiPossible() is false: the method has to refuse by itself, not rely
        // on the button being off.
        essai::attendre(r->envoyerSaisie());
        QCOMPARE(banc.nombre(point), 0);
        QCOMPARE(r->saisie(), u"Une demande"_s);
        QCOMPARE(r->jointes().size(), 1);
        QVERIFY(!r->erreur());
    }

    void texteVideNeSEnvoiePas()
    {
        auto r = etatCharge();
        r->setSaisie(u" \n\t "_s);
        QVERIFY(!r->envoiPossible());
        essai::attendre(r->envoyerSaisie());
        QCOMPARE(banc.nombre(point), 0);
    }

    // A server that creates the request without giving its id gets no images, and says so.
    void serveurSansId()
    {
        banc.serveur.definir(u"retoursOptions"_s, QJsonObject{{u"sansId"_s, true}});
        auto r = etatCharge();
        r->setSaisie(u"Une demande"_s);
        r->ajouterJointes({piece(Qt::red)});
        essai::attendre(r->envoyerSaisie());
        QCOMPARE(r->erreur(), RetoursEtat::textePiecesRefusees);
        // The request exists, so its text leaves the form, but without an id the image has nothing
        // to join and stays.
        QCOMPARE(r->jointes().size(), 1);
        QCOMPARE(r->saisie(), QString());
        QVERIFY(actions(u"piece-ajouter"_s).isEmpty());
    }

    // The images are those of the form at "Envoyer": one refused, or another company chosen
    // while the request goes, leaves the images not joined waiting in the form, and says so.
    void imagesNonJointesRestentEnAttente_data()
    {
        QTest::addColumn<QString>("incident");
        QTest::addColumn<QList<int>>("restees");
        QTest::addColumn<int>("envois");
        // The fault hits one upload, the first: image 0 stays while the other two still go, hence
        // 3 sends. In the next row the company changes before the request has its reply, so no
        // image goes and all three stay.
        QTest::newRow("une image refusée") << u"refus"_s << QList<int>{0} << 3;
        QTest::newRow("autre société pendant l'envoi") << u"société"_s << QList<int>{0, 1, 2} << 0;
    }
    void imagesNonJointesRestentEnAttente()
    {
        QFETCH(QString, incident);
        QFETCH(QList<int>, restees);
        QFETCH(int, envois);
        auto r = etatCharge();
        Panne p;
        p.point = point;
        if (incident == u"refus"_s) {
            p.action = u"piece-ajouter"_s;
            p.erreur = u"Image illisible."_s;
        } else {
            p.action = u"ajouter"_s;
            // Leaves time to change company between the arrival of the request and its reply.
            p.delaiMs = 800;
        }
        banc.serveur.panne(p);
        r->setSaisie(u"Le logo est flou"_s);
        const QList<Retours::PieceLocale> images{piece(Qt::red), piece(Qt::green), piece(Qt::blue)};
        r->ajouterJointes(images);
        // Kept as a task and not awaited yet, so that the company can be changed while it is
        // suspended on the reply.
        QCoro::Task<> envoi = r->envoyerSaisie();
        if (incident == u"société"_s) {
            // The request must have reached the server first; changing company earlier would test
            // a send that had not begun.
            QVERIFY(essai::attendreQue([&] { return !actions(u"ajouter"_s).isEmpty(); }, 5000));
            auth.choisirSociete({5, u"Durand Négoce"_s});
        }
        essai::attendre(std::move(envoi));
        QCOMPARE(actions(u"ajouter"_s).size(), 1);
        QCOMPARE(actions(u"piece-ajouter"_s).size(), envois);
        QList<QUuid> attendues;
        for (int i : restees)
            attendues.append(images.at(i).id);
        QList<QUuid> enAttente;
        for (const Retours::PieceLocale &j : r->jointes())
            enAttente.append(j.id);
        // Ids are compared in order: the images left must be the very ones given, in the order of
        // the form.
        QCOMPARE(enAttente, attendues);
        // The message depends on the number left behind, 1 or 3 here.
        QCOMPARE(r->erreur(), RetoursEtat::textePiecesNonJointes(int(restees.size())));
        QCOMPARE(r->saisie(), QString());
        QVERIFY(!r->enCours());
    }

    // "Envoyer" stays off until the request and its images are up, whatever reply comes
    // meanwhile; a second click sends nothing.
    void envoyerResteCoupePendantLEnvoi()
    {
        auto r = etatCharge();
        Panne lente;
        lente.point = point;
        lente.action = u"ajouter"_s;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        r->setSaisie(u"Une demande"_s);
        r->ajouterJointes({piece(Qt::red)});
        auto envoi = r->envoyerSaisie();
        QVERIFY(essai::attendreQue([&] { return !actions(u"ajouter"_s).isEmpty(); }, 5000));
        QVERIFY(r->enCours());
        // This reply comes while "ajouter" is still waiting: finishing one request must not clear
        // the busy flag held by the other.
        essai::attendre(r->envoyer(u"liste"_s));
        QVERIFY(r->enCours());
        QVERIFY(!r->envoiPossible());
        // Returns without sending: the count of "ajouter" below stays at 1. The first send is then
        // awaited to its end, images included.
        essai::attendre(r->envoyerSaisie());
        essai::attendre(std::move(envoi));
        QCOMPARE(actions(u"ajouter"_s).size(), 1);
        QCOMPARE(actions(u"piece-ajouter"_s).size(), 1);
        QVERIFY(!r->enCours());
    }

    // A list asked before an action and answered after it leaves the window as the action left
    // it: the new request stays shown, a refusal's message stays.
    void ancienneListeArriveeTard_data()
    {
        QTest::addColumn<QString>("refus");
        QTest::addColumn<int>("demandes");
        // The three requests of the fixture plus the new one; a refusal leaves the three.
        QTest::newRow("ajout") << QString() << 4;
        QTest::newRow("ajout refusé") << u"Texte refusé."_s << 3;
    }

    void ancienneListeArriveeTard()
    {
        QFETCH(QString, refus);
        QFETCH(int, demandes);
        auto r = etatCharge();
        Panne lente;
        lente.point = point;
        lente.action = u"liste"_s;
        // Longer than the whole send, so the list asked first is answered last.
        lente.delaiMs = 3000;
        banc.serveur.panne(lente);
        if (!refus.isEmpty()) {
            Panne p;
            p.point = point;
            p.action = u"ajouter"_s;
            p.erreur = refus;
            banc.serveur.panne(p);
        }
        auto liste = r->envoyer(u"liste"_s);
        // Makes sure this first list takes the delay, and not the reload that follows a refusal.
        QVERIFY(essai::attendreQue([&] { return !actions(u"liste"_s).isEmpty(); }, 5000));
        r->setSaisie(u"Nouvelle"_s);
        essai::attendre(r->envoyerSaisie());
        const QList<Retours::Demande> apres = r->demandes();
        const std::optional<QString> erreur = r->erreur();
        QCOMPARE(apres.size(), demandes);
        QCOMPARE(erreur, refus.isEmpty() ? std::nullopt : std::optional<QString>(refus));
        // Guards the scenario: if the old list had already been answered, the comparisons below
        // would prove nothing.
        QVERIFY(!liste.isReady());
        // Created after the send, so it counts the signals of the late reply alone, and there must
        // be none: ignoring the reply includes not redrawing.
        QSignalSpy changes(r.get(), &RetoursEtat::demandesChange);
        essai::attendre(std::move(liste));
        QCOMPARE(r->demandes(), apres);
        QCOMPARE(r->erreur(), erreur);
        QCOMPARE(changes.size(), 0);
    }

    void modifier()
    {
        auto r = etatCharge();
        // Opens the editor with the request's present text, which setTexteEdition then replaces;
        // the row itself changes once the server has accepted.
        r->commencerEdition(9102);
        QCOMPARE(r->texteEdition(), u"Pouvoir trier les devis par commercial."_s);
        r->setTexteEdition(u"Trier par commercial, puis par date."_s);
        essai::attendre(r->modifier(9102));
        QVERIFY(!r->enEdition());
        QCOMPARE(actions(u"modifier"_s).first().champ(u"id"_s), u"9102"_s);
        QCOMPARE(r->demandes().at(1).texte, u"Trier par commercial, puis par date."_s);
    }

    // Taken over meanwhile: the edit is refused with the maker's words, the editor closes (the
    // edited text goes), and the list reloaded shows the request's new state and former text.
    void modificationRefuseeFermeLEditeur()
    {
        auto r = etatCharge();
        const QString texte = r->demandes().first().texte;
        r->commencerEdition(9101);
        r->setTexteEdition(u"Précision ajoutée"_s);
        // Changed on the server after the client's list was loaded: the client still believes the
        // request can be edited, sends the edit and meets the refusal.
        definirDemande(3, 9101, {{u"modifiable"_s, false}, {u"etat"_s, u"pris"_s}});
        essai::attendre(r->modifier(9101));
        QCOMPARE(r->erreur(), u"Erreur serveur : "_s + Retours::texteTraitee);
        QVERIFY(!r->enEdition());
        // The refusal itself triggers this one reload, which brings the new state; the error
        // message must survive it.
        QCOMPARE(actions(u"liste"_s).size(), 1);
        QCOMPARE(r->demandes().first().texte, texte);
        QVERIFY(!r->demandes().first().modifiable);
        QCOMPARE(r->statut(r->demandes().first()).texte, u"Pris en charge"_s);
        QVERIFY(!r->enCours());
    }

    void supprimer_data()
    {
        QTest::addColumn<bool>("confirme");
        QTest::newRow("confirmé") << true;
        QTest::newRow("annulé") << false;
    }

    void supprimer()
    {
        QFETCH(bool, confirme);
        // etatCharge() always confirms, so its steps are repeated here with the answer of the row.
        auto r = etat(confirme);
        essai::attendre(r->envoyer(u"liste"_s));
        banc.serveur.effacerJournal();
        essai::attendre(r->supprimer(9102));
        // Refusing the question must stop the deletion before anything is sent, not just leave the
        // row on screen.
        QCOMPARE(actions(u"supprimer"_s).size(), confirme ? 1 : 0);
        QCOMPARE(r->demandes().size(), confirme ? 2 : 3);
    }

    void retirerPiece()
    {
        auto r = etatCharge();
        essai::attendre(r->retirerPiece(9101, u"capture-1765355412-1.jpg"_s));
        QCOMPARE(actions(u"piece-supprimer"_s).size(), 1);
        QVERIFY(r->demandes().first().pieces.isEmpty());
    }

    void refus_data()
    {
        QTest::addColumn<QJsonObject>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("droits") << QJsonObject{{u"droits"_s, true}}
                                << u"Accès refusé : droits insuffisants"_s;
    }

    void refus()
    {
        QFETCH(QJsonObject, options);
        QFETCH(QString, message);
        auto r = etatCharge();
        // Set after the list is loaded, so that the refusal falls on the new request and the three
        // rows are there to be kept.
        banc.serveur.definir(u"retoursOptions"_s, options);
        r->setSaisie(u"Une demande"_s);
        essai::attendre(r->envoyerSaisie());
        QCOMPARE(r->erreur(), message);
        QCOMPARE(r->saisie(), u"Une demande"_s);
        QCOMPARE(r->demandes().size(), 3);
    }

    // A failed action followed by a failed reload shows the reload's message.
    void rechargementEnEchec()
    {
        auto r = etatCharge();
        // Two faults wait together, one for each action: "ajouter" is refused, then the reload
        // that the refusal causes gets a body that is not JSON.
        Panne refus;
        refus.point = point;
        refus.action = u"ajouter"_s;
        refus.erreur = u"Texte refusé."_s;
        banc.serveur.panne(refus);
        Panne panne;
        panne.point = point;
        panne.action = u"liste"_s;
        panne.corps = "pas du json";
        banc.serveur.panne(panne);
        r->setSaisie(u"Une demande"_s);
        essai::attendre(r->envoyerSaisie());
        QCOMPARE(r->erreur(), u"Réponse inattendue du serveur (bloc app non déployé ?)"_s);
        QCOMPARE(r->demandes().size(), 3);
        // The next good list clears the message, not the text.
        essai::attendre(r->envoyer(u"liste"_s));
        QVERIFY(!r->erreur());
        QCOMPARE(r->saisie(), u"Une demande"_s);
    }

    void reponseSansDemandesVideLaListe()
    {
        auto r = etatCharge();
        Panne vide;
        vide.point = point;
        vide.action = u"liste"_s;
        // A valid reply with no list counts as an empty one: the rows go, whereas the unreadable
        // reply of rechargementEnEchec() leaves them.
        vide.corps = R"({"ok":true})";
        banc.serveur.panne(vide);
        essai::attendre(r->envoyer(u"liste"_s));
        QVERIFY(r->demandes().isEmpty());
    }

    void sessionRenouvelee()
    {
        auto r = etatCharge();
        // The client still holds its old session and finds out from the reply to "ajouter".
        banc.serveur.expirerSessions();
        r->setSaisie(u"Après expiration"_s);
        essai::attendre(r->envoyerSaisie());
        QVERIFY(!r->erreur());
        // The attempt turned down and the one repeated after a single new login. The server ends
        // with 3 + 1 requests, so the repeat created no duplicate.
        QCOMPARE(actions(u"ajouter"_s).size(), 2);
        QCOMPARE(banc.nombre(BancApp::pointLogin), 1);
        QCOMPARE(demandesServeur(3).size(), 4);
    }

    // The server's piece: decoded once, kept; bytes that are no base64 or no image leave the
    // placeholder and are asked again next time.
    void telechargementDePiece()
    {
        auto r = etatCharge();
        const QString nom = u"capture-1765355412-1.jpg"_s;
        const QString cle = Retours::clePiece(9101, nom);
        essai::attendre(r->chargerPiece(9101, nom));
        QVERIFY(r->image(cle));
        QCOMPARE(r->image(cle)->vignette.size(), QSize(32, 24));
        QVERIFY(r->image(cle)->jpeg.startsWith("\xFF\xD8\xFF"));
        // Answered from the image already held: the count of "piece" stays at 1.
        essai::attendre(r->chargerPiece(9101, nom));
        QCOMPARE(actions(u"piece"_s).size(), 1);

        // The file is named after the request's id and the piece's name, which keeps equal names
        // of two requests apart, and holds the same bytes as the image in memory.
        const QString chemin = essai::attendre(r->fichierPiece(cle)).valeur.value_or(QString());
        QVERIFY(chemin.endsWith(u"/9101-capture-1765355412-1.jpg"_s));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), r->image(cle)->jpeg);

        // The first body is not base64; the second decodes, but to bytes that are no image. Both
        // are replies marked ok, so the refusal has to come from checking the content.
        for (const QByteArray &corps : {QByteArray(R"({"ok":true,"donnees":"@@pas base64@@"})"),
                                       QByteArray(R"({"ok":true,"donnees":"AAAA"})")}) {
            Panne p;
            p.point = point;
            p.action = u"piece"_s;
            p.corps = corps;
            banc.serveur.panne(p);
            essai::attendre(r->chargerPiece(9101, u"autre.jpg"_s));
            QVERIFY(!r->image(Retours::clePiece(9101, u"autre.jpg"_s)));
        }
        // One for the good piece and one for each bad reply: a failure is not remembered, so the
        // second try did ask again.
        QCOMPARE(actions(u"piece"_s).size(), 3);
    }

    // A piece whose row lost it while it came installs nothing; the row unchanged gets it.
    void pieceArriveeApresChangement_data()
    {
        QTest::addColumn<QString>("changement");
        QTest::addColumn<bool>("installee");
        QTest::newRow("ligne inchangée") << QString() << true;
        QTest::newRow("pièce retirée") << u"piece-supprimer"_s << false;
        QTest::newRow("demande supprimée") << u"supprimer"_s << false;
    }

    void pieceArriveeApresChangement()
    {
        QFETCH(QString, changement);
        QFETCH(bool, installee);
        auto r = etatCharge();
        const QString nom = u"capture-1765355412-1.jpg"_s;
        const QString cle = Retours::clePiece(9101, nom);
        Panne lente;
        lente.point = point;
        lente.action = u"piece"_s;
        // Long enough for the piece or its request to be removed while the download is still
        // waiting for its reply.
        lente.delaiMs = 3000;
        banc.serveur.panne(lente);
        QSignalSpy images(r.get(), &RetoursEtat::imageChange);
        auto telechargement = r->chargerPiece(9101, nom);
        // The download must be under way before the row changes; otherwise it could be refused at
        // the start and never cross the change.
        QVERIFY(essai::attendreQue([&] { return !actions(u"piece"_s).isEmpty(); }, 5000));
        if (changement == u"piece-supprimer"_s)
            essai::attendre(r->retirerPiece(9101, nom));
        else if (changement == u"supprimer"_s)
            essai::attendre(r->supprimer(9101));
        // Nothing is installed ahead of the reply, so what the next check finds was decided when
        // it arrived.
        QVERIFY(!r->image(cle));
        essai::attendre(std::move(telechargement));
        QCOMPARE(r->image(cle) != nullptr, installee);
        // A piece dropped on arrival must not announce itself either, and one installed does so
        // once.
        QCOMPARE(images.size(), installee ? 1 : 0);
    }

    // The list is asked again at every interval after the previous answer.
    void actualisationPeriodique()
    {
        RetoursEtat::Environnement e;
        e.auth = &auth;
        // A short interval so that several rounds fit in the wait.
        e.intervalleMs = 100;
        RetoursEtat r(e);
        r.demarrer();
        // Three requests mean the first and at least two repeats. The bound is a minimum because
        // another may leave between two looks at the log.
        QVERIFY(essai::attendreQue([&] { return actions(u"liste"_s).size() >= 3; }, 5000));
        // Each reply replaces the list: after three rounds there are still 3 requests, not 9.
        QCOMPARE(r.demandes().size(), 3);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_RetoursEtat)
#include "tst_RetoursEtat.moc"
