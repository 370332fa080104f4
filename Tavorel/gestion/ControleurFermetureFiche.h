#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>

class QMessageBox;
class QWidget;

// The close guard of one record window. Every way of closing the window (its title bar,
// close(), the "Fermer" command on Escape, a button of the window itself, quitting) comes to
// demanderFermeture(), which asks to save a modified record and lets the window close only once
// that is settled. It watches the window through an event filter: a close event is refused and
// turned into a request until the close is allowed.
class ControleurFermetureFiche : public QObject
{
    Q_OBJECT

public:
    enum class Etat {
        detache,        // no window
        repos,          // attached, nothing asked
        preparation,    // a request accepted, its answer queued
        question,       // the question is shown
        enregistrement, // "Enregistrer" chosen, the save runs
        fermeture,      // the close is allowed; never re-armed
    };
    Q_ENUM(Etat)

    // The question's outcome, whichever button or way ended it.
    enum class Reponse { enregistrer, nePasEnregistrer, annuler };

    static inline const QString texteQuestion =
        QStringLiteral("Enregistrer les modifications de cette fiche ?");
    static inline const QString texteInformatif =
        QStringLiteral("Les modifications seront perdues si vous fermez sans les enregistrer.");

    explicit ControleurFermetureFiche(QObject *parent = nullptr);
    ~ControleurFermetureFiche() override;

    // The window's own state and operations, read each time they are needed. Defaults: nothing
    // modified, no save running, a save that fails, nothing to drop, and closing the guarded
    // window. The parts of the window that hold edits of their own (ParticipationFermeture) are
    // asked with it.
    std::function<bool()> modifiee;
    std::function<bool()> enregistrement;
    std::function<QCoro::Task<bool>()> enregistrer;
    std::function<void()> nePasEnregistrer;
    std::function<void()> fermer;
    void reinitialiserActions();

    // The window or one of its parts has pending edits; a save of one of them runs.
    bool modificationsEnAttente() const;
    bool enregistrementEnCours() const;

    // Attaching to another window detaches from the previous one first.
    void attacher(QWidget *fenetre);
    void detacher();
    QWidget *fenetre() const { return m_fenetre; }

    // The close request. Dropped without a word while a request runs, a save runs, a dialog
    // is open on the window, or the edited field keeps the focus.
    void demanderFermeture();
    // Escape on the guarded window (the "Fermer" command): an open product suggestion list
    // closes first; otherwise the close request. False when the key is not the guard's to take
    // (another window in front, a dialog up).
    bool toucheEchap();
    // The end of the question (its buttons, or the box closed some other way).
    void reponseAlerte(Reponse reponse);

    Etat etat() const;
    bool demandeEnCours() const { return m_demandeEnCours; }
    bool fermetureAutorisee() const { return m_fermetureAutorisee; }
    // The question while it is shown.
    QMessageBox *question() const { return m_question; }

    // The guard attached to a window; null for an unguarded one.
    static ControleurFermetureFiche *de(const QWidget *fenetre);
    // Every attached guard, oldest first.
    static QList<ControleurFermetureFiche *> gardes();

Q_SIGNALS:
    void etatChange(ControleurFermetureFiche::Etat etat);
    // A close request is over: the window closes (true) or stays open with its changes (false).
    void demandeTerminee(bool fermee);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void confirmerFermeture();
    QCoro::Task<> enregistrerPuisFermer();
    void autoriserEtFermer();
    void abandonner();
    void changerEtat();
    bool dialogueOuvert() const;

    QPointer<QWidget> m_fenetre;
    QPointer<QMessageBox> m_question;
    bool m_demandeEnCours = false;
    bool m_fermetureAutorisee = false;
    bool m_enregistre = false;
    Etat m_dernierEtat = Etat::detache;
};
