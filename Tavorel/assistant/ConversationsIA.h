#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The assistant's records: the user's conversations as the local file keeps them, and the
// replies of the assistant's server actions. The file writes dates as seconds since
// 1 January 2001 UTC and ids as upper-case UUID texts; the server's replies give Unix seconds.
namespace ia {

struct Confirmation
{
    QString id;
    QString texte;

    static Confirmation depuisJSON(const QJsonValue &v);
    QJsonObject versJSON() const;
    bool operator==(const Confirmation &) const = default;
};

struct Echange
{
    QUuid id;
    QString question;
    std::optional<QString> titre;
    QString auteur;
    QDateTime date;
    QStringList fichiers;
    QStringList reponses;
    std::optional<QStringList> liens; // never an empty list

    static Echange depuisJSON(const QJsonValue &v);
    QJsonObject versJSON() const;
    bool operator==(const Echange &) const = default;
};

struct Conversation
{
    QString id; // the server's; "" until the first reply
    QList<Echange> echanges;
    QList<Confirmation> annulables;
    QDateTime maj;
    std::optional<QString> fournisseur;

    static Conversation nouvelle();
    static Conversation depuisJSON(const QJsonValue &v);
    QJsonObject versJSON() const;
    bool operator==(const Conversation &) const = default;
};

// Dates of the local file. One outside the years 1 to 9999 reads as absent (a null date).
double secondes2001(const QDateTime &d);
QDateTime depuisSecondes2001(double s);

// Reply of "envoyer".
struct Envoi
{
    QString conversation;
    QString tour;
    static std::optional<Envoi> depuisJSON(const QJsonValue &json);
};

// Reply of "etat".
struct Etat
{
    QString statut;
    std::optional<QStringList> etapes;
    std::optional<QString> html;
    std::optional<QString> erreur;
    std::optional<QList<Confirmation>> confirmations;
    std::optional<QList<Confirmation>> annulables;
    std::optional<QString> titre;
    static std::optional<Etat> depuisJSON(const QJsonValue &json);
};

// Reply of "confirmer" and "annuler".
struct ReponseOperation
{
    QString tour;
    static std::optional<ReponseOperation> depuisJSON(const QJsonValue &json);
};

// Reply of "sessions".
struct Catalogue
{
    struct Tour
    {
        QString question;
        double date = 0;
        QStringList fichiers;
        QStringList reponses;
    };
    struct Session
    {
        std::optional<QString> fournisseur;
        QString id;
        QString auteur;
        qint64 utilisateur = 0;
        double maj = 0;
        QList<Tour> echanges;
        // The shared session as a read-only conversation (fresh exchange ids, Unix dates).
        Conversation conversation() const;
    };
    bool codex = false;
    QList<Session> sessions;
    static std::optional<Catalogue> depuisJSON(const QJsonValue &json);
};

// A document attached to the next question, held in memory only.
struct Fichier
{
    QString nom;
    QString type;
    QByteArray donnees;
    std::optional<QString> lien;
    // Drawn at each reading: the same address read twice gives two attachments.
    QUuid id = QUuid::createUuid();
};

// The "fichiers" form field: a compact JSON array of {nom, type, donnees (Base64)}.
QString fichiersJSON(const QList<Fichier> &fichiers);

// Most recent first; equal dates keep their order.
void trierParMaj(QList<Conversation> &conversations);

// "<company>-<user>", 0 for a missing one.
QString cleStockage(qint64 societe, qint64 utilisateur);

// What was read from a key's file: the conversations that decoded, in file order, and the
// file's bytes when some could not be read (kept aside before the file is written again).
struct Lecture
{
    QList<Conversation> conversations;
    std::optional<QByteArray> illisible;
};
Lecture decoderConversations(const QByteArray &octets);
QByteArray encoderConversations(const QList<Conversation> &conversations);

// The file of a key, in the folder "Tavorel/IA" of the user's data folder (created on the way);
// empty when the system gives no such folder.
QString cheminConversations(const QString &cle);
Lecture lireConversations(const QString &cle);
// The same from the file's path (empty: nothing), on any thread.
Lecture lireFichierConversations(const QString &chemin);
// Writes the first 50, atomically, on the writing thread, in the order asked; failures leave
// the previous file. Reading a key's file waits for the writes asked before.
void enregistrerConversations(const QList<Conversation> &conversations, const QString &cle);
// Waits for every write asked so far.
void attendreEcritures();

inline constexpr int maxConversations = 50;

} // namespace ia
