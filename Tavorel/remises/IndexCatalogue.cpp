#include "remises/IndexCatalogue.h"

#include <QCoroFuture>
#include <QList>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

using Pointeur = std::shared_ptr<const IndexCatalogue>;

struct Entree
{
    std::weak_ptr<const SuggestionsProduits::Catalogue> catalogue;
    std::weak_ptr<const IndexCatalogue> index;
};

// Keyed by address: an entry whose catalogue is gone is dropped before the address can name
// another one. A build under way holds its catalogue, so its address stays its own.
QHash<const SuggestionsProduits::Catalogue *, Entree> &entrees()
{
    static QHash<const SuggestionsProduits::Catalogue *, Entree> e;
    return e;
}

QHash<const SuggestionsProduits::Catalogue *, QFuture<Pointeur>> &constructions()
{
    static QHash<const SuggestionsProduits::Catalogue *, QFuture<Pointeur>> c;
    return c;
}

} // namespace

std::shared_ptr<const IndexCatalogue> IndexCatalogue::existant(const Catalogue &catalogue)
{
    if (!catalogue)
        return nullptr;
    entrees().removeIf([](const auto &e) {
        return e.value().catalogue.expired() || e.value().index.expired();
    });
    const auto it = entrees().constFind(catalogue.get());
    return it == entrees().constEnd() ? nullptr : it->index.lock();
}

QCoro::Task<std::shared_ptr<const IndexCatalogue>> IndexCatalogue::de(Catalogue catalogue)
{
    if (!catalogue)
        co_return Pointeur();
    if (Pointeur index = existant(catalogue))
        co_return index;
    auto it = constructions().find(catalogue.get());
    if (it == constructions().end())
        it = constructions().insert(catalogue.get(), QtConcurrent::run([catalogue] {
            return std::make_shared<const IndexCatalogue>(*catalogue);
        }));
    QFuture<Pointeur> construction = *it;
    Pointeur index = co_await construction;
    // The first window back records it for the others.
    if (constructions().remove(catalogue.get()) > 0)
        entrees().insert(catalogue.get(), Entree{catalogue, index});
    co_return index;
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
