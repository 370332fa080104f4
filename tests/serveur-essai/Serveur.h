#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

// The test server's model: a request as the endpoints see it, the answer they give, the in-memory
// state seeded from the fixtures, and the registry of endpoint handlers. Handlers run one at a
// time under the server's lock, so they read and write the state freely.

struct Demande
{
    QString methode;
    QString chemin; // the path as received, still percent-encoded
    QString point;  // the decoded path after "/app/"
    QList<QPair<QString, QString>> requete;
    QList<QPair<QString, QString>> champs;
    QByteArray corps;
    QMap<QString, QString> entetes; // names lower-cased

    QString champ(const QString &nom) const;
    bool aChamp(const QString &nom) const;
    QString parametre(const QString &nom) const;
    bool aParametre(const QString &nom) const;
    QString entete(const QString &nom) const;
    // A cookie of the "Cookie" header, empty when absent.
    QString cookie(const QString &nom) const;
    // The "action" field of the form, else of the query.
    QString action() const;
    // The company number: the form's "societe", else the query's; 0 when absent or not a number.
    qint64 societe() const;

    QJsonObject versJson() const;
};

struct Reponse
{
    int statut = 200;
    QByteArray corps;
    QByteArray type = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> entetes;

    static Reponse json(const QJsonValue &valeur, int statut = 200);
    // {"ok":true} with the given keys added.
    static Reponse ok(const QJsonObject &plus = {});
    // The envelope of an error: {"ok":false,"erreur":texte}.
    static Reponse erreur(const QString &texte);
    static Reponse texte(const QByteArray &texte, int statut = 200);
    static Reponse html(const QByteArray &html, int statut);
    // The error page of the server, with the items its clients read.
    static Reponse pageErreur(int statut, const QString &contents, const QString &method,
                              const QString &line);
};

class Etat
{
public:
    explicit Etat(QJsonObject fixtures = {});

    QJsonValue valeur(const QString &cle) const { return m_donnees.value(cle); }
    QJsonObject objet(const QString &cle) const { return m_donnees.value(cle).toObject(); }
    QJsonArray liste(const QString &cle) const { return m_donnees.value(cle).toArray(); }
    void definir(const QString &cle, const QJsonValue &valeur);
    void reinitialiser() { m_donnees = m_fixtures; }

    // Records of a server table ("fiches" → table → list of rows carrying an "Id").
    QJsonArray fiches(const QString &table) const;
    std::optional<QJsonObject> fiche(const QString &table, qint64 id) const;
    void ecrireFiche(const QString &table, const QJsonObject &fiche); // replaces the row of its Id
    bool retirerFiche(const QString &table, qint64 id);
    // The row of a tab list ("listesOnglets" → tab → rows carrying an "Id").
    std::optional<QJsonObject> ligneOnglet(const QString &onglet, qint64 id) const;
    // A new record id, unique in this run.
    qint64 nouvelId();

    // Sessions: cookie value → {"login", "societe"}.
    static constexpr const char *cookieSession = "TLSESSION";
    std::optional<QJsonObject> session(const QString &cookie) const;
    void ouvrirSession(const QString &cookie, const QJsonObject &session);
    // A new session cookie value: random, never reused.
    static QString nouveauJeton();
    void fermerSession(const QString &cookie);
    void expirerSessions(const QString &login = {});
    // The user of the fixtures with this login ("utilisateurs" → list).
    std::optional<QJsonObject> utilisateur(const QString &login) const;

private:
    QJsonObject m_fixtures;
    QJsonObject m_donnees;
};

// What one handler sees: the request, the state and, for endpoints behind the login, the
// session and its user.
struct Contexte
{
    const Demande &demande;
    Etat &etat;
    QString cookie;      // the session cookie's value
    QJsonObject session; // {"login", "societe"}
    QJsonObject compte;  // the user's fixture entry

    // The session user as the session endpoint returns it, for the session's company.
    QJsonObject utilisateurSession() const;
};

using Traitement = std::function<Reponse(Contexte &)>;

class Registre
{
public:
    enum class Acces
    {
        Libre,
        Session
    };

    static Registre &global();

    // `action` empty: every action of the endpoint without a handler of its own. A `point`
    // ending in "*" is a prefix of the paths it answers.
    void ajouter(const QString &point, const QString &action, Traitement traitement,
                 Acces acces = Acces::Session);
    struct Entree
    {
        Traitement traitement;
        Acces acces;
    };
    const Entree *trouver(const QString &point, const QString &action) const;
    bool connait(const QString &point) const;

private:
    std::map<std::pair<QString, QString>, Entree> m_entrees;
};

// Each source file of points/ registers its handlers with one static Inscription.
struct Inscription
{
    explicit Inscription(const std::function<void(Registre &)> &f) { f(Registre::global()); }
};

// A failure the server plays instead of its normal answer (see Panne in the test side).
struct PanneServeur
{
    QString point;
    QString action;
    int statut = 0;
    QString erreur;
    QByteArray corps;
    QString typeContenu;
    QString location;
    int delaiMs = 0;
    bool coupure = false;
    bool coupureDansReponse = false;
    bool retenue = false;
    int fois = 1;

    static PanneServeur depuisJSON(const QJsonObject &o);
};

class Serveur
{
public:
    explicit Serveur(QJsonObject fixtures);

    // What the network side does with one request.
    struct Issue
    {
        int delaiMs = 0;
        bool coupure = false;
        bool coupureDansReponse = false; // headers and half the body, then the connection closes
        bool retenue = false;            // held until the control channel lets it go ("relacher")
        quint64 relachesAvant = 0;       // the lets-go counted when it came
        Reponse reponse;
    };
    Issue traiter(const Demande &demande);
    // A held answer waits here, on its worker, until the held answers are let go (a bounded
    // wait: a test that forgot to let them go does not leave the server stuck).
    void attendreRelache(const Issue &issue);

    // One command of the control channel, one answer.
    QJsonObject commande(const QJsonObject &c);

private:
    Reponse repondre(const Demande &d);
    std::optional<PanneServeur> pannePour(const Demande &d);

    void relacher();

    std::mutex m_verrou;
    std::mutex m_verrouRetenues;
    std::condition_variable m_relache;
    quint64 m_relaches = 0;
    Etat m_etat;
    QList<QJsonObject> m_journal;
    QList<PanneServeur> m_pannes;
};
