#pragma once

#include "remises/FenetreListe.h"
#include "remises/RemiseSaisie.h"
#include "remises/RemiseWindow.h"

#include "commun/FenetresValeurs.h"
#include "session/GestionState.h"

#include <QCoroTask>

#include <optional>
#include <utility>

class QToolButton;

// The discount rule window: the rule, the products it concerns and its customer, in three
// blocks of a two-column form.
class RemiseVue : public FenetreListe<RemiseWindow, RemiseSaisie>
{
    Q_OBJECT

public:
    using Environnement = EnvironnementListe;

    RemiseVue(const FenetreRemise &fenetre, Environnement environnement,
              QWidget *parent = nullptr);
    ~RemiseVue() override;

Q_SIGNALS:
    void listesChange();

protected:
    void demarrer() override;

private:
    QWidget *construireFormulaire();
    QWidget *choixProduit(bool offert);
    QWidget *choixFamille();
    QWidget *choixContact(qint64 RemiseSaisie::*champ);
    // Fetches the family list and the sub-family list of the rule's family, once for each
    // company and family the rule shows.
    void chargerFamillesDuChoix();
    QCoro::Task<> chargerFamilles(qint64 societe, qint64 famille);

    std::optional<std::pair<qint64, qint64>> m_famillesDemandees;
    // The family lists of the rule's company, as its server gave them.
    GestionState::ListesFiltres m_listes;
};
