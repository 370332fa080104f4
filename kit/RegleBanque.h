#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A categorisation rule: a movement whose label contains `motif` gets `categorie` and, when
// given, the tiers `tiers`. `id` lives in the program only: every rule made or decoded gets a
// fresh one, so two decodings of one server rule are different values.
struct RegleBanque
{
    QString motif;
    QString categorie;
    QString tiers;
    QUuid id = QUuid::createUuid();

    RegleBanque() = default;
    RegleBanque(const QString &motif, const QString &categorie, const QString &tiers);

    // A non-empty motif contained in the label, ignoring case and diacritics.
    bool correspond(const QString &libelle) const;
    // The first rule, in list order, that matches the label.
    static std::optional<RegleBanque> proposee(const QList<RegleBanque> &regles,
                                               const QString &libelle);

    static RegleBanque depuisJSON(const QJsonValue &v);
    // Without `id`.
    QJsonObject versJson() const;

    bool operator==(const RegleBanque &) const = default;
};
