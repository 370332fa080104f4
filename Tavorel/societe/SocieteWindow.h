#pragma once

#include "gestion/FenetreFiche.h"
#include "societe/SocieteEtat.h"

#include <QPointer>

#include <functional>

class IndicateurActivite;
class QLabel;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

// The company window (id "societe"), in the record frame: the company in use, its record,
// options, information fields, logo and groups ("Identité"), the settings view ("Paramétrage"),
// its preferences ("Préférences") and its server automations ("Automatismes"). Until a company
// is installed (none in the session, its first load not back) its tabs take nothing.
class SocieteWindow : public FenetreFiche
{
    Q_OBJECT

public:
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        // Builds the settings view shown in the "Paramétrage" tab, each time the tab is shown
        // without one; unset, the tab says the view is not available yet. The view takes the type
        // asked for itself (DemandesFenetres::prendreType, "tl.parametrage.type"): the window
        // leaves it. Its pending edits (ParticipationFermeture under it) are the window's: the
        // close guard asks them, leaving the tab saves them and drops the view, and the window
        // keeps its company while they wait.
        std::function<QWidget *(QWidget *parent)> parametrage;
        std::function<void(const FenetreGroupe &)> ouvrirGroupe;
        std::function<void(const FenetreAutomatisme &)> ouvrirAutomatisme;
    };

    explicit SocieteWindow(Environnement environnement, QWidget *parent = nullptr);

    SocieteEtat &etat() const { return *m_etat; }
    QTabWidget *onglets() const { return m_onglets; }
    // The settings view while its tab shows it (or keeps an edit that could not be sent); null
    // otherwise, or while no factory is set.
    QWidget *vueParametrage() const { return m_vueParametrage; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void construireOnglets();
    void montrerOnglet();
    void actualiser();
    void installerParametrage();
    // Leaving the settings tab: its pending edits go to be saved, then the view is dropped, so
    // that the tab starts afresh; an edit that cannot be sent now keeps its view.
    void quitterParametrage();

    Environnement m_env;
    SocieteEtat *m_etat = nullptr;
    QToolButton *m_donnees = nullptr;
    QVBoxLayout *m_colonne = nullptr;
    QPointer<QLabel> m_bandeau;
    QLabel *m_erreur = nullptr;
    QTabWidget *m_onglets = nullptr;
    QWidget *m_hoteParametrage = nullptr;
    QPointer<QWidget> m_vueParametrage;
    IndicateurActivite *m_indicateur = nullptr;
    bool m_premiereApparition = true;
};
