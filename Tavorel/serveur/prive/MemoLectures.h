#pragma once

#include "APIEndpoint.h"
#include "Formulaire.h"
#include "ReponseHTTP.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

template <typename T> class QPromise;

// Half an hour of memory for a few slow-changing reads (field lists, popup lists, saved list
// settings, report lists), in memory and in files, so that opening a window does not wait for
// the server each time. Owned by APIClient and used on the main thread only. It never reports an
// error: a file that cannot be read is a miss, a write or a deletion that fails is ignored.
//
// It also knows the kept reads on their way to the server: the same read asked meanwhile waits
// for that answer instead of being sent again. A write that empties kept reads empties those on
// their way too: a read asked after it is sent on its own, and the answer of one sent before it
// is handed to whoever waited for it then but not kept.
//
// Files: <cache>/Tavorel/Lectures/<sha256 hex of the key>.memo, holding the key, a line feed and
// the body; folder 0700, files 0600, written whole or not at all.
class MemoLectures
{
public:
    static constexpr qint64 validiteSecondes = 1800;

    // `dossier`: the folder of the cache files (the user's cache folder by default).
    explicit MemoLectures(const QString &dossier = dossierParDefaut());
    ~MemoLectures();

    static QString dossierParDefaut();
    QString dossier() const { return m_dossier; }

    // The key of a request whose reply is kept, or none. The key names the endpoint's path, the
    // stored user's id, the request URL and the form fields sorted by name, each name and value
    // percent-encoded so that two different forms never share a key.
    static std::optional<QString> cle(const APIEndpoint &point, const QUrl &url,
                                      const std::optional<Formulaire> &champs);

    // A valid entry: from memory when held (and younger than the validity), else from its file.
    std::optional<ReponseEnvoi> lire(const QString &cle);
    void ecrire(const QString &cle, const QByteArray &corps, const ReponseHTTP &reponse);

    // The prefix of the keys a request makes stale, to clear before it is sent and again once it
    // is carried out; none when it changes nothing kept here.
    static std::optional<QString> prefixeEffacement(const APIEndpoint &point,
                                                    const std::optional<Formulaire> &champs);
    // Drops the entries in memory whose key begins with `prefixe`, and every file; the reads
    // of those keys on their way are no longer shared, and their answers will not be kept.
    void invalider(const QString &prefixe);

    // What waits for a read on its way: its answer, none when it failed or is not one to keep.
    using Attente = QFuture<std::optional<ReponseEnvoi>>;
    // The read of `cle` on its way to the server that a new ask of it joins, if any.
    std::optional<Attente> enVol(const QString &cle) const;
    // Counts a read of `cle` as on its way; the number it lands with.
    quint64 partir(const QString &cle);
    // The read `vol` landed: `reponse` is what to keep (none: failed, or not one to keep). Kept
    // only when no emptying write came since it left; handed to its waiters either way.
    void arriver(quint64 vol, const std::optional<ReponseEnvoi> &reponse);
    // Drops one entry, in memory and on disk.
    void oublier(const QString &cle);

    QString fichier(const QString &cle) const;

    // Lowercase hexadecimal of a digest, two digits per byte.
    static QString hexadecimal(const QByteArray &octets);

    // Tests move the clock to age entries.
    void definirHorloge(std::function<QDateTime()> horloge);

private:
    struct Entree
    {
        QDateTime date;
        QByteArray corps;
        ReponseHTTP reponse;
    };

    QDateTime maintenant() const;

    QHash<QString, Entree> m_memoire;
    struct Vol
    {
        QString cle;
        std::shared_ptr<QPromise<std::optional<ReponseEnvoi>>> promesse;
        bool ecarte = false; // an emptying write came since it left: its answer is not kept
    };
    // Every read on its way by number, and by key the one a new ask of it joins.
    QHash<quint64, Vol> m_vols;
    QHash<QString, quint64> m_enVol;
    quint64 m_dernierVol = 0;
    QString m_dossier;
    std::function<QDateTime()> m_horloge;
};
