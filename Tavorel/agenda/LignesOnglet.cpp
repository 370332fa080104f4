/*
 * Reads a tab's rows through ListeService, falling back on the copy in CacheStore when that
 * throws, and finds the position of a row by its id.
 */
#include "agenda/LignesOnglet.h"

#include "listes/ListeService.h"

#include "CacheStore.h"

QCoro::Task<TableLignes> lignesOnglet(qint64 societe, QString onglet)
{
    try {
        QCoro::Task<ListeSnapshot> chargement = ListeService::shared().charger(societe, onglet);
        ListeSnapshot liste = co_await std::move(chargement);
        co_return liste.lignes;
    } catch (...) {
        // The stored copy stands in for a list the server did not give.
    }
    // Awaited after the handler, as C++ forbids co_await inside a catch block.
    QCoro::Task<std::optional<TableLignes>> lecture = lignesStockees(societe, onglet);
    const std::optional<TableLignes> stockees = co_await std::move(lecture);
    co_return stockees.value_or(TableLignes());
}

QCoro::Task<std::optional<TableLignes>> lignesStockees(qint64 societe, QString onglet)
{
    QCoro::Task<std::optional<ListeSnapshot>> lecture =
        CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(societe, onglet));
    const std::optional<ListeSnapshot> stockee = co_await std::move(lecture);
    // None stays apart from a stored list without rows; lignesOnglet turns both into an empty
    // table.
    if (!stockee)
        co_return std::nullopt;
    co_return stockee->lignes;
}

std::optional<qsizetype> rangId(const TableLignes &lignes, qint64 id)
{
    const int colonne = lignes.colonne(u"Id");
    for (qsizetype i = 0; i < lignes.taille(); ++i) {
        if (lignes.id(i) != id)
            continue;
        // A matching id is not enough: the row is passed over unless its cell exists and holds a
        // number.
        const auto cellule = lignes.valeur(i, colonne);
        if (cellule && cellule->estNombre())
            return i;
    }
    return std::nullopt;
}
