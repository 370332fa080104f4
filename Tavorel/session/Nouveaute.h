#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One release note: the build that brought a change, the management tabs it concerns (none:
// every user) and its French text, shown as it stands.
struct Nouveaute
{
    qint64 build = 0;
    QStringList onglets;
    QString texte;

    bool operator==(const Nouveaute &) const = default;

    // Build in decimal, "|", text: two notes of one build differ by their text.
    QString id() const;

    // The notes the application carries, built once, in their stored order (newest mostly first).
    static const QList<Nouveaute> &liste();

    // The running build; 0 when it is unknown or not a whole number (every note then stays hidden).
    static qint64 buildActuel();

    // The notes of liste(), in its order, newer than `depuis`, not newer than the running build,
    // and with no tab or a tab among `onglets` (exact text comparison).
    static QList<Nouveaute> aAfficher(qint64 depuis, const QStringList &onglets);
    // The same selection over any list (and a given running build).
    static QList<Nouveaute> selection(const QList<Nouveaute> &notes, qint64 depuis,
                                      const QStringList &onglets, qint64 buildActuel);

    // 1000726 → "1.0.7-26", 1000701 → "1.0.7", 1000004 → "1.0 (4)".
    static QString titreVersion(qint64 build);
};
