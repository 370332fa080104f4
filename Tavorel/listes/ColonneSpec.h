#pragma once

#include "SousChamp.h"

#include <QColor>
#include <QHash>
#include <QLinearGradient>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>
#include <utility>

struct LigneBrute;

// One sort key of a list.
struct TriCle
{
    enum class Ordre { croissant, decroissant };

    QString cle;
    Ordre ordre = Ordre::croissant;

    bool operator==(const TriCle &) const = default;
};

// One column of a management list. The catalogue is the client's own: the server sends rows, the
// client decides which columns a tab shows. Every table below is a constant built on first use.
struct ColonneSpec
{
    enum class Genre {
        texte,
        date,
        montant,
        entier,
        booleen,
        heure,
        nom,
        libelle,
        multiligne,
        horodatage,
        taux,
        numero,
        nombre,
        info,
        donnee,
        plage,
    };

    QString cle;   // the server column, or "nom", "libelle", "I-" + name, "D-" + name
    QString titre; // header title
    Genre genre = Genre::texte;
    double largeur = 0; // default width in points
    std::optional<double> fixe;
    bool centre = false;

    bool operator==(const ColonneSpec &) const = default;

    // The columns of each tab, in display order. A tab without an entry has no list columns.
    static const QHash<QString, QList<ColonneSpec>> &colonnesParOnglet();
    // Tab → server table.
    static const QHash<QString, QString> &tablesServeur();
    static QString ongletDeTable(const QString &table);
    // The user's tabs in tab-bar order.
    static QStringList ongletsVisibles(const QStringList &onglets);

    static const QList<std::pair<QString, QStringList>> &ongletsAssocies();
    static std::optional<QString> ongletParent(const QString &onglet);
    static QStringList ongletsLies(const QString &onglet, const QStringList &disponibles);

    static const QHash<QString, QString> &symbolesOnglets();
    static const QHash<QString, QString> &symbolesBooleens();

    // (own catalogue columns, further columns the tab can offer).
    using Colonnes = std::pair<QList<ColonneSpec>, QList<ColonneSpec>>;
    static Colonnes colonnes(const QString &onglet, const QList<SousChamp> &sousChamps);
    static Colonnes sousColonnes(const QString &table, const QList<ColonneSpec> &colonnes,
                                 const QList<SousChamp> &sousChamps);

    // The column kind of a server field from its name and type code; none when it has no column.
    static std::optional<Genre> genreDuChamp(const QString &champ, int typeCode);
    static const QSet<QString> &champsExclus();
    static const QHash<QString, QStringList> &colonnesRecherche();
    static QList<TriCle> triParDefaut(const QString &onglet);

    // The width the column takes; none when its width is free.
    std::optional<double> largeurFixe() const;
    // Width that the kind's widest text and the short title need, in the list font.
    double mesurerColonne() const;
    static Qt::Alignment alignement(Genre genre, const QString &cle);
    static QString titreCourt(const QString &titre);

    // The tab's colour and list background; `couleurs` is the "apparence.couleurs" preference.
    static const QHash<QString, QColor> &couleursOnglets();
    static QColor couleur(const QString &onglet, bool couleurs);
    // Vertical gradient, in object coordinates, from the top edge to the bottom edge.
    static QLinearGradient degrade(const QString &onglet, bool couleurs);

    // Name of the default column set of a tab among the resources: "colonnes-" + folded name.
    static QString ressourceColonnes(const QString &onglet);
    // Its JSON text; empty when the tab has none.
    static QByteArray jeuParDefaut(const QString &onglet);
};

// The text of a sub-field in the row's "Infos" lines ("name<TAB>value"); "" when absent.
QString infoDeLigne(const LigneBrute &ligne, const QString &cle);
// Truth of a column of the row, as boolean columns show it.
bool estVrai(const LigneBrute &ligne, const QString &cle);
