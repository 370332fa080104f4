#pragma once

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A customer's equipment park as the server computes it: one group per purchase, its main
// equipment, options, storage devices and accessories. Groups are read strictly (a missing or
// mistyped key spoils the whole reply); items leniently.
struct ParcClient
{
    struct Fiche
    {
        QString nom, serie, emplacement, notes;
        bool operator==(const Fiche &) const = default;
    };
    struct Materiel
    {
        qint64 id = 0;
        QString designation, reference, date, dateISO, facture, famille, image;
        double quantite = 1;
        qint64 garantieMois = 0;
        QStringList series;
        std::optional<Fiche> fiche;

        static Materiel depuisJSON(const QJsonValue &json);
        // The end of the warranty: the purchase day plus its months; none without both.
        std::optional<QDate> finGarantie() const;
        // Title of its row: the customer's name for it, else its designation.
        QString titre() const;
        bool operator==(const Materiel &) const = default;
    };
    struct Groupe
    {
        QString cle, titre, date;
        QList<Materiel> machines, options, stockages, accessoires;
        bool operator==(const Groupe &) const = default;
    };

    QList<Groupe> groupes;

    static std::optional<ParcClient> depuisJSON(const QJsonValue &json);

    // Whether an item matches a search text (trimmed of spaces and tabs; case ignored, accents
    // kept): designation, reference, invoice, the sheet's name, serial and place, the serials.
    static bool correspond(const Materiel &m, const QString &filtre);
    // Each group with its four lists reduced to the matching items.
    QList<Groupe> filtres(const QString &filtre) const;
};
