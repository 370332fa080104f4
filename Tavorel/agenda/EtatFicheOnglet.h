#pragma once

#include "commun/TacheCle.h"
#include "repertoire/ContactsSociete.h"
#include "repertoire/FicheOnglet.h"
#include "repertoire/RepertoireViewModel.h"

#include "Contact.h"
#include "TacheDetachee.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <utility>

class AuthViewModel;
class GestionState;

// What the states of the agenda and after-sales windows add to their record (V: AgendaSaisie,
// SAVSaisie): the directory's contacts of the window's company, whose names follow it as it
// loads (and stay that company's once the session has moved elsewhere), and the value lists
// their forms offer, loaded with the record under the window's company. Main thread.
template <typename V> class EtatFicheOnglet : public FicheOnglet<V>
{
public:
    struct Liens
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        RepertoireViewModel *repertoire = nullptr;
        std::function<void()> fermer;
    };

    const QList<Contact> &contacts() const { return m_contacts->contacts(); }

    // Loads the record and the lists once the window shows.
    void demarrer()
    {
        lancerDetache(this->charger());
        lancerDetache(chargerListes());
    }

protected:
    EtatFicheOnglet(qint64 id, TextesOnglet textes, Liens liens, QObject *parent)
        : FicheOnglet<V>(id, std::move(textes), liens.auth, liens.gestion, parent),
          m_repertoire(liens.repertoire),
          m_contacts(new ContactsSociete(liens.repertoire, this->origine().societe(), this))
    {
        this->fermer = std::move(liens.fermer);
        QObject::connect(m_contacts, &ContactsSociete::change, this, &FicheEnCours::change);
    }

    virtual QCoro::Task<> chargerListes() = 0;

    RepertoireViewModel *repertoire() const { return m_repertoire; }

    TacheCle m_listes;

    ContactsSociete *contactsSociete() const { return m_contacts; }

private:
    RepertoireViewModel *m_repertoire;
    ContactsSociete *m_contacts;
};
