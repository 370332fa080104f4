/*
 * Reads the filter preferences from JSON, writes them back and splits the site list into choices.
 * The three required values go through the constructor and the optional ones are assigned
 * afterwards, so an option that is absent stays distinct from one that is false in both
 * directions.
 */
#include "PrefsFiltres.h"

#include "Normalisation.h"

PrefsFiltres::PrefsFiltres(bool archives, QString sites, bool encaisses)
    : archives(archives), sites(std::move(sites)), encaisses(encaisses)
{}

namespace {
// Absent value, or the boolean; `false` in `ok` when the key holds anything else.
std::optional<bool> booleenFacultatif(const QJsonObject &objet, const QString &cle, bool &ok)
{
    const QJsonValue v = objet.value(cle);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isBool()) {
        // The flag is lowered here but never raised, so one variable can gather the outcome of
        // several calls.
        ok = false;
        return std::nullopt;
    }
    return v.toBool();
}
} // namespace

std::optional<PrefsFiltres> PrefsFiltres::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue archives = o.value(QStringLiteral("archives"));
    const QJsonValue sites = o.value(QStringLiteral("sites"));
    const QJsonValue encaisses = o.value(QStringLiteral("encaisses"));
    // toBool() and toString() turn a wrong type into false or an empty text, so the types are
    // checked before converting.
    if (!archives.isBool() || !sites.isString() || !encaisses.isBool())
        return std::nullopt;
    PrefsFiltres p(archives.toBool(), sites.toString(), encaisses.toBool());
    bool ok = true;
    p.pagesIsolees = booleenFacultatif(o, QStringLiteral("pagesIsolees"), ok);
    p.mailings = booleenFacultatif(o, QStringLiteral("mailings"), ok);
    p.titres = booleenFacultatif(o, QStringLiteral("titres"), ok);
    if (!ok)
        return std::nullopt;
    return p;
}

QJsonObject PrefsFiltres::versJson() const
{
    QJsonObject o{{QStringLiteral("archives"), archives},
                  {QStringLiteral("sites"), sites},
                  {QStringLiteral("encaisses"), encaisses}};
    // Presence is tested, not truth: an option holding false is still written.
    if (pagesIsolees)
        o.insert(QStringLiteral("pagesIsolees"), *pagesIsolees);
    if (mailings)
        o.insert(QStringLiteral("mailings"), *mailings);
    if (titres)
        o.insert(QStringLiteral("titres"), *titres);
    return o;
}

QStringList PrefsFiltres::listeSites() const
{
    QStringList liste;
    for (const QString &partie : sites.split(u',', Qt::SkipEmptyParts)) {
        // "Paris, ,Lyon" gives "Paris" and "Lyon": SkipEmptyParts keeps a part made of blanks,
        // hence the second test once it is trimmed.
        const QString site = Normalisation::sansBlancs(partie).toString();
        if (!site.isEmpty())
            liste.append(site);
    }
    return liste;
}
