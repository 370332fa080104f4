/*
 * Runs the assistant's exchanges with the server for a window: a question goes through envoyer, a
 * confirmation or an undo through repondreOperation, and both end in suivre, which asks for the
 * turn's state until it is finished. Each run carries an Operation with the session, key, exchange
 * and display count it started from, so its result is stored in MagasinIA even if the window has
 * moved on or closed. Only the passing state (step, error, confirmations) depends on what the
 * window shows. Each debutOperation needs one finOperation, or enCours() stays true.
 */
#include "EtatAssistant.h"

#include "APIError.h"
#include "AppelAction.h"
#include "ConversationHTML.h"
#include "ErreurIA.h"
#include "MagasinIA.h"
#include "SessionCourante.h"
#include "gestion/EnregistrementsEnVol.h"
#include "session/AuthViewModel.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

QString message(const std::exception &e)
{
    return ia::messageErreur(e);
}

QCoro::Task<> pauseNormale()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1500));
}

} // namespace

EtatAssistant::EtatAssistant(AuthViewModel &auth, Pause pause, QObject *parent)
    : QObject(parent), m_auth(auth), m_pause(pause ? std::move(pause) : Pause(pauseNormale))
{
    // Step, error and confirmations belong to the key just left. The lists need no reset, as they
    // are looked up by key at each access. m_affichage is not raised, so on coming back to the
    // first key, an operation still running there can show its steps again.
    const auto autreCle = [this] {
        m_etape.clear();
        m_erreur.reset();
        m_confirmations.clear();
        Q_EMIT change();
    };
    connect(&auth, &AuthViewModel::societeChange, this, autreCle);
    connect(&auth, &AuthViewModel::utilisateurChange, this, autreCle);
    // Another state of the key (a window closed meanwhile) changed its list: queued, so that
    // nothing is shown halfway through a change.
    connect(
        &MagasinIA::shared(), &MagasinIA::modifiee, this,
        [this](const QString &cle) {
            if (cle == cleStockage())
                Q_EMIT change();
        },
        Qt::QueuedConnection);
}

EtatAssistant::~EtatAssistant() = default;

// Computed from the current session at each call, so the answer can change across a co_await.
// Coroutines therefore keep the key they started with in their Operation and give that one to
// MagasinIA.
QString EtatAssistant::cleStockage() const
{
    return ia::cleStockage(m_auth.societe() ? m_auth.societe()->id : 0,
                           m_auth.utilisateur() ? m_auth.utilisateur()->id : 0);
}

QList<ia::Conversation> &EtatAssistant::liste()
{
    return MagasinIA::shared().liste(cleStockage());
}

const QList<ia::Conversation> &EtatAssistant::conversations() const
{
    return MagasinIA::shared().lue(cleStockage());
}

// Not a plain read: an empty list receives a new conversation. Code that only displays goes
// through conversations() instead. The first of the list is the current one.
ia::Conversation &EtatAssistant::courante()
{
    QList<ia::Conversation> &l = liste();
    if (l.isEmpty())
        l.append(ia::Conversation::nouvelle());
    return l.first();
}

void EtatAssistant::enregistrer() const
{
    MagasinIA::shared().enregistrer(cleStockage());
}

QList<ia::Echange> EtatAssistant::echangesAffiches() const
{
    if (!vuePropre())
        return m_sessionLue ? m_sessionLue->echanges : QList<ia::Echange>();
    const auto &l = conversations();
    return l.isEmpty() ? QList<ia::Echange>() : l.first().echanges;
}

QString EtatAssistant::nomUtilisateur() const
{
    if (!m_auth.utilisateur())
        return {};
    QStringList parties;
    for (const QString &p : {m_auth.utilisateur()->prenom, m_auth.utilisateur()->nomDeFamille})
        if (!p.isEmpty())
            parties.append(p);
    return parties.join(u' ');
}

qint64 EtatAssistant::idUtilisateur() const
{
    return m_auth.utilisateur() ? m_auth.utilisateur()->id : 0;
}

void EtatAssistant::setModele(const QString &modele)
{
    m_modele = modele;
    Q_EMIT change();
}

// The count is kept per key in the shared store, so it also covers operations started by another
// EtatAssistant on the same key.
bool EtatAssistant::enCours() const
{
    return MagasinIA::shared().operations(cleStockage()) > 0;
}

// Conversations without an exchange are removed first, so repeated calls leave a single blank one
// at the front. Raising m_affichage makes montre() false for operations already running: their
// answers are still stored, but their steps, errors and confirmations no longer reach this window.
void EtatAssistant::nouvelleConversation()
{
    QList<ia::Conversation> &l = liste();
    l.removeIf([](const ia::Conversation &c) { return c.echanges.isEmpty(); });
    l.prepend(ia::Conversation::nouvelle());
    enregistrer();
    ++m_affichage;
    m_confirmations.clear();
    m_erreur.reset();
    Q_EMIT conversationCommencee();
    Q_EMIT change();
}

void EtatAssistant::ajouterReponse(const QString &reponse)
{
    ia::Conversation &c = courante();
    if (!c.echanges.isEmpty())
        c.echanges.last().reponses.append(reponse);
    c.maj = QDateTime::currentDateTimeUtc();
    enregistrer();
    Q_EMIT change();
}

void EtatAssistant::lancer(QCoro::Task<> action)
{
    // Named for the wait at quit: a turn can last minutes.
    EnregistrementsEnVol::shared().lancer(this, std::move(action), texteAttente);
}

// The parameters are taken by value because the coroutine outlives the caller's arguments. The
// members are used directly only before the first co_await; after it the object may be gone, and
// moi is tested instead.
QCoro::Task<> EtatAssistant::envoyer(QString question, QList<ia::Fichier> fichiers)
{
    QStringList liens;
    QStringList noms;
    for (const ia::Fichier &f : fichiers) {
        noms.append(f.nom);
        if (f.lien)
            liens.append(*f.lien);
    }
    ia::Conversation &c = courante();
    // The provider is settled by the first question: m_modele counts only while the conversation
    // has no exchange. Later questions keep the recorded provider, or the fallback given here when
    // none was recorded.
    c.fournisseur = c.echanges.isEmpty() ? m_modele : c.fournisseur.value_or(u"Claude"_s);
    const QString fournisseur = *c.fournisseur;
    ia::Echange e;
    e.id = QUuid::createUuid();
    e.question = question;
    e.auteur = nomUtilisateur();
    e.date = QDateTime::currentDateTimeUtc();
    e.fichiers = noms;
    if (!liens.isEmpty())
        e.liens = liens;
    c.echanges.append(e);
    c.maj = QDateTime::currentDateTimeUtc();
    // Saved before the session is checked, so the question stays in the list even when it cannot
    // be sent.
    enregistrer();

    const std::optional<Origine> session = SessionCourante::shared().origine();
    Operation op{session.value_or(Origine{}), cleStockage(), e.id, m_affichage};
    m_erreur.reset();
    m_confirmations.clear();
    m_etape.clear();
    if (!session) {
        m_erreur = texteSansSession;
        Q_EMIT change();
        co_return;
    }
    // Placed after the session check, whose early return therefore owes no finOperation. From here
    // on the count must be given back once: by the failure branch below, or by suivre.
    MagasinIA::shared().debutOperation(op.cle);
    Q_EMIT change();

    QPointer<EtatAssistant> moi(this);
    const Pause pause = m_pause;
    // Copied before the first wait: c refers into a list that can change while the coroutine is
    // suspended.
    const QString idConversation = c.id;
    // Documents weigh up to 20 MB each: their Base64 and the form's encoding are a worker's.
    QFuture<QString> encodage = QtConcurrent::run([fichiers] { return ia::fichiersJSON(fichiers); });
    const QString fichiersEnvoyes = co_await encodage;
    Formulaire champs;
    champs.insert(u"conversation"_s, idConversation);
    champs.insert(u"fournisseur"_s, fournisseur);
    champs.insert(u"texte"_s, question);
    champs.insert(u"fichiers"_s, fichiersEnvoyes);
    std::optional<ia::Envoi> envoi;
    std::optional<QString> echec;
    try {
        const Origine origine = op.origine;
        envoi = co_await appelAction<ia::Envoi>(APIEndpoint::ia(), origine, u"envoyer"_s, champs,
                                                APIClient::Encodage::horsFil);
    } catch (const std::exception &x) {
        echec = message(x);
    }
    MagasinIA &magasin = MagasinIA::shared();
    if (echec) {
        magasin.finOperation(op.cle);
        if (moi)
            moi->finir(op, echec);
        co_return;
    }
    // The conversation is looked up again by key and exchange, as c may no longer be valid, and it
    // may have gone. The turn is followed all the same.
    if (ia::Conversation *porteuse = magasin.conversationDe(op.cle, op.echange)) {
        porteuse->id = envoi->conversation;
        porteuse->maj = QDateTime::currentDateTimeUtc();
        magasin.enregistrer(op.cle);
    }
    // The operation's count is handed to the following, which ends it.
    QCoro::Task<> suite = suivre(moi, pause, op, envoi->tour);
    co_await std::move(suite);
}

void EtatAssistant::signalerErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

// Both parts count. An operation started with m_affichage at 3 stops matching once a new
// conversation raises it to 4, and also while another company or user is current.
bool EtatAssistant::montre(const Operation &operation) const
{
    return cleStockage() == operation.cle && m_affichage == operation.affichage;
}

// The signal is sent even when the operation is not the one shown, because enCours() and the
// stored lists may have changed. Callers end the operation first, so that the display reads the
// lowered count.
void EtatAssistant::finir(const Operation &operation, std::optional<QString> erreur)
{
    if (montre(operation)) {
        m_etape.clear();
        if (erreur)
            m_erreur = erreur;
    }
    Q_EMIT change();
}

// Works without the window: moi is tested again after each wait, and the rest goes through
// MagasinIA. The caller has already called debutOperation, and each way out calls finOperation
// once. If the state comes back as "en_cours" twice and then as something else, there are three
// requests and two pauses.
QCoro::Task<> EtatAssistant::suivre(QPointer<EtatAssistant> moi, Pause pause, Operation operation,
                                    QString tour)
{
    MagasinIA &magasin = MagasinIA::shared();
    std::optional<QString> echec;
    std::optional<ia::Etat> etat;
    for (;;) {
        // The turn belongs to its session's user: once another user or server took the
        // session, nothing more is asked for it.
        const std::optional<Origine> session = SessionCourante::shared().origine();
        // The company is not compared: changing company under the same user and server does not
        // stop the following, and the request below keeps using the company of the start.
        if (!session || session->serveur != operation.origine.serveur ||
            session->utilisateur != operation.origine.utilisateur) {
            magasin.finOperation(operation.cle);
            if (moi)
                moi->finir(operation, std::nullopt);
            co_return;
        }
        // Looked up at each pass, because a pointer kept from before the wait might no longer be
        // valid.
        const ia::Conversation *c = magasin.conversationDe(operation.cle, operation.echange);
        Formulaire champs;
        champs.insert(u"conversation"_s, c ? c->id : QString());
        champs.insert(u"tour"_s, tour);
        try {
            const qint64 societe = operation.origine.societe;
            etat = co_await lectureAction<ia::Etat>(APIEndpoint::ia(), societe, u"etat"_s, champs);
        } catch (const std::exception &x) {
            // A failed reading is not tried again: it ends the following, and its message goes to
            // the window.
            echec = message(x);
            break;
        }
        if (moi && moi->montre(operation)) {
            moi->m_etape = etat->etapes && !etat->etapes->isEmpty() ? etat->etapes->last() : QString();
            Q_EMIT moi->change();
        }
        if (etat->statut != u"en_cours"_s)
            break;
        co_await pause();
    }
    magasin.finOperation(operation.cle);
    if (echec) {
        if (moi)
            moi->finir(operation, echec);
        co_return;
    }
    // Done whether or not the window still exists or shows this operation; only the confirmations
    // and the error below depend on montre().
    installer(operation, *etat);
    if (moi && moi->montre(operation)) {
        moi->m_confirmations = etat->confirmations.value_or(QList<ia::Confirmation>());
        if (etat->statut == u"erreur"_s)
            moi->m_erreur = etat->erreur.value_or(u"L'assistant n'a pas pu répondre."_s);
    }
    // Passing nullopt leaves alone the m_erreur just set above, since finir assigns it only when
    // given one.
    if (moi)
        moi->finir(operation, std::nullopt);
}

// Missing fields leave what is stored: an absent or empty title keeps the old one. An answer is
// added after the earlier ones, while annulables is replaced as a whole, so an empty list clears
// it. The loop relies on conversationDe returning a conversation that holds this exchange, as e is
// then used directly.
void EtatAssistant::installer(const Operation &operation, const ia::Etat &etat)
{
    MagasinIA &magasin = MagasinIA::shared();
    ia::Conversation *c = magasin.conversationDe(operation.cle, operation.echange);
    if (!c)
        return;
    ia::Echange *e = nullptr;
    for (ia::Echange &x : c->echanges)
        if (x.id == operation.echange)
            e = &x;
    if (etat.titre && !etat.titre->isEmpty())
        e->titre = etat.titre;
    if (etat.html && !etat.html->isEmpty())
        e->reponses.append(*etat.html);
    if (etat.annulables)
        c->annulables = *etat.annulables;
    c->maj = QDateTime::currentDateTimeUtc();
    magasin.enregistrer(operation.cle);
}

// Only spaces and tabs are trimmed, and case is ignored. For two spaces, "OUI" and a tab, debut
// stops at 2 and fin at 5, which leaves "oui". A blank entry leaves an empty text and gives false,
// and a line feed is not trimmed.
bool EtatAssistant::estOui(const QString &saisie)
{
    qsizetype debut = 0;
    qsizetype fin = saisie.size();
    while (debut < fin && (saisie.at(debut) == u' ' || saisie.at(debut) == u'\t'))
        ++debut;
    while (fin > debut && (saisie.at(fin - 1) == u' ' || saisie.at(fin - 1) == u'\t'))
        --fin;
    return saisie.mid(debut, fin - debut).toLower() == u"oui"_s;
}

// Copies all that an answer needs, so that later steps do not depend on what the window shows by
// then. Without a session there is nothing to aim at, and repondreOperation turns the nullopt into
// an error message.
std::optional<EtatAssistant::Cible> EtatAssistant::cible()
{
    const std::optional<Origine> session = SessionCourante::shared().origine();
    if (!session)
        return std::nullopt;
    const QString conversation = liste().isEmpty() ? QString() : liste().first().id;
    ia::Conversation &c = courante();
    // The answer belongs to the exchange it follows; with none, a fresh id that no exchange has.
    return Cible{*session,
                 cleStockage(),
                 conversation,
                 c.echanges.isEmpty() ? QUuid::createUuid() : c.echanges.last().id,
                 c.echanges.isEmpty(),
                 m_affichage};
}

// Refusing needs no typed text, accepting needs the word checked by estOui. The enEnvoi test makes
// a second click do nothing while the first is still on its way.
QCoro::Task<> EtatAssistant::repondre(ia::Confirmation confirmation, bool accepte, QString saisie)
{
    if ((accepte && !estOui(saisie)) || enEnvoi(confirmation.id))
        co_return;
    Formulaire champs;
    champs.insert(u"id"_s, confirmation.id);
    champs.insert(u"accepte"_s, accepte ? u"1"_s : u"0"_s);
    champs.insert(u"saisie"_s, accepte ? saisie : QString());
    const QString note = u"<p class=\"note\">"_s + (accepte ? u"✅ Confirmé : "_s : u"❌ Refusé : "_s) +
                         ConversationHTML::echapper(confirmation.texte) + u"</p>"_s;
    QPointer<EtatAssistant> moi(this);
    const QString id = confirmation.id;
    // Run by repondreOperation only once the server has accepted, so after a failure the
    // confirmation stays on display. It captures copies and the guarded pointer because it runs
    // after a wait.
    const std::function<void(ia::Conversation *)> appliquer = [moi, id](ia::Conversation *) {
        if (moi)
            moi->m_confirmations.removeIf([&id](const ia::Confirmation &c) { return c.id == id; });
    };
    const QString action = u"confirmer"_s;
    co_await repondreOperation(cible(), action, id, champs, note, appliquer);
}

// Here the target comes from the caller, so the check for an answer already on its way uses the
// target's key, not the current one. A missing target passes through, for repondreOperation to
// report.
QCoro::Task<> EtatAssistant::annuler(ia::Confirmation operation, QString saisie,
                                     std::optional<Cible> cible)
{
    if (!estOui(saisie) || (cible && MagasinIA::shared().enEnvoi(cible->cle, operation.id)))
        co_return;
    Formulaire champs;
    champs.insert(u"id"_s, operation.id);
    // The typed text was only needed for the check: the plain word is sent, whatever its case or
    // blanks were.
    champs.insert(u"saisie"_s, u"oui"_s);
    const QString note = u"<p class=\"note\">↩️ Annulation : "_s +
                         ConversationHTML::echapper(operation.texte) + u"</p>"_s;
    const QString id = operation.id;
    const std::function<void(ia::Conversation *)> appliquer = [id](ia::Conversation *c) {
        if (c)
            c->annulables.removeIf([&id](const ia::Confirmation &a) { return a.id == id; });
    };
    const QString action = u"annuler"_s;
    co_await repondreOperation(std::move(cible), action, id, champs, note, appliquer);
}

bool EtatAssistant::enEnvoi(const QString &id) const
{
    return MagasinIA::shared().enEnvoi(cleStockage(), id);
}

// Common path of repondre and annuler. debutEnvoi and finEnvoi surround the request alone, whereas
// the exchange is held until the coroutine ends, including the following of the turn.
QCoro::Task<> EtatAssistant::repondreOperation(std::optional<Cible> cible, QString action,
                                               QString id, Formulaire champs, QString note,
                                               std::function<void(ia::Conversation *)> appliquer)
{
    if (!cible) {
        m_erreur = texteSansSession;
        Q_EMIT change();
        co_return;
    }
    champs.insert(u"conversation"_s, cible->conversation);
    Operation op{cible->origine, cible->cle, cible->echange, cible->affichage};
    const bool sansEchange = cible->sansEchange;
    MagasinIA &magasin = MagasinIA::shared();
    magasin.debutEnvoi(op.cle, id);
    // Deleting the exchange meanwhile would leave the note and the turn's answer nowhere.
    magasin.retenir(op.cle, op.echange);
    // Lives in the coroutine's frame, so each way out releases the exchange. It captures copies
    // and asks for the store again, without relying on this.
    const auto relacher = qScopeGuard(
        [cle = op.cle, echange = op.echange] { MagasinIA::shared().relacher(cle, echange); });
    m_erreur.reset();
    Q_EMIT change();
    QPointer<EtatAssistant> moi(this);
    const Pause pause = m_pause;
    std::optional<ia::ReponseOperation> reponse;
    std::optional<QString> echec;
    bool refusee = false;
    try {
        const Origine origine = op.origine;
        reponse = co_await appelAction<ia::ReponseOperation>(APIEndpoint::ia(), origine, action, champs);
    } catch (const APIError &x) {
        echec = message(x);
        refusee = x.est(APIError::Cas::origineQuittee);
    } catch (const std::exception &x) {
        echec = message(x);
    }
    // Before the failure test, so that the same id can be sent again after an error.
    magasin.finEnvoi(op.cle, id);
    if (echec) {
        if (moi) {
            // A refusal answers the click just made: it shows whatever the window shows now.
            if (refusee || moi->montre(op))
                moi->m_erreur = echec;
            Q_EMIT moi->change();
        }
        co_return;
    }
    ia::Conversation *porteuse = magasin.conversationDe(op.cle, op.echange);
    // With sansEchange the id was freshly drawn and matches no exchange, so the first conversation
    // of the key is taken instead. If there is none, appliquer receives null.
    if (!porteuse && sansEchange && !magasin.liste(op.cle).isEmpty())
        porteuse = &magasin.liste(op.cle).first();
    appliquer(porteuse);
    if (porteuse) {
        for (ia::Echange &e : porteuse->echanges)
            if (e.id == op.echange)
                e.reponses.append(note);
        porteuse->maj = QDateTime::currentDateTimeUtc();
        magasin.enregistrer(op.cle);
    }
    // Counted only once the request has succeeded; the failure branch above returned without owing
    // a finOperation, and suivre makes the matching call.
    magasin.debutOperation(op.cle);
    if (moi)
        Q_EMIT moi->change();
    QCoro::Task<> suite = suivre(moi, pause, op, reponse->tour);
    co_await std::move(suite);
}
