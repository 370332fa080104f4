/*
 * Holds the state behind the login form and the open session: the fields, the user, the company in
 * use and the remembered connections. Login, the keychain read begun at construction and the
 * server's confirmation all go through the same setters, which publish the session to
 * SessionCourante before signalling a change of user, company or authentication. Keychain and
 * server work runs in coroutines; those that use members after a suspension first check a
 * QPointer, then whether their result is still wanted. The connection list is kept as JSON in the
 * settings, its passwords in the keychain under keys made from server and identifier.
 */
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "AuthService.h"
#include "KeychainService.h"
#include "Reglages.h"
#include "SessionCourante.h"
#include "UrlServeur.h"
#include "UtilisateurEnregistre.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <QCoroFuture>

namespace {

// Development servers, told apart in labels and window subtitles. The default server is the
// 4D development server, so a user who never typed an address sees " - Dev 4D".
const QString fragmentDevGo = QStringLiteral("dev-go.tavorel.fr");
// A function and not a constant: the default host is asked for at each call. Lower case because
// suffixeServeur() searches a lower-cased address.
QString fragmentDev4D() { return hoteServeurParDefaut().toLower(); }
const QString adresseDevPrivee = QStringLiteral("192.168.1.40");

KeychainService &trousseau() { return KeychainService::shared(); }

} // namespace

AuthViewModel::AuthViewModel(QObject *parent) : QObject(parent)
{
    // Both are set before the keychain read, which starts running inside the constructor and looks
    // for m_serveur in m_connexions. Direct assignment also avoids setConnexions(), which would
    // write the list just read back to the settings.
    m_serveur = serveurCourant().saisi;
    m_connexions = chargerConnexions();
    // The keychain may first ask the user to unlock it: the stored session comes when it is
    // read (at once when the keychain already holds it), the session check showing meanwhile.
    m_lectureSession = lireSessionStockee();
}

// Fills the form from the keychain, brings the stored session into the list, picks a connection
// and, when cookies and a user are stored, opens the session without asking the server.
QCoro::Task<> AuthViewModel::lireSessionStockee()
{
    // The object can be destroyed while the keychain waits for the user, so no member is touched
    // between the first co_await and the check of this pointer.
    QPointer<AuthViewModel> soi(this);
    const std::optional<QString> login = co_await trousseau().lire(cleLogin);
    const std::optional<QString> passe = co_await trousseau().lire(clePasse);
    const bool avecCookies = (co_await trousseau().lire(cleCookies)).has_value();
    if (!soi)
        co_return;
    // A form filled meanwhile (a connection chosen, an identifier typed, a login) stays as it is.
    const bool formulaireRempli =
        m_connexionChoisie || !m_identifiant.isEmpty() || m_isLoading || m_isAuthenticated;
    if (!formulaireRempli)
        setIdentifiant(login.value_or(QString()));

    // A session stored by a version without remembered connections joins the list.
    if (const auto stocke = utilisateurEnregistre())
        memoriserSession(*stocke, login, passe);

    // The connection matching the stored server and identifier is preferred. With no identifier at
    // all, the first of the list is taken, which is the latest login since memoriserConnexion()
    // puts it in front. An identifier that matches no entry selects nothing.
    std::optional<ConnexionMemorisee> choix;
    // The flag computed earlier is used, not a fresh test: setIdentifiant() and memoriserSession()
    // above may have filled the identifier and m_connexionChoisie themselves.
    if (!formulaireRempli) {
        const auto trouvee =
            std::find_if(m_connexions.cbegin(), m_connexions.cend(), [&](const auto &c) {
                return c.serveur == m_serveur &&
                       c.identifiant.compare(m_identifiant, Qt::CaseInsensitive) == 0;
            });
        if (trouvee != m_connexions.cend())
            choix = *trouvee;
        else if (m_identifiant.isEmpty() && !m_connexions.isEmpty())
            choix = m_connexions.first();
    }
    // Its password comes when the keychain gives it; the stored session does not wait for it.
    if (choix)
        choisir(*choix);

    // Opened at once from what is stored; restaurerSession() lets the server confirm it.
    if (avecCookies && !formulaireRempli) {
        if (auto u = utilisateurEnregistre()) {
            // The order matters: restaurerSociete() looks for the company among the user's, and
            // listeners of isAuthenticatedChange find both already in place. Until the flag is
            // set, publierSession() treats a known user as not logged in and publishes no session.
            setUtilisateur(u);
            restaurerSociete();
            setIsAuthenticated(true);
            setIsCheckingSession(false);
        }
    }
}

AuthViewModel::~AuthViewModel()
{
    // publierSession() passes this object's address to SessionCourante, so it is withdrawn while
    // the address is still valid.
    SessionCourante::shared().retirer(this);
}

void AuthViewModel::publierSession()
{
    // A company in use under the logged-in user (or, without any user, the company alone: the
    // demonstration); a logout ends it at its first step.
    std::optional<Origine> session;
    if (m_isAuthenticated || !m_utilisateur)
        session = origine();
    SessionCourante::shared().publier(this, std::move(session));
}

// A user without a company has no origin. A company without a user has one, with 0 as the user id.
std::optional<Origine> AuthViewModel::origine() const
{
    if (!m_societe)
        return std::nullopt;
    return SessionCourante::composer(m_societe->id, m_utilisateur ? m_utilisateur->id : 0,
                                     m_societe->nom);
}

// --- Static helpers

std::optional<UtilisateurSession> AuthViewModel::utilisateurEnregistre()
{
    // The leading :: reaches the free function of the same name; without it the method would call
    // itself for ever.
    return ::utilisateurEnregistre();
}

void AuthViewModel::enregistrerUtilisateur(const std::optional<UtilisateurSession> &utilisateur)
{
    ::enregistrerUtilisateur(utilisateur);
}

// Searches inside the lower-cased address, so a scheme, a port or capitals do not hide a match.
// The first match wins, and an address that matches nothing gives an empty text that callers can
// append as it is.
QString AuthViewModel::suffixeServeur(const QString &adresse)
{
    const QString a = adresse.toLower();
    if (a.contains(fragmentDevGo))
        return QStringLiteral(" - Dev Go");
    if (a.contains(fragmentDev4D()))
        return QStringLiteral(" - Dev 4D");
    if (a.contains(adresseDevPrivee))
        return QStringLiteral(" - Dev 4D");
    return {};
}

QString AuthViewModel::serveurParDefaut()
{
    return hoteServeurParDefaut();
}

// All or nothing: a missing setting, text that is not a JSON array or a single unreadable entry
// gives an empty list, never a shortened one.
QList<ConnexionMemorisee> AuthViewModel::chargerConnexions()
{
    const QVariant v = Reglages::valeur(cleConnexions);
    if (!v.isValid())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(v.toByteArray());
    if (!doc.isArray())
        return {};
    QList<ConnexionMemorisee> liste;
    for (const QJsonValue &e : doc.array()) {
        auto c = ConnexionMemorisee::depuisJSON(e);
        if (!c)
            return {};
        // Normalised in memory only; the stored label changes the next time the list is saved.
        c->libelle = ConnexionMemorisee::libelleNormalise(c->libelle, c->serveur);
        liste.append(std::move(*c));
    }
    return liste;
}

// The array keeps the order of the list, which carries meaning: the first entry is the one
// proposed when no identifier is stored.
void AuthViewModel::enregistrerConnexions(const QList<ConnexionMemorisee> &connexions)
{
    QJsonArray a;
    for (const auto &c : connexions)
        a.append(c.versJSON());
    Reglages::ecrire(cleConnexions, QJsonDocument(a).toJson(QJsonDocument::Compact));
}

QList<EntreeConnexion> AuthViewModel::entrees(const QList<ConnexionMemorisee> &connexions)
{
    QList<EntreeConnexion> lignes;
    for (const auto &c : connexions)
        lignes.append(entreesConnexion(c));
    return lignes;
}

// One row per recent company of the connection, and never fewer than one row. With recent ids 7
// and 3, last company 3 and known companies 3, 7 and 9, the candidates are 7, 3, 3 and the rows 7
// then 3; company 9 gets none.
QList<EntreeConnexion> AuthViewModel::entreesConnexion(const ConnexionMemorisee &connexion)
{
    QList<qint64> candidats = connexion.recentes.value_or(QList<qint64>());
    if (connexion.societeId)
        candidats.append(*connexion.societeId);
    const QList<UtilisateurSession::Societe> societes =
        connexion.societes.value_or(QList<UtilisateurSession::Societe>());

    // Ids already handled: the last company is usually among the recent ones as well and must not
    // give a second row.
    QList<qint64> vus;
    QList<EntreeConnexion> lignes;
    for (qint64 id : candidats) {
        if (vus.contains(id))
            continue;
        vus.append(id);
        const auto s = std::find_if(societes.cbegin(), societes.cend(),
                                    [id](const auto &x) { return x.id == id; });
        // An id that is no longer among the connection's companies is skipped and does not use up
        // one of the maxRecentes places.
        if (s != societes.cend() && lignes.size() < ConnexionMemorisee::maxRecentes)
            lignes.append({connexion, *s});
    }
    // No usable candidate: a sole company is offered directly, otherwise the row carries no
    // company and stands for the connection alone.
    if (lignes.isEmpty()) {
        if (societes.size() == 1)
            lignes.append({connexion, societes.first()});
        else
            lignes.append({connexion, std::nullopt});
    }
    return lignes;
}

// --- Properties

void AuthViewModel::setServeur(const QString &v)
{
    if (m_serveur == v)
        return;
    m_serveur = v;
    // SessionCourante is told before this object's own listeners, the same order as for the user
    // and the company.
    SessionCourante::shared().annoncer();
    Q_EMIT serveurChange();
}

void AuthViewModel::setIdentifiant(const QString &v)
{
    if (m_identifiant == v)
        return;
    m_identifiant = v;
    Q_EMIT identifiantChange();
}

void AuthViewModel::setMotDePasse(const QString &v)
{
    if (m_motDePasse == v)
        return;
    m_motDePasse = v;
    Q_EMIT motDePasseChange();
}

void AuthViewModel::setResterConnecte(bool v)
{
    if (m_resterConnecte == v)
        return;
    m_resterConnecte = v;
    Q_EMIT resterConnecteChange();
}

void AuthViewModel::setSocieteVoulue(std::optional<qint64> id)
{
    if (m_societeVoulue == id)
        return;
    m_societeVoulue = id;
    Q_EMIT societeVoulueChange();
}

void AuthViewModel::setIsLoading(bool v)
{
    if (m_isLoading == v)
        return;
    m_isLoading = v;
    Q_EMIT isLoadingChange();
}

void AuthViewModel::setIsCheckingSession(bool v)
{
    if (m_isCheckingSession == v)
        return;
    m_isCheckingSession = v;
    Q_EMIT isCheckingSessionChange();
}

void AuthViewModel::setIsAuthenticated(bool v)
{
    // doitChoisirSociete() depends on other members, so it is read before and after the assignment
    // and announced only if the two readings differ.
    const bool avant = doitChoisirSociete();
    m_isAuthenticated = v;
    // Published before the signals: whoever reacts to them checks against the new session.
    publierSession();
    // Every assignment is announced, a repeated value too.
    Q_EMIT isAuthenticatedChange(v);
    if (avant != doitChoisirSociete())
        Q_EMIT doitChoisirSocieteChange();
}

void AuthViewModel::setUtilisateur(const std::optional<UtilisateurSession> &u)
{
    if (m_utilisateur == u)
        return;
    m_utilisateur = u;
    publierSession();
    Q_EMIT utilisateurChange();
}

void AuthViewModel::setSociete(const std::optional<UtilisateurSession::Societe> &s)
{
    if (m_societe == s)
        return;
    const bool avant = doitChoisirSociete();
    m_societe = s;
    publierSession();
    Q_EMIT societeChange();
    if (avant != doitChoisirSociete())
        Q_EMIT doitChoisirSocieteChange();
}

void AuthViewModel::setError(const std::optional<QString> &e)
{
    if (m_error == e)
        return;
    m_error = e;
    Q_EMIT errorChange();
}

// The list in memory, the stored list and the signal are kept together here. Methods that edit the
// list work on a copy and hand it over; an identical list is written and announced again.
void AuthViewModel::setConnexions(const QList<ConnexionMemorisee> &c)
{
    m_connexions = c;
    enregistrerConnexions(m_connexions);
    Q_EMIT connexionsChange();
}

void AuthViewModel::setConnexionChoisie(const std::optional<QString> &c)
{
    if (m_connexionChoisie == c)
        return;
    m_connexionChoisie = c;
    Q_EMIT connexionChoisieChange();
}

// --- Derived values

QList<UtilisateurSession::Societe> AuthViewModel::societesDisponibles() const
{
    return m_utilisateur ? m_utilisateur->societesAccessibles()
                         : QList<UtilisateurSession::Societe>();
}

FormatMonnaie AuthViewModel::formatMonnaie() const
{
    // Only the currency comes from the user, an empty text when there is none; the number format
    // is French whatever the system's locale.
    return FormatMonnaie::depuisMonnaie(m_utilisateur ? m_utilisateur->monnaie : QString(),
                                        QLocale(QStringLiteral("fr_FR")));
}

std::optional<QString> AuthViewModel::titreSociete() const
{
    if (!m_societe)
        return std::nullopt;
    // Uses the stored server and not m_serveur, which follows the login form and may name another
    // server.
    return m_societe->nom + suffixeServeur(serveurCourant().saisi);
}

// Looks first for the row of the chosen connection that agrees with m_societeVoulue, where no
// company on either side counts as agreement, then settles for that connection's first row. With
// rows for companies 7 and 3, a wish for 3 gives the second row and a wish for 9 gives the first.
std::optional<EntreeConnexion> AuthViewModel::entreeChoisie() const
{
    if (!m_connexionChoisie)
        return std::nullopt;
    const QList<EntreeConnexion> lignes = entrees(m_connexions);
    for (const auto &e : lignes) {
        if (e.connexion.cle() != *m_connexionChoisie)
            continue;
        const bool accord = (!e.societe && !m_societeVoulue) ||
                            (e.societe && m_societeVoulue && e.societe->id == *m_societeVoulue);
        if (accord)
            return e;
    }
    for (const auto &e : lignes) {
        if (e.connexion.cle() == *m_connexionChoisie)
            return e;
    }
    return std::nullopt;
}

// Read from the remembered connection and not from the user, so the companies can be shown before
// any login.
QList<UtilisateurSession::Societe> AuthViewModel::societesConnexion() const
{
    if (!m_connexionChoisie)
        return {};
    for (const auto &c : m_connexions) {
        if (c.cle() == *m_connexionChoisie)
            return c.societes.value_or(QList<UtilisateurSession::Societe>());
    }
    return {};
}

// --- Session

QCoro::Task<> AuthViewModel::connecter()
{
    // Return in the password field while the button's login runs would start a second one.
    if (m_isLoading)
        co_return;
    const QString identifiant = m_identifiant.trimmed();
    // Only the identifier is trimmed; the password is tested and sent exactly as typed, spaces
    // included.
    if (identifiant.isEmpty() || m_motDePasse.isEmpty()) {
        setError(messageChampsManquants);
        co_return;
    }
    // The address is trimmed once, here, so that "tl_serveur", the remembered connection and
    // every later comparison hold the same text.
    const QString serveur = m_serveur.trimmed();
    setServeur(serveur);
    // Raised before the first suspension, otherwise a second call could pass the guard at the top.
    // Each path that continues after the answer lowers it again.
    setIsLoading(true);
    setError(std::nullopt);

    QPointer<AuthViewModel> soi(this);
    std::optional<UtilisateurSession> reponse;
    std::optional<QString> erreur;
    // The catch blocks only note a message: members may be touched only once the pointer check
    // below has shown that the object still exists.
    try {
        reponse = co_await AuthService::shared().connecter(serveur, identifiant, m_motDePasse,
                                                          m_resterConnecte);
    } catch (const APIError &e) {
        erreur = e.errorDescription();
    } catch (...) {
        erreur = messageErreur;
    }
    if (!soi)
        co_return;
    // A failed login leaves the fields as they are, password included, so that the user can
    // correct and retry.
    if (!reponse) {
        setError(erreur);
        setIsLoading(false);
        co_return;
    }

    // Set first because memoriserConnexion() takes the name and companies from m_utilisateur and
    // does nothing without it.
    setUtilisateur(reponse);
    const std::optional<qint64> voulue = m_societeVoulue;
    // Must come before the company is chosen: it selects the connection under which
    // enregistrerSocieteRecente() records that company.
    memoriserConnexion(identifiant);
    std::optional<UtilisateurSession::Societe> choisie;
    if (voulue) {
        for (const auto &s : reponse->societesAccessibles()) {
            if (s.id == *voulue) {
                choisie = s;
                break;
            }
        }
    }
    // The wished company counts only if this user has access to it; otherwise the company already
    // open or the stored one is tried.
    if (choisie)
        choisirSociete(*choisie);
    else
        restaurerSociete();
    setIsAuthenticated(true);
    // Emptied only now, since memoriserConnexion() needed it for the keychain.
    setMotDePasse(QString());
    setIsLoading(false);
}

// Local state is cleared before the server is called, so the interface does not wait for the
// network, and no member is used after the suspension.
QCoro::Task<> AuthViewModel::deconnecter()
{
    setIsAuthenticated(false);
    setUtilisateur(std::nullopt);
    setSociete(std::nullopt);
    // 0 means no company; restaurerSociete() ignores it.
    Reglages::ecrire(cleSociete, 0);
    setMotDePasse(QString());
    co_await AuthService::shared().deconnecter();
}

QCoro::Task<> AuthViewModel::restaurerSession()
{
    QPointer<AuthViewModel> soi(this);
    if (m_lectureSession) {
        // Moved out and the member reset before waiting, so that a second call does not await the
        // same task again. Waiting here keeps the start-up read from changing the form or the
        // session after the decisions below.
        QCoro::Task<> lecture = std::move(*m_lectureSession);
        m_lectureSession.reset();
        co_await std::move(lecture);
    }
    const std::optional<QString> login = co_await trousseau().lire(cleLogin);
    const bool avecCookies = (co_await trousseau().lire(cleCookies)).has_value();
    if (!soi)
        co_return;
    // Without a stored login (after a logout) the form keeps the connection chosen at start-up,
    // its identifier with its password.
    if (login)
        setIdentifiant(*login);
    const std::optional<UtilisateurSession> stocke = utilisateurEnregistre();
    // Cookies and a stored user are both needed to open a session. Setting the flag to false is
    // announced even when it already was false, so listeners learn that the check has ended
    // without a session.
    if (!avecCookies || !stocke) {
        setIsAuthenticated(false);
        setIsCheckingSession(false);
        co_return;
    }
    // Normally lireSessionStockee() has opened the session already; it does not when the form had
    // been filled in the meantime.
    if (!m_isAuthenticated) {
        setUtilisateur(stocke);
        restaurerSociete();
        setIsAuthenticated(true);
    }
    // The interface opens on the stored session; the server's answer comes when it comes.
    setIsCheckingSession(false);

    // Taken before the request, to be compared with the value once the answer is there.
    const quint64 generation = AuthService::shared().generation();
    const std::optional<UtilisateurSession> reponse =
        co_await AuthService::shared().sessionCourante();
    if (!soi)
        co_return;
    // A logout or another login came before the answer: it is not about the session now open.
    if (generation != AuthService::shared().generation())
        co_return;
    if (reponse) {
        setUtilisateur(reponse);
        // Done before restaurerSociete() because it may select the connection, without which the
        // company would not be recorded as recent.
        co_await memoriserSessionCourante();
        if (!soi)
            co_return;
        // Looks the open company up again among those the server has just returned: it is
        // refreshed, or cleared if the user no longer has it.
        restaurerSociete();
    } else {
        co_await sessionExpiree();
    }
}

void AuthViewModel::effacerSessionLocale()
{
    AuthService::shared().abandonnerSessionLocale();
}

// Unlike abandonnerSession(), keeps the user and the company: the next login finds m_societe and
// reopens it if still accessible. Nothing is published meanwhile, as the user is no longer
// authenticated.
QCoro::Task<> AuthViewModel::sessionExpiree()
{
    effacerSessionLocale();
    setIsAuthenticated(false);
    setError(messageSessionExpiree);
    co_return;
}

// Clears the same fields as deconnecter() but drops the session through effacerSessionLocale()
// instead of AuthService's logout. It never suspends, so everything is done when the call returns.
QCoro::Task<> AuthViewModel::abandonnerSession()
{
    effacerSessionLocale();
    setIsAuthenticated(false);
    setUtilisateur(std::nullopt);
    setSociete(std::nullopt);
    Reglages::ecrire(cleSociete, 0);
    setMotDePasse(QString());
    co_return;
}

// --- Company

void AuthViewModel::restaurerSociete()
{
    if (!m_utilisateur) {
        setSociete(std::nullopt);
        return;
    }
    // The company already open goes before the one in the settings: with 3 open and 7 stored, 3 is
    // looked up.
    std::optional<qint64> voulue;
    if (m_societe)
        voulue = m_societe->id;
    else if (const qint64 id = Reglages::entier(cleSociete, 0); id != 0)
        voulue = id;
    // When no company is found the stored id is left untouched; only a logout, an abandoned
    // session or another choice rewrites it.
    if (const auto s = m_utilisateur->societeParId(voulue))
        choisirSociete(*s);
    else
        setSociete(std::nullopt);
}

void AuthViewModel::choisirSociete(const UtilisateurSession::Societe &societe)
{
    // Set before the refresh starts, because actualiserSociete() drops its answer unless m_societe
    // still has the requested id.
    setSociete(societe);
    Reglages::ecrire(cleSociete, societe.id);
    enregistrerSocieteRecente(societe.id);
    // The choice does not wait for the refresh.
    actualiserSociete(societe.id);
}

// Fetches what depends on the company and merges it into the current user. If company 3 is chosen
// and then 7 before the first answer arrives, the answer for 3 is dropped.
QCoro::Task<> AuthViewModel::actualiserSociete(qint64 societeId)
{
    QPointer<AuthViewModel> soi(this);
    const quint64 generation = AuthService::shared().generation();
    const std::optional<qint64> utilisateurId =
        m_utilisateur ? std::optional(m_utilisateur->id) : std::nullopt;
    std::optional<UtilisateurSession> reponse;
    try {
        reponse = co_await AuthService::shared().session(societeId);
    } catch (...) {
        // The previous tabs, types and currency stay.
    }
    if (!soi || !reponse)
        co_return;
    // The user may have chosen another company meanwhile, or the session may have changed (a
    // logout, another login, another user): this answer is no longer wanted.
    if (generation != AuthService::shared().generation() || !m_societe ||
        m_societe->id != societeId || !m_utilisateur || m_utilisateur->id != utilisateurId)
        co_return;
    // Only these four values are taken from the answer; identity and company list stay as they
    // are. setUtilisateur() does not choose a company, so this cannot start another refresh.
    UtilisateurSession u = *m_utilisateur;
    u.onglets = reponse->onglets;
    u.types = reponse->types;
    u.monnaie = reponse->monnaie;
    u.comptabiliteSociete = reponse->comptabiliteSociete;
    setUtilisateur(u);
}

// Moves the company to the front of the chosen connection's recent ones: 7, 3 becomes 3, 7 when 3
// is opened. Does nothing when no connection is chosen.
void AuthViewModel::enregistrerSocieteRecente(qint64 id)
{
    if (!m_connexionChoisie)
        return;
    QList<ConnexionMemorisee> liste = m_connexions;
    for (auto &c : liste) {
        if (c.cle() != *m_connexionChoisie)
            continue;
        // Already last and first: leaving here spares a settings write and a signal each time the
        // same company is restored.
        if (c.societeId == id && c.recentes && !c.recentes->isEmpty() &&
            c.recentes->first() == id)
            return;
        QList<qint64> recentes{id};
        for (qint64 r : c.recentes.value_or(QList<qint64>())) {
            if (r != id)
                recentes.append(r);
        }
        // The front holds the newest, so the cut drops the companies opened longest ago.
        if (recentes.size() > ConnexionMemorisee::maxRecentes)
            recentes.resize(ConnexionMemorisee::maxRecentes);
        c.societeId = id;
        c.recentes = recentes;
        setConnexions(liste);
        return;
    }
}

// --- Remembered connections

void AuthViewModel::memoriserConnexion(const QString &identifiant)
{
    if (!m_utilisateur)
        return;
    ConnexionMemorisee c;
    c.serveur = m_serveur.trimmed();
    c.identifiant = identifiant;
    c.libelle = m_utilisateur->nomComplet() + suffixeServeur(c.serveur);
    c.societes = m_utilisateur->societesAccessibles();
    // This is the wish from the form, possibly none; choisirSociete() replaces it with the company
    // really opened.
    c.societeId = m_societeVoulue;
    const QString cle = c.cle();
    QList<ConnexionMemorisee> liste;
    // Entries of the same key are left out and the new one goes in front, so a repeated login
    // moves its connection up instead of adding a duplicate.
    for (const auto &x : m_connexions) {
        if (x.cle() != cle)
            liste.append(x);
    }
    // The recent companies come from the first listed connection of that key.
    for (const auto &x : m_connexions) {
        if (x.cle() == cle) {
            c.recentes = x.recentes;
            break;
        }
    }
    liste.prepend(c);
    setConnexions(liste);

    // Without "stay connected", a password kept by an earlier login of this connection is removed
    // as well.
    if (m_resterConnecte)
        trousseau().enregistrer(ConnexionMemorisee::clePasse(cle), m_motDePasse);
    else
        trousseau().supprimer(ConnexionMemorisee::clePasse(cle));
    // Selected once the list contains the key, so that listeners calling entreeChoisie() find its
    // row.
    setConnexionChoisie(cle);
}

// Uses the identifier and password held in the keychain, not the form's, which may have been
// edited since the login.
QCoro::Task<> AuthViewModel::memoriserSessionCourante()
{
    QPointer<AuthViewModel> soi(this);
    const std::optional<QString> login = co_await trousseau().lire(cleLogin);
    const std::optional<QString> passe = co_await trousseau().lire(clePasse);
    if (soi && m_utilisateur)
        memoriserSession(*m_utilisateur, login, passe);
}

// A connection already listed keeps its place, last company and recent ones; only its label and
// companies are renewed. An unknown one is put in front, with the company from the settings and
// its own copy of the password.
void AuthViewModel::memoriserSession(const UtilisateurSession &utilisateur,
                                     const std::optional<QString> &login,
                                     const std::optional<QString> &passe)
{
    // Without an identifier no key can be formed for the connection.
    if (!login || login->isEmpty())
        return;
    const QString adresse = serveurCourant().saisi;
    const QString libelle = utilisateur.nomComplet() + suffixeServeur(adresse);
    // Generic so that it serves both the working copy and the member list. The server must match
    // exactly, the identifier whatever its case.
    const auto cherche = [&](auto &l) {
        return std::find_if(l.begin(), l.end(), [&](const auto &c) {
            return c.serveur == adresse && c.identifiant.compare(*login, Qt::CaseInsensitive) == 0;
        });
    };

    QList<ConnexionMemorisee> liste = m_connexions;
    auto trouvee = cherche(liste);
    if (trouvee != liste.end()) {
        trouvee->libelle = libelle;
        trouvee->societes = utilisateur.societesAccessibles();
    } else {
        ConnexionMemorisee c;
        c.serveur = adresse;
        c.identifiant = *login;
        c.libelle = libelle;
        c.societes = utilisateur.societesAccessibles();
        if (const qint64 id = Reglages::entier(cleSociete, 0); id != 0)
            c.societeId = id;
        liste.prepend(c);
        if (passe)
            trousseau().enregistrer(ConnexionMemorisee::clePasse(c.cle()), *passe);
    }
    setConnexions(liste);
    if (!m_connexionChoisie) {
        // Searched again in the member list, because the earlier iterator belongs to the local
        // copy.
        const auto t = cherche(m_connexions);
        if (t != m_connexions.end())
            setConnexionChoisie(t->cle());
    }
}

void AuthViewModel::oublier(const ConnexionMemorisee &connexion)
{
    // Copied first: the reference may point to an entry of m_connexions, which is replaced below.
    const QString cle = connexion.cle();
    QList<ConnexionMemorisee> liste;
    for (const auto &c : m_connexions) {
        if (c.cle() != cle)
            liste.append(c);
    }
    setConnexions(liste);
    trousseau().supprimer(ConnexionMemorisee::clePasse(cle));
    oublierIdentifiantsSession(cle);

    // The forgotten connection was filling the form, so the form returns to the default server
    // with empty fields.
    if (m_connexionChoisie == cle)
        choisir(std::nullopt);
}

// The key is passed by value since the caller does not wait: its own variable is gone when the
// keychain answers.
QCoro::Task<> AuthViewModel::oublierIdentifiantsSession(QString cle)
{
    // The session's own credentials of that connection go too: a forgotten password must not
    // stay usable for a silent re-login.
    const std::optional<QString> login = co_await trousseau().lire(cleLogin);
    // Compared by key, so forgetting another connection leaves the current session's credentials
    // in place.
    if (login && ConnexionMemorisee::cle(serveurCourant().saisi, *login) == cle) {
        trousseau().supprimer(clePasse);
        trousseau().supprimer(cleLogin);
        trousseau().supprimer(AuthService::cleServeurIdentifiants);
    }
}

// Does not wait for the keychain: on return the server, identifier and company are set, while the
// password may arrive later.
void AuthViewModel::choisir(const std::optional<ConnexionMemorisee> &connexion)
{
    choisirConnexion(connexion);
}

// Takes its argument by value, because choisir() returns before the coroutine ends. An empty
// argument resets the form to the default server.
QCoro::Task<> AuthViewModel::choisirConnexion(std::optional<ConnexionMemorisee> connexion)
{
    setError(std::nullopt);
    if (!connexion) {
        setConnexionChoisie(std::nullopt);
        setServeur(serveurParDefaut());
        setIdentifiant(QString());
        setMotDePasse(QString());
        setSocieteVoulue(std::nullopt);
        co_return;
    }
    const QString cle = connexion->cle();
    setConnexionChoisie(cle);
    setServeur(connexion->serveur);
    setIdentifiant(connexion->identifiant);
    // Emptied before the read, so that the previous connection's password is never paired with
    // this identifier and so that a password found afterwards is known to have been typed.
    setMotDePasse(QString());
    // Without a last company, a sole one is taken: companies {5} give 5, while {5, 8} give no
    // wish.
    std::optional<qint64> voulue = connexion->societeId;
    if (!voulue && connexion->societes && connexion->societes->size() == 1)
        voulue = connexion->societes->first().id;
    setSocieteVoulue(voulue);

    QPointer<AuthViewModel> soi(this);
    const QString clePasseConnexion = ConnexionMemorisee::clePasse(cle);
    const std::optional<QString> passe = co_await trousseau().lire(clePasseConnexion);
    // Another choice, or a password typed meanwhile, wins over the stored one.
    if (soi && m_connexionChoisie == cle && m_motDePasse.isEmpty())
        setMotDePasse(passe.value_or(QString()));
}

// Switches to a row of the list: within the open connection only the company changes, otherwise it
// logs out, fills the form and logs in again.
QCoro::Task<> AuthViewModel::changerConnexion(EntreeConnexion entree)
{
    const QString cle = entree.connexion.cle();
    // The chosen key follows the form, so the stored server is compared too.
    if (m_connexionChoisie == cle && serveurCourant().saisi == entree.connexion.serveur.trimmed()) {
        // The row belongs to the open session: only the company changes.
        if (entree.societe && m_utilisateur) {
            // The company is taken from the logged-in user's list, not from the row's remembered
            // copy; one no longer accessible changes nothing.
            for (const auto &s : m_utilisateur->societesAccessibles()) {
                if (s.id == entree.societe->id) {
                    choisirSociete(s);
                    break;
                }
            }
        }
        co_return;
    }
    QPointer<AuthViewModel> soi(this);
    // Logging out comes first because it empties the password, which choisirConnexion() then fills
    // from the keychain.
    co_await deconnecter();
    if (!soi)
        co_return;
    co_await choisirConnexion(entree.connexion);
    if (!soi)
        co_return;
    // The company of the clicked row replaces the one choisirConnexion() took from the connection.
    if (entree.societe)
        setSocieteVoulue(entree.societe->id);
    // With no stored password the filled form is left for the user to complete; calling
    // connecter() would only show the missing-fields message.
    if (!m_motDePasse.isEmpty())
        co_await connecter();
}

#include "moc_AuthViewModel.cpp"
