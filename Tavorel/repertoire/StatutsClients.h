#pragma once

#include "StatutClient.h"
#include "commun/TacheCle.h"
#include "listes/ListeSnapshot.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// How many invoices, orders and quotes name each contact as client, and how many purchases as
// supplier, counted on the client from the tabs' lists: first their stored copies, so that the
// counts show at once, then the same lists refreshed. One instance for the application, main
// thread only.
class StatutsClients : public QObject
{
    Q_OBJECT

public:
    static StatutsClients &shared();
    explicit StatutsClients(QObject *parent = nullptr);

    // The counts of `societe()`; a contact without any document has no entry.
    const QHash<qint64, StatutClient> &statuts() const { return m_statuts; }
    qint64 societe() const { return m_societe; }
    bool enCours() const { return m_enCours; }
    std::optional<StatutClient> statut(qint64 contact) const;

    // Counts the documents of `societe` in the tabs among `onglets` the user may see. A call for
    // the company being counted is dropped; one for another company empties the counts at once
    // and replaces the running count, whose results are then never shown.
    QCoro::Task<> charger(qint64 societe, QStringList onglets);
    // Forgets the counts and drops a running count's results (the session ended).
    void vider();

    // The counts of the lists held, by table name ("Factures", "Commandes", "Devis", "Achats").
    // Pure.
    static QHash<qint64, StatutClient> compter(const QHash<QString, ListeSnapshot> &listes);

    static const QStringList &tables();

Q_SIGNALS:
    void statutsChange();
    void enCoursChange(bool enCours);

private:
    void installer(QHash<qint64, StatutClient> statuts);
    void definirEnCours(bool enCours);

    QHash<qint64, StatutClient> m_statuts;
    qint64 m_societe = 0;
    bool m_enCours = false;
    TacheCle m_tache;
};
