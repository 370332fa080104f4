#include "RepertoireSnapshot.h"

#include "SnapshotTable.h"

#include <QJsonArray>

#include <cstdlib>

static_assert(SnapshotTable<RepertoireSnapshot>);

bool RepertoireSnapshot::completPerime(const QDateTime &maintenant) const
{
    if (!dateComplete)
        return true;
    return std::abs(dateComplete->secsTo(maintenant)) > 604800;
}

QJsonObject RepertoireSnapshot::versJson() const
{
    QJsonArray liste;
    for (const Contact &c : contacts)
        liste.append(c.versJson());
    QJsonObject objet;
    objet.insert(QStringLiteral("horodatage"), horodatage);
    objet.insert(QStringLiteral("contacts"), liste);
    objet.insert(QStringLiteral("dateSynchro"), DateSnapshot::texte(dateSynchro));
    if (dateComplete)
        objet.insert(QStringLiteral("dateComplete"), DateSnapshot::texte(*dateComplete));
    return objet;
}

std::optional<RepertoireSnapshot> RepertoireSnapshot::depuisJson(const QJsonObject &objet)
{
    const QJsonValue horodatage = objet.value(QStringLiteral("horodatage"));
    const QJsonValue contacts = objet.value(QStringLiteral("contacts"));
    const auto dateSynchro = DateSnapshot::date(objet.value(QStringLiteral("dateSynchro")));
    if (!horodatage.isString() || !contacts.isArray() || !dateSynchro)
        return std::nullopt;
    RepertoireSnapshot s;
    s.horodatage = horodatage.toString();
    s.dateSynchro = *dateSynchro;
    const QJsonValue complete = objet.value(QStringLiteral("dateComplete"));
    if (!complete.isUndefined() && !complete.isNull()) {
        s.dateComplete = DateSnapshot::date(complete);
        if (!s.dateComplete)
            return std::nullopt;
    }
    const QJsonArray liste = contacts.toArray();
    s.contacts.reserve(liste.size());
    for (const QJsonValue &valeur : liste) {
        auto contact = Contact::depuisJSON(valeur);
        if (!contact)
            return std::nullopt;
        s.contacts.append(std::move(*contact));
    }
    return s;
}
