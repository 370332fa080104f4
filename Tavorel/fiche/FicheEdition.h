#pragma once

#include "Contact.h"
#include "repertoire/FicheReponse.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// The edited copy of one directory record behind its record window. Filled first from the
// directory row, then again with the server's detail; turns the fields back into the server's
// field names (valeurs), keeps them as loaded (original) and says what changed. The page writes
// the public fields and calls notifier(). Main thread.
class FicheEdition : public QObject
{
    Q_OBJECT

public:
    static inline const QString cleSociete = QStringLiteral("Est une Société");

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
    bool enregistrement = false;
    std::optional<QString> erreur;
    QMap<QString, QString> original;
    QMap<QString, QString> originalInfos;

    // Fills the fields from the row, and from the detail when there is one (only then are the
    // detail's fields written and chargee set). Resets original and originalInfos.
    void charger(const Contact &contact, const std::optional<FicheDetail> &detail);
    // A save went through with these values (valeurs, valeursIdentification as it took them):
    // they are the saved ones; what was typed since stays an edit.
    void marquerEnregistre(const QMap<QString, QString> &envoye,
                           const QMap<QString, QString> &identificationEnvoyee);
    // The record read again after that save: the fields take the server's values when nothing
    // was typed since, else they stay as typed, the server's values becoming the loaded ones.
    void rechargerApres(const Contact &contact, const FicheDetail &detail,
                        const QMap<QString, QString> &envoye,
                        const QMap<QString, QString> &identificationEnvoyee);
    // "Ne pas enregistrer": the fields back as last loaded.
    void abandonner();

    QMap<QString, QString> valeurs() const;
    QMap<QString, QString> valeursIdentification() const;
    QString nomComplet() const;
    // The fields to send: those that differ from original; "Nom" with them when the kind
    // changed, and "Est une Société" empty when a company became a person.
    QMap<QString, QString> champsModifies() const;
    QMap<QString, QString> identificationModifiee() const;
    bool identificationDiffere(const QString &cle, const QString &valeur) const;
    static bool valeurDiffere(const QString &cle, const QString &valeur,
                              const QMap<QString, QString> &reference);
    // The record's own changes (the window adds drafts and Infos fields).
    bool estModifiee() const;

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
