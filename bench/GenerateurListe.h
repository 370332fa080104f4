#pragma once

// Rows of a generated management list, shared by the list benchmarks: about 40 columns with
// French titles, texts, numbers, nulls, booleans, an "Infos" text and a "Données" object.
#include "SnapshotTable.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace generateur {

inline const QStringList titresTextes = {
    "Code",        "Désignation", "Référence",    "Catégorie",      "Famille",
    "Fournisseur", "Unité",       "Marque",       "Couleur",        "Taille",
    "Emplacement", "Code barre",  "Remarque",     "Pays d'origine", "Nom Client",
    "Ville",       "Code Postal", "Représentant", "État",           "Mode de règlement"};
inline const QStringList titresNombres = {
    "Id Client",         "Id Fournisseur", "Id Représentant", "Montant HT euros",
    "Montant TTC euros", "Prix d'achat",   "Prix de vente",   "Stock",
    "Stock minimum",     "Poids",          "Remise",          "Taux TVA",
    "Quantité",          "Marge"};
inline const QStringList titresBooleens = {"En vente", "Est Une Société"};

inline QString mot(QRandomGenerator &g, int longueur)
{
    static const QString lettres = QStringLiteral("abcdeéèfghijklmnopqrstuvwxyzàç ");
    QString r;
    for (int i = 0; i < longueur; ++i)
        r += lettres.at(int(g.bounded(lettres.size())));
    return r;
}

inline QJsonObject ligne(QRandomGenerator &g, qint64 id)
{
    QJsonObject o;
    o.insert(QStringLiteral("Id"), id);
    o.insert(QStringLiteral("Date"),
             QStringLiteral("2026-%1-12").arg(1 + id % 12, 2, 10, QLatin1Char('0')));
    for (const QString &t : titresTextes) {
        if (g.bounded(8) == 0)
            o.insert(t, QJsonValue::Null);
        else
            o.insert(t, mot(g, 4 + int(g.bounded(14))));
    }
    for (const QString &t : titresNombres) {
        if (g.bounded(10) == 0)
            o.insert(t, QJsonValue::Null);
        else if (g.bounded(2))
            o.insert(t, qint64(g.bounded(100000)));
        else
            o.insert(t, double(g.bounded(1000000)) / 100);
    }
    for (const QString &t : titresBooleens)
        o.insert(t, g.bounded(2) == 1);
    o.insert(
        QStringLiteral("Infos"),
        QStringLiteral("Couleur\t%1\nTaille\t%2\nGarantie\t2 ans").arg(mot(g, 6)).arg(id % 50));
    o.insert(QStringLiteral("Données"),
             QJsonObject{{QStringLiteral("Table"), 4}, {QStringLiteral("Mode"), mot(g, 5)}});
    return o;
}

// The stored form of a tab's list of `lignes` rows of ligne() (ids 1 to `lignes`), as the list
// cache keeps it.
inline QByteArray listeStockee(QRandomGenerator &g, int lignes)
{
    QJsonArray tableau;
    for (int i = 1; i <= lignes; ++i)
        tableau.append(ligne(g, i));
    const QDateTime date(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc());
    const QJsonObject stocke{
        {QStringLiteral("horodatage"), QStringLiteral("20261216100000")},
        {QStringLiteral("lignes"), tableau},
        {QStringLiteral("noms"), QJsonObject{{QStringLiteral("12"), QStringLiteral("Dupont")}}},
        {QStringLiteral("libelles"), QJsonObject{}},
        {QStringLiteral("dateSynchro"), DateSnapshot::texte(date)},
        {QStringLiteral("dateComplet"), DateSnapshot::texte(date)},
    };
    return QJsonDocument(stocke).toJson(QJsonDocument::Compact);
}

// A row of a tab list as the tab benchmarks see it: two years of dates, one of 5,000 clients,
// a column of 200 distinct values and one of 20,000, amounts as numbers and as French texts
// ("1 234,50").
inline QJsonObject ligneOnglet(QRandomGenerator &g, qint64 id)
{
    QJsonObject o;
    o.insert(QStringLiteral("Id"), id);
    const QDate jour = QDate(2025, 1, 1).addDays(g.bounded(730));
    o.insert(QStringLiteral("Date"), jour.toString(QStringLiteral("yyyy-MM-dd")));
    const qint64 client = 1 + g.bounded(5000);
    o.insert(QStringLiteral("Id Client"), client);
    o.insert(QStringLiteral("Catégorie"), QStringLiteral("catégorie %1").arg(g.bounded(200)));
    o.insert(QStringLiteral("Référence Client"),
             QStringLiteral("réf %1 %2").arg(g.bounded(20000)).arg(mot(g, 5)));
    const double montant = double(g.bounded(10000000)) / 100;
    o.insert(QStringLiteral("Montant HT"), montant);
    o.insert(QStringLiteral("Montant TTC"), montant * 1.2);
    QString texte = QString::number(montant, 'f', 2).replace(u'.', u',');
    if (texte.size() > 6)
        texte.insert(texte.size() - 6, u' ');
    o.insert(QStringLiteral("Montant texte"), texte);
    o.insert(QStringLiteral("Numéro"), id);
    o.insert(QStringLiteral("Objet"), mot(g, 6 + int(g.bounded(20))));
    return o;
}

// The name of client n of ligneOnglet().
inline QString nomClient(qint64 n)
{
    static const QStringList noms = {"Dupont", "Martin", "Lefèvre", "Moreau", "Girard",
                                     "Fournier", "Caron", "Vasseur", "Mercier", "Rolland"};
    return noms.at(int(n % noms.size())) + QStringLiteral(" %1").arg(n);
}

} // namespace generateur
