#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Range-checked readings of JSON values sent by the server. A number is turned into an integer
// only when it is finite, whole and inside the target type: NaN, infinities, 1e300 or 2.5 give
// "absent", never undefined behaviour.
namespace DecodageJson {

std::optional<qint64> entier64(double d);
std::optional<int> entier32(double d);

// A JSON number that is a whole number in range; absent for any other value (texts included).
std::optional<qint64> entier64(const QJsonValue &v);
std::optional<int> entier32(const QJsonValue &v);
// The same, taken from the value itself so that a JSON integer beyond 2^53 keeps every digit.
std::optional<qint64> entier64Exact(const QJsonValue &v);

// Lenient optional readings: absent for a missing, null or mistyped value, never a failure.
std::optional<QString> texte(const QJsonValue &v);
std::optional<bool> booleen(const QJsonValue &v);

// Lenient readings: the default for a missing, null or mistyped value.
qint64 entier64Ou(const QJsonValue &v, qint64 defaut = 0);
int entier32Ou(const QJsonValue &v, int defaut = 0);
double nombreOu(const QJsonValue &v, double defaut = 0);
QString texteOu(const QJsonValue &v, const QString &defaut = {});
bool booleenOu(const QJsonValue &v, bool defaut = false);

} // namespace DecodageJson
