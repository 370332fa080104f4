#pragma once

#include "Contact.h"
#include "RepertoireSnapshot.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <optional>

// The contact directory as the windows see it: the installed list of the company in use, the
// contact types found in it and the state of its synchronisation. One instance for the whole
// application, main thread only. Every change it makes to the list is written back to the cache;
// the server stays the reference.
//
// Only the synchronisation whose id `synchronisationId` holds may publish its outcome; a reset or
// a company change drops the results of older runs.
class RepertoireViewModel : public QObject
{
    Q_OBJECT

public:
    explicit RepertoireViewModel(QObject *parent = nullptr);
    ~RepertoireViewModel() override;

    const std::optional<RepertoireSnapshot> &snapshot() const { return m_snapshot; }
    const QStringList &types() const { return m_types; }
    // Each listed contact's name by id, made once per list and shared by its readers (the tab
    // lists compare it at every search: the same map compares at once).
    const QMap<qint64, QString> &noms() const;
    bool isSyncing() const { return m_isSyncing; }
    const std::optional<QString> &error() const { return m_error; }
    bool sessionPerdue() const { return m_sessionPerdue; }
    // The company whose contacts are held; read by the other views, written only here.
    std::optional<qint64> societeId() const { return m_societeId; }
    // Set only by the synchronisation; the observer of a lost session clears it.
    void setSessionPerdue(bool perdue);

    // Refreshes the list of the company in use (all of it when `complet`). Dropped, not queued,
    // without company or while a synchronisation runs. Never throws: the outcome shows in
    // snapshot, error and sessionPerdue; a network failure while a list is shown stays silent.
    QCoro::Task<> synchroniser(bool complet = false);
    // Puts an edited contact in place of the listed one of its id and stores the list; false
    // when there is nothing to change (no list, unknown id, same signature).
    QCoro::Task<bool> mettreAJour(Contact contact);
    // Removes the contacts of `ids` from the list and stores it (even when none was listed).
    QCoro::Task<> retirer(QSet<qint64> ids);
    // Moves to another company: the list is emptied at once, that company's stored list shown,
    // then refreshed. Nothing happens for the company already in use.
    QCoro::Task<> activerSociete(qint64 societe);
    // Back to no company (logout); a synchronisation still running finishes unseen.
    void reinitialiser();

    // The twelve texts by which the directory tells two versions of a contact apart: names,
    // address, job, phones, type, whether a company and its company id.
    static QStringList signature(const Contact &contact);

Q_SIGNALS:
    void snapshotChange();
    void typesChange(const QStringList &types);
    void isSyncingChange(bool syncing);
    void errorChange(const std::optional<QString> &error);
    void sessionPerdueChange(bool perdue);

private:
    void appliquer(std::optional<RepertoireSnapshot> snapshot);
    void terminerSynchronisation(const QUuid &id);
    void definirSyncing(bool syncing);
    void definirErreur(std::optional<QString> erreur);
    QCoro::Task<> stocker(RepertoireSnapshot snapshot, qint64 societe);

    std::optional<RepertoireSnapshot> m_snapshot;
    mutable std::optional<QMap<qint64, QString>> m_noms;
    QStringList m_types;
    bool m_isSyncing = false;
    std::optional<QString> m_error;
    bool m_sessionPerdue = false;
    std::optional<QUuid> m_synchronisationId;
    std::optional<qint64> m_societeId;
};
