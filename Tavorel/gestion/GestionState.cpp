/*
 * Keeps the active tab and accounting filters, signalling only real changes; reinitialiser()
 * alters neither and just tells listeners to drop their own searches.
 */
#include "gestion/GestionState.h"

#include <QDate>

GestionState::GestionState(QObject *parent)
    : QObject(parent), m_compta(QDate::currentDate())
{
}

void GestionState::setOngletActif(const QString &onglet)
{
    if (onglet == m_ongletActif)
        return;
    // Stored before the signal, so slots read the new tab.
    m_ongletActif = onglet;
    Q_EMIT ongletActifChange(m_ongletActif);
}

void GestionState::setCompta(const FiltresCompta &filtres)
{
    if (filtres == m_compta)
        return;
    m_compta = filtres;
    Q_EMIT comptaChange();
}

void GestionState::reinitialiser()
{
    Q_EMIT reinitialise();
}
