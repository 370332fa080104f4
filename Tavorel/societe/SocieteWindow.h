#pragma once

#include "societe/SocieteEtat.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BarreOutilsFiche;
class ControleurFermetureFiche;
class IndicateurActivite;
class QLabel;
class QTabWidget;
class QVBoxLayout;

// The company window (id "societe"): the company in use, its record, options, information
// fields, logo and groups ("Identité"), the settings view ("Paramétrage"), its preferences
// ("Préférences") and its server automations ("Automatismes").
class SocieteWindow : public QWidget
{
    Q_OBJECT

public:
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        // Builds the settings view shown in the "Paramétrage" tab, once, when the tab is first
        // shown; unset, the tab says the view is not available yet. The view takes the type asked
        // for itself (DemandesFenetres::prendreType, "tl.parametrage.type"): the window leaves it.
        std::function<QWidget *(QWidget *parent)> parametrage;
        std::function<void(const FenetreGroupe &)> ouvrirGroupe;
        std::function<void(const FenetreAutomatisme &)> ouvrirAutomatisme;
    };

    explicit SocieteWindow(Environnement environnement, QWidget *parent = nullptr);

    SocieteEtat &etat() const { return *m_etat; }
    QTabWidget *onglets() const { return m_onglets; }
    // The settings view once built; null before the tab was shown or while no factory is set.
    QWidget *vueParametrage() const { return m_vueParametrage; }
    BarreOutilsFiche *barre() const { return m_barre; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void construireOnglets();
    void montrerOnglet();
    void actualiser();
    void installerParametrage();

    Environnement m_env;
    SocieteEtat *m_etat = nullptr;
    ControleurFermetureFiche *m_controleur = nullptr;
    BarreOutilsFiche *m_barre = nullptr;
    QVBoxLayout *m_colonne = nullptr;
    QPointer<QLabel> m_bandeau;
    QLabel *m_erreur = nullptr;
    QTabWidget *m_onglets = nullptr;
    QWidget *m_hoteParametrage = nullptr;
    QPointer<QWidget> m_vueParametrage;
    IndicateurActivite *m_indicateur = nullptr;
    bool m_premiereApparition = true;
};
