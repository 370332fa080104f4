#pragma once

#include "documents/LigneDevisFenetreStore.h"

#include "commun/FenetresValeurs.h"

#include <QMainWindow>
#include <QPointer>

#include <QCoroTask>

#include <functional>

class BarreOutilsFiche;
class ControleurFermetureFiche;
class LigneDevisEditeur;
class LigneDevisForm;
class QLabel;
class QStackedWidget;

// The window of one document line, opened by its value: it reads its context back from the
// line-window store and follows the store's changes: the line's editor, the wait while the line
// is created, the creation's failure, or, when the store holds nothing for it, it closes itself.
// It forgets its value in the store when it goes.
class LigneDevisFenetre : public QMainWindow
{
    Q_OBJECT

public:
    enum class Depart
    {
        enregistrer,
        nePasEnregistrer,
        annuler,
    };

    LigneDevisFenetre(FenetreLigneDevis valeur, LigneDevisFenetreStore &store,
                      QWidget *parent = nullptr);
    ~LigneDevisFenetre() override;

    // Opens a product's record window (the shell's window registry).
    std::function<void(qint64)> ouvrirProduit;
    // The question asked before moving to another line with unsaved changes; a window-modal
    // box unless a test sets it.
    std::function<QCoro::Task<Depart>()> demanderDepart;
    // Set before the first show: the editor's pause after an edit (tests drive it).
    std::function<QCoro::Task<>()> pauseEdition;

    const FenetreLigneDevis &valeur() const { return m_valeur; }
    LigneDevisEditeur *editeur() const { return m_editeur; }
    LigneDevisForm *formulaire() const { return m_form; }
    BarreOutilsFiche *barre() const { return m_barre; }
    ControleurFermetureFiche *garde() const { return m_garde; }
    // 0: editor, 1: waiting for the line's creation, 2: creation failed.
    int face() const;

    // Moves to another line of the document, asking first about unsaved changes.
    QCoro::Task<> naviguerVers(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void suivreStore();
    void creerEditeur(const LigneDevisFenetreStore::Contexte &contexte);
    void actualiser();
    QCoro::Task<Depart> questionDepart();

    FenetreLigneDevis m_valeur;
    QPointer<LigneDevisFenetreStore> m_store;
    ControleurFermetureFiche *m_garde = nullptr;
    BarreOutilsFiche *m_barre = nullptr;
    QStackedWidget *m_faces = nullptr;
    QWidget *m_attente = nullptr;
    QWidget *m_echec = nullptr;
    QLabel *m_message = nullptr;
    LigneDevisEditeur *m_editeur = nullptr;
    LigneDevisForm *m_form = nullptr;
    std::optional<LigneDevisFenetreStore::Contexte> m_contexte;
    bool m_montree = false;
    bool m_fermeture = false;
};
