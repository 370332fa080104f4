#pragma once

#include "APIClient.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <utility>

// APIClient::requeteDecodee with the reply read on the thread pool by `lire` (its bytes → the
// value, none when they are not one; it may throw APIError): a reply of tens of thousands of
// rows never holds up the main thread. The same errors, and the kept reply forgotten when it
// cannot be read.
template <typename T>
QCoro::Task<T> requeteDecodee(APIEndpoint point, std::optional<Formulaire> champs,
                              std::function<std::optional<T>(const QByteArray &)> lire)
{
    const APIEndpoint pointEnvoye = point;
    const std::optional<Formulaire> champsEnvoyes = champs;
    const ReponseEnvoi r = co_await APIClient::shared().envoyer(std::move(point), std::move(champs));
    using Lecture = std::pair<std::optional<T>, std::exception_ptr>;
    const QFuture<Lecture> f = QtConcurrent::run([corps = r.corps, lire = std::move(lire)]() -> Lecture {
        try {
            return {lire(corps), nullptr};
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    });
    Lecture lu = co_await f;
    if (!lu.first || lu.second) {
        // A kept reply that cannot be read would fail the same way for half an hour.
        APIClient::shared().oublierLecture(pointEnvoye, champsEnvoyes);
        if (lu.second)
            std::rethrow_exception(lu.second);
        throw APIError::decodingError(QStringLiteral("réponse non conforme au type attendu"));
    }
    co_return std::move(*lu.first);
}
