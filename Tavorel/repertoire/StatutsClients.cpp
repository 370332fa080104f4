/*
 * Counts documents per contact from up to four lists and publishes the result twice, from the
 * cached copies and then after the refresh. charger drives both passes over one hash of lists, in
 * which a refreshed list replaces its cached copy. A token taken at the start is tested after each
 * wait, so a run that has been replaced or cancelled stops before it installs anything.
 */
#include "repertoire/StatutsClients.h"

#include "CacheStore.h"
#include "listes/ListeService.h"

#include <QPointer>

namespace {

// One id per row from a number column ("Id Client", "Id Fournisseur"), its fraction dropped;
// rows without a number give 0, which counts for nobody.
QList<qint64> ids(const QHash<QString, ListeSnapshot> &listes, const QString &table,
                  QStringView colonne)
{
    QList<qint64> resultat;
    // A table that was not loaded adds no ids, so compter accepts a partial set of lists.
    const auto it = listes.constFind(table);
    if (it == listes.cend())
        return resultat;
    const TableLignes &t = it->lignes;
    const int c = t.colonne(colonne);
    resultat.reserve(t.taille());
    for (qsizetype i = 0; i < t.taille(); ++i) {
        const std::optional<LigneBrute::Valeur> v = t.valeur(i, c);
        resultat.append(v && v->estNombre() ? LigneBrute::entierTronque(v->nombre()) : 0);
    }
    return resultat;
}

} // namespace

StatutsClients &StatutsClients::shared()
{
    // Created at the first call and never deleted, so it is not destroyed with the other statics
    // at exit.
    static StatutsClients *const instance = new StatutsClients;
    return *instance;
}

StatutsClients::StatutsClients(QObject *parent) : QObject(parent)
{}

const QStringList &StatutsClients::tables()
{
    // This order is also the order in which charger reads and refreshes the lists.
    static const QStringList t{QStringLiteral("Factures"), QStringLiteral("Commandes"),
                               QStringLiteral("Devis"), QStringLiteral("Achats")};
    return t;
}

std::optional<StatutClient> StatutsClients::statut(qint64 contact) const
{
    const auto it = m_statuts.constFind(contact);
    if (it == m_statuts.cend())
        return std::nullopt;
    return *it;
}

QHash<qint64, StatutClient> StatutsClients::compter(const QHash<QString, ListeSnapshot> &listes)
{
    const QStringView client = u"Id Client";
    // Purchases name the contact in the supplier column, the three other tables in the client
    // column.
    return StatutClient::parClient(ids(listes, QStringLiteral("Factures"), client),
                                   ids(listes, QStringLiteral("Commandes"), client),
                                   ids(listes, QStringLiteral("Devis"), client),
                                   ids(listes, QStringLiteral("Achats"), u"Id Fournisseur"));
}

void StatutsClients::installer(QHash<qint64, StatutClient> statuts)
{
    m_statuts = std::move(statuts);
    Q_EMIT statutsChange();
}

void StatutsClients::definirEnCours(bool enCours)
{
    if (m_enCours == enCours)
        return;
    m_enCours = enCours;
    Q_EMIT enCoursChange(enCours);
}

void StatutsClients::vider()
{
    // The token is cancelled first, so a run waiting for a list stops when it resumes instead of
    // bringing the counts back.
    m_tache.annuler();
    m_societe = 0;
    definirEnCours(false);
    if (!m_statuts.isEmpty())
        installer({});
}

QCoro::Task<> StatutsClients::charger(qint64 societe, QStringList onglets)
{
    // A new call for the same company is accepted once the previous count has ended; the old
    // counts then stay up until the first installation.
    if (societe <= 0 || (m_enCours && societe == m_societe))
        co_return;
    if (societe != m_societe) {
        // Set before the signal, so that observers who read societe() see the company the emptied
        // counts belong to.
        m_societe = societe;
        installer({});
    }
    const TacheCle::Jeton jeton = m_tache.demarrer();
    definirEnCours(true);

    QStringList tablesVues;
    for (const QString &t : tables()) {
        // With onglets "Devis" and "Contacts", only "Devis" is loaded and the three other tables
        // count nothing.
        if (onglets.contains(t))
            tablesVues.append(t);
    }

    QHash<QString, ListeSnapshot> listes;
    for (const QString &table : tablesVues) {
        QCoro::Task<std::optional<ListeSnapshot>> lecture =
            CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(societe, table));
        std::optional<ListeSnapshot> stockee = co_await std::move(lecture);
        // Leaves enCours alone: by now it belongs to the newer run, or vider has already cleared
        // it.
        if (!jeton)
            co_return;
        if (stockee)
            listes.insert(table, std::move(*stockee));
    }
    // Shows the counts of the stored copies before the first server request; tables without a copy
    // count as empty for now.
    installer(compter(listes));

    for (const QString &table : tablesVues) {
        try {
            QCoro::Task<ListeSnapshot> chargement =
                ListeService::shared().charger(societe, table, false);
            ListeSnapshot liste = co_await std::move(chargement);
            if (jeton)
                listes.insert(table, std::move(liste));
        } catch (...) {
            // The stored copy, if any, stands in for a list the server did not give.
        }
        // Tested outside the try block, so a replaced run also stops after a failed request.
        if (!jeton)
            co_return;
    }
    // Installed once after the last table, so observers do not see a mix of refreshed and stored
    // lists in between.
    installer(compter(listes));
    definirEnCours(false);
}

#include "moc_StatutsClients.cpp"
