#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QString>

#include <memory>

// One request as the test server received it.
struct RequeteRecue
{
    QString methode;
    QString chemin;   // the path as received, the bar still written %7C: "/app/tl/bloc/app%7Csession"
    QString point;    // the decoded endpoint path after "/app/": "tl/bloc/app|session"
    QList<QPair<QString, QString>> requete; // decoded query items, in order
    QList<QPair<QString, QString>> champs;  // decoded form fields of the body, in order
    QByteArray corps;                       // the raw body
    QMap<QString, QString> entetes;         // header names lower-cased

    QString champ(const QString &nom) const;     // a form field, empty when absent
    bool aChamp(const QString &nom) const;
    QString parametre(const QString &nom) const; // a query item, empty when absent
    bool aParametre(const QString &nom) const;
    QString entete(const QString &nom) const;    // any case
};

// What the server must do, instead of its normal answer, for the next matching requests.
struct Panne
{
    QString point;      // the endpoint path it applies to ("tl/bloc/app|session"); empty: any
    QString action;     // when not empty, only requests whose "action" field equals it
    int statut = 0;     // an HTTP status (500 answers an HTML error page naming contents/method/line)
    QString erreur;     // answer {"ok":false,"erreur":erreur} with status 200
    QByteArray corps;   // answer this raw body (with `statut`, or 200)
    QString typeContenu;
    QString location;   // Location header of a 3xx
    int delaiMs = 0;    // wait this long before answering
    bool coupure = false; // close the connection without answering
                          // (Qt sends the request again up to three times when a kept-alive or new
                          // connection closes before any answer: give `fois` -1 to see the failure)
    // Send the status, the headers and half of the body, then close: the client sees the reply
    // break off (Qt does not send again a request whose reply had begun).
    bool coupureDansReponse = false;
    // Hold the answer (made when the request comes) until relacher(): a test acts while the
    // request is surely on its way. effacerPannes() and reinitialiser() let it go too.
    bool retenue = false;
    int fois = 1;       // how many matching requests it applies to; -1: all of them
};

// The HTTPS test server (tests/serveur-essai) as a child process. It listens on 127.0.0.1 on an
// ephemeral port with a certificate made at start-up; demarrer() adds that certificate to the
// trust of this process (certificate checks stay on).
class ServeurEssai
{
public:
    // `fixtures`: the folder of JSON fixtures that seed its state (the project's by default).
    explicit ServeurEssai(const QString &fixtures = {});
    ~ServeurEssai();
    ServeurEssai(const ServeurEssai &) = delete;
    ServeurEssai &operator=(const ServeurEssai &) = delete;

    bool demarrer();
    void arreter();

    QString adresse() const; // "127.0.0.1:<port>", the value a user types as the server address
    quint16 port() const;
    QSslCertificate certificat() const;

    void panne(const Panne &p);
    void effacerPannes();
    // Lets every held answer go.
    void relacher();

    QList<RequeteRecue> journal() const;
    void effacerJournal();

    // Back to the fixtures: state reseeded, log and failures cleared.
    void reinitialiser();

    // The server's in-memory state, for tests to read or change (keys are the fixtures' names).
    QJsonValue etat(const QString &cle) const;
    void definir(const QString &cle, const QJsonValue &valeur);

    // Ends the sessions opened at login (those of one login, or all): their cookies no longer
    // open anything, as when the server's sessions time out.
    void expirerSessions(const QString &login = {});
    // Opens a session for a login of the fixtures, as the login exchange would (for its
    // company, or `societe` when greater than 0); returns the cookie string to send.
    QString ouvrirSession(const QString &login, qint64 societe = 0);
    // Any command of the server's control channel ({"commande": ...}); returns its answer.
    QJsonObject commande(const QJsonObject &c);

private:
    struct Prive;
    std::unique_ptr<Prive> d;
};
