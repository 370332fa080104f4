#pragma once

#include "Attente.h"
#include "AuthService.h"
#include "ClientEssai.h"
#include "KeychainService.h"
#include "Reglages.h"
#include "ServeurEssai.h"
#include "SessionCourante.h"
#include "UrlServeur.h"

#include <QSettings>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThreadPool>

// The test server with a client pointed at it: user defaults emptied, "tl_serveur" set to the
// server, secrets in memory, a fresh HTTP client with an empty reply cache.
class BancSession
{
public:
    ServeurEssai serveur;

    bool demarrer()
    {
        if (!serveur.demarrer())
            return false;
        remettreAZero();
        return true;
    }

    void remettreAZero()
    {
        // The previous case's work settles while its client still stands: the work left on the
        // pool ends and every request in flight gets its answer, with what the callers send next
        // (a list's following pages, say), all of it logged by the server. Then the client is
        // deleted and the journal emptied: nothing of the previous case reaches the server after.
        laisserFinir();
        essai::client::reinitialiser();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        laisserFinir();
        SessionCourante::shared().retirer(this);
        serveur.reinitialiser();
        Reglages::ouvrir()->clear();
        Reglages::ecrire(QStringLiteral("tl_serveur"), serveur.adresse());
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        essai::client::oublierLectures();
    }

    // The work left on the global pool and the requests the client still has in flight end (within
    // the bench's bound), and their results reach their callers.
    static void laisserFinir()
    {
        const auto calme = [] {
            if (!QThreadPool::globalInstance()->waitForDone(0))
                return false;
            return essai::client::requetesEnCours() == 0;
        };
        if (!essai::attendreQue(calme, 5000))
            qWarning("Le travail du cas précédent n'a pas fini à temps.");
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An account of the test server's fixtures (company 3).
    static inline const QString identifiant = QStringLiteral("marie.durand");
    static inline const QString motDePasse = QStringLiteral("essai-marie");

    // Logs in to the test server; the journal then holds the three login requests.
    bool connecter(bool resterConnecte)
    {
        auto r = essai::attendre(AuthService::shared().connecter(serveur.adresse(), identifiant,
                                                                 motDePasse, resterConnecte));
        return r.reussi();
    }

    // Publishes, as the session's state does when a company is chosen, a session of `societe`
    // on this server and gives its origin: what the requests of an action taken now carry.
    Origine session(qint64 societe = 3, const QString &nom = QStringLiteral("Atelier Durand"))
    {
        const Origine o = SessionCourante::composer(societe, 17, nom);
        SessionCourante::shared().publier(this, o);
        return o;
    }
    // Withdraws it (the session's own state, when a test has one, publishes on its own).
    void finSession() { SessionCourante::shared().retirer(this); }

    // A short transfer time-out, so that a late answer fails quickly: a test that plays a
    // server answering later than this sees the time-out of the request.
    static void delaiCourt(int ms = 1000) { essai::client::definirDelaiNormal(ms); }

    // An address where nothing listens: a connection there is refused before anything is sent.
    static QString adresseFermee()
    {
        QTcpServer s;
        if (!s.listen(QHostAddress::LocalHost))
            return {};
        const quint16 port = s.serverPort();
        s.close();
        return QStringLiteral("127.0.0.1:%1").arg(port);
    }

    // The requests the server received for one endpoint path ("tl/bloc/app|session").
    QList<RequeteRecue> requetes(const QString &point) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : serveur.journal()) {
            if (q.point == point)
                r.append(q);
        }
        return r;
    }

    // Those of one action ("action" field) of that endpoint.
    QList<RequeteRecue> requetes(const QString &point, const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : requetes(point))
            if (q.champ(QStringLiteral("action")) == action)
                r.append(q);
        return r;
    }

    qsizetype nombre(const QString &point) const { return requetes(point).size(); }

    // What the keychain answers now (memory, else its store; waits for the queued operations).
    static std::optional<QString> secret(const QString &cle)
    {
        return KeychainService::shared().lire(cle).result();
    }
};
