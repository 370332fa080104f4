#pragma once

#include "Contact.h"
#include "repertoire/FicheReponse.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// The fields of one directory record as its page edits them. Filled first from the directory
// row, then again with the server's detail; turns the fields back into the server's field names
// (`saisie`), and says which of them differ from a reference (the record's loaded values: the
// window's record in progress keeps them, with the values sent). The page writes the public
// fields and calls notifier(). Main thread.
class FicheEdition : public QObject
{
    Q_OBJECT

public:
    static inline const QString cleSociete = QStringLiteral("Est une Société");

    // The record's values as the server names them: its fields and its identification.
    struct Valeurs
    {
        QMap<QString, QString> champs;
        QMap<QString, QString> identification;
        bool operator==(const Valeurs &) const = default;
    };

    explicit FicheEdition(QObject *parent = nullptr);

    QString genre;
    bool estUneSociete = false;
    QString nom;
    QString prenom;
    QString adresse;
    QString codePostal;
    QString ville;
    QString cedex;
    QString pays;
    QString contact;
    QString fonction;
    QString activite;
    QString secteur;
    QString telephone;
    QString mobile;
    QString fax;
    QString ligneDirecte;
    QString email;
    QString email2;
    QString email3;
    QString web;
    QString commentaires;
    QString descriptif;
    QSet<QString> types;
    QSet<QString> typesEnTete;
    QString web1;
    QString web2;
    QString idTVA;
    QString siret;
    QString pa;
    QString compteAchat;
    QString login;
    bool loginConnu = false;
    QString numero;
    QString ordre;
    QMap<QString, QString> infosBrutes;
    bool chargee = false;
    std::optional<QString> erreur;

    // Fills the fields from the row, and from the detail when there is one (only then are the
    // detail's fields written and chargee set).
    void charger(const Contact &contact, const std::optional<FicheDetail> &detail);
    // The record read again while the fields keep what was typed: what "Ne pas enregistrer"
    // goes back to from now on.
    void retenir(const Contact &contact, const FicheDetail &detail);
    // "Ne pas enregistrer": the fields back as last loaded.
    void abandonner();

    QMap<QString, QString> valeurs() const;
    QMap<QString, QString> valeursIdentification() const;
    Valeurs saisie() const { return {valeurs(), valeursIdentification()}; }
    QString nomComplet() const;
    // The fields of `envoi` to send over `reference`: those that differ; "Nom" with them when
    // the kind changed, and "Est une Société" empty when a company became a person.
    static QMap<QString, QString> champsModifies(const Valeurs &envoi, const Valeurs &reference);
    static QMap<QString, QString> identificationModifiee(const Valeurs &envoi,
                                                         const Valeurs &reference);
    static bool valeurDiffere(const QString &cle, const QString &valeur,
                              const QMap<QString, QString> &reference);

    void basculerSociete(bool societe);
    std::optional<QString> infoBrute(const QString &cle) const;

    // After an edit of the public fields.
    void notifier() { Q_EMIT change(); }

Q_SIGNALS:
    void change();

private:
    // What the fields were last loaded from.
    std::optional<Contact> m_contact;
    std::optional<FicheDetail> m_detail;
};
