#pragma once

#include "ArbreEtat.h"
#include "ChampEtat.h"
#include "DonneesEtat.h"
#include "EtatSpec.h"
#include "Formulaire.h"
#include "Origine.h"
#include "SousChamp.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

// The company's report definitions and what the report designer reads of the server: field
// catalogues, sub-fields and report data. One shared instance on the main thread; the list
// changes only after a successful list, save or delete.
class EtatService : public QObject
{
    Q_OBJECT

public:
    static EtatService &shared();

    const QList<EtatSpec> &etats() const { return m_etats; }

    // The server's sub-fields of a table (the list service's "champs" request); set by the
    // shell. Unset, a table has its built-in sub-fields only.
    std::function<QCoro::Task<QList<SousChamp>>(qint64 societe, QString table)> sousChampsServeur;

    // Asks the server for the company's definitions and publishes them (an empty list when the
    // reply has none). A failed transfer of this read is tried once more, an expired session
    // renewed once. Throws the APIError; the list then keeps its value.
    QCoro::Task<QList<EtatSpec>> chargerListe(qint64 societe);

    // A table's fields, and with them its computed fields (`formules`). Answers are kept per
    // server, company and table; a failure keeps nothing and is thrown.
    QCoro::Task<QList<ChampEtat>> chargerChamps(QString table, qint64 societe);
    // The computed fields of a table whose fields were loaded; empty otherwise.
    QList<FormuleEtat> formules(const QString &table, qint64 societe) const;
    // A table's sub-fields: the server's, then the built-in ones it lacks. Never fails: when
    // the server's request fails the built-in ones are answered and nothing is kept, so the
    // next call asks again.
    QCoro::Task<QList<SousChamp>> chargerSousChamps(QString table, qint64 societe);
    // The sub-fields every sales document has (billing and delivery address, payment delay).
    static QList<SousChamp> sousChampsConnus(const QString &table);

    // The rows of a report query over the company's records, limited to the record ids when
    // given and to `limite` rows when above 0. Retried once after a network failure, an expired
    // session renewed once. Throws the APIError; an unknown field comes back as a server error
    // "Champ inconnu : " + its name.
    QCoro::Task<DonneesEtat> donnees(qint64 societe, EtatSpec etat,
                                     std::optional<QList<qint64>> ids, int limite);

    // The same requests for a window opened under `origine`: they send the origin's company and
    // nothing leaves once the session has left it (APIError::origineQuittee), checked before
    // each attempt. The sub-fields fall back to the built-in ones without asking the server.
    QCoro::Task<QList<EtatSpec>> chargerListe(Origine origine);
    // Saves a definition (replaced by id on the server) and publishes the list sent back; the
    // writes exist only in this form.
    QCoro::Task<QList<EtatSpec>> enregistrer(Origine origine, EtatSpec etat);
    // Deletes a definition by id and publishes the list sent back.
    QCoro::Task<QList<EtatSpec>> supprimer(Origine origine, QString id);
    QCoro::Task<QList<ChampEtat>> chargerChamps(QString table, Origine origine);
    QCoro::Task<QList<SousChamp>> chargerSousChamps(QString table, Origine origine);
    QCoro::Task<DonneesEtat> donnees(Origine origine, EtatSpec etat,
                                     std::optional<QList<qint64>> ids, int limite);

    // The field tree's loads through this service and its caches.
    static ArbreEtat::Source sourceArbre();
    // The same under a window's origin (the tree's company is the origin's).
    static ArbreEtat::Source sourceArbre(Origine origine);

    // Forgets the kept catalogues and sub-fields (tests).
    void viderCaches();

Q_SIGNALS:
    void etatsChange();

private:
    EtatService() = default;

    // `origine` none: a caller that is no record window (lists, toolbar, templates).
    QCoro::Task<QList<EtatSpec>> publier(std::optional<Origine> origine, qint64 societe,
                                         QString action, Formulaire champs);
    QCoro::Task<QList<ChampEtat>> champsSous(std::optional<Origine> origine, QString table,
                                             qint64 societe);
    QCoro::Task<QList<SousChamp>> sousChampsSous(std::optional<Origine> origine, QString table,
                                                 qint64 societe);
    QCoro::Task<DonneesEtat> donneesSous(std::optional<Origine> origine, qint64 societe,
                                         EtatSpec etat, std::optional<QList<qint64>> ids,
                                         int limite);
    // Server, company and table: a catalogue never crosses from one to another.
    static QString cleCache(const QString &table, qint64 societe);

    QList<EtatSpec> m_etats;
    QHash<QString, QList<ChampEtat>> m_champs;
    QHash<QString, QList<FormuleEtat>> m_formules;
    QHash<QString, QList<SousChamp>> m_sousChamps;
};
