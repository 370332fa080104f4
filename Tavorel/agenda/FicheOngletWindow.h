#pragma once

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class BarreOutilsFiche;
class ControleurFermetureFiche;
class EtatFicheOnglet;
class QLabel;
class QStackedWidget;
class QToolButton;

// The frame the agenda and after-sales windows share around their form: the close guard, the
// toolbar (Ctrl+S saves then closes, previous and next records of the tab, the data button),
// the origin's band, and the pages "Chargement…", unavailable record and form over the error line.
class FicheOngletWindow : public QWidget
{
    Q_OBJECT

public:
    // Moves to record `id`, asking first when the record shown has unsaved edits.
    QCoro::Task<> naviguer(qint64 id);

protected:
    struct Cadre
    {
        // The tab whose background the window takes.
        QString onglet;
        QString titreBarre;
        // The table of the data button.
        QString tableDonnees;
        QString titreIndisponible;
        // Asked before moving away from unsaved edits.
        QString question;
    };

    FicheOngletWindow(Cadre cadre, QWidget *parent);

    // What the state calls to close the window; nothing once the window is gone.
    std::function<void()> fermeture();
    // Ties the state to the close guard, the toolbar and the data button, as soon as it is made.
    void lier(EtatFicheOnglet *etat);
    // Lays the window out, `formulaire` being the form in its scrolling.
    void disposer(QWidget *formulaire);
    // The toolbar, the neighbours, the page shown and the error line, from the state.
    void actualiserCadre();
    void showEvent(QShowEvent *e) override;

private:
    Cadre m_cadre;
    EtatFicheOnglet *m_etatFiche = nullptr;
    ControleurFermetureFiche *m_controleur;
    BarreOutilsFiche *m_barre = nullptr;
    QToolButton *m_donnees = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_indisponible = nullptr;
    QLabel *m_erreur = nullptr;
    bool m_demarre = false;
};
