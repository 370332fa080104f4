/*
 * Keeps one prepared catalogue per company in memory and fills it in two stages. charger first
 * installs the cached rows when the company has none, then asks ListeService for the current rows
 * and replaces them if their stamp differs. Preparation runs on a worker, while both maps are
 * touched only between awaits. Other calls can run during an await, so charger checks afterwards
 * that the object still exists and looks at the maps again.
 */
#include "produits/CatalogueProduits.h"

#include "listes/ListeService.h"

#include "APIError.h"
#include "CacheStore.h"

#include <QPointer>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The packed rows are unpacked on the worker too: for tens of thousands of products that is no
// work for the main thread.
SuggestionsProduits::Catalogue prepare(const TableLignes &table, bool trier)
{
    QList<LigneBrute> lignes = table.lignes();
    if (trier)
        std::stable_sort(lignes.begin(), lignes.end(), &CatalogueProduits::precede);
    return SuggestionsProduits::Catalogue::preparer(std::move(lignes));
}

// Both parameters are taken by value: the coroutine owns its table and moves it to the worker, so
// the caller's snapshot need not outlive the call.
QCoro::Task<SuggestionsProduits::Catalogue> prepareHorsFil(TableLignes table, bool trier)
{
    co_return co_await QtConcurrent::run(&prepare, std::move(table), trier);
}

} // namespace

CatalogueProduits &CatalogueProduits::shared()
{
    // Never deleted, so no destructor runs during static teardown.
    static CatalogueProduits *instance = new CatalogueProduits;
    return *instance;
}

CatalogueProduits::CatalogueProduits(QObject *parent) : QObject(parent) {}

bool CatalogueProduits::precede(const LigneBrute &a, const LigneBrute &b)
{
    // Normalized first, so that an "é" stored as one character and one stored as "e" plus an
    // accent compare equal. Equal references fall back to the id: "A1" with id 3 comes before "A1"
    // with id 7.
    const int c = QString::compare(a.texte(u"Référence"_s).normalized(QString::NormalizationForm_C),
                                   b.texte(u"Référence"_s).normalized(QString::NormalizationForm_C));
    return c != 0 ? c < 0 : a.id() < b.id();
}

void CatalogueProduits::vider()
{
    m_catalogues.clear();
    m_horodatages.clear();
}

void CatalogueProduits::installer(qint64 societe, Pointeur catalogue, const QString &horodatage)
{
    // Both maps are written before the signal, so a directly connected slot that calls catalogue()
    // already gets the new one.
    m_catalogues.insert(societe, std::move(catalogue));
    m_horodatages.insert(societe, horodatage);
    Q_EMIT catalogueChange(societe);
}

QCoro::Task<std::optional<QString>> CatalogueProduits::charger(qint64 societe)
{
    if (societe <= 0)
        co_return std::nullopt;
    QPointer<CatalogueProduits> garde(this);
    const QString onglet = u"Produits"_s;
    if (!m_catalogues.contains(societe)) {
        const std::optional<ListeSnapshot> cache =
            co_await CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(societe, onglet));
        if (!garde)
            co_return std::nullopt;
        if (cache && !m_catalogues.contains(societe)) {
            auto pret = co_await prepareHorsFil(cache->lignes, false);
            if (!garde)
                co_return std::nullopt;
            // Tested again because another call may have installed server rows during the
            // preparation, which cached rows must not replace. The empty stamp never equals a
            // server stamp, which contains at least "#", so the refresh below always replaces this
            // catalogue.
            if (!m_catalogues.contains(societe))
                installer(societe,
                          std::make_shared<const SuggestionsProduits::Catalogue>(std::move(pret)),
                          QString());
        }
    }
    std::optional<QString> echec;
    try {
        QCoro::Task<ListeSnapshot> tache = ListeService::shared().charger(societe, onglet, false);
        const ListeSnapshot snapshot = co_await std::move(tache);
        if (!garde)
            co_return std::nullopt;
        // Nothing changed since the last sorted catalogue: the shared one stays.
        const QString horodatage = snapshot.horodatage + u'#' + QString::number(snapshot.lignes.taille());
        // The row count is part of the stamp, so going from 120 to 121 rows under an unchanged
        // horodatage still installs a new catalogue.
        if (m_catalogues.contains(societe) && m_horodatages.value(societe) == horodatage)
            co_return std::nullopt;
        auto pret = co_await prepareHorsFil(snapshot.lignes, true);
        if (!garde)
            co_return std::nullopt;
        installer(societe, std::make_shared<const SuggestionsProduits::Catalogue>(std::move(pret)),
                  horodatage);
    } catch (const APIError &e) {
        echec = e.errorDescription();
    } catch (...) {
        echec = u"Produits indisponibles"_s;
    }
    if (!garde || !echec)
        co_return std::nullopt;
    // An installed catalogue without rows counts as nothing to show, so the failure is still
    // returned.
    const Pointeur actuel = m_catalogues.value(societe);
    if (actuel && !actuel->lignes.isEmpty())
        co_return std::nullopt;
    co_return echec;
}

#include "moc_CatalogueProduits.cpp"
