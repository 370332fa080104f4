#pragma once

#include "SnapshotTable.h"
#include "TableLignes.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// The decoded reply of "tl/bloc/app|liste": the rows, and the names and labels of the records
// they point to. The three lists are required; the rest takes its default when absent.
struct ListeReponse
{
    bool ok = false;
    std::optional<QString> erreur;
    std::optional<QString> horodatage;
    std::optional<bool> complet;
    std::optional<bool> suite;
    TableLignes fiches;
    TableLignes noms;
    TableLignes libelles;

    static std::optional<ListeReponse> depuisJSON(const QJsonValue &json);
};

// The cached rows of one tab's list with their synchronisation cursor (`horodatage`, the first
// reply's timestamp of the last load that ended well), the names and labels of the records the
// rows point to, and the dates of the last load and of the last complete one.
struct ListeSnapshot
{
    QString horodatage;
    TableLignes lignes;
    QMap<qint64, QString> noms;
    QMap<qint64, QString> libelles;
    QDateTime dateSynchro;
    QDateTime dateComplet;

    // Records moved to the trash keep their row with their code prefixed by a lower-case "x".
    static bool estALaCorbeille(const TableLignes &table, qsizetype ligne)
    {
        return table.codeCommencePar(ligne, 'x');
    }

    // The snapshot a reply gives on `base` (none: the reply is the whole list).
    static ListeSnapshot construire(const ListeReponse &reponse,
                                    const std::optional<ListeSnapshot> &base,
                                    const QDateTime &maintenant);
    // Takes the reply's names and labels (later rows win).
    void appliquerNoms(const ListeReponse &reponse);
    // A further page of a full load: its rows outside the trash are appended as they come.
    void ajouterPage(const ListeReponse &page);
    // The progress view: the rows so far followed by the preview's rows of other ids.
    ListeSnapshot avecApercu(const std::optional<ListeSnapshot> &apercu) const;
    // Copy without the rows whose id is in `ids`.
    ListeSnapshot sans(const QSet<qint64> &ids) const;

    // Stored form: one JSON object with the six keys, dates in ISO 8601 UTC.
    QJsonObject versJson() const;
    static std::optional<ListeSnapshot> depuisJSON(const QJsonValue &json);
    // Readers of a stored file that skip the general decoder: from Qt's parsed tree, and straight
    // from the file's bytes (the one the cache uses).
    static std::optional<ListeSnapshot> depuisArbre(const QJsonValue &arbre);
    static std::optional<ListeSnapshot> depuisOctets(const QByteArray &octets);
    // The same, reading a large list's pieces where they lie instead of copying them: the bytes
    // are written to while they are read, and are as they were when it returns.
    static std::optional<ListeSnapshot> depuisOctets(QByteArray &octets);
    // The stored form written straight to bytes, the same text versJson() gives, and the same
    // bytes in consecutive pieces, which the cache writes one after the other.
    QByteArray versOctets() const;
    std::vector<QByteArray> versMorceaux() const;

    bool operator==(const ListeSnapshot &) const = default;
};
