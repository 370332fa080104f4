#pragma once

#include "remises/FicheListe.h"
#include "remises/LiaisonsSaisie.h"

#include "compta/FenetreFicheOnglet.h"
#include "compta/FondOnglet.h"
#include "gestion/DefilementHorizontal.h"

#include <functional>

// The discount rule and carrier rate windows (E: their state, V: its record): the title
// ("Modifié" while edited) and the form's controls bound to the record.
template <typename E, typename V> class FenetreListe : public FenetreFicheOnglet<E>
{
protected:
    FenetreListe(FenetreFiche::Cadre cadre, E *etat, EnvironnementListe environnement,
                 QWidget *parent)
        : FenetreFicheOnglet<E>(std::move(cadre), etat, parent), m_env(environnement),
          m_liaisons([this]() -> const V & { return this->etat().v(); },
                     [this](const std::function<void(V &)> &f) { this->etat().modifier(f); })
    {
        QObject::connect(etat, &FicheEnCours::change, this, [this] { actualiser(); });
    }

    // Takes the form, laid out `largeur` wide.
    void definirFormulaire(QWidget *formulaire, int largeur)
    {
        auto *defilement = new DefilementHorizontal(formulaire, largeur);
        FondOnglet::transparent(defilement);
        this->disposerFormulaire(defilement);
        actualiser();
    }

    LiaisonsSaisie<V> &liaisons() { return m_liaisons; }

    EnvironnementListe m_env;

private:
    void actualiser()
    {
        E &e = this->etat();
        this->setWindowTitle(e.titre() + (e.modifiee() ? QStringLiteral(" — Modifié") : QString()));
        if (e.pret())
            m_liaisons.actualiser();
    }

    LiaisonsSaisie<V> m_liaisons;
};
