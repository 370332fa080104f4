#pragma once

#include "Contact.h"
#include "commun/FenetresValeurs.h"
#include "gestion/FicheEnCours.h"

#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class InfosEdition;

// What the group window edits of the group itself (its rights are an Infos editor of their own).
struct GroupeSaisie
{
    QString nom;
    bool operator==(const GroupeSaisie &) const = default;
};

// The state of the user-group window: the group in progress (its name and code, installed from
// the list row the window was opened on, or new), its rights (the Infos of "Groupes", read and
// sent as the server gives them), its users and the addition of one. Every request goes under
// the company the window was opened in; the server decides the rights.
class EtatGroupe : public FicheEnCoursDe<GroupeSaisie>
{
    Q_OBJECT

public:
    struct Utilisateur
    {
        qint64 id = 0;
        QString nom;
        QString login;
        bool operator==(const Utilisateur &) const = default;
    };

    struct Ajout
    {
        QUuid id;
        std::optional<Contact> contact;
        QString login;
        QString motDePasse;
        bool demande = false;
        std::optional<QString> erreur;
    };

    // "groupe-utilisateurs" and "groupe-ajouter": every key optional; a user lacking a key, or
    // holding another type, makes the reply undecodable.
    struct ReponseGroupe
    {
        std::optional<bool> ok;
        std::optional<QString> erreur;
        std::optional<QList<Utilisateur>> utilisateurs;
        std::optional<bool> manque;
        static std::optional<ReponseGroupe> depuisJSON(const QJsonValue &json);
    };

    // "lire" as this window reads it: the id of the group of a code in the list "groupes".
    static std::optional<qint64> idDuCode(const QJsonValue &reponse, const QString &code);

    static inline const QString texteNomVide = QStringLiteral("Indiquez le nom du groupe.");

    EtatGroupe(FenetreGroupe fenetre, AuthViewModel *auth, std::function<void()> fermer,
               QObject *parent = nullptr);

    InfosEdition &infos() const { return *m_infos; }
    const QString &nom() const { return v().nom; }
    const QString &nomOriginal() const { return charge().nom; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enregistrement() const { return occupe(); }
    const QList<Utilisateur> &utilisateurs() const { return m_utilisateurs; }
    const std::optional<Ajout> &ajout() const { return m_ajout; }
    bool ajoutEnCours() const { return m_ajoutEnCours; }

    bool reglagesAutorises() const;
    // The name or the rights differ from the loaded ones.
    bool modifiee() const override;
    bool estModifie() const { return modifiee(); }
    QString titre() const;
    // "Ajouter" of the sheet: a contact, the credentials when asked, no addition running.
    bool ajoutPossible() const;

    void setNom(const QString &nom);
    void setAjout(std::optional<Ajout> ajout);

    // Installs the group of the row (a new group: no name, no code), then reads its rights and
    // its users.
    QCoro::Task<> chargementInitial();
    QCoro::Task<std::optional<qint64>> chercherId(QString code);
    QCoro::Task<bool> enregistrer(bool fermer);
    QCoro::Task<> chargerUtilisateurs();
    void commencerAjout();
    QCoro::Task<> ajouter();

private:
    void setErreur(std::optional<QString> erreur);

    FenetreGroupe m_fenetre;
    AuthViewModel *m_auth;
    std::function<void()> m_fermer;
    InfosEdition *m_infos;
    std::optional<QString> m_erreur;
    QList<Utilisateur> m_utilisateurs;
    std::optional<Ajout> m_ajout;
    bool m_ajoutEnCours = false;
};
