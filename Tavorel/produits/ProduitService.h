#pragma once

#include "produits/ProduitReponse.h"

#include "Formulaire.h"
#include "LigneBrute.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The requests about one product that are not a generic record page. It keeps nothing: each
// operation takes the company from its caller, sends one form, and repeats it once after a
// silent re-login when the session had expired. Main thread.
class ProduitService
{
public:
    // A media's preview: "pdf" or an image type, its bytes in Base64, its size.
    struct ApercuMedia
    {
        std::optional<QString> type;
        std::optional<QString> data;
        std::optional<double> taille;
        bool operator==(const ApercuMedia &) const = default;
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
    // and tabs; entries whose key is not a decimal id are dropped.
    QCoro::Task<QMap<qint64, QString>> stocks(qint64 societe, QList<qint64> ids);

    // The product record; a reply without its row fails with APIError::invalidResponse.
    QCoro::Task<ProduitReponse> chargerProduit(qint64 societe, qint64 id);

    // An action of the product tools: the caller's fields, then "societe", "id" and "action"
    // over them. Returns the reply's "ok".
    QCoro::Task<std::optional<bool>> outil(qint64 societe, qint64 id, QString action,
                                           Formulaire champs);
    QCoro::Task<> supprimerComposant(qint64 societe, qint64 id, qint64 ligne);
    QCoro::Task<> enregistrerAssocie(qint64 societe, qint64 id, qint64 associe);
    QCoro::Task<> supprimerAssocie(qint64 societe, qint64 id, qint64 ligne);
    // The options are stored as one text, a carriage return between two.
    QCoro::Task<> enregistrerOptions(qint64 societe, qint64 id, QStringList valeurs);
    QCoro::Task<DetailStock> detailStock(qint64 societe, qint64 id, QString action, Formulaire champs);

    // Follows an upload: told before each chunk (chunks sent so far, chunks in all); asked before
    // each chunk whether to stop (the rest is then dropped).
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
    // The largest file sent, checked on the file system before it is read.
    static constexpr qint64 tailleMaximale = 100'000'000;
    static constexpr qsizetype tailleMorceau = 700'000;
    // Uploads a file in chunks sharing one token; a session that expires on a chunk is renewed
    // and that chunk sent again. The media list of the last reply that carried one; none when
    // no reply did (which is not an empty list). Throws APIError; ErreurFichier for a file that
    // is not a regular file of at most 100 Mo or cannot be read (nothing is then sent).
    QCoro::Task<std::optional<QString>> envoyerMedia(qint64 societe, qint64 id, QString fichier,
                                                     QString commentaire, SuiviEnvoi suivi = {});

    QCoro::Task<ApercuMedia> apercuMedia(qint64 societe, qint64 id, QString nom);
    // The product's media list as the server now holds it; none when the reply did not say,
    // which is not an empty list.
    QCoro::Task<std::optional<QString>> supprimerMedia(qint64 societe, qint64 id, QString nom);

    // The name a file is uploaded under: its last component with "/" and ":" made "-", ".jpeg"
    // made ".jpg" and the extension in lower case.
    static QString nomEnvoi(const QString &fichier);

private:
    ProduitService() = default;
};
