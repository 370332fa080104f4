/*
 * Every helper goes through the application's one shared HTTP client, so a test resets, counts and
 * tunes the very object the tested code uses. Nothing is stored here: each call asks for the
 * shared instance again.
 */
#include "ClientEssai.h"

#include "APIClient.h"
#include "MemoLectures.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace essai::client {

void reinitialiser()
{
    APIClient::reinitialiserShared();
}

void oublierLectures()
{
    APIClient::shared().memoLectures().invalider(QString());
}

bool lectureGardee(const APIEndpoint &point, const std::optional<Formulaire> &champs)
{
    // The key takes the final URL, so the client builds the request itself. A read without a key
    // counts as not kept.
    const QUrl url =
        APIClient::shared().construireRequete(point, champs, std::nullopt).requete.url();
    const auto cle = MemoLectures::cle(point, url, champs);
    return cle && APIClient::shared().memoLectures().lire(*cle).has_value();
}

int requetesEnCours()
{
    int n = 0;
    for (const QNetworkReply *r : APIClient::shared().findChildren<QNetworkReply *>())
        n += r->isRunning() ? 1 : 0;
    return n;
}

QNetworkAccessManager *reseau()
{
    return APIClient::shared().findChild<QNetworkAccessManager *>();
}

void definirDelaiNormal(int ms)
{
    APIClient::Delais d = APIClient::shared().delais();
    // Only this delay changes in the copy; the others go back as read.
    d.normal = ms;
    APIClient::shared().definirDelais(d);
}

QCoro::Task<ReponseEnvoi> envoyer(APIEndpoint point, std::optional<Formulaire> champs)
{
    return APIClient::shared().envoyer(std::move(point), std::move(champs));
}

} // namespace essai::client
