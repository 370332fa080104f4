#pragma once

#include "FormatMonnaie.h"
#include "StatsCalculs.h"
#include "StatsReponse.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The statistics tables as rows of ready texts, built once per change of the data or of a flag;
// the table model only hands them out.
struct TableauStats
{
    struct Cellule
    {
        QString texte;
        StatsCalculs::Teinte teinte = StatsCalculs::Teinte::secondaire;
        bool primaire = true; // false: the secondary colour, for the previous year's figures
        bool operator==(const Cellule &) const = default;
    };
    enum class Alignement
    {
        debut,
        fin,
        centre
    };

    QStringList titres;
    QList<Alignement> alignements;
    QList<QList<Cellule>> lignes;
    // The last row is the bold total.
    bool total = false;

    using Texte = std::function<QString(double)>;

    // The evolution and breakdown table: label, value, and with N-1 the aligned previous value
    // and its change; then the total of the whole lists.
    static TableauStats serie(const StatsReponse::Serie &serie, const QString &titre,
                              bool quantites, bool n1, const Texte &texte);
    // The ranking in the reply's order: with N-1 off, rows with neither amount nor quantity go.
    static TableauStats palmares(const StatsReponse::Serie &serie, const QString &critere,
                                 bool n1, const FormatMonnaie &format);
    // The geography table of the kept départements.
    static TableauStats geographie(const StatsCalculs::Geographie &g, bool n1,
                                   const FormatMonnaie &format);

    // The current and previous values of a series as the tabs read them.
    static QList<double> courant(const StatsReponse::Serie &serie, bool quantites);
    static QList<double> avant(const StatsReponse::Serie &serie, bool quantites);
};
