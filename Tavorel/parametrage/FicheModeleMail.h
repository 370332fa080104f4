#pragma once

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/FenetreFiche.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"

#include "ParametresMail.h"
#include "TypesParametrage.h"

#include <QCoroTask>

class AuthViewModel;
class ControleurFermetureFiche;
class MailEditeur;
class QAction;

// The e-mail model window's state, without widgets: the model in progress (loaded under the
// window's origin, its edited copy), the form's lists and the last failure.
class EtatModeleMail : public FicheEnCoursDe<MailParam>
{
    Q_OBJECT

public:
    EtatModeleMail(FenetreModeleMail ref, AuthViewModel &auth, QObject *parent = nullptr);

    const FenetreModeleMail &ref() const { return m_ref; }
    // The model once loaded.
    std::optional<MailParam> mail() const { return pret() ? std::optional(v()) : std::nullopt; }
    const MailListes &listes() const { return m_listes; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enCours() const { return occupe(); }
    bool modifie() const { return modifiee(); }
    bool peutEnregistrer() const { return m_ref.modifiable && modifie(); }
    QList<TypesParametrage::TableDoc> tables() const;

    // An edit of the form; a new table reloads its model names (the newest table wins).
    void setMail(const MailParam &mail);

    QCoro::Task<> charger();
    QCoro::Task<> chargerModeles();
    // Saves; false when nothing was sent or the save failed. A second call while one runs sends
    // nothing.
    QCoro::Task<bool> enregistrer();

private:
    void setErreur(std::optional<QString> erreur);

    FenetreModeleMail m_ref;
    MailListes m_listes;
    std::optional<QString> m_erreur;
    TacheCle m_tacheModeles;
};

// The window "Modèle d’e-mail", in the record frame without its toolbar: the form over its
// state, "Enregistrer" (Ctrl+S) and "Fermer" in a toolbar of its own, the red line under the
// form, the close guard asking to save an edited model.
class FicheModeleMail : public FenetreFiche
{
    Q_OBJECT

public:
    FicheModeleMail(const FenetreModeleMail &ref, AuthViewModel &auth, QWidget *parent = nullptr);

    EtatModeleMail &etat() { return *m_etat; }
    MailEditeur *editeur() const { return m_editeur; }
    QAction *actionEnregistrer() const { return m_enregistrer; }

private:
    void actualiser();

    EtatModeleMail *m_etat;
    MailEditeur *m_editeur;
    QAction *m_enregistrer;
    MailListes m_listes;
};
