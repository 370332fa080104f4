#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The replies of the settings actions. Every key is required with its exact JSON type: one
// mismatch anywhere (a row of a list included) fails the whole reply.

// One row of the settings list; its identity is `code`.
struct DocumentParametrage
{
    QString code;
    QString nom;
    int type = 0;
    qint64 table = 0;
    QString tableNom;
    qint64 societe = 0;
    QString groupe;
    QString infos;
    qint64 ordre = 0;
    QString modification;
    QString utilisateur;

    bool operator==(const DocumentParametrage &) const = default;
    static DocumentParametrage lire(const QJsonValue &json);
};

// Reply of "liste".
struct ListeDocumentsParametrage
{
    QList<DocumentParametrage> documents;
    static std::optional<ListeDocumentsParametrage> depuisJSON(const QJsonValue &json);
};

// Reply of "detail": one item.
struct DetailParametrage
{
    QString code;
    QString nom;
    QString texte;
    QString infos;
    QString filtre;
    QString groupe;

    bool operator==(const DetailParametrage &) const = default;
    static std::optional<DetailParametrage> depuisJSON(const QJsonValue &json);
};

// Reply of "nouveau" and "dupliquer": the new item's code.
struct CodeCree
{
    QString code;
    static std::optional<CodeCree> depuisJSON(const QJsonValue &json);
};

// Reply of "supprimer".
struct SuppressionFaite
{
    bool ok = false;
    static std::optional<SuppressionFaite> depuisJSON(const QJsonValue &json);
};

// Reply of "enregistrer", "script-enregistrer" and "mail-enregistrer": the server's stamp.
struct EnregistrementFait
{
    QString modification;
    static std::optional<EnregistrementFait> depuisJSON(const QJsonValue &json);
};
