/*
 * Maps the three demonstration cases to their texts, addresses and products. code() is the shared
 * key: it forms the host name, the picture path and the catalogue lookup, so changing a code moves
 * all three together.
 */
#include "session/SocieteDemo.h"

#include "session/Ressources.h"

#include <QFile>

QList<SocieteDemo> SocieteDemo::tous()
{
    return {SocieteDemo(quentix), SocieteDemo(sports), SocieteDemo(nutrition)};
}

std::optional<SocieteDemo> SocieteDemo::depuisId(int id)
{
    // The number is cast only when it equals an enumerator: 222 gives nutrition, 220 gives none.
    switch (id) {
    case quentix:
    case sports:
    case nutrition:
        return SocieteDemo(static_cast<Cas>(id));
    default:
        return std::nullopt;
    }
}

QString SocieteDemo::code() const
{
    switch (m_cas) {
    case quentix:
        return QStringLiteral("quentix");
    case sports:
        return QStringLiteral("brisane-sports");
    case nutrition:
        return QStringLiteral("brisane-nutrition");
    }
    return {};
}

QString SocieteDemo::nom() const
{
    switch (m_cas) {
    case quentix:
        return QStringLiteral("Quentix");
    case sports:
        return QStringLiteral("Brisane Sports");
    case nutrition:
        return QStringLiteral("Brisane Nutrition");
    }
    return {};
}

QString SocieteDemo::symbole() const
{
    switch (m_cas) {
    case quentix:
        return QStringLiteral("desktopcomputer");
    case sports:
        return QStringLiteral("mountain.2.fill");
    case nutrition:
        return QStringLiteral("leaf.fill");
    }
    return {};
}

QUrl SocieteDemo::urlSite() const
{
    return QUrl(QStringLiteral("https://") + code() + QLatin1Char('.')
                + QLatin1String(domaineDemonstration));
}

QUrl SocieteDemo::urlBackOffice() const
{
    QUrl url = urlSite();
    // The site address has no path, so "" first becomes "/" and then "/admin/index". QUrl rejects
    // a path without a leading slash after a host.
    QString chemin = url.path();
    if (!chemin.endsWith(QLatin1Char('/')))
        chemin += QLatin1Char('/');
    url.setPath(chemin + QStringLiteral("admin/index"));
    return url;
}

QString SocieteDemo::image() const
{
    assurerRessources();
    return QStringLiteral(":/images/demo-") + code() + QStringLiteral(".svg");
}

QList<ProduitDemonstration> SocieteDemo::produits() const
{
    // Read by the first company that asks, then shared by all three. A failed open is kept as
    // well: the empty catalogue stays until the process ends.
    static const CatalogueDemonstration catalogue = [] {
        assurerRessources();
        QFile fichier(QStringLiteral(":/donnees/catalogues-demonstration.json"));
        if (!fichier.open(QIODevice::ReadOnly))
            return CatalogueDemonstration();
        return CatalogueDemonstration::lire(fichier.readAll());
    }();
    return catalogue.produits(code());
}
