#pragma once

#include "gestion/SaisieFigee.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class BarreOutilsFiche;
class ControleurFermetureFiche;
class FicheEnCours;
class ParticipationFermeture;
class QAction;
class QActionGroup;
class QLabel;
class QStackedWidget;

// The frame every record window puts around its form, over its record in progress
// (FicheEnCours): the close guard, the record toolbar (Ctrl+S saves then closes; previous and
// next records), the origin's band, the pages "Chargement…", unavailable record and form over
// the error line. The save and the moves are on only while the record is installed and no
// action runs; a move away from pending edits asks first, and "Ne pas enregistrer" drops them
// before the next load begins. Saves go through the record's `lancer`: kept to their end.
//
// One rule for what the window takes: while its record is not available (not installed yet, a
// move loading, an action holding it) the form and the record's actions take nothing
// (SaisieFigee over the form, the toolbar's own buttons and the actions given to
// `ajouterAction`); a part with a form of its own (ParticipationFermeture::formulaire) is frozen
// the same way while its own save runs. The pending edits of the window are its record's and
// its parts' (ParticipationFermeture registered for the window or something under it, child
// windows included): asked on close, quit and before a move.
class FenetreFiche : public QWidget
{
    Q_OBJECT

public:
    using Voisins = std::pair<std::optional<qint64>, std::optional<qint64>>;

    // Moves to record `id`, asking first when the record shown has pending edits.
    QCoro::Task<> naviguer(qint64 id);

    FicheEnCours *fiche() const { return m_fiche; }
    ControleurFermetureFiche *controleur() const { return m_controleur; }
    BarreOutilsFiche *barre() const { return m_barre; }

    // The three pages and the red line, for windows that lay themselves out.
    static QStackedWidget *pages(const QString &titre, QLabel *&message, QWidget *fiche);
    static QLabel *ligneErreur();

protected:
    struct Cadre
    {
        QString titreBarre;
        QString titreIndisponible;
        // Asked before moving away from pending edits.
        QString question;
        bool navigation = true;
        bool extremes = false;
        // The record toolbar; a window without one saves through its own buttons.
        bool barre = true;
    };

    struct Operations
    {
        // The record's save; `fermer` closes the window once it went through.
        std::function<QCoro::Task<bool>(bool fermer)> enregistrer;
        // The save the close guard runs before it closes the window, when it differs from
        // enregistrer(false) (which reads the record again for the window that stays).
        std::function<QCoro::Task<bool>()> enregistrerAvantFermeture;
        // Starts the load of record `id` (the record is already marked not ready).
        std::function<void(qint64 id)> charger;
        std::function<Voisins()> voisins;
        // The first and last records, for a frame with `extremes`; unset: none.
        std::function<Voisins()> extremes;
        // The message of the unavailable page and of the red line.
        std::function<std::optional<QString>()> erreur;
        // True while the record is shown even though it is not ready (a reload after a save).
        std::function<bool()> visible;
        // The toolbar's save offered, when that is not "pending edits" (a record never stored
        // saved as it stands); asked only while the record is available.
        std::function<bool()> enregistrable;
        // A run of the window's own that holds no record but that the save and the close wait
        // for, as for an action on the record (a preview being made).
        std::function<bool()> travail;
    };

    FenetreFiche(Cadre cadre, QWidget *parent);
    ~FenetreFiche() override;

    // What the state calls to close the window; nothing once the window is gone.
    std::function<void()> fermeture();
    // Ties the record to the close guard and the toolbar, as soon as the state is made.
    void lier(FicheEnCours &fiche, Operations operations);
    // Lays the window out, `formulaire` being the form in its scrolling; `avant` goes between the
    // band and the pages (a header the window keeps over every page).
    void disposer(QWidget *formulaire, QWidget *avant = nullptr);
    // A part of the window's form frozen with it (the form given to `disposer` is one); again
    // after widgets were added to a frozen part, `actualiserCadre`.
    void ajouterAuFormulaire(QWidget *partie);
    // A part that moves the window to another record of its own (a year picker, a reload): it
    // stays free while no record is installed (a load on its way, one that failed: the user goes
    // elsewhere or tries again) and is frozen only while an action holds the record.
    void ajouterNavigation(QWidget *partie);
    // A record action outside the form (a menu's, a key's): off while the record is not
    // available; what the window enables meanwhile waits until it is.
    void ajouterAction(QAction *action);
    // The toolbar, the neighbours, the page shown, the error line and the frozen form, from the
    // record.
    void actualiserCadre();
    // The window's pending edits, its parts' included.
    bool modificationsEnAttente() const;

private:
    static QCoro::Task<bool> enregistrerPourFermer(QPointer<FenetreFiche> fenetre,
                                                   std::function<QCoro::Task<bool>()> enregistrer);
    void figer();

    Cadre m_cadre;
    Operations m_operations;
    FicheEnCours *m_fiche = nullptr;
    ControleurFermetureFiche *m_controleur;
    BarreOutilsFiche *m_barre = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_indisponible = nullptr;
    QLabel *m_erreur = nullptr;
    SaisieFigee::Formulaire m_formulaire;
    SaisieFigee::Formulaire m_navigation;
    QActionGroup *m_actions = nullptr;
    // The close guard's save went through: read the record again if the window stays.
    bool m_relire = false;
};
