#pragma once

#include "commun/TacheCle.h"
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
// SAVSaisie): the directory's contacts, whose names follow it as it loads, and the value lists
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

    QList<Contact> contacts() const
    {
        if (!m_repertoire || !m_repertoire->snapshot())
            return {};
        return m_repertoire->snapshot()->contacts;
    }

    // Loads the record and the lists once the window shows.
    void demarrer()
    {
        lancerDetache(this->charger());
        lancerDetache(chargerListes());
    }

protected:
    EtatFicheOnglet(qint64 id, TextesOnglet textes, Liens liens, QObject *parent)
        : FicheOnglet<V>(id, std::move(textes), liens.auth, liens.gestion, parent),
          m_repertoire(liens.repertoire)
    {
        this->fermer = std::move(liens.fermer);
        if (m_repertoire)
            QObject::connect(m_repertoire, &RepertoireViewModel::snapshotChange, this,
                             &FicheEnCours::change);
    }

    virtual QCoro::Task<> chargerListes() = 0;

    RepertoireViewModel *repertoire() const { return m_repertoire; }

    TacheCle m_listes;

private:
    RepertoireViewModel *m_repertoire;
};
