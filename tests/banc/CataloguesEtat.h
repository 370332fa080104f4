#pragma once

#include "ArbreEtat.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace essai {

inline ChampEtat champEtat(const QString &nom, const QString &genre = QStringLiteral("texte"),
                           const QString &lien = {})
{
    ChampEtat c{nom, genre, std::nullopt};
    if (!lien.isEmpty())
        c.lien = ChampEtat::Lien{lien, QStringLiteral("Id")};
    return c;
}

// Report field catalogues held in memory for a field tree: answered at once, or refused for
// the tables in `enPanne`; every field request is noted in `demandes`.
struct CataloguesEtat
{
    QHash<QString, QList<ChampEtat>> champs;
    QHash<QString, QList<FormuleEtat>> formules;
    QHash<QString, QList<SousChamp>> sousChamps;
    QSet<QString> enPanne;
    QStringList demandes;

    ArbreEtat::Source source()
    {
        ArbreEtat::Source s;
        s.champs = [this](QString table, qint64) -> QCoro::Task<QList<ChampEtat>> {
            demandes.append(table);
            if (enPanne.contains(table))
                throw std::runtime_error("panne");
            co_return champs.value(table);
        };
        s.formules = [this](const QString &table, qint64) { return formules.value(table); };
        s.sousChamps = [this](QString table, qint64) -> QCoro::Task<QList<SousChamp>> {
            co_return sousChamps.value(table);
        };
        return s;
    }
};

} // namespace essai
