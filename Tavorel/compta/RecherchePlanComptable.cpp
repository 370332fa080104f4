/*
 * Keeps the panel's three controls and the shared chart-of-accounts filter in GestionState in
 * step. A user's edit copies the current filter, changes one field and hands the copy back;
 * planComptableChange then leads to actualiser, which writes the filter into the controls.
 */
#include "compta/RecherchePlanComptable.h"

#include "compta/ChampsRecherche.h"

#include "commun/TexteChamp.h"

#include "session/GestionState.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

RecherchePlanComptable::RecherchePlanComptable(GestionState &gestion, QWidget *parent)
    : QWidget(parent), m_gestion(gestion)
{
    setObjectName(u"recherchePlanComptable"_s);
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(6);
    m_compte = ChampsRecherche::champTexte(rangee, u"Compte"_s, 110, ChampsRecherche::aideCompte(), "compte");
    m_libelle = ChampsRecherche::champTexte(rangee, u"Libellé"_s, 200, ChampsRecherche::aideTexte(), "libelle");
    m_inutilises = new QCheckBox(u"Inutilisés"_s);
    m_inutilises->setToolTip(u"Seulement les comptes marqués inutilisés"_s);
    rangee->addWidget(m_inutilises);
    rangee->addStretch();
    // textEdited fires for typing only, not for setText, so a refill by actualiser does not come
    // back here as a new edit. Starting from the current filter keeps the other two fields as they
    // are.
    connect(m_compte, &QLineEdit::textEdited, this, [this](const QString &t) {
        FiltresPlanComptable f = m_gestion.planComptable();
        f.compte = t;
        m_gestion.setPlanComptable(f);
    });
    connect(m_libelle, &QLineEdit::textEdited, this, [this](const QString &t) {
        FiltresPlanComptable f = m_gestion.planComptable();
        f.libelle = t;
        m_gestion.setPlanComptable(f);
    });
    // clicked, unlike toggled, is not emitted by setChecked, which actualiser calls.
    connect(m_inutilises, &QCheckBox::clicked, this, [this](bool c) {
        FiltresPlanComptable f = m_gestion.planComptable();
        f.inutilises = c;
        m_gestion.setPlanComptable(f);
    });
    connect(&m_gestion, &GestionState::planComptableChange, this, &RecherchePlanComptable::actualiser);
    // The filter may already hold values when the panel is built, so the controls are filled once
    // without waiting for the signal.
    actualiser();
}

void RecherchePlanComptable::actualiser()
{
    const FiltresPlanComptable &f = m_gestion.planComptable();
    remplacerTexte(m_compte, f.compte);
    remplacerTexte(m_libelle, f.libelle);
    m_inutilises->setChecked(f.inutilises);
}

#include "moc_RecherchePlanComptable.cpp"
