#pragma once

#include "documents/LigneDevisFenetreStore.h"

#include "Origine.h"
#include "commun/FenetresValeurs.h"
#include "gestion/FenetreFiche.h"

#include <QPointer>

#include <QCoroTask>

#include <functional>

class ParticipationFermeture;
class LigneDevisEditeur;
class LigneDevisForm;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The window of one document line, opened by its value, in the record-window frame over its
// line editor (the record in progress): it reads its context back from the line-window store
// and follows the store's changes: the line's editor, the wait while the line is created, the
// creation's failure, or, when the store holds nothing for it, it closes itself. It forgets its
// value in the store when it goes. It sends under its document's origin and shows the refusal
// line while the session is elsewhere. Its moves to another line of its document are the
// frame's (asked first when the line has unsaved edits); a line handed over from outside (a
// double click in the document's table) while the shown line has unsaved edits is taken only
// after the question "Enregistrer / Ne pas enregistrer / Annuler". Its edits are also a part of
// its document's window (see LignesEtat), asked when that window closes.
class LigneDevisFenetre : public FenetreFiche
{
    Q_OBJECT

public:
    enum class Depart
    {
        enregistrer,
        nePasEnregistrer,
        annuler,
    };

    // Under the document's origin.
    LigneDevisFenetre(FenetreLigneDevis valeur, LigneDevisFenetreStore &store,
                      const Origine &origine, QWidget *parent = nullptr);
    // Under LigneDevisEditeur::origineOuverture() of its context, with the session as
    // it is now: the document window files the context (or starts a new line) just before.
    LigneDevisFenetre(FenetreLigneDevis valeur, LigneDevisFenetreStore &store,
                      QWidget *parent = nullptr);
    ~LigneDevisFenetre() override;

    // Opens a product's record window (the shell's window registry).
    std::function<void(qint64)> ouvrirProduit;
    // The question asked before taking a line handed over from outside while the shown one has
    // unsaved changes; a window-modal box unless a test sets it.
    std::function<QCoro::Task<Depart>()> demanderDepart;
    // Set before the first show: the editor's pause after an edit (tests drive it).
    std::function<QCoro::Task<>()> pauseEdition;

    const FenetreLigneDevis &valeur() const { return m_valeur; }
    // The record and its form; none before the store holds the line.
    LigneDevisEditeur *editeur() const { return m_editeur; }
    LigneDevisForm *formulaire() const { return m_form; }
    // The refusal line (shown while the session has left the origin); null before the editor.
    QLabel *bandeau() const { return m_bandeau; }
    // 0: editor, 1: waiting for the line's creation, 2: creation failed.
    int face() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    LigneDevisFenetre(FenetreLigneDevis valeur, LigneDevisFenetreStore &store,
                      std::optional<Origine> origine, QWidget *parent);
    void suivreStore();
    void creerEditeur(const LigneDevisFenetreStore::Contexte &contexte);
    // The frame's load of another line of the document, once the move's question is settled.
    void allerALigne(qint64 id);
    void actualiser();
    QCoro::Task<Depart> questionDepart();
    // Another line handed over by the store while the shown one has unsaved edits.
    QCoro::Task<> autreLigneDemandee();

    FenetreLigneDevis m_valeur;
    QPointer<LigneDevisFenetreStore> m_store;
    // What this window offers its document window's close guard.
    QPointer<ParticipationFermeture> m_edition;
    QToolButton *m_scripts = nullptr;
    QStackedWidget *m_faces = nullptr;
    QVBoxLayout *m_colonne = nullptr;
    QWidget *m_attente = nullptr;
    QWidget *m_echec = nullptr;
    QLabel *m_message = nullptr;
    LigneDevisEditeur *m_editeur = nullptr;
    LigneDevisForm *m_form = nullptr;
    std::optional<LigneDevisFenetreStore::Contexte> m_contexte;
    std::optional<Origine> m_origine;
    // The session when the window opened, for a window opened without its document's origin.
    std::optional<Origine> m_sessionOuverture;
    QLabel *m_bandeau = nullptr;
    // The window's own move to another line: it asked already.
    bool m_depart = false;
    // The question about a line handed over is shown: the store's changes wait for its answer.
    bool m_question = false;
    bool m_montree = false;
    bool m_fermeture = false;
};
