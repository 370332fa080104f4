/*
 * Runs the assistant's state against the local test server, to fix how a user's own conversations,
 * kept in a local file, live beside the sessions that the server shares between users. Before each
 * case, init() empties what the previous one left, logs Marie in and installs a catalogue. The
 * case then builds a state, drives its coroutines through the event loop and compares what the
 * state shows with the server's journal, the local file or the shared store. The user filter
 * matters throughout: it decides which sessions are shown, and which exchanges can be found for
 * deletion or replay.
 */
#include "BancSession.h"
#include "SessionEssai.h"
#include "EnvironnementEssai.h"
#include "ConversationsEssai.h"
#include "HorlogeEssai.h"
#include "assistant/ConversationsIA.h"
#include "assistant/EtatAssistant.h"
#include "assistant/MagasinIA.h"
#include "session/AuthViewModel.h"

#include <QJsonArray>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Lets a Panne travel through the QTest data table, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Panne)

namespace {

const QString point = u"tl/bloc/app|ia"_s;

// Builds one catalogue entry with a single exchange; `maj`, in seconds since the epoch, dates both
// the session and the exchange. Files are given by name only, with no links and no exchange id,
// which the shared replay case relies on.
QJsonObject session(const QString &id, qint64 utilisateur, const QString &auteur, qint64 maj,
                    const QString &question, const QStringList &fichiers = {})
{
    return {{u"id"_s, id},
            {u"utilisateur"_s, utilisateur},
            {u"auteur"_s, auteur},
            {u"maj"_s, maj},
            {u"echanges"_s,
             QJsonArray{QJsonObject{{u"question"_s, question},
                                    {u"date"_s, maj},
                                    {u"fichiers"_s, QJsonArray::fromStringList(fichiers)},
                                    {u"reponses"_s, QJsonArray{u"<p>R.</p>"_s}}}}}};
}

} // namespace

class tst_SessionsIA : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    HorlogeEssai horloge;

    // Each call gives a new state on the same login and the same test clock. No session request
    // goes out until the case calls chargementInitial().
    std::unique_ptr<EtatAssistant> etat() { return std::make_unique<EtatAssistant>(auth, horloge.pause()); }
    QList<RequeteRecue> envois(const QString &action) const { return banc.requetes(point, action); }

    // Company 3's catalogue: Julie (23) twice under two names, Zoé (31), and two of Marie's
    // own (17), one of which the local file already holds.
    void catalogue()
    {
        // Reads the whole fixture and replaces only the entry of company "3", so what it holds for
        // other companies stays as it was.
        QJsonObject fixture = banc.serveur.etat(u"assistant"_s).toObject();
        const QJsonArray sessions{session(u"j1"_s, 23, u"Julie"_s, 1797400000, u"Stock des vis ?"_s),
                                  session(u"m-connue"_s, 17, u"Marie DURAND"_s, 1797000000, u"Déjà là"_s),
                                  session(u"z1"_s, 31, u"Zoé"_s, 1797300000, u"Relances"_s, {u"a.pdf"_s, u"b.csv"_s}),
                                  session(u"j2"_s, 23, u"Julie <b>Martin</b>"_s, 1797500000, u"Marges"_s),
                                  session(u"m-ailleurs"_s, 17, u"Marie DURAND"_s, 0, u"Posée ailleurs"_s)};
        QJsonObject parSociete = fixture.value(u"sessions"_s).toObject();
        parSociete.insert(u"3"_s, QJsonObject{{u"codex"_s, true}, {u"sessions"_s, sessions}});
        fixture.insert(u"sessions"_s, parSociete);
        banc.serveur.definir(u"assistant"_s, fixture);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // The order matters. The reset lets the previous case's work finish first, so nothing late can
    // refill the store or the files emptied after it. The catalogue goes in after the reset, which
    // reinitialises the server, and the journal is emptied last so that the login requests don't
    // count in a case.
    void init()
    {
        banc.remettreAZero();
        MagasinIA::shared().vider();
        // Conversation files are keyed by company then user: Marie is user 17, and the cases use
        // her companies 3 and 5.
        for (const QString &cle : {u"3-17"_s, u"5-17"_s})
            QFile::remove(ia::cheminConversations(cle));
        QVERIFY(connecterMarie(banc, auth));
        catalogue();
        banc.serveur.effacerJournal();
    }
    void cleanup() { QVERIFY(horloge.liberer()); }

    // One request with the company and the action only; names by user (the later one wins),
    // sessions by user in catalogue order, own missing sessions appended, nothing saved.
    void chargement()
    {
        // Written before the state exists, so that the load finds them. "m-connue" is also in the
        // catalogue and must not appear twice.
        ia::enregistrerConversations({conversationEssai(u"m-connue"_s, 1797000000, u"Déjà là"_s),
                                      conversationEssai(u"m-locale"_s, 1796000000, u"Locale"_s)},
                                     u"3-17"_s);
        auto e = etat();
        QVERIFY(essai::attendre(e->chargementInitial()).reussi());
        const QList<RequeteRecue> r = envois(u"sessions"_s);
        QCOMPARE(r.size(), 1);
        QList<QPair<QString, QString>> champs = r.first().champs;
        // Sorted so that the check doesn't depend on the order in which the fields are sent;
        // comparing the whole list then proves that no other field goes with them.
        std::sort(champs.begin(), champs.end());
        QCOMPARE(champs, (QList<QPair<QString, QString>>{{u"action"_s, u"sessions"_s}, {u"societe"_s, u"3"_s}}));
        QVERIFY(!e->erreur());
        QVERIFY(e->codexDisponible());
        QCOMPARE(e->filtre(), 17);
        QCOMPARE(e->utilisateurs(),
                 (QHash<qint64, QString>{{23, u"Julie <b>Martin</b>"_s}, {31, u"Zoé"_s}, {17, u"Marie DURAND"_s}}));

        QStringList ids;
        for (const auto &c : e->conversations())
            ids.append(c.id);
        QCOMPARE(ids, (QStringList{u"m-connue"_s, u"m-locale"_s, u"m-ailleurs"_s}));
        // A `maj` of 0 is a real date, 1 January 1970, and must not be taken for a missing one.
        QCOMPARE(e->conversations().last().maj, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
        // Three conversations in memory but still two in the file: the one that came from the
        // server isn't written by the load.
        QCOMPARE(ia::lireConversations(u"3-17"_s).conversations.size(), 2);

        e->setFiltre(23);
        QVERIFY(!e->vuePropre());
        // Choosing another user opens none of their sessions; exchanges appear only once
        // lireSession() has picked one.
        QVERIFY(e->echangesAffiches().isEmpty());
        QStringList julie;
        for (const auto &c : e->sessionsAffichees())
            julie.append(c.id);
        // j2 comes first although the fixture lists it after j1; its `maj` is the higher of the
        // two.
        QCOMPARE(julie, (QStringList{u"j2"_s, u"j1"_s}));
        e->lireSession(e->sessionsAffichees().first());
        QCOMPARE(e->echangesAffiches().first().question, u"Marges"_s);
        QCOMPARE(e->echangesAffiches().first().auteur, u"Julie <b>Martin</b>"_s);
        // Going back to one's own view closes the session being read and shows one's own
        // conversation again.
        e->setFiltre(17);
        QVERIFY(!e->sessionLue());
        QCOMPARE(e->echangesAffiches().first().question, u"Déjà là"_s);
    }

    void echec_data()
    {
        QTest::addColumn<Panne>("panne");
        QTest::addColumn<QString>("message");
        Panne droits;
        droits.point = point;
        droits.action = u"sessions"_s;
        droits.erreur = u"droits"_s;
        QTest::newRow("droits") << droits << u"Sessions partagées indisponibles. Accès refusé : droits insuffisants"_s;
        Panne reseau;
        reseau.point = point;
        reseau.action = u"sessions"_s;
        reseau.coupure = true;
        reseau.fois = -1;
        QTest::newRow("réseau") << reseau << u"Sessions partagées indisponibles. Erreur réseau — vérifiez votre connexion"_s;
    }
    void echec()
    {
        QFETCH(Panne, panne);
        QFETCH(QString, message);
        banc.serveur.panne(panne);
        auto e = etat();
        // The task itself ends well even when the request fails: the failure is reported through
        // erreur(), as a fixed opening followed by the reason.
        QVERIFY(essai::attendre(e->chargementInitial()).reussi());
        QCOMPARE(e->erreur(), message);
        QVERIFY(e->utilisateurs().isEmpty());
        QVERIFY(!e->codexDisponible());
    }

    // A reply that comes back after the company changed is dropped; a window closed while
    // its load runs changes nothing.
    void reponseTardive()
    {
        Panne lente;
        lente.point = point;
        lente.action = u"sessions"_s;
        lente.delaiMs = 1500;
        banc.serveur.panne(lente);
        auto e = etat();
        auto premier = e->chargementInitial();
        // The company may change only once the first request has reached the server; otherwise
        // nothing would show that a reply for company 3 was still on its way.
        QVERIFY(essai::attendreQue([&] { return envois(u"sessions"_s).size() == 1; }, 5000));
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(essai::attendre(e->chargementInitial()).reussi());
        // Waited for after the second load, so the checks below run once both have ended. If the
        // reply for company 3 were applied, Julie and Zoé would show up among the users.
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        const QList<RequeteRecue> r = envois(u"sessions"_s);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(0).champ(u"societe"_s), u"3"_s);
        QCOMPARE(r.at(1).champ(u"societe"_s), u"5"_s);
        QVERIFY(e->utilisateurs().isEmpty());
        QVERIFY(e->conversations().isEmpty());
        QVERIFY(!e->erreur());

        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.panne(lente);
        auto ferme = e->chargementInitial();
        // The state is destroyed while its load is suspended. The task must still end without an
        // error, and must leave nothing in the shared store, which outlives the state.
        e.reset();
        QVERIFY(essai::attendre(std::move(ferme)).reussi());
        QCOMPARE(envois(u"sessions"_s).size(), 3);
        QVERIFY(MagasinIA::shared().liste(u"3-17"_s).isEmpty());
    }

    // Deletion is local: the file loses the exchange, the server hears nothing. Deleting the
    // exchange that waits for confirmations empties them; the shared view deletes nothing.
    void suppression()
    {
        auto e = etat();
        QVERIFY(essai::attendre(e->chargementInitial()).reussi());
        e->nouvelleConversation();
        // The test server answers this question with one action to confirm, which ties the pending
        // confirmation to the exchange deleted below.
        QVERIFY(essai::attendre(e->envoyer(u"Supprime le client 12"_s, {})).reussi());
        QCOMPARE(e->confirmations().size(), 1);
        const QUuid id = e->echangesAffiches().last().id;
        banc.serveur.effacerJournal();

        e->setFiltre(23);
        // With Julie's sessions shown, Marie's exchange can't be found and supprimer() does
        // nothing; the count after the return to 17 proves it.
        QVERIFY(!e->echangeASupprimer(id));
        e->supprimer(id);
        e->setFiltre(17);
        QCOMPARE(e->echangesAffiches().size(), 1);

        QCOMPARE(e->echangeASupprimer(id)->question, u"Supprime le client 12"_s);
        e->supprimer(id);
        QVERIFY(e->confirmations().isEmpty());
        QVERIFY(e->echangesAffiches().isEmpty());
        // Only the exchange goes: its conversation stays, empty, in the list and in the file, but
        // is left out of the sessions shown.
        QCOMPARE(e->conversations().first().id, u"conv-1"_s);
        QVERIFY(ia::lireConversations(u"3-17"_s).conversations.first().echanges.isEmpty());
        for (const auto &c : e->sessionsAffichees())
            QVERIFY(c.id != u"conv-1"_s);
        // The journal was emptied after the question was sent, so a single request from the
        // deletion or the filter changes would show here.
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    // A replay reads the kept links, then sends the question with them in a new own
    // conversation; the replayed exchange stays. A link that cannot be read sends nothing.
    void rejeu()
    {
        auto e = etat();
        QVERIFY(essai::attendre(e->chargementInitial()).reussi());
        QStringList lus;
        // Replaces the reading of links, so the case chooses which link fails and records what was
        // asked for. The name is the last part of the path: "/media/cle/ventes.csv" gives
        // "ventes.csv".
        e->lecteur = [&lus](QString lien) -> QCoro::Task<ia::Fichier> {
            lus.append(lien);
            if (lien.endsWith(u"perdu.csv"_s))
                throw std::runtime_error("Le document « perdu.csv » ne peut plus être lu.");
            co_return ia::Fichier{lien.section(u'/', -1), u"text/csv"_s, "a;b", lien};
        };
        const QList<ia::Fichier> pieces{{u"ventes.csv"_s, u"text/csv"_s, "v", u"/media/cle/ventes.csv"_s}};
        e->nouvelleConversation();
        QVERIFY(essai::attendre(e->envoyer(u"Ventes ?"_s, pieces)).reussi());
        // A copy, since the replay adds a conversation and changes what is shown.
        const ia::Echange origine = e->echangesAffiches().first();
        banc.serveur.effacerJournal();

        // The links are passed apart from the exchange, so a lost document can be tried without
        // altering the original. The exception from the reader ends up in erreur(), not in the
        // task.
        QVERIFY(essai::attendre(e->relancer(origine, {u"/media/cle/perdu.csv"_s})).reussi());
        QCOMPARE(e->erreur(), u"Le document « perdu.csv » ne peut plus être lu."_s);
        QVERIFY(!e->enCours());
        QVERIFY(envois(u"envoyer"_s).isEmpty());

        e->setFiltre(23);
        // Started from Julie's view on purpose: the replay must bring the filter back to Marie
        // before the new conversation shows.
        QVERIFY(essai::attendre(e->relancer(origine, *origine.liens)).reussi());
        QCOMPARE(lus.last(), u"/media/cle/ventes.csv"_s);
        QVERIFY(e->vuePropre());
        const QList<RequeteRecue> r = envois(u"envoyer"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"texte"_s), u"Ventes ?"_s);
        // An empty conversation field asks for a new conversation; the original's id here would
        // add the question to the old one.
        QCOMPARE(r.first().champ(u"conversation"_s), QString());
        QVERIFY(r.first().champ(u"fichiers"_s).contains(u"\"nom\":\"ventes.csv\""_s));
        // Two of Marie's from the catalogue, the original and the replay make four. The newest
        // comes first, so the replay is at 0 and the original at 1.
        QCOMPARE(e->conversations().size(), 4);
        QCOMPARE(e->conversations().at(0).echanges.first().liens, QStringList{u"/media/cle/ventes.csv"_s});
        QCOMPARE(e->conversations().at(1).echanges.first().id, origine.id);
    }

    // Documents read for one company are never sent to the next: a change of company while
    // the links are read ends the replay with nothing sent.
    void rejeuInterrompu()
    {
        auto e = etat();
        const auto pause = horloge.pause();
        // The reader stops at the pause until the clock moves on, which holds the replay halfway
        // through. Captures of a coroutine lambda live in the closure, not in the coroutine's
        // frame, so the closure must outlive the suspended read; `lien` is taken by value for the
        // same reason.
        e->lecteur = [pause](QString lien) -> QCoro::Task<ia::Fichier> {
            co_await pause();
            co_return ia::Fichier{u"ventes.csv"_s, u"text/csv"_s, "ventes de l'Atelier", lien};
        };
        ia::Echange x;
        x.id = QUuid::createUuid();
        x.question = u"Ventes ?"_s;
        x.fichiers = {u"ventes.csv"_s};
        x.liens = QStringList{u"/media/cle/ventes.csv"_s};
        auto tache = e->relancer(x, *x.liens);
        // No event loop has run yet: relancer() goes as far as the pause before it returns, so its
        // step can be checked at once.
        QVERIFY(e->enCours());
        QCOMPARE(e->etape(), u"Lecture des documents…"_s);
        // Must come before the clock advances, so that the document arrives when the company it
        // was read for is no longer the current one.
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(horloge.avancer());
        QVERIFY(essai::attendre(std::move(tache)).reussi());
        QVERIFY(envois(u"envoyer"_s).isEmpty());
        QVERIFY(e->conversations().isEmpty());
        // Neither company gains a conversation, and the replay ends silently: the checks below
        // expect no error and no work in progress.
        QVERIFY(MagasinIA::shared().liste(u"3-17"_s).isEmpty());
        QVERIFY(!e->enCours());
        QVERIFY(!e->erreur());
    }

    // Another user's exchange is found in their sessions while they are shown, and replayed
    // as a new conversation of the current user.
    void rejeuPartage()
    {
        auto e = etat();
        QVERIFY(essai::attendre(e->chargementInitial()).reussi());
        e->setFiltre(31);
        // Taken from the loaded state, because the catalogue gives exchanges no id.
        const QUuid id = e->sessionsAffichees().first().echanges.first().id;
        const std::optional<ia::Echange> x = e->echangeARejouer(id);
        QVERIFY(x);
        QCOMPARE(x->fichiers, (QStringList{u"a.pdf"_s, u"b.csv"_s}));
        // Missing, not empty: the shared session names its files but says nothing of where to read
        // them.
        QVERIFY(!x->liens);
        e->setFiltre(17);
        // The lookup follows the filter, so the exchange must be fetched while Zoé's sessions are
        // shown; the copy in `x` stays usable afterwards.
        QVERIFY(!e->echangeARejouer(id));
        e->setFiltre(31);
        QVERIFY(essai::attendre(e->relancer(*x, {})).reussi());
        QCOMPARE(e->filtre(), 17);
        QCOMPARE(envois(u"envoyer"_s).size(), 1);
        // The exchange names two files, but no link was given, so the question goes out with an
        // empty list.
        QCOMPARE(envois(u"envoyer"_s).first().champ(u"fichiers"_s), u"[]"_s);
        QCOMPARE(e->conversations().first().echanges.first().question, u"Relances"_s);
        // The question is Zoé's, but the new exchange carries the name of the user who replays it.
        QCOMPARE(e->conversations().first().echanges.first().auteur, u"Marie DURAND"_s);
    }
};

TAVOREL_ESSAI_MAIN(tst_SessionsIA)

#include "tst_SessionsIA.moc"
