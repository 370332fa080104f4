/*
 * Shows an activity indicator only once work has lasted longer than a delay, so short loads do not
 * flash it. `definir` records the state and restarts the timer; the timer's end calls `montrer`.
 * The outer height is fixed, so showing the content does not change it.
 */
#include "gestion/SpinnerGestion.h"

#include "commun/IndicateurActivite.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

SpinnerGestion::SpinnerGestion(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"spinnerGestion"_s);
    setFixedHeight(22);
    m_contenu = new QWidget(this);
    auto *l = new QHBoxLayout(m_contenu);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new IndicateurActivite(m_contenu, 18));
    auto *texte = new QLabel(u"Synchronisation…"_s, m_contenu);
    texte->setObjectName(u"texteSynchronisation"_s);
    l->addWidget(texte);
    auto *pile = new QHBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(m_contenu);
    m_contenu->hide();
    m_delai.setSingleShot(true);
    m_delai.setTimerType(Qt::PreciseTimer);
    m_delai.setInterval(delaiMs);
    connect(&m_delai, &QTimer::timeout, this, [this] { montrer(m_actif); });
}

void SpinnerGestion::definir(bool actif, const QString &onglet)
{
    // Repeating the same state must not restart the delay, or frequent calls would keep the
    // indicator hidden.
    if (actif == m_actif && onglet == m_onglet)
        return;
    m_actif = actif;
    m_onglet = onglet;
    // Every change starts the delay again from zero.
    montrer(false);
    m_delai.stop();
    // When inactive, the timer stays stopped and the content hidden.
    if (actif)
        m_delai.start();
}

void SpinnerGestion::montrer(bool visible)
{
    m_visible = visible;
    m_contenu->setToolTip(u"Chargement de "_s + m_onglet + u"…"_s);
    m_contenu->setVisible(visible);
}

#include "moc_SpinnerGestion.cpp"
