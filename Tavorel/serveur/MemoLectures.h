#pragma once

#include "APIEndpoint.h"
#include "Formulaire.h"
#include "ReponseHTTP.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// Half an hour of memory for a few slow-changing reads (field lists, popup lists, saved list
// settings, report lists), in memory and in files, so that opening a window does not wait for
// the server each time. Owned by APIClient and used on the main thread only. It never reports an
// error: a file that cannot be read is a miss, a write or a deletion that fails is ignored.
//
// Files: <cache>/Tavorel/Lectures/<sha256 hex of the key>.memo, holding the key, a line feed and
// the body; folder 0700, files 0600, written whole or not at all.
class MemoLectures
{
public:
    static constexpr qint64 validiteSecondes = 1800;

    // `dossier`: the folder of the cache files (the user's cache folder by default).
    explicit MemoLectures(const QString &dossier = dossierParDefaut());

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

    // The prefix of the keys a request makes stale, to clear before it is sent; none when it
    // changes nothing kept here.
    static std::optional<QString> prefixeEffacement(const APIEndpoint &point,
                                                    const std::optional<Formulaire> &champs);
    // Drops the entries in memory whose key begins with `prefixe`, and every file.
    void invalider(const QString &prefixe);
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
    QString m_dossier;
    std::function<QDateTime()> m_horloge;
};
