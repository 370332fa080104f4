/*
 * Files, under the value that identifies each line window, its context, its loading mark, its
 * error and the object through which it takes part in closing. A window normally goes through
 * preparer(), then installer() or echouer(), and ends with oublier(). Changes to the first three
 * raise the revision, which observers use to read again; the closing objects have their own
 * signal.
 */
#include "documents/LigneDevisFenetreStore.h"

#include "gestion/ParticipationFermeture.h"

// Equal windows must hash alike, so only fields that take part in their equality belong here. The
// presence of a table is mixed in apart from its text, which separates no table from an empty one.
size_t qHash(const FenetreLigneDevis &f, size_t graine)
{
    return qHashMulti(graine, f.devisId, f.ligneId, f.table.has_value(),
                      f.table.value_or(QString()));
}

LigneDevisFenetreStore::LigneDevisFenetreStore(QObject *parent) : QObject(parent) {}

// The counter moves before the signal, so a slot that calls revision() reads the new value.
void LigneDevisFenetreStore::incrementer()
{
    ++m_revision;
    Q_EMIT revisionChange(m_revision);
}

// Clears an earlier error, so a retry shows as loading. A context already filed stays until
// installer() replaces it.
void LigneDevisFenetreStore::preparer(const FenetreLigneDevis &f)
{
    m_chargements.insert(f);
    m_erreurs.remove(f);
    incrementer();
}

void LigneDevisFenetreStore::installer(const Contexte &contexte, const FenetreLigneDevis &f)
{
    m_contextes.insert(f, contexte);
    m_chargements.remove(f);
    m_erreurs.remove(f);
    incrementer();
}

void LigneDevisFenetreStore::echouer(const FenetreLigneDevis &f, const QString &message)
{
    m_chargements.remove(f);
    m_erreurs.insert(f, message);
    incrementer();
}

void LigneDevisFenetreStore::actualiserLignes(qint64 devisId, const QList<LigneBrute> &lignes,
                                              const FenetreLigneDevis &f)
{
    const auto it = m_contextes.find(f);
    if (it == m_contextes.end() || f.devisId != devisId)
        return;
    it->lignesNavigation = lignes;
    const qint64 id = it->ligne.id();
    for (const LigneBrute &l : lignes) {
        if (l.id() == id) {
            it->ligne = l;
            break;
        }
    }
    incrementer();
}

void LigneDevisFenetreStore::naviguer(const FenetreLigneDevis &f, qint64 id)
{
    const auto it = m_contextes.find(f);
    if (it == m_contextes.end())
        return;
    for (const LigneBrute &l : it->lignesNavigation) {
        if (l.id() == id) {
            it->ligne = l;
            // The callback is copied first: a slot run by incrementer() may change the table and
            // invalidate `it`, which is not used afterwards.
            const auto rappel = it->naviguer;
            incrementer();
            if (rappel)
                rappel(id);
            return;
        }
    }
}

void LigneDevisFenetreStore::oublier(const FenetreLigneDevis &f)
{
    m_contextes.remove(f);
    m_chargements.remove(f);
    m_erreurs.remove(f);
    m_editions.remove(f);
    incrementer();
    Q_EMIT editionsChange();
}

void LigneDevisFenetreStore::joindre(const FenetreLigneDevis &f, ParticipationFermeture *edition)
{
    m_editions.insert(f, edition);
    Q_EMIT editionsChange();
}

QList<ParticipationFermeture *> LigneDevisFenetreStore::editions(qint64 devisId,
                                                                 const QString &table) const
{
    QList<ParticipationFermeture *> r;
    // An entry whose object has been destroyed reads as null and is skipped; it stays in the table
    // until oublier(). A window without a table matches an empty `table`. The order of the result
    // is unspecified.
    for (auto it = m_editions.cbegin(); it != m_editions.cend(); ++it)
        if (it.value() && it.key().devisId == devisId &&
            it.key().table.value_or(QString()) == table)
            r.append(it.value());
    return r;
}

std::optional<LigneDevisFenetreStore::Contexte>
LigneDevisFenetreStore::contexte(const FenetreLigneDevis &f) const
{
    const auto it = m_contextes.constFind(f);
    return it == m_contextes.constEnd() ? std::nullopt : std::optional<Contexte>(*it);
}

std::optional<QString> LigneDevisFenetreStore::erreur(const FenetreLigneDevis &f) const
{
    const auto it = m_erreurs.constFind(f);
    return it == m_erreurs.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

#include "moc_LigneDevisFenetreStore.cpp"
