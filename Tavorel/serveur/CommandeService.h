#pragma once

#include "APIEndpoint.h"
#include "Formulaire.h"
#include "Origine.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// Actions on a sales or purchase document carried out by the server (numbering, payment,
// conversion, payment of a purchase) and the e-mailing of a document. Each request re-logs in
// once on an expired session. Main thread; shows and logs nothing.
class CommandeService : public QObject
{
    Q_OBJECT

public:
    // The reply of an action. Every key may be absent or null; a value of another JSON type
    // (an id sent as text) makes the reply undecodable.
    struct Reponse
    {
        std::optional<bool> ok;
        std::optional<QString> erreur;
        std::optional<qint64> commande;
        std::optional<qint64> livraison;
        std::optional<qint64> facture;
        std::optional<qint64> avoir;
        std::optional<qint64> devis;
        std::optional<QString> alerte;
        std::optional<qint64> achat;

        static std::optional<Reponse> depuisJSON(const QJsonValue &json);
        bool operator==(const Reponse &) const = default;
    };

    // The documents a conversion created, 0 for each kind it did not make.
    struct Crees
    {
        qint64 commande = 0;
        qint64 livraison = 0;
        qint64 facture = 0;
        qint64 avoir = 0;
        qint64 devis = 0;
        qint64 achat = 0;

        static Crees depuis(const Reponse &reponse);
        bool operator==(const Crees &) const = default;
    };

    // Subject and body of a document's mail; both keys required.
    struct BrouillonMail
    {
        QString objet;
        QString corps;

        static std::optional<BrouillonMail> depuisJSON(const QJsonValue &json);
        bool operator==(const BrouillonMail &) const = default;
    };

    // A recipient the server proposes for a document's mail; all three keys required.
    struct DestinataireMail
    {
        QString nom;
        QString email;
        bool valide = false;

        static std::optional<DestinataireMail> depuisJSON(const QJsonValue &json);
        bool operator==(const DestinataireMail &) const = default;
    };

    // What envoyerMail() reports: the number of mails sent and the server's report, trimmed.
    struct Envoi
    {
        qint64 envoyes = 0;
        QString message;

        bool operator==(const Envoi &) const = default;
    };

    // What apercuMail() gives: the proposed recipients, a notice (trimmed), whether the user may
    // type addresses, and the subject and body the model gives.
    struct Apercu
    {
        QList<DestinataireMail> destinataires;
        QString avis;
        bool adresses = false;
        std::optional<BrouillonMail> brouillon;

        bool operator==(const Apercu &) const = default;
    };

    static CommandeService &shared();

    // The actions and the mail change documents: each goes under `origine`, with its company
    // ("societe" replaces the caller's own), and nothing is sent once the session has left it
    // (APIError::origineQuittee).

    // Posts `parametres` as given, "societe" aside. Throws APIError::serveur (the reply's
    // "erreur", else "action impossible") unless "ok" is true.
    QCoro::Task<Reponse> executer(Origine origine, APIEndpoint point, Formulaire parametres);

    // E-mails one document with the model `modele`. "adresses" is sent (joined by ",") only when
    // a list is given; with `brouillon` the request goes to "mail-personnalise" with
    // "objetMail" and "corpsMail". Throws APIError::serveur ("erreur", else "envoi impossible")
    // unless "ok" is true.
    QCoro::Task<Envoi> envoyerMail(Origine origine, QString table, qint64 id, QString modele,
                                   std::optional<QStringList> adresses,
                                   std::optional<BrouillonMail> brouillon);

    // What the mail of one document would be. Throws APIError::serveur ("erreur", else
    // "aperçu impossible") unless "ok" is true and "destinataires" present.
    QCoro::Task<Apercu> apercuMail(qint64 societe, QString table, qint64 id, QString modele);

    // Pays the purchase `id` from the bank account `compte`.
    QCoro::Task<> reglementAchat(Origine origine, qint64 id, QString compte);

private:
    CommandeService() = default;
};
