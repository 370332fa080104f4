#pragma once

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/OrigineFiche.h"

#include "ParametresMail.h"
#include "TypesParametrage.h"

#include <QCoroTask>
#include <QObject>
#include <QWidget>

class AuthViewModel;
class ControleurFermetureFiche;
class MailEditeur;
class QLabel;
class QAction;

// The e-mail model window's state, without widgets: the model loaded under the window's origin,
// its edited copy, the form's lists, the last failure and the running save.
class EtatModeleMail : public QObject
{
    Q_OBJECT

public:
    EtatModeleMail(FenetreModeleMail ref, AuthViewModel &auth, QObject *parent = nullptr);

    const FenetreModeleMail &ref() const { return m_ref; }
    OrigineFiche &origine() { return *m_origine; }
    const std::optional<MailParam> &mail() const { return m_mail; }
    const std::optional<MailParam> &origineMail() const { return m_origineMail; }
    const MailListes &listes() const { return m_listes; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enCours() const { return m_enCours; }
    bool modifie() const { return m_mail != m_origineMail; }
    bool peutEnregistrer() const { return m_ref.modifiable && !m_enCours && modifie(); }
    QList<TypesParametrage::TableDoc> tables() const;

    // An edit of the form; a new table reloads its model names (the newest table wins).
    void setMail(const MailParam &mail);

    QCoro::Task<> charger();
    QCoro::Task<> chargerModeles();
    // Saves; false when nothing was sent or the save failed. A second call while one runs sends
    // nothing.
    QCoro::Task<bool> enregistrer();

Q_SIGNALS:
    void change();

private:
    FenetreModeleMail m_ref;
    OrigineFiche *m_origine;
    std::optional<MailParam> m_mail;
    std::optional<MailParam> m_origineMail;
    MailListes m_listes;
    std::optional<QString> m_erreur;
    bool m_enCours = false;
    TacheCle m_tacheModeles;
};

// The window "Modèle d’e-mail": the form over its state, "Enregistrer" (Ctrl+S) and "Fermer" in
// its toolbar, the red line under the form, the close guard asking to save an edited model.
class FicheModeleMail : public QWidget
{
    Q_OBJECT

public:
    FicheModeleMail(const FenetreModeleMail &ref, AuthViewModel &auth, QWidget *parent = nullptr);

    EtatModeleMail &etat() { return *m_etat; }
    MailEditeur *editeur() const { return m_editeur; }
    QAction *actionEnregistrer() const { return m_enregistrer; }
    ControleurFermetureFiche &fermeture() { return *m_fermeture; }

private:
    void actualiser();

    EtatModeleMail *m_etat;
    ControleurFermetureFiche *m_fermeture;
    MailEditeur *m_editeur;
    QLabel *m_erreur;
    QWidget *m_attente;
    QAction *m_enregistrer;
    MailListes m_listes;
};
