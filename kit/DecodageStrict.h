#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Strict readings of server records: a missing key, a null or a value of another JSON type
// (a number sent as a text, say) throws ErreurDecodage, which fails the whole reply. Unknown keys
// are ignored. Integers go through the range-checked readings of DecodageJson.
class ErreurDecodage : public std::runtime_error
{
public:
    explicit ErreurDecodage(const QString &detail);
    QString detail() const;
};

namespace DecodageStrict {

QJsonObject objet(const QJsonValue &v);
QString texte(const QJsonObject &o, QLatin1String cle);
// A finite JSON number.
double nombre(const QJsonObject &o, QLatin1String cle);
bool booleen(const QJsonObject &o, QLatin1String cle);
// A whole JSON number inside the target type.
qint64 entier64(const QJsonObject &o, QLatin1String cle);
int entier32(const QJsonObject &o, QLatin1String cle);
QJsonArray tableau(const QJsonObject &o, QLatin1String cle);
QJsonObject objet(const QJsonObject &o, QLatin1String cle);
// JSON true or false; 0, 1 or "1" throw.
bool vraiFaux(const QJsonObject &o, QLatin1String cle);
// A JSON array of strings.
QStringList listeTextes(const QJsonObject &o, QLatin1String cle);

// Keys that may be left out: a missing key or a null is absent, any other type still throws.
std::optional<QString> texteFacultatif(const QJsonObject &o, QLatin1String cle);
std::optional<int> entier32Facultatif(const QJsonObject &o, QLatin1String cle);
std::optional<QJsonArray> tableauFacultatif(const QJsonObject &o, QLatin1String cle);
std::optional<QJsonObject> objetFacultatif(const QJsonObject &o, QLatin1String cle);

// A JSON array whose every element decodes with T::depuisJSON.
template <typename T> QList<T> liste(const QJsonValue &v)
{
    if (!v.isArray())
        throw ErreurDecodage(QStringLiteral("tableau attendu"));
    const QJsonArray tableau = v.toArray();
    QList<T> resultat;
    resultat.reserve(tableau.size());
    for (const QJsonValue &element : tableau)
        resultat.append(T::depuisJSON(element));
    return resultat;
}

} // namespace DecodageStrict
