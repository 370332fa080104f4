#include "CacheStore.h"

#include <QCryptographicHash>
#include <QStandardPaths>

CacheStore &CacheStore::shared()
{
    static CacheStore *const store = new CacheStore(dossierParDefaut());
    return *store;
}

CacheStore::CacheStore(const QString &dossier, QObject *parent)
    : QObject(parent), m_tables(new CacheTables(dossier, this))
{
}

QString CacheStore::dossierParDefaut()
{
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (donnees.isEmpty())
        return {};
    return donnees + QStringLiteral("/Tavorel/Tables");
}

std::optional<QString> CacheStore::portee()
{
    return std::nullopt;
}

QString CacheStore::cle(const QString &nom, const QString &portee)
{
    const QByteArray texte = (portee + u'\n' + nom).toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(texte, QCryptographicHash::Sha256).toHex());
}

void CacheStore::sessionExpiree()
{
    throw Annulation();
}
