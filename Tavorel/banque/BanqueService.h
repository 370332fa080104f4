#pragma once

#include "APIEndpoint.h"
#include "FactureBanque.h"
#include "Formulaire.h"
#include "LectureSurReserve.h"
#include "MouvementBanque.h"
#include "Origine.h"
#include "RegleBanque.h"
#include "SousOrigine.h"
#include "TiersBanque.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// The reply of the reading actions "liste" and "tresorerie": every key is required.
struct BanqueReponse
{
    QList<MouvementBanque> mouvements;
    QList<TiersBanque> tiers;
    QStringList categories;
    QList<RegleBanque> regles;
    QList<FactureBanque> factures;
    double soldeInitial = 0;

    static std::optional<BanqueReponse> depuisJSON(const QJsonValue &json);
    // The bytes of a reply read; none when they are no bank reply, throws APIError as every
    // reply's reading does. Any thread.
    static std::optional<BanqueReponse> lire(const QByteArray &corps);
};

// The one client of the bank endpoint. Every request goes under the origin of the window that
// sends it: its company, and nothing once the session has left it (APIError::origineQuittee).
// An expired session is renewed once and the request sent again. Keeps nothing; main thread.
class BanqueService
{
public:
    struct Resultat
    {
        bool ok = false;
        std::optional<QString> message;
        std::optional<QString> data;
        static std::optional<Resultat> depuisJSON(const QJsonValue &json);
    };

    // What an upload is: a statement to import or a receipt of one movement.
    enum class Usage
    {
        releve,
        piece,
    };

    static constexpr qint64 tailleMaximale = 30'000'000;

    static BanqueService &shared();

    QCoro::Task<Resultat> appeler(Origine origine, QString action, Formulaire champs);
    // A reading action; the reply is read on the thread pool: a period of tens of thousands of
    // movements never holds up the main thread.
    QCoro::Task<BanqueReponse> consulter(Origine origine, QString action, Formulaire champs);
    // The same, the reply's bytes read by `lire` on the pool (none when they are not a T; it
    // may throw APIError), for a caller that prepares more than the reply there.
    template <typename T>
    QCoro::Task<T> consulter(Origine origine, QString action, Formulaire champs,
                             std::function<std::optional<T>(const QByteArray &)> lire);
    // The bytes of one receipt; a reply without decodable "data" fails as invalidResponse.
    QCoro::Task<QByteArray> document(Origine origine, QString code, QString nom);
    // Uploads a statement (no code) or a receipt of movement `code` in chunks; returns the last
    // message the server gave ("" when none). The file is refused before anything is sent when it
    // is not a regular file of 1 to 30,000,000 bytes, or not of its use's type by its content (a
    // statement is text, a receipt a PDF or an image).
    QCoro::Task<QString> deposer(Origine origine, QString fichier, std::optional<QString> code);

private:
    BanqueService() = default;
};

template <typename T>
QCoro::Task<T> BanqueService::consulter(Origine origine, QString action, Formulaire champs,
                                        std::function<std::optional<T>(const QByteArray &)> lire)
{
    champs.insert(QStringLiteral("societe"), QString::number(origine.societe));
    champs.insert(QStringLiteral("action"), action);
    const std::optional<Formulaire> formulaire(std::move(champs));
    const auto envoi = [formulaire, lire] {
        return requeteDecodee<T>(APIEndpoint::banque(), formulaire, lire);
    };
    co_return co_await sousOrigine(std::move(origine), envoi);
}
