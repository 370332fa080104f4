#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The item types and server tables of the company's settings, as the settings page and the
// main toolbar's settings menu offer them.
struct TypesParametrage
{
    // One configurable item type; -1 and -2 are the client's own (templates, reports).
    struct TypeDoc
    {
        int code = 0;
        QString nom;

        bool operator==(const TypeDoc &) const = default;
        static std::optional<TypeDoc> depuisJSON(const QJsonValue &json);
    };
    // One server table.
    struct TableDoc
    {
        int no = 0;
        QString nom;

        bool operator==(const TableDoc &) const = default;
        static std::optional<TableDoc> depuisJSON(const QJsonValue &json);
    };

    QList<TypeDoc> types;
    QList<TableDoc> tables;

    bool operator==(const TypesParametrage &) const = default;

    // The reply of the action "types": both keys required.
    static std::optional<TypesParametrage> depuisJSON(const QJsonValue &json);

    // The types the settings never offer.
    static const QSet<int> &typesExclus();
    // The two types only the client knows: -1 "Modèles du poste", -2 "États".
    static const QList<TypeDoc> &typesLocaux();

    // The reply without the excluded types, with the local ones, types and tables each sorted
    // by name as a file browser sorts (case ignored, digits as numbers).
    static TypesParametrage preparer(TypesParametrage reponse);

    // Asks the server for the company's types and tables; throws the APIError.
    static QCoro::Task<TypesParametrage> chargerTypes(qint64 societe);
};
