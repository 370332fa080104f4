#pragma once

#include "Contact.h"
#include "commun/FenetresValeurs.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class InfosEdition;
class OrigineFiche;

// The state of the user-group window: the group's name and code, its rights (the Infos of
// "Groupes", read and sent as the server gives them), its users and the addition of one. Every
// request goes under the company the window was opened in; the server decides the rights.
class EtatGroupe : public QObject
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

    OrigineFiche &origine() const { return *m_origine; }
    InfosEdition &infos() const { return *m_infos; }
    qint64 id() const { return m_id; }
    const QString &code() const { return m_code; }
    const QString &nom() const { return m_nom; }
    const QString &nomOriginal() const { return m_nomOriginal; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enregistrement() const { return m_enregistrement; }
    const QList<Utilisateur> &utilisateurs() const { return m_utilisateurs; }
    const std::optional<Ajout> &ajout() const { return m_ajout; }
    bool ajoutEnCours() const { return m_ajoutEnCours; }

    bool reglagesAutorises() const;
    bool estModifie() const;
    QString titre() const;
    // "Ajouter" of the sheet: a contact, the credentials when asked, no addition running.
    bool ajoutPossible() const;

    void setNom(const QString &nom);
    void setAjout(std::optional<Ajout> ajout);

    QCoro::Task<> chargementInitial();
    QCoro::Task<std::optional<qint64>> chercherId(QString code);
    QCoro::Task<bool> enregistrer(bool fermer);
    QCoro::Task<> chargerUtilisateurs();
    void commencerAjout();
    QCoro::Task<> ajouter();

Q_SIGNALS:
    void change();

private:
    FenetreGroupe m_fenetre;
    AuthViewModel *m_auth;
    std::function<void()> m_fermer;
    OrigineFiche *m_origine;
    InfosEdition *m_infos;
    qint64 m_id = 0;
    QString m_code;
    QString m_nom;
    QString m_nomOriginal;
    std::optional<QString> m_erreur;
    bool m_enregistrement = false;
    QList<Utilisateur> m_utilisateurs;
    std::optional<Ajout> m_ajout;
    bool m_ajoutEnCours = false;
};
