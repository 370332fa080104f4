#pragma once

#include "compta/FondOnglet.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FenetreFiche.h"
#include "infos/DonneesFicheView.h"

#include "TacheDetachee.h"

#include <QCoroTask>
#include <QPointer>
#include <QShowEvent>
#include <QToolButton>

#include <optional>
#include <utility>

// The frame of a window whose record is a row of its tab (E: its FicheOnglet): the record's
// save, load and neighbours behind the toolbar and the close guard, the tab's background and the
// record's data button; the record loads when the window first shows; the form is frozen by
// the frame while the record is not available; a save still on its way when the window closes
// ends on the record, which outlives the window until then.
template <typename E> class FenetreFicheOnglet : public FenetreFiche
{
public:
    E &etat() const { return *m_etat; }

protected:
    FenetreFicheOnglet(Cadre cadre, E *etat, QWidget *parent)
        : FenetreFiche(std::move(cadre), parent), m_etat(etat)
    {
        m_etat->setParent(this);
        m_etat->fermer = fermeture();
        QPointer<E> e(m_etat);
        Operations o;
        o.enregistrer = [e](bool fermer) { return enregistrerSur(e, fermer); };
        // A move: the tab's list follows the window to its new record.
        o.charger = [e](qint64 id) {
            if (!e)
                return;
            e->suivreDansListe(id);
            lancerDetache(e->charger());
        };
        o.voisins = [e] { return e ? e->voisins() : Voisins(); };
        o.erreur = [e] { return e ? e->erreur() : std::optional<QString>(); };
        lier(*m_etat, std::move(o));
        new FondOnglet(this, m_etat->textesOnglet().onglet);
        // The sheet of the record in place: none while a record loads.
        m_donnees = DonneesFicheView::bouton(
            m_etat->textesOnglet().post, [e] { return e && e->pret() ? e->id() : 0; },
            [e] { return e ? e->origine().societe() : 0; }, nullptr);
        barre()->definirActions(m_donnees);
        QObject::connect(m_etat, &FicheEnCours::change, m_donnees,
                         [b = m_donnees] { DonneesFicheView::actualiser(b); });
    }

    ~FenetreFicheOnglet() override { EnregistrementsEnVol::shared().liberer(m_etat); }

    // Lays the window out around `formulaire` (see FenetreFiche::disposer).
    void disposerFormulaire(QWidget *formulaire, QWidget *avant = nullptr)
    {
        disposer(formulaire, avant);
        DonneesFicheView::actualiser(m_donnees);
    }

    void showEvent(QShowEvent *evenement) override
    {
        FenetreFiche::showEvent(evenement);
        if (!m_demarre) {
            m_demarre = true;
            demarrer();
        }
    }

    // What the window starts when it first shows: the record's load.
    virtual void demarrer() { lancerDetache(m_etat->charger()); }

private:
    // Every save (toolbar, close guard, move) counts as the record's action in flight: quitting
    // waits for it, and the record outlives its window until it ends. The toolbar's, the one
    // that closes the window after it, runs in the record's `lancer` and is counted there: the
    // close guard's and a move's are counted here. Counted twice, one save would read as two.
    static QCoro::Task<bool> enregistrerSur(QPointer<E> etat, bool fermer)
    {
        if (!etat)
            co_return false;
        std::optional<EnregistrementsEnVol::Inscription> enVol;
        if (!fermer)
            enVol.emplace(etat);
        QCoro::Task<bool> tache = etat->enregistrer(fermer);
        co_return co_await std::move(tache);
    }

    E *m_etat;
    QToolButton *m_donnees;
    bool m_demarre = false;
};
