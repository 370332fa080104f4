#pragma once

#include "produits/ProduitReponse.h"

#include "EnvoiMorceaux.h"
#include "Formulaire.h"
#include "LigneBrute.h"
#include "Origine.h"

#include <QByteArray>
#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The requests about one product that are not a generic record page. It keeps nothing: each
// operation sends one form and repeats it once after a silent re-login when the session had
// expired. A product window's requests go under its origin: the origin's company is sent, and
// nothing leaves once the session has left that origin (APIError::origineQuittee). Main thread.
class ProduitService
{
public:
    // A media's preview: "pdf" or an image type, its bytes in Base64, its size.
    struct ApercuMedia
    {
        std::optional<QString> type;
        std::optional<QString> data;
        std::optional<double> taille;
        // `data` decoded, and for a picture the image, made off the main thread on arrival.
        QByteArray octets;
        QImage image;
        bool operator==(const ApercuMedia &) const = default;
        // Fills `octets` and `image` from `data`, a picture decoded at most `coteImage` pixels
        // on its longest side.
        static ApercuMedia decode(ApercuMedia apercu);
        // The reply's bytes read and decoded; none when they are no preview. Throws APIError as
        // the client's reading does. Meant for a worker thread.
        static std::optional<ApercuMedia> lire(const QByteArray &corps);
        // More than the product window's preview area shows, a fraction of a phone picture:
        // what is decoded and kept stays small, and scaling it to the area is quick.
        static constexpr int coteImage = 1024;
        static std::optional<ApercuMedia> depuisJSON(const QJsonValue &json);
    };
    // The stock movements of a product and its stock.
    struct DetailStock
    {
        std::optional<QList<LigneBrute>> lignes;
        std::optional<double> stock;
        static std::optional<DetailStock> depuisJSON(const QJsonValue &json);
    };

    static ProduitService &partage();

    // The stock texts of products `ids` of company `societe`, by product id, trimmed of spaces
    // and tabs; entries whose key is not a decimal id are dropped. For the lists, which follow
    // the session's company.
    QCoro::Task<QMap<qint64, QString>> stocks(qint64 societe, QList<qint64> ids);

    // The product record; a reply without its row fails with APIError::invalidResponse.
    QCoro::Task<ProduitReponse> chargerProduit(Origine origine, qint64 id);

    // An action of the product tools: the caller's fields, then "societe", "id" and "action"
    // over them. Returns the reply's "ok".
    QCoro::Task<std::optional<bool>> outil(Origine origine, qint64 id, QString action,
                                           Formulaire champs);
    QCoro::Task<> supprimerComposant(Origine origine, qint64 id, qint64 ligne);
    QCoro::Task<> enregistrerAssocie(Origine origine, qint64 id, qint64 associe);
    QCoro::Task<> supprimerAssocie(Origine origine, qint64 id, qint64 ligne);
    // The options are stored as one text, a carriage return between two.
    QCoro::Task<> enregistrerOptions(Origine origine, qint64 id, QStringList valeurs);
    QCoro::Task<DetailStock> detailStock(Origine origine, qint64 id, QString action, Formulaire champs);

    // Follows an upload: told before each chunk (chunks sent so far, chunks in all); asked before
    // each chunk whether to stop (the rest is then dropped and EnvoiArrete thrown).
    struct SuiviEnvoi
    {
        std::function<void(int, int)> progression;
        std::function<bool()> arrete;
    };
    // A file that cannot be sent, with the sentence that says why.
    struct ErreurFichier
    {
        QString message;
    };
    // An upload stopped before its last chunk: the file is not on the server as a media.
    struct EnvoiArrete
    {
        int morceauxEnvoyes = 0;
        int morceauxTotal = 0;
    };
    // The largest file sent, checked on the file system before it is read.
    static constexpr qint64 tailleMaximale = 100'000'000;
    static constexpr qsizetype tailleMorceau = EnvoiMorceaux::tailleMorceau;
    // Uploads a file in chunks sharing one token; a session that expires on a chunk is renewed
    // and that chunk sent again. The media list of the last reply that carried one; none when
    // no reply did (which is not an empty list). Throws APIError (origineQuittee once the
    // session left the origin, before the next chunk); ErreurFichier for a file that is not a
    // regular file of at most 100 Mo or cannot be read (nothing is then sent); EnvoiArrete.
    QCoro::Task<std::optional<QString>> envoyerMedia(Origine origine, qint64 id, QString fichier,
                                                     QString commentaire, SuiviEnvoi suivi = {});

    QCoro::Task<ApercuMedia> apercuMedia(Origine origine, qint64 id, QString nom);
    // The product's media list as the server now holds it; none when the reply did not say,
    // which is not an empty list.
    QCoro::Task<std::optional<QString>> supprimerMedia(Origine origine, qint64 id, QString nom);

    // The name a file is uploaded under: its last component with "/" and ":" made "-", ".jpeg"
    // made ".jpg" and the extension in lower case.
    static QString nomEnvoi(const QString &fichier);

private:
    ProduitService() = default;
};
