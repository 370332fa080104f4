/*
 * Reads the rows of a tab and saves one of its records. Rows come from the list service, or from
 * the cache when that fails. envoyerLigne() notes the greatest known id if it may need it, sends
 * the record, reads the rows again and looks for the saved one; the id must be taken before the
 * sending, or the new row could count among the old.
 */
#include "repertoire/FicheOnglet.h"

#include "commun/Notifications.h"
#include "listes/ListeService.h"
#include "repertoire/RepertoireService.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "CacheStore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QCoro::Task<TableLignes> lignesOnglet(qint64 societe, QString onglet)
{
    try {
        QCoro::Task<ListeSnapshot> chargement = ListeService::shared().charger(societe, onglet);
        ListeSnapshot liste = co_await std::move(chargement);
        co_return liste.lignes;
    } catch (...) {
        // The stored copy stands in for a list the server did not give.
    }
    // co_await is not allowed inside a catch handler, so the fallback is read after it.
    QCoro::Task<std::optional<TableLignes>> lecture = lignesStockees(societe, onglet);
    const std::optional<TableLignes> stockees = co_await std::move(lecture);
    co_return stockees.value_or(TableLignes());
}

QCoro::Task<std::optional<TableLignes>> lignesStockees(qint64 societe, QString onglet)
{
    QCoro::Task<std::optional<ListeSnapshot>> lecture =
        CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(societe, onglet));
    const std::optional<ListeSnapshot> stockee = co_await std::move(lecture);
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
        // A matching id is not enough: the cell must exist and hold a number, or the search goes
        // on.
        const auto cellule = lignes.valeur(i, colonne);
        if (cellule && cellule->estNombre())
            return i;
    }
    return std::nullopt;
}

QCoro::Task<RetourLigne> envoyerLigne(EnvoiLigne envoi)
{
    RetourLigne retour;
    // Only a row the tab did not hold before the save can be the new record.
    qint64 idAvant = 0;
    if (envoi.code.isEmpty() && envoi.autre) {
        QCoro::Task<std::optional<TableLignes>> stockees =
            lignesStockees(envoi.origine.societe, envoi.onglet);
        std::optional<TableLignes> avant = co_await std::move(stockees);
        if (!avant) {
            QCoro::Task<TableLignes> lecture = lignesOnglet(envoi.origine.societe, envoi.onglet);
            avant = co_await std::move(lecture);
        }
        // Ids 4, 9 and 7 give 9; without rows it stays 0.
        for (qsizetype i = 0; i < avant->taille(); ++i)
            idAvant = std::max(idAvant, avant->id(i));
    }
    try {
        QCoro::Task<QString> tache = RepertoireService::shared().enregistrer(
            envoi.origine, envoi.post, envoi.code, envoi.champs);
        retour.recu = co_await std::move(tache);
    } catch (const APIError &e) {
        retour.echec = e.errorDescription();
    } catch (...) {
        // Set but empty: the failure is recorded, and the general message below fills in for the
        // missing text.
        retour.echec = QString();
    }
    if (retour.echec) {
        if (retour.echec->isEmpty())
            retour.echec = u"Enregistrement impossible"_s;
        co_return retour;
    }
    QCoro::Task<TableLignes> lecture = lignesOnglet(envoi.origine.societe, envoi.onglet);
    const TableLignes lignes = co_await std::move(lecture);
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    const QString cherche = envoi.code.isEmpty() ? retour.recu : envoi.code;
    const int colonneCode = lignes.colonne(u"Code");
    std::optional<qsizetype> trouve;
    // An empty code is not searched for, as it would match the first row without a code.
    for (qsizetype i = 0; !cherche.isEmpty() && i < lignes.taille() && !trouve; ++i)
        if (lignes.texte(i, colonneCode) == cherche)
            trouve = i;
    // An existing record is looked for by its code alone.
    if (!trouve && envoi.code.isEmpty() && envoi.autre)
        trouve = envoi.autre(lignes, idAvant);
    if (trouve)
        retour.ligne = lignes.ligne(*trouve);
    // With neither `echec` nor `ligne` set, the save went through but its row was not found;
    // `recu` still carries the reply.
    co_return retour;
}
