#include "remises/IndexCatalogue.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

struct Entree
{
    std::weak_ptr<const SuggestionsProduits::Catalogue> catalogue;
    std::weak_ptr<const IndexCatalogue> index;
};

} // namespace

std::shared_ptr<const IndexCatalogue> IndexCatalogue::de(const Catalogue &catalogue)
{
    if (!catalogue)
        return nullptr;
    // Keyed by address: an entry whose catalogue is gone is dropped before the address can
    // name another one.
    static QHash<const SuggestionsProduits::Catalogue *, Entree> entrees;
    entrees.removeIf([](const auto &e) { return e.value().catalogue.expired() || e.value().index.expired(); });
    if (const auto it = entrees.constFind(catalogue.get()); it != entrees.constEnd())
        return it->index.lock();
    auto index = std::make_shared<const IndexCatalogue>(*catalogue);
    entrees.insert(catalogue.get(), Entree{catalogue, index});
    return index;
}

IndexCatalogue::IndexCatalogue(const SuggestionsProduits::Catalogue &catalogue)
{
    const QList<LigneBrute> &lignes = catalogue.lignes;
    m_parId.reserve(lignes.size());
    m_parReference.reserve(lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const std::optional<LigneBrute::Valeur> id = lignes.at(i).valeur(u"Id"_s);
        if (id && id->estNombre())
            m_parId.insert(LigneBrute::entierTronque(id->nombre()), i);
    }
    // The first row of a reference wins: walk back so that it is written last.
    for (qsizetype i = lignes.size() - 1; i >= 0; --i)
        m_parReference.insert(lignes.at(i).texte(u"Référence"_s), i);
}

std::optional<qsizetype> IndexCatalogue::rangDeId(qint64 id) const
{
    const auto it = m_parId.constFind(id);
    return it == m_parId.constEnd() ? std::nullopt : std::optional(*it);
}

std::optional<qsizetype> IndexCatalogue::rangDeReference(const QString &reference) const
{
    const auto it = m_parReference.constFind(reference);
    return it == m_parReference.constEnd() ? std::nullopt : std::optional(*it);
}
