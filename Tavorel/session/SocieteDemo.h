#pragma once

#include "CatalogueDemonstration.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The three fictitious companies of the demonstration mode. Their id is the number the server
// would give them; `code` names their catalogue, their web site and their login picture.
class SocieteDemo
{
public:
    enum Cas { quentix = 223, sports = 221, nutrition = 222 };

    // In the order the login window shows them.
    static QList<SocieteDemo> tous();
    // None for any number but 221, 222 and 223.
    static std::optional<SocieteDemo> depuisId(int id);

    SocieteDemo(Cas cas) : m_cas(cas) {}

    int id() const { return m_cas; }
    Cas cas() const { return m_cas; }
    QString code() const;
    QString nom() const;
    // Symbol name, looked up in the icon table like every other symbol.
    QString symbole() const;
    // "https://" + code + "." + the demonstration domain.
    QUrl urlSite() const;
    // The site's back office: urlSite() with "admin/index" appended.
    QUrl urlBackOffice() const;
    // The picture of the login tile (":/images/demo-" + code + ".svg").
    QString image() const;
    // The company's products in the catalogue the application carries, read once; none when
    // the resource is missing or malformed.
    QList<ProduitDemonstration> produits() const;

    bool operator==(const SocieteDemo &) const = default;

private:
    Cas m_cas;
};

// The domain under which the three demonstration sites live.
inline constexpr const char *domaineDemonstration = "demo.velcour.fr";
