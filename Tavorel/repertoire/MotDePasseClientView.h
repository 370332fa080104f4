#pragma once

#include "Contact.h"

#include <QDialog>

class MotDePasseClient;
class LigneMessage;
class QLineEdit;
class QMessageBox;
class QPushButton;

// The sheet that sets a client's web password (window-modal on its parent). It cannot be
// closed, by Escape or otherwise, while a save runs.
class MotDePasseClientView : public QDialog
{
    Q_OBJECT

public:
    MotDePasseClientView(const Contact &client, qint64 societe, QWidget *parent = nullptr);

    MotDePasseClient &etat() const { return *m_etat; }
    // The alert shown when the client has no password yet, while it is open.
    QMessageBox *avertissement() const { return m_avertissement; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void actualiser();
    void avertir();

    MotDePasseClient *m_etat = nullptr;
    QLineEdit *m_passe = nullptr;
    QLineEdit *m_confirmation = nullptr;
    LigneMessage *m_erreur = nullptr;
    QPushButton *m_annuler = nullptr;
    QPushButton *m_enregistrer = nullptr;
    QMessageBox *m_avertissement = nullptr;
    bool m_verifie = false;
};
