#pragma once

#include "remises/FicheListeVue.h"
#include "remises/LiaisonsSaisie.h"
#include "remises/RemiseSaisie.h"

#include "commun/FenetresValeurs.h"

#include <memory>

class RemiseWindow;

// The discount rule window: the rule, the products it concerns and its customer, in three
// blocks of a two-column form.
class RemiseVue : public FicheListeVue
{
    Q_OBJECT

public:
    RemiseVue(const FenetreRemise &fenetre, Environnement environnement,
              QWidget *parent = nullptr);
    ~RemiseVue() override;

    RemiseWindow &etat() const { return m_etat; }

protected:
    void showEvent(QShowEvent *e) override;
    void actualiserFormulaire() override;
    QString titre() const override;

private:
    QWidget *construireFormulaire();
    QWidget *choixProduit(bool offert);
    QWidget *choixFamille();
    QWidget *choixContact(qint64 RemiseSaisie::*champ);

    Environnement m_env;
    RemiseWindow &m_etat;
    std::unique_ptr<LiaisonsSaisie<RemiseSaisie>> m_liaisons;
    bool m_produitsDemandes = false;
};
