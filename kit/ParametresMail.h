#pragma once

#include <QMap>

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// An e-mail model of the company's settings (type 27), as the action "mail" gives it and
// "mail-enregistrer" takes it back. Multi-line texts keep their CR line ends.
struct MailParam
{
    QString code;
    QString nom;
    QString texte;
    QString filtre;
    qint64 table = 0;
    QString groupe;
    bool societe = false;
    QString objet;
    QString script;
    QString de;
    QString copie;
    QString copieInv;
    QString repondre;
    bool copieAdmin = false;
    bool html = false;
    bool css = false;
    QString cssNom;
    bool redactionnel = false;
    bool nonPrio = false;
    QString doc;
    bool campagne = false;
    QString typeMail;
    bool piece = false;
    QString pieceNom;
    bool outils = false;
    bool liste = false;
    bool saisie = false;
    bool intranet = false;

    bool operator==(const MailParam &) const = default;
    // Every key required with its JSON type; throws ErreurDecodage.
    static MailParam lire(const QJsonValue &json);
};

// The choice lists of the e-mail model and script forms.
struct MailListes
{
    QStringList modeles;
    QStringList groupes;
    QStringList csss;
    bool velcour = false;
    bool operator==(const MailListes &) const = default;
};

// Reply of "mail": the model and its form's lists.
struct MailReponse
{
    MailParam mail;
    MailListes listes;
    static std::optional<MailReponse> depuisJSON(const QJsonValue &json);
};

// Reply of "mail-modeles": the model names of one table.
struct ModelesMail
{
    QStringList modeles;
    static std::optional<ModelesMail> depuisJSON(const QJsonValue &json);
};

// A script of the settings (types 4, 9 and 10).
struct ScriptParam
{
    QString code;
    QString nom;
    QString texte;
    QString filtre;
    qint64 table = 0;
    QString groupe;
    bool societe = false;
    bool demarrage = false;
    QString date;
    bool appliquerSel = false;
    QString confirmation;
    QString init;
    bool outils = false;
    bool liste = false;
    bool saisie = false;
    bool intranet = false;
    bool admin = false;

    bool operator==(const ScriptParam &) const = default;
    static ScriptParam lire(const QJsonValue &json);
};

// Reply of "script".
struct ScriptReponse
{
    ScriptParam script;
    QStringList groupes;
    bool velcour = false;
    static std::optional<ScriptReponse> depuisJSON(const QJsonValue &json);
};

// The form fields of a save, one per field of the record, written straight from it: booleans
// "1" or "0", integers in decimal, texts as stored; the record's "societe" flag goes as "local"
// (the request's own "societe" is the company number).
QMap<QString, QString> champsFormulaire(const MailParam &mail);
QMap<QString, QString> champsFormulaire(const ScriptParam &script);
