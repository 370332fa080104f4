#include "LigneBrute.h"

#include "DecodageJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

LigneBrute::Valeur LigneBrute::Valeur::depuisJSON(const QJsonValue &json)
{
    Valeur v;
    if (json.isString() || json.isDouble() || json.isBool() || json.isObject())
        v.m_json = json;
    return v;
}

QMap<QString, LigneBrute::Valeur> LigneBrute::Valeur::objet() const
{
    QMap<QString, Valeur> r;
    if (!m_json.isObject())
        return r;
    const QJsonObject o = m_json.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        r.insert(it.key(), depuisJSON(it.value()));
    return r;
}

QString LigneBrute::Valeur::texte() const
{
    if (m_json.isString())
        return m_json.toString();
    if (m_json.isBool())
        return m_json.toBool() ? QStringLiteral("Oui") : QString();
    if (m_json.isDouble()) {
        // Qt keeps a whole number read from the reply exactly when it fits 64 bits.
        const qint64 entier = m_json.toInteger(0);
        const double d = m_json.toDouble();
        if (static_cast<double>(entier) == d && (entier != 0 || d == 0))
            return QString::number(entier);
        if (const auto n = DecodageJson::entier64(d))
            return QString::number(*n);
        if (std::isfinite(d) && std::trunc(d) == d)
            return QString::number(d, 'f', 0);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return QString();
}

std::optional<LigneBrute> LigneBrute::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    LigneBrute l;
    const QJsonObject o = json.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        l.colonnes.insert(it.key(), Valeur::depuisJSON(it.value()));
    return l;
}

std::optional<QList<LigneBrute>> LigneBrute::listeDepuisJSON(const QJsonValue &json)
{
    if (!json.isArray())
        return std::nullopt;
    const QJsonArray a = json.toArray();
    QList<LigneBrute> r;
    r.reserve(a.size());
    for (const QJsonValue &e : a) {
        auto l = depuisJSON(e);
        if (!l)
            return std::nullopt;
        r.append(std::move(*l));
    }
    return r;
}

qint64 LigneBrute::id() const
{
    const auto it = colonnes.constFind(QStringLiteral("Id"));
    if (it == colonnes.cend() || !it->estNombre())
        return 0;
    const QJsonValue j = it->json();
    const double d = j.toDouble();
    // An integer beyond 2^53 arrives exact; only fractional numbers go through the double.
    const qint64 entier = j.toInteger(0);
    if (static_cast<double>(entier) == d && (entier != 0 || d == 0))
        return entier;
    if (!std::isfinite(d))
        return 0;
    return DecodageJson::entier64(std::trunc(d)).value_or(0);
}

QString LigneBrute::texte(const QString &colonne) const
{
    const auto it = colonnes.constFind(colonne);
    return it == colonnes.cend() ? QString() : it->texte();
}

std::optional<LigneBrute::Valeur> LigneBrute::donnee(const QString &cle) const
{
    const auto it = colonnes.constFind(QStringLiteral("Données"));
    if (it == colonnes.cend() || !it->estObjet())
        return std::nullopt;
    const QJsonObject o = it->json().toObject();
    if (o.contains(cle))
        return Valeur::depuisJSON(o.value(cle));
    const QString bas = cle.toLower();
    for (auto e = o.begin(); e != o.end(); ++e) {
        if (e.key().toLower() == bas)
            return Valeur::depuisJSON(e.value());
    }
    return std::nullopt;
}
