#include "DecodageJson.h"

#include <cmath>
#include <limits>

namespace DecodageJson {

namespace {
template <typename Entier>
std::optional<Entier> versEntier(double d)
{
    if (!std::isfinite(d) || std::trunc(d) != d)
        return std::nullopt;
    // The bounds are powers of two, exactly representable: the upper one is excluded.
    constexpr double bas = static_cast<double>(std::numeric_limits<Entier>::min());
    constexpr double haut = -bas;
    if (d < bas || d >= haut)
        return std::nullopt;
    return static_cast<Entier>(d);
}
} // namespace

std::optional<qint64> entier64(double d) { return versEntier<qint64>(d); }
std::optional<int> entier32(double d) { return versEntier<int>(d); }

std::optional<qint64> entier64(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    return entier64(v.toDouble());
}

std::optional<int> entier32(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    return entier32(v.toDouble());
}

std::optional<qint64> entier64Exact(const QJsonValue &v)
{
    const auto n = entier64(v);
    if (!n)
        return std::nullopt;
    return v.toInteger(*n);
}

std::optional<QString> texte(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<bool> booleen(const QJsonValue &v)
{
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

qint64 entier64Ou(const QJsonValue &v, qint64 defaut) { return entier64(v).value_or(defaut); }
int entier32Ou(const QJsonValue &v, int defaut) { return entier32(v).value_or(defaut); }

double nombreOu(const QJsonValue &v, double defaut)
{
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : defaut;
}

QString texteOu(const QJsonValue &v, const QString &defaut)
{
    return texte(v).value_or(defaut);
}

bool booleenOu(const QJsonValue &v, bool defaut)
{
    return booleen(v).value_or(defaut);
}

} // namespace DecodageJson
