#pragma once

#include "listes/ListeSnapshot.h"
#include "Origine.h"
#include "SousChamp.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// Brings one management tab's rows from the server into its cached snapshot: a full load (a
// 30-day preview for the impatient list, then pages of 20000 rows walked by the largest id) when
// nothing usable is cached, else the rows changed since the cursor minus one hour. Loads of one
// tab are shared through the table cache; merging runs on the thread pool.
class ListeService : public QObject
{
    Q_OBJECT

public:
    // Called from the loading task with what can be shown so far; must only hand it over.
    using Progression = std::function<void(const ListeSnapshot &)>;

    // The reply of "tl/bloc/app|dupliquer": the ids of the new copies. An "ids" that is not a
    // list of whole numbers makes the reply undecodable.
    struct Copies
    {
        std::optional<QList<qint64>> ids;

        static std::optional<Copies> depuisJSON(const QJsonValue &json);
        bool operator==(const Copies &) const = default;
    };

    static ListeService &shared();
    explicit ListeService(QObject *parent = nullptr);

    // Whether the caller still wants the load it asked for (its task's token); none: always.
    using Voulu = std::function<bool()>;

    // The tab's new snapshot, also stored. Throws APIError, Annulation or CacheTables::Erreur.
    // Callers of one tab share its load; once none of them wants it any more, it stops before
    // its next page and stores nothing.
    QCoro::Task<ListeSnapshot> charger(qint64 societe, QString onglet, bool complet = false,
                                       Progression progression = {}, Voulu voulu = {});

    // The snapshot without the rows of `ids`, stored as such (a failed write is ignored).
    QCoro::Task<ListeSnapshot> enregistrer(ListeSnapshot snapshot, QSet<qint64> ids,
                                           qint64 societe, QString onglet);

    // The free fields of a server table ("Répertoire", "Produits"...): those of its "infos" rows,
    // then of its "donnees" rows, in reply order, unsorted. The client's reply cache may answer.
    // Re-logs in once on an expired session; throws APIError.
    QCoro::Task<QList<SousChamp>> champs(qint64 societe, QString table);

    // Copies the records `ids` of `table` on the server, under the origin's company and only
    // while the session is still it; the ids of the copies, none when the reply gives none.
    // Re-logs in once on an expired session; throws APIError.
    QCoro::Task<QList<qint64>> dupliquer(Origine origine, QString table, QList<qint64> ids);

    // "liste-<host>-<company>-<folded tab name>", the cache name every reader of a tab builds.
    static QString cleListe(qint64 societe, const QString &onglet);

    // Tests set the clock; the real one otherwise.
    void definirHorloge(std::function<QDateTime()> horloge) { m_horloge = std::move(horloge); }

private:
    QDateTime maintenant() const;
    bool encoreVoulu(const QString &cle) const;
    QCoro::Task<ListeSnapshot> recuperer(qint64 societe, QString onglet, Progression progression,
                                         std::optional<ListeSnapshot> precedent,
                                         std::optional<QString> curseur);

    std::function<QDateTime()> m_horloge;
    // Cache name of a tab → the callers waiting for its load, each with its own wish.
    QHash<QString, QList<std::pair<quint64, Voulu>>> m_demandeurs;
    quint64 m_prochainDemandeur = 0;
};
