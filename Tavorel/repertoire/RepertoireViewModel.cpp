/*
 * Holds the installed contact list of one company and replaces it from three sources: the stored
 * copy, a synchronisation, or a local edit or removal. Each of these ends in appliquer, which
 * swaps the list, drops the name map derived from it and notifies the observers. activerSociete
 * shows the stored copy before it asks the service for a refresh. The coroutines that go on using
 * the object after a wait check first that it still exists and that their company or run is still
 * the current one.
 */
#include "repertoire/RepertoireViewModel.h"

#include "APIError.h"
#include "Annulation.h"
#include "CacheStore.h"
#include "Repertoire.h"
#include "repertoire/RepertoireService.h"

#include <QPointer>

RepertoireViewModel::RepertoireViewModel(QObject *parent) : QObject(parent)
{}

RepertoireViewModel::~RepertoireViewModel() = default;

void RepertoireViewModel::setSessionPerdue(bool perdue)
{
    if (m_sessionPerdue == perdue)
        return;
    m_sessionPerdue = perdue;
    Q_EMIT sessionPerdueChange(perdue);
}

void RepertoireViewModel::definirSyncing(bool syncing)
{
    if (m_isSyncing == syncing)
        return;
    m_isSyncing = syncing;
    Q_EMIT isSyncingChange(syncing);
}

void RepertoireViewModel::definirErreur(std::optional<QString> erreur)
{
    if (m_error == erreur)
        return;
    m_error = std::move(erreur);
    Q_EMIT errorChange(m_error);
}

void RepertoireViewModel::appliquer(std::optional<RepertoireSnapshot> snapshot)
{
    // The name map is dropped before the signal, so a slot that calls noms() during snapshotChange
    // builds it from the new list. typesChange follows only when the types differ.
    m_snapshot = std::move(snapshot);
    m_noms.reset();
    Q_EMIT snapshotChange();
    QStringList types = m_snapshot ? Repertoire::types(m_snapshot->contacts) : QStringList();
    if (types != m_types) {
        m_types = std::move(types);
        Q_EMIT typesChange(m_types);
    }
}

const QMap<qint64, QString> &RepertoireViewModel::noms() const
{
    // Built on the first call after a list change. Without a list an empty map is kept, and if two
    // contacts share an id the later one gives the name.
    if (!m_noms) {
        m_noms.emplace();
        if (m_snapshot)
            for (const Contact &c : m_snapshot->contacts)
                m_noms->insert(c.id, c.nom);
    }
    return *m_noms;
}

void RepertoireViewModel::terminerSynchronisation(const QUuid &id)
{
    // A run that was reset or replaced no longer matches, so it cannot switch off the syncing
    // state of the run that followed it.
    if (m_synchronisationId != id)
        return;
    m_synchronisationId.reset();
    definirSyncing(false);
}

QCoro::Task<> RepertoireViewModel::synchroniser(bool complet)
{
    if (!m_societeId || m_isSyncing)
        co_return;
    const qint64 societe = *m_societeId;
    const QUuid id = QUuid::createUuid();
    // Set before the first wait: this id is what later tells whether the run may still publish.
    m_synchronisationId = id;
    definirSyncing(true);
    definirErreur(std::nullopt);

    // The object can be destroyed during the wait; QPointer then reads null, and no member may be
    // touched after that.
    const QPointer<RepertoireViewModel> garde(this);
    const auto courante = [&garde, &id] { return garde && garde->m_synchronisationId == id; };
    std::optional<RepertoireSnapshot> resultat;
    std::optional<APIError> erreur;
    bool autre = false;
    try {
        QCoro::Task<RepertoireSnapshot> tache =
            RepertoireService::shared().synchroniser(societe, complet);
        // An Annulation sets neither result nor error: the run ends without a message and the list
        // stays as it was.
        resultat = co_await std::move(tache);
    } catch (const Annulation &) {
    } catch (const APIError &e) {
        erreur = e;
    } catch (...) {
        autre = true;
    }
    if (!garde)
        co_return;
    if (courante()) {
        if (resultat && m_societeId == societe) {
            appliquer(std::move(resultat));
        } else if (erreur && erreur->est(APIError::Cas::sessionExpired)) {
            // An expired session raises the flag only and leaves the error text empty.
            setSessionPerdue(true);
        } else if (erreur && erreur->est(APIError::Cas::networkError)) {
            // The stored list stays on screen without a word.
            if (!m_snapshot)
                definirErreur(erreur->errorDescription());
        } else if (erreur) {
            definirErreur(erreur->errorDescription());
        } else if (autre) {
            definirErreur(QStringLiteral("Une erreur est survenue"));
        }
    }
    terminerSynchronisation(id);
}

QStringList RepertoireViewModel::signature(const Contact &c)
{
    return {c.nom,
            c.prenom,
            c.nomDeFamille,
            c.adresse,
            c.codePostal,
            c.ville,
            c.pays,
            c.fonction,
            c.telephones,
            c.type,
            c.estUneSociete ? QStringLiteral("true") : QStringLiteral("false"),
            QString::number(c.idSociete)};
}

QCoro::Task<> RepertoireViewModel::stocker(RepertoireSnapshot snapshot, qint64 societe)
{
    QCoro::Task<> ecriture = CacheStore::shared().ecrire<RepertoireSnapshot>(
        std::move(snapshot), RepertoireService::cleRepertoire(societe));
    co_await std::move(ecriture);
}

QCoro::Task<bool> RepertoireViewModel::mettreAJour(Contact contact)
{
    if (!m_societeId || !m_snapshot)
        co_return false;
    const qint64 societe = *m_societeId;
    RepertoireSnapshot s = *m_snapshot;
    const auto it = std::find_if(s.contacts.begin(), s.contacts.end(),
                                 [&contact](const Contact &c) { return c.id == contact.id; });
    // A change to a field outside the signature counts as no change: the listed contact stays and
    // nothing is written.
    if (it == s.contacts.end() || signature(*it) == signature(contact))
        co_return false;
    *it = std::move(contact);
    // Passed as a copy, because s is moved into the write below. Observers see the edit before it
    // is stored.
    appliquer(s);
    QCoro::Task<> ecriture = stocker(std::move(s), societe);
    co_await std::move(ecriture);
    co_return true;
}

QCoro::Task<> RepertoireViewModel::retirer(QSet<qint64> ids)
{
    if (!m_societeId || !m_snapshot || ids.isEmpty())
        co_return;
    const qint64 societe = *m_societeId;
    RepertoireSnapshot s = *m_snapshot;
    // With contacts 4, 7 and 9 listed and ids {7, 12}, 4 and 9 remain; the unknown 12 is ignored.
    s.contacts.removeIf([&ids](const Contact &c) { return ids.contains(c.id); });
    appliquer(s);
    QCoro::Task<> ecriture = stocker(std::move(s), societe);
    co_await std::move(ecriture);
}

QCoro::Task<> RepertoireViewModel::activerSociete(qint64 societe)
{
    if (m_societeId == societe)
        co_return;
    // Must come before the assignment below, since the reset also clears the company.
    reinitialiser();
    m_societeId = societe;
    const QPointer<RepertoireViewModel> garde(this);
    QCoro::Task<std::optional<RepertoireSnapshot>> lecture =
        CacheStore::shared().lire<RepertoireSnapshot>(RepertoireService::cleRepertoire(societe));
    std::optional<RepertoireSnapshot> stocke = co_await std::move(lecture);
    // During the read another company may have been chosen, or none; its list must not be
    // overwritten by this one.
    if (!garde || m_societeId != societe)
        co_return;
    if (stocke)
        appliquer(std::move(stocke));
    QCoro::Task<> tache = synchroniser(false);
    co_await std::move(tache);
}

void RepertoireViewModel::reinitialiser()
{
    // Clearing the id first makes a running synchronisation stale, so its late result or error is
    // ignored and a new run can start at once.
    m_synchronisationId.reset();
    definirSyncing(false);
    m_societeId.reset();
    if (m_snapshot)
        appliquer(std::nullopt);
    definirErreur(std::nullopt);
}

#include "moc_RepertoireViewModel.cpp"
