#pragma once

#include <QMainWindow>

#include <functional>

// The main window. The user never closes it while it shows the management view: a close
// request only beeps. While it shows the login form, a close request quits the application.
// Quitting (Sortie) closes it whatever it shows.
// The root view switches between the two with setQuitterALaFermeture().
class FenetreGestion : public QMainWindow
{
    Q_OBJECT

public:
    explicit FenetreGestion(QWidget *parent = nullptr);

    // The subtitle (the company in use, or the demonstration's), shown after the title:
    // "Gestion — Atelier Durand". Empty: the title alone.
    QString sousTitre() const { return m_sousTitre; }
    void setSousTitre(const QString &sousTitre);

    bool quitterALaFermeture() const { return m_quitter; }
    void setQuitterALaFermeture(bool quitter) { m_quitter = quitter; }
    // The root view's window hook: sets the flag when `fenetre` is a FenetreGestion.
    static void suivreConnexion(QWidget *fenetre, bool connexion)
    {
        if (auto *f = qobject_cast<FenetreGestion *>(fenetre))
            f->setQuitterALaFermeture(connexion);
    }

    // What a close request does with the flag set (the application quits; tests replace it).
    std::function<void()> quitter;
    // What it does without (the system beep; tests replace it).
    std::function<void()> refuser;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_quitter = false;
    QString m_sousTitre;
};
