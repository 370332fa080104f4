/*
 * Takes typed values out of JSON objects by key and throws ErreurDecodage at the first one that
 * does not fit, so a caller never holds a half-checked field. Each strict reading by key goes
 * through present, which deals with missing and null keys, then tests the value and hands a
 * mismatch to mauvaisType. The Facultatif readings filter out missing and null themselves, then
 * call the strict reading of the same type. The key goes into these messages so that the failing
 * field can be found.
 */
#include "DecodageStrict.h"

#include "DecodageJson.h"

#include <cmath>

ErreurDecodage::ErreurDecodage(const QString &detail) : std::runtime_error(detail.toStdString())
{}

QString ErreurDecodage::detail() const
{
    // The message is stored as UTF-8 by toStdString and read back the same way, so accents survive
    // the trip through what().
    return QString::fromStdString(what());
}

namespace DecodageStrict {

namespace {

QJsonValue present(const QJsonObject &o, QLatin1String cle)
{
    const auto it = o.constFind(cle);
    if (it == o.constEnd())
        throw ErreurDecodage(QStringLiteral("clé « %1 » absente").arg(cle));
    if (it->isNull())
        throw ErreurDecodage(QStringLiteral("clé « %1 » nulle").arg(cle));
    return *it;
}

// Only ever leaves by throwing, and the attribute tells the compiler so: callers read the value
// right after their test, with no else branch.
[[noreturn]] void mauvaisType(QLatin1String cle, const char *attendu)
{
    throw ErreurDecodage(
        QStringLiteral("clé « %1 » : %2 attendu").arg(cle, QString::fromLatin1(attendu)));
}

} // namespace

QJsonObject objet(const QJsonValue &v)
{
    if (!v.isObject())
        throw ErreurDecodage(QStringLiteral("objet attendu"));
    return v.toObject();
}

QString texte(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = present(o, cle);
    if (!v.isString())
        mauvaisType(cle, "texte");
    return v.toString();
}

bool booleen(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = present(o, cle);
    if (!v.isBool())
        mauvaisType(cle, "booléen");
    return v.toBool();
}

double nombre(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = present(o, cle);
    // isDouble tells only the JSON type, so finiteness is tested apart.
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        mauvaisType(cle, "nombre");
    return v.toDouble();
}

qint64 entier64(const QJsonObject &o, QLatin1String cle)
{
    const auto n = DecodageJson::entier64(present(o, cle));
    // Absent covers both a value that is not a number and a number that does not fit: "12", 2.5
    // and 3000000000 are refused here with the same message.
    if (!n)
        mauvaisType(cle, "entier");
    return *n;
}

int entier32(const QJsonObject &o, QLatin1String cle)
{
    const auto n = DecodageJson::entier32(present(o, cle));
    if (!n)
        mauvaisType(cle, "entier");
    return *n;
}

QJsonArray tableau(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = present(o, cle);
    if (!v.isArray())
        mauvaisType(cle, "tableau");
    return v.toArray();
}

QJsonObject objet(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = present(o, cle);
    if (!v.isObject())
        mauvaisType(cle, "objet");
    return v.toObject();
}

bool vraiFaux(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = present(o, cle);
    if (!v.isBool())
        mauvaisType(cle, "booléen");
    return v.toBool();
}

QStringList listeTextes(const QJsonObject &o, QLatin1String cle)
{
    QStringList r;
    // One element that is not a text fails the whole list; an empty array gives an empty list.
    for (const QJsonValue &e : tableau(o, cle)) {
        if (!e.isString())
            mauvaisType(cle, "liste de textes");
        r.append(e.toString());
    }
    return r;
}

std::optional<QString> texteFacultatif(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = o.value(cle);
    // value() gives Undefined for a missing key. Past this test only a wrong type can throw: null
    // gives nullopt, 12 throws.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return texte(o, cle);
}

std::optional<int> entier32Facultatif(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = o.value(cle);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return entier32(o, cle);
}

std::optional<QJsonArray> tableauFacultatif(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = o.value(cle);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return tableau(o, cle);
}

std::optional<QJsonObject> objetFacultatif(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = o.value(cle);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return objet(o, cle);
}

} // namespace DecodageStrict
