#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

class QNetworkAccessManager;

// Requests made outside the company session (the server gate's reachability check, the update
// feed). A redirect is answered back, never followed; nothing of the session goes out (no
// cookie jar, no stored cookie, no application header: only the headers of the request); each
// exchange is bounded in time and its body in size. Main thread.
class RequeteExterne : public QObject
{
    Q_OBJECT

public:
    enum class Methode
    {
        head,
        get
    };

    struct Demande
    {
        QUrl url;
        Methode methode = Methode::get;
        QMap<QByteArray, QByteArray> entetes;
        // The whole exchange, connection included.
        std::chrono::milliseconds delai{15000};
        // Bytes of body; a longer body fails the request.
        qint64 tailleMax = 2 * 1024 * 1024;
    };

    enum class Echec
    {
        aucun,  // an HTTP answer came, whatever its status
        reseau, // no answer: connection, TLS, a reply cut short
        delai,  // no complete answer in time
        taille  // the body passed the size limit
    };

    struct Reponse
    {
        Echec echec = Echec::aucun;
        int statut = 0;   // the HTTP status; 0 without an answer
        QByteArray corps; // empty unless the answer came whole
        QUrl redirection; // the Location of a 3xx, resolved against the request's address
        QString detail;   // the network layer's text for a failure or an error status
        QString type;     // the Content-Type the answer declares, without its parameters

        bool aboutie() const { return echec == Echec::aucun; }
    };

    explicit RequeteExterne(QObject *parent = nullptr);
    ~RequeteExterne() override;

    // Never throws. Should this object go during the exchange, the request fails (reseau).
    QCoro::Task<Reponse> envoyer(Demande demande);

private:
    QNetworkAccessManager *m_reseau = nullptr;
};
