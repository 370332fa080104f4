#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class ColonnesStore;

// The user's customization of a contacts list's columns: their order, widths and visibility,
// by column key, stored as JSON under "colonnes." + the tab name, shaped like the default column
// sets of the resources ({"colonnes": [{"cle", "largeur", "visible"}]}). Columns it does not name
// keep their defaults.
struct PersonnalisationColonnes
{
    struct Colonne
    {
        QString cle;
        double largeur = 0; // 0: the column's ideal width
        bool visible = true;
        bool operator==(const Colonne &) const = default;
    };

    QList<Colonne> colonnes;

    bool operator==(const PersonnalisationColonnes &) const = default;
    bool estVide() const { return colonnes.isEmpty(); }
    std::optional<Colonne> colonne(const QString &cle) const;

    // None for a text that is not such an object; entries without a key are skipped.
    static std::optional<PersonnalisationColonnes> depuisJSON(const QByteArray &json);
    QByteArray versJSON() const;

    // The customization of a tab's contacts list: kept in the store, else stored in the settings,
    // else the tab's default column set, else empty.
    static PersonnalisationColonnes pourContacts(const QString &onglet, ColonnesStore &store);
    // Keeps it in the store and the settings.
    static void enregistrerPourContacts(const PersonnalisationColonnes &personnalisation,
                                        const QString &onglet, ColonnesStore &store);
    static QString cleReglage(const QString &onglet);
};
