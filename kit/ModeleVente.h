#pragma once

#include <QString>

#include <optional>

// The server names of one kind of sales document, built from its table; any other name (none,
// another case, an archive table) gives the quotes' names.
struct ModeleVente
{
    QString table;
    QString tableLignes;
    QString cleParent;
    QString referenceClient;
    QString archive; // empty when the table has no archived flag
    QString ecotaxe; // empty when the lines have no eco-tax
    QString titre;
    QString unNom;

    bool operator==(const ModeleVente &) const = default;

    static ModeleVente depuisTable(const std::optional<QString> &table);
};

size_t qHash(const ModeleVente &m, size_t graine = 0);
