/*
 * Lists, loads, opens, replays and deletes the assistant's conversations. The own list lives in
 * the store under the current key; the server's catalogue fills per-user lists kept in memory, and
 * the filter decides which of the two the side bar and a replay search. Coroutines hold a guarded
 * pointer and compare the key before touching the state after a wait, since the window may close
 * or the company change meanwhile. Opening or deleting saves before `change` is emitted.
 */
#include "EtatAssistant.h"

#include "AppelAction.h"
#include "DemandesIA.h"
#include "ErreurIA.h"
#include "LecteurIA.h"
#include "MagasinIA.h"
#include "SessionCourante.h"

using namespace Qt::StringLiterals;

void EtatAssistant::setFiltre(qint64 filtre)
{
    // The comparison uses the effective filter: picking the session's own user while `m_filtre` is
    // empty changes nothing, and the view keeps following whoever is logged in.
    if (filtre == this->filtre())
        return;
    m_filtre = filtre;
    m_sessionLue.reset();
    Q_EMIT change();
}

void EtatAssistant::setRecherche(const QString &recherche)
{
    if (recherche == m_recherche)
        return;
    m_recherche = recherche;
    Q_EMIT change();
}

void EtatAssistant::lireSession(const ia::Conversation &session)
{
    m_sessionLue = session;
    Q_EMIT change();
}

QList<ia::Conversation> EtatAssistant::sessionsAffichees() const
{
    return ia::demandesAffichees(vuePropre() ? conversations() : m_partagees.value(filtre()), m_recherche);
}

QCoro::Task<> EtatAssistant::chargementInitial()
{
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    const QString cle = cleStockage();
    m_codexDisponible = false;
    m_modele = u"Claude"_s;
    m_filtre.reset();
    m_sessionLue.reset();
    m_utilisateurs.clear();
    m_partagees.clear();
    Q_EMIT change();
    QPointer<EtatAssistant> moi(this);
    co_await MagasinIA::shared().charger(cle);
    // The list installed is shown through the store's signal.
    if (!jeton || !moi || moi->cleStockage() != cle)
        co_return;
    co_await moi->chargerSessions();
}

QCoro::Task<> EtatAssistant::chargerSessions()
{
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    const QString cle = cleStockage();
    QPointer<EtatAssistant> moi(this);
    std::optional<ia::Catalogue> catalogue;
    std::optional<QString> echec;
    const std::optional<Origine> session = SessionCourante::shared().origine();
    try {
        if (session) {
            const Origine origine = *session;
            catalogue =
                co_await appelAction<ia::Catalogue>(APIEndpoint::ia(), origine, u"sessions"_s);
        }
    } catch (const std::exception &x) {
        // Kept as text instead of shown at once: the own list must still be loaded, and the checks
        // below drop the error along with a stale reply.
        echec = ia::messageErreur(x);
    }
    // The own sessions are merged into the list as read from the file. A reply for a closed
    // window, another company or user, or an older load is dropped.
    co_await MagasinIA::shared().charger(cle);
    if (!jeton || !moi || moi->cleStockage() != cle)
        co_return;
    if (!session) {
        // Nothing was asked: there is no server to ask.
        moi->m_erreur = texteSansSession;
        Q_EMIT moi->change();
        co_return;
    }
    if (echec) {
        moi->m_erreur = u"Sessions partagées indisponibles. "_s + *echec;
        Q_EMIT moi->change();
        co_return;
    }
    // Grouped by user, in catalogue order: sessions of users 7, 9 and 7 give two names, two
    // conversations for 7 and one for 9. A failed load returns above and leaves the previous lists
    // in place.
    QHash<qint64, QString> utilisateurs;
    QHash<qint64, QList<ia::Conversation>> partagees;
    for (const ia::Catalogue::Session &s : catalogue->sessions) {
        utilisateurs.insert(s.utilisateur, s.auteur);
        partagees[s.utilisateur].append(s.conversation());
    }
    moi->m_codexDisponible = catalogue->codex;
    moi->m_utilisateurs = utilisateurs;
    moi->m_partagees = partagees;
    ia::ajouterSessionsPropres(moi->liste(), partagees.value(moi->idUtilisateur()));
    Q_EMIT moi->change();
}

void EtatAssistant::ouvrirConversation(const QUuid &premier)
{
    QList<ia::Conversation> &l = liste();
    const auto trouvee = std::find_if(l.begin(), l.end(), [&premier](const ia::Conversation &c) {
        return !c.echanges.isEmpty() && c.echanges.first().id == premier;
    });
    if (trouvee == l.end())
        return;
    // Copied before the erase, which invalidates the iterator.
    const ia::Conversation conversation = *trouvee;
    l.erase(trouvee);
    l.removeIf([](const ia::Conversation &c) { return c.echanges.isEmpty(); });
    l.prepend(conversation);
    enregistrer();
    // Operations asked in the conversation left carry the old number, so `montre` no longer lets
    // them touch the window's fields.
    ++m_affichage;
    m_confirmations.clear();
    m_erreur.reset();
    Q_EMIT change();
}

std::optional<ia::Echange> EtatAssistant::echangeARejouer(const QUuid &id) const
{
    if (enCours())
        return std::nullopt;
    // In the shared view the pointer outlives the temporary list only because QList shares its
    // data with the stored one, so the exchange is copied out at once.
    const ia::Echange *e =
        ia::echangeDe(vuePropre() ? conversations() : m_partagees.value(filtre()), id);
    return e ? std::optional(*e) : std::nullopt;
}

std::optional<ia::Echange> EtatAssistant::echangeASupprimer(const QUuid &id) const
{
    if (!vuePropre() || enCours() || MagasinIA::shared().retenu(cleStockage(), id))
        return std::nullopt;
    const ia::Echange *e = ia::echangeDe(conversations(), id);
    return e ? std::optional(*e) : std::nullopt;
}

void EtatAssistant::supprimer(const QUuid &id)
{
    if (!echangeASupprimer(id))
        return;
    // The pending confirmations go with the last exchange shown: deleting the second of three
    // keeps them, deleting the third clears them.
    const QList<ia::Echange> affiches = echangesAffiches();
    if (!affiches.isEmpty() && affiches.last().id == id)
        m_confirmations.clear();
    for (ia::Conversation &c : liste())
        c.echanges.removeIf([&id](const ia::Echange &e) { return e.id == id; });
    enregistrer();
    Q_EMIT change();
}

QCoro::Task<> EtatAssistant::relancer(ia::Echange echange, QStringList liens)
{
    if (enCours())
        co_return;
    const QString cle = cleStockage();
    MagasinIA &magasin = MagasinIA::shared();
    magasin.debutOperation(cle);
    m_etape = liens.isEmpty() ? QString() : u"Lecture des documents…"_s;
    m_erreur.reset();
    Q_EMIT change();
    QPointer<EtatAssistant> moi(this);
    // Copied into the coroutine, since the state owning `lecteur` may be gone before the last link
    // is read.
    const Lecteur lire = lecteur ? lecteur : Lecteur(ia::lireFichier);
    QList<ia::Fichier> fichiers;
    std::optional<QString> echec;
    for (const QString &lien : liens) {
        try {
            const QString l = lien;
            fichiers.append(co_await lire(l));
        } catch (const std::exception &x) {
            echec = ia::messageErreur(x);
            break;
        }
    }
    // Ends under the key it began with and before the `moi` test, so the store's operation is
    // closed even when the window is gone or shows another company.
    magasin.finOperation(cle);
    if (!moi)
        co_return;
    moi->m_etape.clear();
    // Read for a company or user the window no longer shows: nothing is sent.
    if (echec || moi->cleStockage() != cle) {
        if (echec && moi->cleStockage() == cle)
            moi->m_erreur = echec;
        Q_EMIT moi->change();
        co_return;
    }
    moi->setFiltre(moi->idUtilisateur());
    moi->nouvelleConversation();
    const QString question = echange.question;
    co_await moi->envoyer(question, fichiers);
}
