#pragma once

#include "commun/Raccourcis.h"

#include <QPointer>
#include <QToolBar>

#include <functional>

class BoutonAvecHover;
class IndicateurActivite;
class SeparationBarre;

// The toolbar of every record window: the save button at the leading edge; then, at the
// trailing edge, the window's own buttons, its print buttons when it has some, and the buttons
// that step to the first, previous, next and last record. It never saves or moves by itself:
// it calls what the window gives it, and follows the window's state as the window sets it.
//
// Keys: the save is the menu's Ctrl+S, which reaches the window's published save; the toolbar
// publishes it only while its button is enabled. Each navigation button binds its key only
// while its action exists and is shown.
class BarreOutilsFiche : public QToolBar
{
    Q_OBJECT

public:
    // The steps the window can take now; an absent one greys its button and unbinds its key.
    struct Deplacements
    {
        std::function<void()> premier;
        std::function<void()> precedent;
        std::function<void()> suivant;
        std::function<void()> dernier;
    };

    // `nomElement`: the kind of record, capitalised ("Devis", "Facture"), for tooltips and
    // accessible names.
    explicit BarreOutilsFiche(const QString &nomElement, QWidget *parent = nullptr);

    void definirEtat(bool modifiee, bool enregistrement);
    // The window's own buttons and print buttons take clicks only while its record is
    // available (installed, no load, no action running): the frame says so.
    void definirActionsLibres(bool libres);
    void definirEnregistrer(std::function<void()> enregistrer);
    // `navigation` false hides the navigation; `afficheExtremes` adds first and last.
    void definirNavigation(bool navigation, bool afficheExtremes);
    void definirDeplacements(Deplacements deplacements);
    // The window's own buttons and its print buttons (null: none); the toolbar takes them.
    void definirActions(QWidget *actions);
    void definirImpression(QWidget *impression);

    BoutonAvecHover *boutonEnregistrer() const { return m_enregistrer; }
    // The navigation button of a record command (fichePremiere … ficheDerniere).
    BoutonAvecHover *boutonNavigation(Commande commande) const;
    // The separators shown, in order.
    QList<SeparationBarre *> separations() const;
    // The save button's activity wheel.
    IndicateurActivite *indicateur() const { return m_indicateur; }

protected:
    bool event(QEvent *e) override;

private:
    struct Pas
    {
        Commande commande;
        BoutonAvecHover *bouton = nullptr;
        QAction *raccourci = nullptr;
        std::function<void()> Deplacements::*membre;
    };

    void actualiser();
    void publier();

    QString m_nomElement;
    bool m_modifiee = false;
    bool m_enCours = false;
    bool m_actionsLibres = true;
    bool m_navigation = true;
    bool m_extremes = false;
    std::function<void()> m_action;
    Deplacements m_deplacements;
    BoutonAvecHover *m_enregistrer = nullptr;
    IndicateurActivite *m_indicateur = nullptr;
    QPointer<QWidget> m_actions;
    QPointer<QWidget> m_impression;
    QWidget *m_zoneActions = nullptr;
    QWidget *m_zoneImpression = nullptr;
    QAction *m_sepImpression = nullptr;
    QAction *m_placeImpression = nullptr;
    QAction *m_sepNavigation = nullptr;
    QAction *m_placeNavigation = nullptr;
    QWidget *m_rangNavigation = nullptr;
    QList<Pas> m_pas;
};
