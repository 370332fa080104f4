#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The one reply of the statistics endpoint; each action fills its own part. Decoded key by key:
// a missing or malformed key takes its default and leaves the others alone, a list with one bad
// element is empty as a whole.
struct StatsReponse
{
    struct Choix
    {
        QString id;
        QString libelle;
        bool operator==(const Choix &) const = default;
    };

    // Six lists in parallel: entry i of each belongs to label i.
    struct Serie
    {
        QStringList libelles;
        QStringList libellesN1;
        QList<double> hts;
        QList<double> qtes;
        QList<double> ht1s;
        QList<double> qte1s;
        bool operator==(const Serie &) const = default;

        // One previous-year value per label: the server's when not 0, else the current value of
        // the label naming the year before (its first year lowered by one), else 0.
        static QList<double> alignerN1(const QStringList &libelles, const QList<double> &courant,
                                       const QList<double> &precedent);
    };

    struct Departement
    {
        QString num;
        QString nom;
        double chiffre = 0;
        std::optional<double> chiffre1;
        bool operator==(const Departement &) const = default;
    };

    QList<Choix> types;
    QList<Choix> trimestres;
    QList<Choix> mois;
    QStringList annees;
    QStringList criteres;
    std::optional<Serie> resultat;
    QString d1;
    QString d2;
    QList<Departement> departements;

    bool operator==(const StatsReponse &) const = default;

    // None when the body is not a JSON object.
    static std::optional<StatsReponse> depuisJSON(const QJsonValue &json);
};
