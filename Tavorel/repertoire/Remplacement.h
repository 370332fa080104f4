#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The replies of the directory's bulk find-and-replace ("tl/bloc/app|remplacer") and what its
// window keeps of them: the preview and the undo lines of the last replacement. Keys are the
// field names. Read strictly: a present key of the wrong kind makes the whole reply unreadable.
namespace Remplacement {

// One sample change of the preview.
struct Exemple
{
    qint64 id = 0;
    QString avant;
    QString apres;

    // All three keys required.
    static std::optional<Exemple> depuisJSON(const QJsonValue &json);
    bool operator==(const Exemple &) const = default;
};

// The undo line of one changed record, with its modification stamp.
struct Annulation
{
    qint64 id = 0;
    QString avant;
    QString apres;
    QString modification;

    // All four keys required.
    static std::optional<Annulation> depuisJSON(const QJsonValue &json);
    bool operator==(const Annulation &) const = default;
};

// The reply to every action; a key missing or null leaves its field empty.
struct Reponse
{
    std::optional<bool> ok;
    std::optional<QString> erreur;
    std::optional<QStringList> champs;
    std::optional<qint64> fiches;
    std::optional<QList<Exemple>> exemples;
    std::optional<qint64> modifiees;
    std::optional<QList<Annulation>> annulation;
    std::optional<qint64> restaurees;
    std::optional<qint64> ignorees;

    static std::optional<Reponse> depuisJSON(const QJsonValue &json);
    bool operator==(const Reponse &) const = default;
};

// The preview shown: how many records the replacement concerns and some samples.
struct Apercu
{
    qint64 fiches = 0;
    QList<Exemple> exemples;

    // From a preview reply: 0 and no sample for what it lacks.
    static Apercu depuisReponse(const Reponse &reponse);
    bool operator==(const Apercu &) const = default;
};

// The last replacement, kept in memory for undo.
struct Dernier
{
    QString champ;
    QList<Annulation> lignes;

    bool operator==(const Dernier &) const = default;
};

// The undo lines as the server takes them back: a compact JSON list of objects.
QByteArray lignesJson(const QList<Annulation> &lignes);

} // namespace Remplacement
