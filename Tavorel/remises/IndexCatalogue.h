#pragma once

#include "produits/SuggestionsProduits.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The rows of a company's product catalogue by id and by reference, built once per catalogue
// and shared by every discount window that reads it. Main thread only.
class IndexCatalogue
{
public:
    using Catalogue = std::shared_ptr<const SuggestionsProduits::Catalogue>;

    // The index of `catalogue` already built, while a window still holds it; null otherwise.
    static std::shared_ptr<const IndexCatalogue> existant(const Catalogue &catalogue);
    // The index of `catalogue`: the one already built, else built on a worker thread, once
    // however many windows ask for it meanwhile.
    static QCoro::Task<std::shared_ptr<const IndexCatalogue>> de(Catalogue catalogue);

    explicit IndexCatalogue(const SuggestionsProduits::Catalogue &catalogue);

    std::optional<qsizetype> rangDeId(qint64 id) const;
    // The first row of the reference in the catalogue's order.
    std::optional<qsizetype> rangDeReference(const QString &reference) const;

private:
    QHash<qint64, qsizetype> m_parId;
    QHash<QString, qsizetype> m_parReference;
};
