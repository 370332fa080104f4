/*
 * Supplies the non-template half of the store: where the tables live on disk, which session they
 * belong to, and the hashed key that the header's templates pass to CacheTables.
 */
#include "CacheStore.h"

#include "APIError.h"
#include "MemoLectures.h"
#include "UrlServeur.h"
#include "UtilisateurSession.h"

#include <QCryptographicHash>
#include <QStandardPaths>

CacheStore &CacheStore::shared()
{
    static CacheStore *const store = new CacheStore(dossierParDefaut());
    return *store;
}

CacheStore::CacheStore(const QString &dossier, QObject *parent)
    : QObject(parent), m_tables(new CacheTables(dossier, this))
{}

QString CacheStore::dossierParDefaut()
{
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without this test the path would become "/Tavorel/Tables", at the root of the file system.
    if (donnees.isEmpty())
        return {};
    return donnees + QStringLiteral("/Tavorel/Tables");
}

std::optional<QString> CacheStore::portee()
{
    const std::optional<UtilisateurSession> utilisateur = UtilisateurSession::enregistre();
    if (!utilisateur)
        return std::nullopt;
    return urlServeur().toString() + u'\n' + QString::number(utilisateur->id);
}

QString CacheStore::cle(const QString &nom, const QString &portee)
{
    // For user 12 and the name "x", the hashed text is the address, "12" and "x" on three lines,
    // so changing one of them gives another key.
    const QByteArray texte = (portee + u'\n' + nom).toUtf8();
    return MemoLectures::hexadecimal(QCryptographicHash::hash(texte, QCryptographicHash::Sha256));
}

void CacheStore::sessionExpiree()
{
    throw APIError::sessionExpired();
}

#include "moc_CacheStore.cpp"
