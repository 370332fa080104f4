/*
 * Answers the requests of a test server from a JSON state held in memory. traiter logs a request,
 * looks for a failure queued for it and otherwise passes it to repondre, where the registry finds
 * the handler by point and action and the session is checked if that handler asks for one. Tests
 * steer the same object through commande, which reads the log, changes the state, queues failures
 * and lets held answers go. Both entrances take one mutex over state, log and failures; the count
 * of releases has its own, so an answer on hold does not stop the others.
 */
#include "Serveur.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

namespace {

// The first pair wins when a name is repeated: a=1&a=2 gives "1" for a. An absent name gives an
// empty string, just like an empty value; contient tells the two apart.
QString valeurDe(const QList<QPair<QString, QString>> &paires, const QString &nom)
{
    for (const auto &p : paires)
        if (p.first == nom)
            return p.second;
    return {};
}

bool contient(const QList<QPair<QString, QString>> &paires, const QString &nom)
{
    return std::any_of(paires.begin(), paires.end(), [&](const auto &p) { return p.first == nom; });
}

// An array of pairs and not an object, so the log keeps the order and the repeated names: a=1&a=2
// becomes [["a","1"],["a","2"]].
QJsonArray pairesJson(const QList<QPair<QString, QString>> &paires)
{
    QJsonArray a;
    for (const auto &p : paires)
        a.append(QJsonArray{p.first, p.second});
    return a;
}

QString echapperHtml(const QString &t)
{
    return t.toHtmlEscaped();
}

} // namespace

// --- Demande

QString Demande::champ(const QString &nom) const
{
    return valeurDe(champs, nom);
}
bool Demande::aChamp(const QString &nom) const
{
    return contient(champs, nom);
}
QString Demande::parametre(const QString &nom) const
{
    return valeurDe(requete, nom);
}
bool Demande::aParametre(const QString &nom) const
{
    return contient(requete, nom);
}
QString Demande::entete(const QString &nom) const
{
    // Only the name asked for is lowered here, so whoever fills entetes must store its keys in
    // lower case.
    return entetes.value(nom.toLower());
}

// Cuts at the first equals sign only, so a value may contain others: in "a=1; b=x=y", b is "x=y".
// The space after a semicolon is trimmed, and a piece without a name is skipped.
QString Demande::cookie(const QString &nom) const
{
    const auto morceaux = entete(QStringLiteral("cookie")).split(u';', Qt::SkipEmptyParts);
    for (const QString &m : morceaux) {
        const QString t = m.trimmed();
        const auto egal = t.indexOf(u'=');
        if (egal > 0 && t.left(egal) == nom)
            return t.mid(egal + 1);
    }
    return {};
}

QString Demande::action() const
{
    // The body wins over the query as soon as it has the field, even an empty one: "action=" in
    // the body with "?action=lire" in the address gives an empty action.
    return aChamp(QStringLiteral("action")) ? champ(QStringLiteral("action"))
                                            : parametre(QStringLiteral("action"));
}

// Same precedence as action(). 0 stands for a missing field as well as for one that is not a whole
// number.
qint64 Demande::societe() const
{
    const QString t = aChamp(QStringLiteral("societe")) ? champ(QStringLiteral("societe"))
                                                        : parametre(QStringLiteral("societe"));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? n : 0;
}

// The form the log keeps of a request. The body goes in base64 because it may hold bytes that are
// no text, which a JSON string could not carry unchanged.
QJsonObject Demande::versJson() const
{
    QJsonObject e;
    for (auto it = entetes.begin(); it != entetes.end(); ++it)
        e.insert(it.key(), it.value());
    return QJsonObject{
        {QStringLiteral("methode"), methode},
        {QStringLiteral("chemin"), chemin},
        {QStringLiteral("point"), point},
        {QStringLiteral("requete"), pairesJson(requete)},
        {QStringLiteral("champs"), pairesJson(champs)},
        {QStringLiteral("corps"), QString::fromLatin1(corps.toBase64())},
        {QStringLiteral("entetes"), e},
    };
}

// --- Reponse

Reponse Reponse::json(const QJsonValue &valeur, int statut)
{
    Reponse r;
    r.statut = statut;
    if (valeur.isObject())
        r.corps = QJsonDocument(valeur.toObject()).toJson(QJsonDocument::Compact);
    else if (valeur.isArray())
        r.corps = QJsonDocument(valeur.toArray()).toJson(QJsonDocument::Compact);
    else {
        // QJsonDocument writes only objects and arrays: wrap a scalar and take it back out.
        const QByteArray a = QJsonDocument(QJsonArray{valeur}).toJson(QJsonDocument::Compact);
        // Drops the brackets: the text "ok" is written as ["ok"], 6 bytes, and the 4 from the
        // second on are the quoted string.
        r.corps = a.mid(1, a.size() - 2);
    }
    return r;
}

Reponse Reponse::ok(const QJsonObject &plus)
{
    QJsonObject o = plus;
    // Inserted last, so a key "ok" already in plus cannot turn the answer into a refusal.
    o.insert(QStringLiteral("ok"), true);
    return json(o);
}

// The refusal is in the body alone: the status stays json()'s default, and a caller wanting
// another one sets it afterwards, as traiter does.
Reponse Reponse::erreur(const QString &texte)
{
    return json(QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("erreur"), texte}});
}

Reponse Reponse::texte(const QByteArray &texte, int statut)
{
    Reponse r;
    r.statut = statut;
    r.corps = texte;
    r.type = "text/plain; charset=utf-8";
    return r;
}

Reponse Reponse::html(const QByteArray &html, int statut)
{
    Reponse r;
    r.statut = statut;
    r.corps = html;
    r.type = "text/html; charset=utf-8";
    return r;
}

// The three texts are escaped because they may come from the request: a point such as "a<b" would
// otherwise open an element and spoil the items the client reads.
Reponse Reponse::pageErreur(int statut, const QString &contents, const QString &method,
                            const QString &line)
{
    // The application server reports an error as a page whose items name the error, the method
    // and the line where it happened.
    const QString page =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Erreur ") +
        QString::number(statut) +
        QStringLiteral(
            "</title></head>\n<body><h1>Erreur du serveur d'application</h1>\n<error>\n") +
        QStringLiteral("<contents>") + echapperHtml(contents) + QStringLiteral("</contents>\n") +
        QStringLiteral("<method>") + echapperHtml(method) + QStringLiteral("</method>\n") +
        QStringLiteral("<line>") + echapperHtml(line) + QStringLiteral("</line>\n") +
        QStringLiteral("</error>\n</body></html>\n");
    return html(page.toUtf8(), statut);
}

// --- Etat

Etat::Etat(QJsonObject fixtures) : m_fixtures(std::move(fixtures)), m_donnees(m_fixtures)
{}

// Null or undefined removes the key. The "definir" command sent without a "valeur" therefore
// deletes, since a missing member reads as undefined.
void Etat::definir(const QString &cle, const QJsonValue &valeur)
{
    if (valeur.isUndefined() || valeur.isNull())
        m_donnees.remove(cle);
    else
        m_donnees.insert(cle, valeur);
}

QJsonArray Etat::fiches(const QString &table) const
{
    return objet(QStringLiteral("fiches")).value(table).toArray();
}

// Returns a copy: changing it leaves the state as it was until it is passed to ecrireFiche. A
// record without a whole-number Id reads as -1, so real ids must not use that value.
std::optional<QJsonObject> Etat::fiche(const QString &table, qint64 id) const
{
    for (const QJsonValue &v : fiches(table)) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("Id")).toInteger(-1) == id)
            return o;
    }
    return std::nullopt;
}

// Replaces the whole record, without merging fields, and keeps its place in the table. An Id not
// found there is appended, and a table that does not exist yet is created that way.
void Etat::ecrireFiche(const QString &table, const QJsonObject &fiche)
{
    const qint64 id = fiche.value(QStringLiteral("Id")).toInteger(-1);
    QJsonArray liste = fiches(table);
    bool remplace = false;
    for (qsizetype i = 0; i < liste.size(); ++i) {
        if (liste.at(i).toObject().value(QStringLiteral("Id")).toInteger(-1) == id) {
            liste.replace(i, fiche);
            remplace = true;
            break;
        }
    }
    if (!remplace)
        liste.append(fiche);
    // JSON values are copies, so the change has to be carried back up: the list into "fiches",
    // then "fiches" into m_donnees. Without both inserts it would be lost on return.
    QJsonObject toutes = objet(QStringLiteral("fiches"));
    toutes.insert(table, liste);
    m_donnees.insert(QStringLiteral("fiches"), toutes);
}

// False when no record has this id, and then nothing is written.
bool Etat::retirerFiche(const QString &table, qint64 id)
{
    QJsonArray liste = fiches(table);
    for (qsizetype i = 0; i < liste.size(); ++i) {
        if (liste.at(i).toObject().value(QStringLiteral("Id")).toInteger(-1) == id) {
            liste.removeAt(i);
            QJsonObject toutes = objet(QStringLiteral("fiches"));
            toutes.insert(table, liste);
            m_donnees.insert(QStringLiteral("fiches"), toutes);
            return true;
        }
    }
    return false;
}

// These rows are kept apart from "fiches": ecrireFiche and retirerFiche do not touch them, so a
// handler that wants both to agree must change both.
std::optional<QJsonObject> Etat::ligneOnglet(const QString &onglet, qint64 id) const
{
    for (const QJsonValue &v : objet(QStringLiteral("listesOnglets")).value(onglet).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("Id")).toInteger(-1) == id)
            return o;
    }
    return std::nullopt;
}

// The counter is part of the state, so the fixtures can choose where it starts; without it the
// first id is 1000 and the next 1001. It is not compared with the Ids in the tables, so the start
// must lie above them.
qint64 Etat::nouvelId()
{
    const qint64 id = m_donnees.value(QStringLiteral("prochainId")).toInteger(1000);
    m_donnees.insert(QStringLiteral("prochainId"), id + 1);
    return id;
}

// Nothing is returned for an empty cookie, an unknown one, or an entry that is not an object.
std::optional<QJsonObject> Etat::session(const QString &cookie) const
{
    if (cookie.isEmpty())
        return std::nullopt;
    const QJsonValue v = objet(QStringLiteral("sessions")).value(cookie);
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

void Etat::ouvrirSession(const QString &cookie, const QJsonObject &session)
{
    QJsonObject s = objet(QStringLiteral("sessions"));
    s.insert(cookie, session);
    m_donnees.insert(QStringLiteral("sessions"), s);
}

QString Etat::nouveauJeton()
{
    // The size must stay a multiple of 4, as the generator fills whole 32-bit words: 24 bytes are
    // 6 words, and bytes left over would stay uninitialized. In hexadecimal they make 48
    // characters, none of which needs quoting in a cookie.
    QByteArray octets(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(octets.data()),
                                          octets.size() / 4);
    return QString::fromLatin1(octets.toHex());
}

void Etat::fermerSession(const QString &cookie)
{
    QJsonObject s = objet(QStringLiteral("sessions"));
    s.remove(cookie);
    m_donnees.insert(QStringLiteral("sessions"), s);
}

// An empty login ends every session; otherwise only those of that user go.
void Etat::expirerSessions(const QString &login)
{
    QJsonObject s = objet(QStringLiteral("sessions"));
    // keys() gives a list of its own, so removing from s during the loop does not disturb it.
    for (const QString &cle : s.keys())
        if (login.isEmpty() ||
            s.value(cle).toObject().value(QStringLiteral("login")).toString() == login)
            s.remove(cle);
    m_donnees.insert(QStringLiteral("sessions"), s);
}

std::optional<QJsonObject> Etat::utilisateur(const QString &login) const
{
    for (const QJsonValue &v : liste(QStringLiteral("utilisateurs"))) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("login")).toString() == login)
            return o;
    }
    return std::nullopt;
}

// Builds the user as seen from the session's company, on a copy, so the account in the state is
// unchanged. For company 2, the entry of "societes" with id 2 becomes "societe", then the members
// of "parSociete" under "2" are laid over the rest. With no company in the session, the user is
// returned as stored.
QJsonObject Contexte::utilisateurSession() const
{
    QJsonObject u = compte.value(QStringLiteral("utilisateur")).toObject();
    const qint64 societe = session.value(QStringLiteral("societe")).toInteger(0);
    if (societe > 0) {
        for (const QJsonValue &v : u.value(QStringLiteral("societes")).toArray())
            if (v.toObject().value(QStringLiteral("id")).toInteger(-1) == societe)
                u.insert(QStringLiteral("societe"), v);
        // What differs from one company to another (tabs, types, currency): the account's
        // "parSociete" entry for that company, when it has one.
        const QJsonObject propre = compte.value(QStringLiteral("parSociete"))
                                       .toObject()
                                       .value(QString::number(societe))
                                       .toObject();
        // Applied last, so a company's own value replaces the general one of the same name.
        for (auto it = propre.begin(); it != propre.end(); ++it)
            u.insert(it.key(), it.value());
    }
    return u;
}

// --- Registre

Registre &Registre::global()
{
    // Created at the first call, so handlers can be registered while other static objects are
    // being built, whatever their order.
    static Registre r;
    return r;
}

// A second registration of the same point and action replaces the first. An empty action makes the
// handler the point's fallback in trouver.
void Registre::ajouter(const QString &point, const QString &action, Traitement traitement,
                       Acces acces)
{
    m_entrees[{point, action}] = Entree{std::move(traitement), acces};
}

// Goes from the most precise to the widest: the exact pair, then the point with an empty action,
// then the starred points. Null when none of them fits.
const Registre::Entree *Registre::trouver(const QString &point, const QString &action) const
{
    auto it = m_entrees.find({point, action});
    if (it == m_entrees.end())
        it = m_entrees.find({point, QString()});
    // A point ending in "*" answers every path that starts with what precedes the star.
    for (auto e = m_entrees.begin(); it == m_entrees.end() && e != m_entrees.end(); ++e) {
        const QString &motif = e->first.first;
        if (motif.endsWith(u'*') && e->first.second.isEmpty() && point.startsWith(motif.chopped(1)))
            it = e;
    }
    return it == m_entrees.end() ? nullptr : &it->second;
}

// Compares exact points only; a starred one does not count for the paths it covers. repondre uses
// it to tell an unknown action from an unknown page.
bool Registre::connait(const QString &point) const
{
    return std::any_of(m_entrees.begin(), m_entrees.end(),
                       [&](const auto &e) { return e.first.first == point; });
}

// --- PanneServeur

PanneServeur PanneServeur::depuisJSON(const QJsonObject &o)
{
    // Members left out take neutral values: an empty point or action matches any request, a zero
    // status means none was asked for, and the failure is played once.
    PanneServeur p;
    p.point = o.value(QStringLiteral("point")).toString();
    p.action = o.value(QStringLiteral("action")).toString();
    p.statut = o.value(QStringLiteral("statut")).toInt();
    p.erreur = o.value(QStringLiteral("erreur")).toString();
    p.corps = QByteArray::fromBase64(o.value(QStringLiteral("corps")).toString().toLatin1());
    p.typeContenu = o.value(QStringLiteral("typeContenu")).toString();
    p.location = o.value(QStringLiteral("location")).toString();
    p.delaiMs = o.value(QStringLiteral("delaiMs")).toInt();
    p.coupure = o.value(QStringLiteral("coupure")).toBool();
    p.coupureDansReponse = o.value(QStringLiteral("coupureDansReponse")).toBool();
    p.retenue = o.value(QStringLiteral("retenue")).toBool();
    p.fois = o.value(QStringLiteral("fois")).toInt(1);
    return p;
}

// --- Serveur

Serveur::Serveur(QJsonObject fixtures) : m_etat(std::move(fixtures))
{}

// Takes the first failure that fits, in the order in which they were queued, and uses up one of
// its plays.
std::optional<PanneServeur> Serveur::pannePour(const Demande &d)
{
    for (qsizetype i = 0; i < m_pannes.size(); ++i) {
        PanneServeur &p = m_pannes[i];
        if (!p.point.isEmpty() && p.point != d.point)
            continue;
        if (!p.action.isEmpty() && p.action != d.champ(QStringLiteral("action")))
            continue;
        // p refers into the list, so the copy must be made before removeAt, which may leave the
        // reference pointing at another entry or at none.
        const PanneServeur copie = p;
        // With a count of 2, the first request brings it to 1 and the second to 0, which removes
        // the entry. A negative count is left alone and stays queued.
        if (p.fois > 0 && --p.fois == 0)
            m_pannes.removeAt(i);
        return copie;
    }
    return std::nullopt;
}

// Builds the answer under the lock, but only describes the delay, the cut and the hold in the
// Issue: the caller carries them out once the lock is free, so a slow answer does not keep other
// requests waiting.
Serveur::Issue Serveur::traiter(const Demande &demande)
{
    std::lock_guard verrou(m_verrou);
    // Logged before a failure is looked for, so requests that are cut or refused appear in the log
    // too.
    m_journal.append(demande.versJson());

    Issue issue;
    const std::optional<PanneServeur> panne = pannePour(demande);
    if (!panne) {
        issue.reponse = repondre(demande);
        return issue;
    }
    issue.delaiMs = panne->delaiMs;
    issue.coupure = panne->coupure;
    issue.coupureDansReponse = panne->coupureDansReponse;
    issue.retenue = panne->retenue;
    // m_verrou is already held when the second mutex is taken, the same order as when commande
    // calls relacher. Taking them the other way round somewhere else could deadlock.
    if (issue.retenue) {
        // Counted now: a let-go that comes before the worker waits still lets it go.
        std::lock_guard verrouRetenues(m_verrouRetenues);
        issue.relachesAvant = m_relaches;
    }
    Reponse &r = issue.reponse;
    // The first filled member decides: a ready-made body, then an error text, then a status. In
    // those cases, and for a plain cut, the handler is not run, so the request changes nothing in
    // the state.
    if (!panne->corps.isEmpty()) {
        r.statut = panne->statut ? panne->statut : 200;
        r.corps = panne->corps;
        r.type = panne->typeContenu.isEmpty() ? QByteArray("text/plain; charset=utf-8")
                                              : panne->typeContenu.toUtf8();
    } else if (!panne->erreur.isEmpty()) {
        r = Reponse::erreur(panne->erreur);
        if (panne->statut)
            r.statut = panne->statut;
    } else if (panne->statut >= 300 && panne->statut < 400) {
        // Without a given location, a redirect leads to the login page, as for a session that has
        // ended.
        r = Reponse::html("<html><body>Session terminée</body></html>", panne->statut);
        r.entetes.append({"Location", panne->location.isEmpty()
                                          ? QByteArray("/app/tl/session/login-admin")
                                          : panne->location.toUtf8()});
    } else if (panne->statut == 401 || panne->statut == 403) {
        r = Reponse::html("<html><body>Accès refusé</body></html>", panne->statut);
    } else if (panne->statut) {
        // The page needs a method name: the action serves, or the point when the request has none.
        const QString action = demande.action();
        r = Reponse::pageErreur(panne->statut, QStringLiteral("Erreur provoquée"),
                                action.isEmpty() ? demande.point : action, QStringLiteral("1"));
    } else if (!panne->coupure) {
        // Only a delay or a hold: the normal answer, as it stands now, comes late.
        r = repondre(demande);
    }
    if (!panne->location.isEmpty() && !(panne->statut >= 300 && panne->statut < 400))
        r.entetes.append({"Location", panne->location.toUtf8()});
    return issue;
}

Reponse Serveur::repondre(const Demande &d)
{
    const Registre::Entree *entree = Registre::global().trouver(d.point, d.action());
    if (!entree) {
        // A known point with an unknown action gets a JSON refusal; an unknown point gets the 404
        // error page.
        if (Registre::global().connait(d.point))
            return Reponse::erreur(QStringLiteral("action inconnue"));
        return Reponse::pageErreur(404, QStringLiteral("Page inconnue : ") + d.point,
                                   QStringLiteral("Aiguillage"), QStringLiteral("1"));
    }
    // What is left empty here is filled in below only for a handler registered with
    // Acces::Session; the others must not count on a cookie, a session or an account.
    Contexte c{d, m_etat, {}, {}, {}};
    if (entree->acces == Registre::Acces::Session) {
        c.cookie = d.cookie(QString::fromLatin1(Etat::cookieSession));
        const auto session = m_etat.session(c.cookie);
        const auto compte =
            session ? m_etat.utilisateur(session->value(QStringLiteral("login")).toString())
                    : std::nullopt;
        // A session whose account is no longer among the users is refused with the same answer as
        // a missing one.
        if (!session || !compte)
            return Reponse::erreur(QStringLiteral("session"));
        c.session = *session;
        c.compte = *compte;
    }
    return entree->traitement(c);
}

// To be called without m_verrou: the release normally comes through commande, which needs that
// mutex and would be blocked. After five minutes the wait ends by itself, and the caller is not
// told which of the two happened.
void Serveur::attendreRelache(const Issue &issue)
{
    std::unique_lock verrou(m_verrouRetenues);
    // Compares counts instead of waiting for a signal: if relachesAvant is 3 and a release has
    // already made it 4, the wait ends at once. It also withstands spurious wake-ups.
    m_relache.wait_for(verrou, std::chrono::minutes(5),
                       [&] { return m_relaches != issue.relachesAvant; });
}

// Lets go of all the answers held so far. One held afterwards notes the new count and waits for
// the next release.
void Serveur::relacher()
{
    {
        std::lock_guard verrou(m_verrouRetenues);
        ++m_relaches;
    }
    // Done after the mutex is freed, so the woken threads can take it right away.
    m_relache.notify_all();
}

// Runs under the same mutex as traiter, so a command takes effect between two requests and not in
// the middle of one. The reply starts as a success, to which some commands add their result.
QJsonObject Serveur::commande(const QJsonObject &c)
{
    std::lock_guard verrou(m_verrou);
    const QString nom = c.value(QStringLiteral("commande")).toString();
    QJsonObject r{{QStringLiteral("ok"), true}};
    if (nom == QLatin1String("journal")) {
        QJsonArray a;
        // In order of arrival. Reading leaves the log as it is; "effacerJournal" empties it.
        for (const QJsonObject &o : std::as_const(m_journal))
            a.append(o);
        r.insert(QStringLiteral("journal"), a);
    } else if (nom == QLatin1String("effacerJournal")) {
        m_journal.clear();
    } else if (nom == QLatin1String("panne")) {
        // A failure for no request at all is dropped; a negative count plays it forever.
        const PanneServeur p =
            PanneServeur::depuisJSON(c.value(QStringLiteral("panne")).toObject());
        if (p.fois != 0)
            m_pannes.append(p);
    } else if (nom == QLatin1String("relacher")) {
        relacher();
    } else if (nom == QLatin1String("effacerPannes")) {
        m_pannes.clear();
        // Removing failures from the list does not reach answers already on hold, which would
        // otherwise wait for another release or the five minutes.
        relacher();
    } else if (nom == QLatin1String("reinitialiser")) {
        m_etat.reinitialiser();
        // The log, the failures and the held answers go with the state, so that nothing from one
        // test weighs on the next.
        m_journal.clear();
        m_pannes.clear();
        relacher();
    } else if (nom == QLatin1String("etat")) {
        r.insert(QStringLiteral("valeur"),
                 m_etat.valeur(c.value(QStringLiteral("cle")).toString()));
    } else if (nom == QLatin1String("definir")) {
        m_etat.definir(c.value(QStringLiteral("cle")).toString(),
                       c.value(QStringLiteral("valeur")));
    } else if (nom == QLatin1String("ouvrirSession")) {
        // A session as the login exchange would open it, for tests that start logged in.
        const QString login = c.value(QStringLiteral("login")).toString();
        // Checked here because repondre would refuse each request made with a session that has no
        // account.
        const auto compte = m_etat.utilisateur(login);
        if (!compte)
            return QJsonObject{{QStringLiteral("ok"), false},
                               {QStringLiteral("erreur"), QStringLiteral("utilisateur inconnu")}};
        // A number in the command chooses the company; missing or of another type, it gives way to
        // the one in the account.
        const QJsonValue societe = c.value(QStringLiteral("societe"));
        const QString jeton = Etat::nouveauJeton();
        m_etat.ouvrirSession(
            jeton,
            QJsonObject{{QStringLiteral("login"), login},
                        {QStringLiteral("societe"),
                         societe.isDouble() ? societe : compte->value(QStringLiteral("societe"))}});
        // Given as name=value, ready to be sent back in a Cookie header.
        r.insert(QStringLiteral("cookie"),
                 QString(QLatin1String(Etat::cookieSession) + QLatin1Char('=') + jeton));
    } else if (nom == QLatin1String("expirerSessions")) {
        // Without a "login" the text is empty, which ends the sessions of all users.
        m_etat.expirerSessions(c.value(QStringLiteral("login")).toString());
    } else {
        // Replaces the whole reply, so the "ok" set to true at the start does not remain.
        r = QJsonObject{
            {QStringLiteral("ok"), false},
            {QStringLiteral("erreur"), QString(QStringLiteral("commande inconnue : ") + nom)}};
    }
    return r;
}
