#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The requests a company sends to the software maker through its server ("tl/bloc/app|retours"):
// the records exchanged, how a request's state reads, and the names of its pieces.
namespace Retours {

// One request as the server returns it; every key but "version" and "pieces" is required.
struct Demande
{
    qint64 id = 0;
    QString date;  // "yyyy-MM-dd"
    QString heure; // "hh:mm:ss"
    QString auteur;
    QString texte;
    QString etat;
    QString reponse;
    qint64 version = 0; // build that ships the fix
    bool modifiable = false;
    QStringList pieces; // names of the images on the server, in its order

    static std::optional<Demande> depuisJSON(const QJsonValue &json);
    bool operator==(const Demande &) const = default;
};

// The reply of every action but "piece". A present key of another JSON type fails it whole.
struct Reponse
{
    std::optional<bool> ok;
    std::optional<QString> erreur;
    std::optional<QList<Demande>> demandes;
    std::optional<qint64> id; // the request "ajouter" created

    static std::optional<Reponse> depuisJSON(const QJsonValue &json);
};

// The reply of "piece": the image file in base64.
struct Piece
{
    std::optional<QString> donnees;

    static std::optional<Piece> depuisJSON(const QJsonValue &json);
};

// An image made here and not uploaded yet: its JPEG bytes and a thumbnail of the image as read.
struct PieceLocale
{
    QUuid id;
    QByteArray donnees;
    QImage vignette;
};

enum class Couleur
{
    secondaire,
    orange,
    bleu,
    vert,
};

struct Statut
{
    QString texte;
    QString symbole;
    Couleur couleur = Couleur::secondaire;
    bool operator==(const Statut &) const = default;
};

// The state label of a request, `build` being the running build.
Statut statut(const Demande &demande, qint64 build);

// The date column: "dd/MM/yyyy hh:mm" from the server's "yyyy-MM-dd" and "hh:mm:ss"; a date of
// another shape is shown as it comes.
QString dateHeure(const Demande &demande);

// The key of a piece in the image cache: the request id, "/", the piece name.
QString clePiece(qint64 id, const QString &nom);

// The names of `nombre` new pieces sent at `secondes` (since 1970): "capture-<s>-<n>.jpg", n
// counting from 1 and raised past every name already in `pris`, which gets the new names.
QStringList nomsPieces(qint64 secondes, qsizetype nombre, QSet<QString> &pris);

// The server's refusal once the maker has taken a request over, and its message.
inline const QString erreurTraitee = QStringLiteral("traitee");
inline const QString texteTraitee =
    QStringLiteral("ce retour vient d'être pris en charge par VELCOUR, il n'est plus modifiable");

} // namespace Retours
