#include "EnveloppeReponse.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<EnveloppeReponse> EnveloppeReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    EnveloppeReponse e;
    const QJsonValue ok = o.value(QLatin1String("ok"));
    if (ok.isBool())
        e.ok = ok.toBool();
    else if (!ok.isNull() && !ok.isUndefined())
        return std::nullopt;
    const QJsonValue erreur = o.value(QLatin1String("erreur"));
    if (erreur.isString())
        e.erreur = erreur.toString();
    else if (!erreur.isNull() && !erreur.isUndefined())
        return std::nullopt;
    return e;
}

std::optional<QString> EnveloppeReponse::erreurDe(const QByteArray &corps)
{
    // Every reply goes through here, large lists included: an object whose "ok" is false starts
    // with "{" and holds the literal false (JSON has no escaped form of it), so many replies are
    // settled without parsing them.
    qsizetype i = 0;
    while (i < corps.size() &&
           (corps[i] == ' ' || corps[i] == '\t' || corps[i] == '\n' || corps[i] == '\r'))
        ++i;
    if (i == corps.size() || corps[i] != '{' || !corps.contains("false"))
        return std::nullopt;
    QJsonParseError erreurAnalyse;
    const QJsonDocument doc = QJsonDocument::fromJson(corps, &erreurAnalyse);
    if (erreurAnalyse.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const auto e = depuisJSON(doc.object());
    if (!e || !e->ok || *e->ok)
        return std::nullopt;
    return e->erreur.value_or(QStringLiteral("inconnue"));
}
