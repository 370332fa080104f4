/*
 * Rebuilds a row of buttons from scratch whenever the active tab changes or a different tab list
 * arrives. A click only writes the new active tab into the shared GestionState; its
 * ongletActifChange signal then brings control back to actualiser(), which redraws the row around
 * the new tab.
 */
#include "gestion/BoutonsSousOnglets.h"

#include "gestion/OngletsGestion.h"

#include "commun/Icones.h"
#include "listes/ColonneSpec.h"
#include "session/GestionState.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

BoutonsSousOnglets::BoutonsSousOnglets(GestionState &gestion, QWidget *parent)
    : QWidget(parent), m_gestion(gestion)
{
    setObjectName(u"boutonsSousOnglets"_s);
    m_rangee = new QHBoxLayout(this);
    m_rangee->setContentsMargins(0, 0, 0, 0);
    m_rangee->setSpacing(6);
    connect(&gestion, &GestionState::ongletActifChange, this, &BoutonsSousOnglets::actualiser);
    actualiser();
}

void BoutonsSousOnglets::setOnglets(const QStringList &onglets)
{
    if (onglets == m_onglets)
        return;
    m_onglets = onglets;
    actualiser();
}

void BoutonsSousOnglets::actualiser()
{
    // Deleting a layout item leaves its widget alive, so the button is deleted separately.
    // takeAt(0) returns null once the row is empty.
    while (QLayoutItem *i = m_rangee->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    m_cibles.clear();
    // With a group A, B, C and B active, the buttons and m_cibles become A, C.
    const QStringList groupe = ColonneSpec::ongletsLies(m_gestion.ongletActif(), m_onglets);
    if (groupe.size() < 2)
        return;
    for (const QString &nom : groupe) {
        if (nom == m_gestion.ongletActif())
            continue;
        const QString titre = OngletsGestion::titre(nom);
        auto *b = new QPushButton(titre, this);
        b->setObjectName(u"sousOnglet-"_s + nom);
        if (const auto s = ColonneSpec::symbolesOnglets().constFind(nom);
            s != ColonneSpec::symbolesOnglets().cend())
            b->setIcon(Icones::icone(*s));
        b->setToolTip(u"Afficher "_s + titre);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, nom] { m_gestion.setOngletActif(nom); });
        m_rangee->addWidget(b);
        m_cibles.append(nom);
    }
}

#include "moc_BoutonsSousOnglets.cpp"
