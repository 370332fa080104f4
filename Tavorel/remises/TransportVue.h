#pragma once

#include "remises/FenetreListe.h"
#include "remises/TransportSaisie.h"
#include "remises/TransportWindow.h"

#include "commun/FenetresValeurs.h"

#include "Contact.h"

class QToolButton;

// The carrier rate window: name, carrier, zone, the three ranges, formula, comments and the
// products the rate is limited to.
class ContactsSociete;

class TransportVue : public FenetreListe<TransportWindow, TransportSaisie>
{
    Q_OBJECT

public:
    using Environnement = EnvironnementListe;

    TransportVue(const FenetreTransport &fenetre, Environnement environnement,
                 QWidget *parent = nullptr);
    ~TransportVue() override;

    QToolButton *menuZones() const { return m_menuZones; }

private:
    QWidget *construireFormulaire();
    QList<Contact> transporteurs() const;

    QToolButton *m_menuZones = nullptr;
    ContactsSociete *m_contacts = nullptr;
};
