#pragma once

#include "session/SocieteDemo.h"

#include <QLinearGradient>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class AuthViewModel;
class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The login form of the main window. It edits the session model's fields in place, starts its
// login, offers the remembered connections and their companies, and the three demonstration
// companies. It keeps nothing of its own but a few presentation flags, and never touches the
// window that shows it (the root view sizes and dresses it).
class LoginMacView : public QWidget
{
    Q_OBJECT

public:
    enum class Champ { identifiant, motDePasse, serveur };

    // `couleurs`: the coloured look (gradient, white texts) or the plain system look.
    // `ouvrirDemo`: opens the demonstration of the chosen company.
    LoginMacView(bool couleurs, AuthViewModel *viewModel,
                 std::function<void(SocieteDemo)> ouvrirDemo, QWidget *parent = nullptr);
    ~LoginMacView() override;

    // The background of the login-side screens: three purples, top left to bottom right, over
    // the given rectangle.
    static QLinearGradient degrade(const QRectF &zone);
    // Resizes a window to `taille`, centred on its screen, unless within 2 points already.
    static void ajusterFenetre(QWidget *fenetre, QSize taille);

    // Starts the session model's login, whatever the fields hold: the button's disabled state is
    // the only guard.
    void lancerConnexion();

    bool optionEnfoncee() const { return m_optionEnfoncee; }
    bool demosVisibles() const { return m_demosVisibles; }
    bool serveurVisible() const { return m_serveurVisible; }

    // The note about the system's keyring: while one of its calls has waited more than a
    // moment (its own window asks the user something), that the login waits for it; else, when
    // it keeps nothing, that the connection will not be remembered on this machine and why.
    static QString texteTrousseau(qint64 attenteMs, const QString &motifEnMemoire);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    class Marque;

    void construire();
    void synchroniser();
    void remplirMenus();
    void definirOptionEnfoncee(bool enfoncee);
    void basculerServeur();
    void afficherTrousseau();
    void basculerDemos();
    void apparition();
    // The entrance at progress t (0 hidden, 1 in place).
    void placerEntree(qreal t);
    void dessinerMarque(qreal echelle);
    QString styleTexte(bool secondaire = false) const;

    bool m_couleurs;
    QPointer<AuthViewModel> m_viewModel;
    std::function<void(SocieteDemo)> m_ouvrirDemo;

    bool m_observateurTouches = false;
    bool m_optionEnfoncee = false;
    bool m_demosVisibles = false;
    bool m_serveurVisible = false;
    bool m_apparu = false;

    QVBoxLayout *m_colonne = nullptr;
    Marque *m_marque = nullptr;
    QWidget *m_formulaire = nullptr;
    QWidget *m_glissiere = nullptr;
    QGraphicsOpacityEffect *m_fonduMarque = nullptr;
    QGraphicsOpacityEffect *m_fonduFormulaire = nullptr;
    QToolButton *m_menuConnexions = nullptr;
    QToolButton *m_menuSocietes = nullptr;
    QLineEdit *m_identifiant = nullptr;
    QLineEdit *m_motDePasse = nullptr;
    QLineEdit *m_serveur = nullptr;
    QCheckBox *m_resterConnecte = nullptr;
    QPushButton *m_boutonServeur = nullptr;
    QLabel *m_erreur = nullptr;
    QLabel *m_noteTrousseau = nullptr;
    QTimer *m_veilleTrousseau = nullptr;
    QPushButton *m_seConnecter = nullptr;
    QPushButton *m_demonstration = nullptr;
    QWidget *m_rangDemos = nullptr;
    QList<QToolButton *> m_tuiles;
    QProgressBar *m_progression = nullptr;
};
