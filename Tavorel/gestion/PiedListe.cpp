/*
 * Enables the merge button from the selection held by `GestionState` and runs one merge sheet at a
 * time. A click copies the selected ids, has the supplied function make the dialog and opens it
 * without blocking; the ids and the dialog are let go together when it finishes.
 */
#include "gestion/PiedListe.h"

#include "session/GestionState.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

PiedListe::PiedListe(GestionState &gestion, Fusion fusion, QWidget *parent)
    : QWidget(parent), m_gestion(gestion), m_creerFusion(std::move(fusion))
{
    setObjectName(u"piedListe"_s);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    m_import = new QPushButton(u"Import…"_s, this);
    m_import->setObjectName(u"import"_s);
    m_import->setEnabled(false);
    m_import->setToolTip(u"Import… — bientôt disponible"_s);
    m_fusionner = new QPushButton(u"Fusionner"_s, this);
    m_fusionner->setObjectName(u"fusionner"_s);
    m_fusionner->setToolTip(u"Fusionner les fiches sélectionnées en une seule"_s);
    for (QPushButton *b : {m_import, m_fusionner}) {
        b->setMinimumWidth(84);
        l->addWidget(b);
    }
    connect(m_fusionner, &QPushButton::clicked, this, &PiedListe::fusionner);
    connect(&gestion, &GestionState::selectionsChange, this, &PiedListe::actualiser);
    actualiser();
}

void PiedListe::actualiser()
{
    // A merge needs at least two contacts.
    m_fusionner->setEnabled(m_gestion.selections().repertoire.size() >= 2);
}

void PiedListe::fusionner()
{
    // The set is taken now: selecting other contacts while the sheet is up changes nothing.
    if (m_feuille || m_gestion.selections().repertoire.size() < 2 || !m_creerFusion)
        return;
    m_fusion = m_gestion.selections().repertoire;
    m_feuille = m_creerFusion(*m_fusion, window());
    // No sheet was made: the ids are dropped so that `fusion` does not report a merge under way.
    if (!m_feuille) {
        m_fusion.reset();
        return;
    }
    m_feuille->setWindowModality(Qt::WindowModal);
    connect(m_feuille, &QDialog::finished, this, [this] {
        m_fusion.reset();
        // Deletion is deferred because the dialog is still emitting its own signal.
        if (m_feuille)
            m_feuille->deleteLater();
        m_feuille = nullptr;
    });
    m_feuille->open();
}

#include "moc_PiedListe.cpp"
