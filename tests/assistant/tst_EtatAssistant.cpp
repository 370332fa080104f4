/*
 * Drives EtatAssistant against a test server and a hand-stepped clock, and checks the requests
 * received, the state shown and the conversations read back from disk. A test makes its
 * EtatAssistant from the shared auth and horloge, starts a coroutine such as envoyer, repondre or
 * annuler, and either waits for it at once or holds the task to look at the state half-way. The
 * server, the session, the clock and the MagasinIA singleton outlive a single test, so init puts
 * the server, the store, the files and the login back to a known start. Storage is keyed by
 * company: "3-17" for company 3 and "5-17" for company 5.
 */
#include "BancSession.h"
#include "SessionEssai.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "assistant/ConversationsIA.h"
#include "assistant/EtatAssistant.h"
#include "assistant/MagasinIA.h"
#include "session/AuthViewModel.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The same endpoint serves two ends: envois filters the received requests by it, and a Panne is
// attached to it.
const QString point = u"tl/bloc/app|ia"_s;
// The outcome of a turn follows from the text asked: this question ends with a title and a table,
// "Échec" with an error, and "Supprime le client 12" with a pending confirmation. Changing one of
// these texts changes what the server plays back.
const QString questionCA = u"Quel est le chiffre d'affaires ?"_s;

} // namespace

class tst_EtatAssistant : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Every EtatAssistant made here is built on this one session model, so choisirSociete on it
    // changes the company that the existing ones show.
    AuthViewModel auth;
    HorlogeEssai horloge;

    // The clock's pause is handed in as the wait between polls, so a turn that reaches a pause
    // goes on when the test calls horloge.avancer().
    std::unique_ptr<EtatAssistant> etat()
    {
        return std::make_unique<EtatAssistant>(auth, horloge.pause());
    }

    QList<RequeteRecue> envois(const QString &action) const { return banc.requetes(point, action); }

    // Reads the conversations back through the storage functions instead of asking an
    // EtatAssistant, so a check on the result proves that the change was written, not merely held
    // in memory.
    static QList<ia::Conversation> fichier(const QString &cle)
    {
        return ia::lireConversations(cle).conversations;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // QTest runs init before each test and each data row. MagasinIA is a process-wide
        // singleton and the files stay on disk, so both are emptied; otherwise the conversations
        // of one row would show up in the next and break the size checks.
        banc.remettreAZero();
        MagasinIA::shared().vider();
        for (const QString &cle : {u"3-17"_s, u"5-17"_s})
            QFile::remove(ia::cheminConversations(cle));
        QVERIFY(connecterMarie(banc, auth));
        // Logging in makes requests of its own. The journal is cleared after it, so that the
        // counts and the emptiness checks in the tests start from zero.
        banc.serveur.effacerJournal();
    }
    // A failed QVERIFY or QCOMPARE returns from the test at once, possibly with a turn still
    // waiting on the clock. QTest runs cleanup in that case too, so the clock is released here and
    // not at the end of each test.
    void cleanup() { QVERIFY(horloge.liberer()); }

    // The question is recorded and saved before it leaves; polls carry the server's
    // conversation and the turn; only the final reply installs title and answer.
    void questionSuivie()
    {
        auto e = etat();
        QCOMPARE(e->cleStockage(), u"3-17"_s);
        // One piece has a link and the other has none. Both names must be recorded in fichiers,
        // while liens keeps the single path: two names, one link.
        const QList<ia::Fichier> pieces{{u"ventes.csv"_s, u"text/csv"_s, "a;b", u"/media/cle/ventes.csv"_s},
                                        {u"note.txt"_s, u"text/plain"_s, "n", std::nullopt}};
        auto tache = e->envoyer(questionCA, pieces);
        // No event loop runs between the call and these checks. envoyer must therefore have set
        // enCours and written the file before it first suspends.
        QVERIFY(e->enCours());
        const QList<ia::Conversation> avant = fichier(u"3-17"_s);
        QCOMPARE(avant.size(), 1);
        QCOMPARE(avant.first().echanges.first().question, questionCA);
        QCOMPARE(avant.first().echanges.first().auteur, u"Marie DURAND"_s);
        QCOMPARE(avant.first().echanges.first().liens, QStringList{u"/media/cle/ventes.csv"_s});
        QCOMPARE(avant.first().echanges.first().fichiers, (QStringList{u"ventes.csv"_s, u"note.txt"_s}));

        QVERIFY(horloge.avancer());
        QVERIFY(essai::attendreQue([&] { return e->etape() == u"Calcul du total"_s; }, 5000));
        QVERIFY(e->enCours());
        // The step text is shown while the turn runs, but no partial answer may be installed
        // before the final reply.
        QVERIFY(e->conversations().first().echanges.first().reponses.isEmpty());
        QVERIFY(horloge.avancer());
        const auto r = essai::attendre(std::move(tache));
        QVERIFY(r.reussi());

        const auto envoi = envois(u"envoyer"_s);
        QCOMPARE(envoi.size(), 1);
        QCOMPARE(envoi.first().champ(u"societe"_s), u"3"_s);
        // No server id exists yet for a first question, so the field is empty. The server answers
        // with conv-1, which the polls below and the next question must carry.
        QCOMPARE(envoi.first().champ(u"conversation"_s), QString());
        QCOMPARE(envoi.first().champ(u"fournisseur"_s), u"Claude"_s);
        QCOMPARE(envoi.first().champ(u"texte"_s), questionCA);
        QCOMPARE(envoi.first().champ(u"fichiers"_s), ia::fichiersJSON(pieces));
        const auto polls = envois(u"etat"_s);
        // Two advances of the clock go with three polls, so the number of requests is fixed by the
        // test and not by real time.
        QCOMPARE(polls.size(), 3);
        for (const RequeteRecue &p : polls) {
            QCOMPARE(p.champ(u"conversation"_s), u"conv-1"_s);
            QCOMPARE(p.champ(u"tour"_s), u"tour-1"_s);
            QCOMPARE(p.champ(u"societe"_s), u"3"_s);
        }
        QVERIFY(!e->enCours());
        QCOMPARE(e->etape(), QString());
        // A finished turn leaves neither a step nor an error behind; nullopt is expected here, not
        // an empty string.
        QCOMPARE(e->erreur(), std::nullopt);
        const ia::Conversation c = fichier(u"3-17"_s).first();
        QCOMPARE(c.id, u"conv-1"_s);
        QCOMPARE(c.fournisseur, u"Claude"_s);
        QCOMPARE(c.echanges.first().titre, u"Chiffre d'affaires"_s);
        QCOMPARE(c.echanges.first().reponses.size(), 1);
        QVERIFY(c.echanges.first().reponses.first().startsWith(u"<table>"_s));

        // The next question continues the conversation with its own provider.
        e->setModele(u"Codex"_s);
        QVERIFY(essai::attendre(e->envoyer(u"Merci"_s, {})).reussi());
        QCOMPARE(envois(u"envoyer"_s).last().champ(u"conversation"_s), u"conv-1"_s);
        // setModele chose Codex just before, yet the request still says Claude: the provider
        // belongs to the conversation from its first question, and a new choice does not change it
        // midway.
        QCOMPARE(envois(u"envoyer"_s).last().champ(u"fournisseur"_s), u"Claude"_s);
        QCOMPARE(envois(u"envoyer"_s).last().champ(u"fichiers"_s), u"[]"_s);
        // Without attachments the request carries an empty JSON array, whereas the stored exchange
        // has no liens at all: nullopt, not an empty list.
        QCOMPARE(fichier(u"3-17"_s).first().echanges.last().liens, std::nullopt);
        QCOMPARE(fichier(u"3-17"_s).first().echanges.last().reponses, QStringList{u"<p>Réponse.</p>"_s});
    }

    // Without a session (the demonstration: none ever opened) nothing is asked of a server, and
    // the window says what the assistant needs, not that a session expired.
    void sansSession()
    {
        // init has just logged in, so the session is closed here first, and the journal is cleared
        // again to drop whatever the logout sent.
        QVERIFY(essai::attendre(auth.deconnecter()).reussi());
        banc.serveur.effacerJournal();
        const QString attendu = u"L'assistant a besoin d'une connexion à un serveur : "
                                u"connectez-vous à votre société pour lui poser une question."_s;
        auto e = etat();
        QVERIFY(essai::attendre(e->chargementInitial()).reussi());
        QCOMPARE(e->erreur().value_or(QString()), attendu);
        // The task itself still succeeds. The refusal is reported through erreur(), so a caller
        // that looks at the task's result alone would miss it.
        QVERIFY(essai::attendre(e->envoyer(u"Bonjour"_s, {})).reussi());
        QCOMPARE(e->erreur().value_or(QString()), attendu);
        QVERIFY(!e->enCours());
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    // What the window shows after each way an operation ends.
    void fins_data()
    {
        QTest::addColumn<QString>("question");
        // Left empty, no failure is installed and the question alone decides the end. Otherwise it
        // is the error the server returns: "session" is turned into the expiry message, while the
        // quota text is passed on word for word.
        QTest::addColumn<QString>("panneErreur");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QStringList>("reponses");
        QTest::addColumn<int>("confirmations");
        QTest::newRow("erreur de l'assistant") << u"Échec"_s << QString()
            << u"L'assistant n'a pas pu répondre."_s << QStringList{u"<p>Résultat partiel.</p>"_s} << 0;
        QTest::newRow("confirmation demandée") << u"Supprime le client 12"_s << QString() << QString()
            << QStringList{u"<p>Je peux supprimer le client 12.</p>"_s} << 1;
        QTest::newRow("session perdue") << u"Bonjour"_s << u"session"_s
            << u"Votre session a expiré, reconnectez-vous"_s << QStringList{} << 0;
        QTest::newRow("refus du serveur") << u"Bonjour"_s << u"Quota atteint pour aujourd'hui."_s
            << u"Quota atteint pour aujourd'hui."_s << QStringList{} << 0;
    }
    void fins()
    {
        QFETCH(QString, question);
        QFETCH(QString, panneErreur);
        QFETCH(QString, erreur);
        QFETCH(QStringList, reponses);
        QFETCH(int, confirmations);
        if (!panneErreur.isEmpty()) {
            Panne p;
            // No action is set, unlike in the other tests that install a Panne, so that the
            // failure is not tied to one kind of request on the endpoint.
            p.point = point;
            p.erreur = panneErreur;
            p.fois = -1;
            banc.serveur.panne(p);
        }
        auto e = etat();
        QVERIFY(essai::attendre(e->envoyer(question, {})).reussi());
        // value_or folds "no error" into an empty string, which lets the confirmation row use an
        // empty expected text.
        QCOMPARE(e->erreur().value_or(QString()), erreur);
        QVERIFY(!e->enCours());
        QCOMPARE(e->confirmations().size(), confirmations);
        // The question stays in the history, answered or not.
        const ia::Echange echange = fichier(u"3-17"_s).first().echanges.first();
        QCOMPARE(echange.question, question);
        QCOMPARE(echange.reponses, reponses);
    }

    // A turn asked in one company ends in that company's conversation and file, polled for that
    // company, whatever the session shows meanwhile; the window it was asked in may be gone.
    void autreSocieteEnCours()
    {
        auto e = etat();
        auto tache = e->envoyer(questionCA, {});
        // The first turn must be parked on the clock before the company changes; otherwise the
        // switch could happen before its request has left.
        QVERIFY(essai::attendreQue([&] { return horloge.enAttente() == 1; }, 5000));
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QCOMPARE(e->cleStockage(), u"5-17"_s);
        QVERIFY(!e->enCours());
        QVERIFY(essai::attendre(e->envoyer(u"Supprime le client 12"_s, {})).reussi());
        QVERIFY(!e->enCours());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Coming back to company 3 shows its turn as running again, although company 5 showed
        // nothing running: the running state is kept per key, not per EtatAssistant.
        QVERIFY(e->enCours());
        auth.choisirSociete({5, u"Durand Négoce"_s});
        // The object that started the turn is destroyed while its task is still held. What the
        // coroutine needs to finish must therefore not live in that object.
        e.reset();
        QVERIFY(horloge.avancer());
        QVERIFY(horloge.avancer());
        QVERIFY(essai::attendre(std::move(tache)).reussi());

        // Both companies' polls are in the journal. Those of tour-1 are picked out, because the
        // turn asked in company 5 rightly carries another company.
        for (const RequeteRecue &p : envois(u"etat"_s))
            if (p.champ(u"tour"_s) == u"tour-1"_s)
                QCOMPARE(p.champ(u"societe"_s), u"3"_s);
        const QList<ia::Conversation> trois = fichier(u"3-17"_s);
        QCOMPARE(trois.size(), 1);
        QCOMPARE(trois.first().id, u"conv-1"_s);
        QCOMPARE(trois.first().echanges.first().titre, u"Chiffre d'affaires"_s);
        const QList<ia::Conversation> cinq = fichier(u"5-17"_s);
        QCOMPARE(cinq.size(), 1);
        QCOMPARE(cinq.first().id, u"conv-2"_s);
        QCOMPARE(cinq.first().echanges.size(), 1);
        QCOMPARE(cinq.first().echanges.first().titre, u"Suppression du client 12"_s);
        // The count of operations for the key falls back to 0 even though the EtatAssistant that
        // began the turn no longer exists. A count left at 1 would make the key look busy.
        QCOMPARE(MagasinIA::shared().operations(u"3-17"_s), 0);
    }

    // The typed text is sent as typed; notes, lists and file change once the server took the
    // answer, and the turn it started is followed.
    void confirmerPuisAnnuler()
    {
        auto e = etat();
        QVERIFY(essai::attendre(e->envoyer(u"Supprime le client 12"_s, {})).reussi());
        const ia::Confirmation c = e->confirmations().first();
        QVERIFY(essai::attendre(e->repondre(c, true, u"non"_s)).reussi());
        // A typed "non" does not confirm: the task ends normally and nothing goes to the server.
        // The next call passes with " \tOui ", so the check ignores case and surrounding blanks,
        // while the request keeps the raw text.
        QVERIFY(envois(u"confirmer"_s).isEmpty());
        QVERIFY(essai::attendre(e->repondre(c, true, u" \tOui "_s)).reussi());
        const RequeteRecue r = envois(u"confirmer"_s).first();
        QCOMPARE(r.champ(u"conversation"_s), u"conv-1"_s);
        QCOMPARE(r.champ(u"id"_s), u"op-1"_s);
        QCOMPARE(r.champ(u"accepte"_s), u"1"_s);
        QCOMPARE(r.champ(u"saisie"_s), u" \tOui "_s);
        QVERIFY(e->confirmations().isEmpty());
        ia::Conversation conv = fichier(u"3-17"_s).first();
        // The order is part of the contract: the proposal, then the note of the confirmation, then
        // the answer of the turn it started.
        QCOMPARE(conv.echanges.first().reponses,
                 (QStringList{u"<p>Je peux supprimer le client 12.</p>"_s,
                              u"<p class=\"note\">✅ Confirmé : Supprimer le client 12 (Dupont)</p>"_s,
                              u"<p>Client 12 supprimé.</p>"_s}));
        QCOMPARE(conv.annulables.size(), 1);

        QVERIFY(essai::attendre(e->annuler(conv.annulables.first(), u"OUI"_s, e->cible())).reussi());
        // The cancel is given "OUI" and the request carries "oui", unlike the confirmation above,
        // which carries the text unchanged.
        QCOMPARE(envois(u"annuler"_s).first().champ(u"saisie"_s), u"oui"_s);
        conv = fichier(u"3-17"_s).first();
        QVERIFY(conv.annulables.isEmpty());
        // mid(3) skips the three entries checked above, so the cancel must have appended exactly
        // two: its note and its answer.
        QCOMPARE(conv.echanges.first().reponses.mid(3),
                 (QStringList{u"<p class=\"note\">↩️ Annulation : Restaurer le client 12 (Dupont)</p>"_s,
                              u"<p>Client 12 restauré.</p>"_s}));
    }

    // A failed answer changes nothing but the message: no note for nothing done, the
    // confirmation or the cancel row stays.
    void reponseRefuseeParLeServeur_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("confirmer") << u"confirmer"_s;
        QTest::newRow("annuler") << u"annuler"_s;
    }
    void reponseRefuseeParLeServeur()
    {
        QFETCH(QString, action);
        auto e = etat();
        QVERIFY(essai::attendre(e->envoyer(u"Supprime le client 12"_s, {})).reussi());
        // A cancel row exists only after an accepted confirmation, so this case confirms first. It
        // must come before the snapshot and the failure, since the snapshot is what the failed
        // answer is compared with.
        if (action == u"annuler"_s)
            QVERIFY(essai::attendre(e->repondre(e->confirmations().first(), true, u"oui"_s)).reussi());
        const ia::Conversation avant = fichier(u"3-17"_s).first();
        const QList<ia::Confirmation> confirmations = e->confirmations();
        Panne p;
        p.point = point;
        p.action = action;
        p.erreur = u"Opération expirée."_s;
        banc.serveur.panne(p);
        if (action == u"annuler"_s)
            QVERIFY(essai::attendre(e->annuler(avant.annulables.first(), u"oui"_s, e->cible())).reussi());
        else
            QVERIFY(essai::attendre(e->repondre(confirmations.first(), false, QString())).reussi());
        QCOMPARE(e->erreur(), u"Opération expirée."_s);
        QCOMPARE(fichier(u"3-17"_s).first().echanges, avant.echanges);
        QCOMPARE(fichier(u"3-17"_s).first().annulables, avant.annulables);
        QCOMPARE(e->confirmations(), confirmations);
        // The mark that an answer is on its way must be lifted after a failure too, or op-1 would
        // stay blocked and could not be answered again.
        QVERIFY(!e->enEnvoi(u"op-1"_s));
    }

    // While an answer to a confirmation of an exchange is on its way, before its turn has begun,
    // that exchange is not deleted, from this window or another of the key: the note and the
    // turn's answer still find it.
    void suppressionPendantReponse_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reponse");
        QTest::newRow("confirmer") << u"confirmer"_s << u"<p>Client 12 supprimé.</p>"_s;
        QTest::newRow("annuler") << u"annuler"_s << u"<p>Client 12 restauré.</p>"_s;
    }
    void suppressionPendantReponse()
    {
        QFETCH(QString, action);
        QFETCH(QString, reponse);
        auto e = etat();
        // A second EtatAssistant on the same key. It did not send the answer, so a guard kept
        // inside e alone would not stop it from deleting the exchange.
        auto autre = etat();
        QVERIFY(essai::attendre(e->envoyer(u"Supprime le client 12"_s, {})).reussi());
        if (action == u"annuler"_s)
            QVERIFY(
                essai::attendre(e->repondre(e->confirmations().first(), true, u"oui"_s)).reussi());
        const QUuid id = e->echangesAffiches().last().id;
        QCoro::Task<> tache =
            action == u"annuler"_s
                ? e->annuler(e->conversations().first().annulables.first(), u"oui"_s, e->cible())
                : e->repondre(e->confirmations().first(), true, u"oui"_s);
        // The task has been started but not waited for, so the answer is still in flight. enCours
        // is false at this point and cannot serve as the guard; echangeASupprimer has to refuse by
        // itself.
        QVERIFY(!e->enCours());
        QCOMPARE(e->echangeASupprimer(id), std::nullopt);
        QCOMPARE(autre->echangeASupprimer(id), std::nullopt);
        // Both calls must do nothing. The exchange is looked up by the same id once the task has
        // ended.
        e->supprimer(id);
        autre->supprimer(id);
        QVERIFY(essai::attendre(std::move(tache)).reussi());

        const ia::Echange echange = fichier(u"3-17"_s).first().echanges.last();
        QCOMPARE(echange.id, id);
        QCOMPARE(echange.reponses.last(), reponse);
        // With the answer stored, the same id can be deleted again. The conversation itself stays
        // in the file, with an empty list of exchanges.
        QVERIFY(e->echangeASupprimer(id));
        e->supprimer(id);
        QVERIFY(fichier(u"3-17"_s).first().echanges.isEmpty());
    }

    // A new conversation starts without the confirmations and the error of the one left, also
    // when an answer given in it ends afterwards; that answer is stored where it was given.
    void nouvelleConversationPropre_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("reponseEnRoute");
        QTest::newRow("confirmation en attente") << u"Supprime le client 12"_s << false;
        QTest::newRow("erreur") << u"Échec"_s << false;
        QTest::newRow("réponse finie après") << u"Supprime le client 12"_s << true;
    }
    void nouvelleConversationPropre()
    {
        QFETCH(QString, question);
        QFETCH(bool, reponseEnRoute);
        auto e = etat();
        QVERIFY(essai::attendre(e->envoyer(question, {})).reussi());
        // Makes sure there is something to clear; without it the checks after nouvelleConversation
        // could pass for nothing.
        QVERIFY(!e->confirmations().isEmpty() || e->erreur());
        std::optional<QCoro::Task<>> tache;
        if (reponseEnRoute) {
            Panne p;
            p.point = point;
            // The failure hits the poll, not the confirmation. The server takes the answer, then
            // following its turn fails, so an error arises after the user has moved on and must
            // not appear in the new conversation.
            p.action = u"etat"_s;
            p.erreur = u"Opération expirée."_s;
            banc.serveur.panne(p);
            tache = e->repondre(e->confirmations().first(), true, u"oui"_s);
        }
        // In the row with an answer on its way, this runs before that task has ended.
        e->nouvelleConversation();
        QVERIFY(e->confirmations().isEmpty());
        QCOMPARE(e->erreur(), std::nullopt);
        if (tache)
            QVERIFY(essai::attendre(std::move(*tache)).reussi());
        QVERIFY(!e->enCours());
        QVERIFY(e->confirmations().isEmpty());
        QCOMPARE(e->erreur(), std::nullopt);
        QVERIFY(e->echangesAffiches().isEmpty());
        // The new conversation goes to the front, which moves the one left from index 0 to index
        // 1. Its last entry is the confirmation note, since the failed poll brought no answer
        // after it.
        if (reponseEnRoute)
            QCOMPARE(fichier(u"3-17"_s).at(1).echanges.first().reponses.last(),
                     u"<p class=\"note\">✅ Confirmé : Supprimer le client 12 (Dupont)</p>"_s);
    }

    // A reply added before any question creates a conversation without an exchange.
    // nouvelleConversation then reuses that one: the file still holds 1 conversation, not 2.
    void reponseAjoutee()
    {
        auto e = etat();
        e->ajouterReponse(u"<p>note</p>"_s);
        QCOMPARE(fichier(u"3-17"_s).size(), 1);
        QVERIFY(fichier(u"3-17"_s).first().echanges.isEmpty());
        e->nouvelleConversation();
        QCOMPARE(fichier(u"3-17"_s).size(), 1);
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the generated .moc must be included after
// it.
TAVOREL_ESSAI_MAIN(tst_EtatAssistant)
#include "tst_EtatAssistant.moc"
