/*
 * The sheet keeps its own copy of the basket but leaves the work to the state: the chosen mode is
 * written there, "Convertir" only emits a signal, and aCommanderChange leads back to actualiser().
 * It holds the state by reference, so the state must outlive it.
 */
#include "onglets/FeuilleCommandePanier.h"

#include "onglets/EtatPaniers.h"

#include "commun/TexteSecondaire.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FeuilleCommandePanier::FeuilleCommandePanier(EtatPaniers &etat, const Panier &panier,
                                             QWidget *parent)
    : QDialog(parent), m_etat(etat), m_panier(panier)
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(440);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(20, 20, 20, 20);
    pile->setSpacing(12);

    auto *titre = new QLabel(u"Convertir en commande le panier de "_s + panier.nom, this);
    // Basket names are shown literally; a name containing tags would otherwise be rendered as rich
    // text.
    titre->setTextFormat(Qt::PlainText);
    titre->setWordWrap(true);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    pile->addWidget(titre);
    auto *resume = new QLabel(panier.login + u" — "_s + panier.miseAJour + u" — "_s + panier.total,
                              this);
    resume->setTextFormat(Qt::PlainText);
    rendreSecondaire(resume);
    pile->addWidget(resume);

    if (!etat.modes().isEmpty()) {
        auto *rangee = new QHBoxLayout;
        auto *libelle = new QLabel(u"Mode de règlement"_s, this);
        rangee->addWidget(libelle);
        m_modes = new QComboBox(this);
        m_modes->addItem(u"Mode de règlement…"_s, QString());
        for (const QString &m : etat.modes())
            m_modes->addItem(m, m);
        // findData() gives -1 for a mode not in the list, which becomes 0, the prompt with an
        // empty mode. The signal is connected afterwards, so this initial choice does not write to
        // the state.
        m_modes->setCurrentIndex(std::max(0, m_modes->findData(etat.mode())));
        libelle->setBuddy(m_modes);
        rangee->addWidget(m_modes, 1);
        pile->addLayout(rangee);
        connect(m_modes, &QComboBox::currentIndexChanged, this,
                [this] { m_etat.setMode(m_modes->currentData().toString()); });
    }

    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto *annuler = new QPushButton(u"Annuler"_s, this);
    // Without this, "Annuler" would become the default button when focused and take the Enter key
    // from "Convertir".
    annuler->setAutoDefault(false);
    boutons->addWidget(annuler);
    m_convertir = new QPushButton(u"Convertir"_s, this);
    m_convertir->setDefault(true);
    boutons->addWidget(m_convertir);
    pile->addLayout(boutons);

    // Escape and "Annuler" both come through reject().
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, &m_etat, &EtatPaniers::annulerCommande);
    connect(m_convertir, &QPushButton::clicked, this, [this] {
        if (!m_etat.conversionEnCours())
            Q_EMIT conversionDemandee(m_panier);
    });
    connect(&m_etat, &EtatPaniers::aCommanderChange, this, &FeuilleCommandePanier::actualiser);
    actualiser();
}

void FeuilleCommandePanier::reject()
{
    if (m_etat.conversionEnCours())
        return;
    QDialog::reject();
}

void FeuilleCommandePanier::actualiser()
{
    if (!isVisible())
        return;
    // A company change empties the basket too and closes the sheet. done() bypasses reject(), so
    // annulerCommande() is not called on this path.
    if (!m_etat.aCommander()) {
        // The reply or the error came: the sheet goes.
        done(QDialog::Accepted);
        return;
    }
    m_convertir->setEnabled(!m_etat.conversionEnCours());
}

#include "moc_FeuilleCommandePanier.cpp"
