#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedLayout;
class VerificationServeur;

// The gate's window content: a spinner while it checks, with "Changer de connexion" for whoever
// wants another server without waiting; the failure message with "Quitter",
// "Changer de connexion" and "Réessayer" when the server stays silent, then the wrapped content,
// built by `contenu` on the first success and kept for the life of the view. The check starts
// when the view is first shown.
class VueVerificationServeur : public QWidget
{
    Q_OBJECT

public:
    VueVerificationServeur(VerificationServeur &etat, std::function<QWidget *()> contenu,
                           QWidget *parent = nullptr);
    ~VueVerificationServeur() override;

    // The wrapped content once built; null before.
    QWidget *contenu() const { return m_contenu; }
    QPushButton *boutonQuitter() const { return m_quitter; }
    QPushButton *boutonChanger() const { return m_changer; }
    // "Changer de connexion" while the check runs.
    QPushButton *boutonChangerAttente() const { return m_changerAttente; }
    QPushButton *boutonReessayer() const { return m_reessayer; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void afficher();

    VerificationServeur &m_etat;
    QPointer<VerificationServeur> m_garde; // the state may go first
    std::function<QWidget *()> m_fabrique;
    QStackedLayout *m_pile = nullptr;
    QWidget *m_attente = nullptr;
    QWidget *m_injoignable = nullptr;
    QWidget *m_contenu = nullptr;
    QLabel *m_texteAttente = nullptr;
    QLabel *m_texteInjoignable = nullptr;
    QPushButton *m_quitter = nullptr;
    QPushButton *m_changer = nullptr;
    QPushButton *m_reessayer = nullptr;
    QPushButton *m_changerAttente = nullptr;
    bool m_demarre = false;
};
