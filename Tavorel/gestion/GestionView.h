#pragma once

#include "gestion/BarreOutilsGestion.h"
#include "gestion/LigneInfo.h"
#include "gestion/PiedListe.h"
#include "gestion/SurveillanceChangements.h"
#include "gestion/ZoneRecherche.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AuthViewModel;
class GestionState;
class OngletsGestion;
class QAction;
class QVBoxLayout;

// The main window's content once a company is open: the tab bar, the search zone and the
// active tab's list, on the tab's gradient. While shown it puts the management toolbar on its
// main window (and takes it away with itself), keeps the popup lists of the active tab's table,
// and posts "tl.toutSelectionner" on Ctrl+A unless a text field has the focus.
class GestionView : public QWidget
{
    Q_OBJECT

public:
    // The domains' views, made by the shell; a missing one shows the "coming soon" page.
    struct Vues
    {
        std::function<QWidget *()> repertoire;
        std::function<QWidget *()> paniers;
        std::function<QWidget *(const QString &onglet)> liste;
        PiedListe::Fusion fusion;
        ZoneRecherche::Vues recherche;
        BarreOutilsGestion::Vues barre;
        // The change polling loop runs while the view shows, on these sources; without them
        // (tests of the view alone) there is none.
        std::optional<SurveillanceChangements::Sources> surveillance;
        SurveillanceChangements::SynchroniserRepertoire synchroniserRepertoire;
    };

    GestionView(AuthViewModel &auth, GestionState &gestion, Vues vues,
                QWidget *parent = nullptr);
    ~GestionView() override;

    // The company number in use, 0 without one.
    qint64 societe() const;
    // The tabs the bar offers: the user's, or "Répertoire" alone without a user.
    QStringList onglets() const;
    // Which content a tab gets, and the identity that rebuilds it when it changes.
    enum class Contenu { repertoire, paniers, liste, bientot };
    static Contenu contenuPour(const QString &onglet);
    static QString identite(const QString &onglet, qint64 societe);
    // The tab to show after the user's tabs changed to `onglets`; the active one when it stays.
    static QString ongletVerifie(const QString &actif, const std::optional<QStringList> &onglets);

    // The directory's counts and state for the status line.
    void definirEtatRepertoire(const EtatRepertoire &etat);

    OngletsGestion *barreOnglets() const { return m_onglets; }
    ZoneRecherche *zone() const { return m_zone; }
    BarreOutilsGestion *barreOutils() const { return m_barre; }
    QWidget *contenu() const { return m_contenu; }
    LigneInfo *ligneInfo() const { return m_ligneInfo; }
    QAction *actionToutSelectionner() const { return m_toutSelectionner; }
    SurveillanceChangements *surveillance() const { return m_surveillance; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void actualiserContenu();
    void actualiserOnglets();
    void chargerPopups();

    AuthViewModel &m_auth;
    GestionState &m_gestion;
    Vues m_vues;
    OngletsGestion *m_onglets = nullptr;
    ZoneRecherche *m_zone = nullptr;
    QVBoxLayout *m_pile = nullptr;
    QPointer<QWidget> m_contenu;
    QPointer<LigneInfo> m_ligneInfo;
    QString m_identite;
    EtatRepertoire m_etatRepertoire;
    QPointer<BarreOutilsGestion> m_barre;
    QAction *m_toutSelectionner = nullptr;
    SurveillanceChangements *m_surveillance = nullptr;
    std::optional<QStringList> m_ongletsUtilisateur;
};
