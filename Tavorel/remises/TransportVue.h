#pragma once

#include "remises/FicheListeVue.h"
#include "remises/LiaisonsSaisie.h"
#include "remises/TransportSaisie.h"

#include "commun/FenetresValeurs.h"

#include "Contact.h"

#include <memory>

class QToolButton;
class TransportWindow;

// The carrier rate window: name, carrier, zone, the three ranges, formula, comments and the
// products the rate is limited to.
class TransportVue : public FicheListeVue
{
    Q_OBJECT

public:
    TransportVue(const FenetreTransport &fenetre, Environnement environnement,
                 QWidget *parent = nullptr);
    ~TransportVue() override;

    TransportWindow &etat() const { return m_etat; }
    QToolButton *menuZones() const { return m_menuZones; }

protected:
    void actualiserFormulaire() override;
    QString titre() const override;

private:
    QWidget *construireFormulaire();
    QList<Contact> transporteurs() const;

    Environnement m_env;
    TransportWindow &m_etat;
    std::unique_ptr<LiaisonsSaisie<TransportSaisie>> m_liaisons;
    QToolButton *m_menuZones = nullptr;
};
