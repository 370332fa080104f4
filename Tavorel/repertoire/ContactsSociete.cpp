/*
 * Copies one company's contacts out of the shared directory, at construction and on
 * snapshotChange, and announces each copy with change().
 */
#include "repertoire/ContactsSociete.h"

#include "repertoire/RepertoireViewModel.h"

ContactsSociete::ContactsSociete(RepertoireViewModel *repertoire, qint64 societe, QObject *parent)
    : QObject(parent), m_repertoire(repertoire), m_societe(societe)
{
    if (!m_repertoire)
        return;
    connect(m_repertoire, &RepertoireViewModel::snapshotChange, this, &ContactsSociete::prendre);
    prendre();
}

void ContactsSociete::prendre()
{
    // Returning before the assignment leaves the last copy in place when the directory is gone or
    // holds another company.
    if (!m_repertoire || m_societe <= 0 || m_repertoire->societeId() != m_societe)
        return;
    const auto &snapshot = m_repertoire->snapshot();
    m_contacts = snapshot ? snapshot->contacts : QList<Contact>();
    Q_EMIT change();
}

QString ContactsSociete::nom(qint64 id) const
{
    for (const Contact &c : m_contacts)
        if (c.id == id)
            return c.nom;
    return {};
}

#include "moc_ContactsSociete.cpp"
