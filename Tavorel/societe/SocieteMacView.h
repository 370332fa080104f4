#pragma once

#include "UtilisateurSession.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AuthViewModel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The company chooser: the companies the session allows, narrowed by a search, one to pick.
// Mandatory (`obligatoire`), it fills the main window after a login while no company is chosen
// and offers "Déconnexion"; otherwise it is the toolbar's popover and offers "Annuler". The
// choice itself belongs to the session model (AuthViewModel::choisirSociete), which every window
// reads; the chooser only keeps its search text and its selection.
class SocieteMacView : public QWidget
{
    Q_OBJECT

public:
    using Societe = UtilisateurSession::Societe;

    SocieteMacView(AuthViewModel *authVM, bool obligatoire, QWidget *parent = nullptr);
    ~SocieteMacView() override;

    bool obligatoire() const { return m_obligatoire; }
    QString recherche() const { return m_recherche; }
    void definirRecherche(const QString &texte);
    std::optional<qint64> selection() const { return m_selection; }
    void definirSelection(std::optional<qint64> id);

    // The companies listed: those whose folded name contains the folded search text, in the
    // session's order; all of them for an empty search. Only the name is searched.
    QList<Societe> filtrees() const;

    // A double-click: that company becomes the one in use; the popover closes.
    void choisir(const Societe &societe);
    // "Valider": the selected company, looked up among all the companies (a selection hidden by
    // the search still counts); nothing without a selection or when it is no longer offered.
    void valider();
    // "Déconnexion" of the mandatory chooser: ends the session; the chooser waits for nothing.
    void deconnecter();
    // On appearance the company in use is selected, or nothing without one.
    void selectionnerCourante();

Q_SIGNALS:
    // The popover should close ("Annuler", Escape, a choice). Never emitted when mandatory.
    void fermer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void construire();
    void remplir();

    QPointer<AuthViewModel> m_authVM;
    bool m_obligatoire;
    QString m_recherche;
    std::optional<qint64> m_selection;

    QLineEdit *m_champRecherche = nullptr;
    QListWidget *m_liste = nullptr;
    QPushButton *m_valider = nullptr;
    bool m_remplissage = false;
};
