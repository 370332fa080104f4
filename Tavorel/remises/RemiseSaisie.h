#pragma once

#include "remises/ColonnesSaisie.h"

#include <QDate>
#include <QString>

#include <optional>

// One discount or promotion rule of the server table "Remises", as its window edits it: numbers
// and lists stay the texts the user types and become columns only when saved.
struct RemiseSaisie
{
    QString reference;
    QString libelle;
    QString taux;
    QString enValeur;
    QString formuleQuantite;
    QString formuleMontant;
    QString codePromotion;
    QString codesPromotions;
    QString nbCommandes;
    QString nbOfferts;
    QString caracteristique;
    QString exceptions;
    QString references;
    QString typeClient;
    std::optional<QDate> dateDebut;
    std::optional<QDate> dateFin;
    bool nonCumulable = false;
    bool panier = false;
    bool surTTC = false;
    bool uniquementWeb = false;
    bool usageUnique = false;
    bool portOffert = false;
    bool surStock = false;
    qint64 idProduit = 0;
    qint64 idProduitOffert = 0;
    qint64 idFabricant = 0;
    qint64 idClient = 0;
    qint64 famille = 0;
    qint64 sousFamille = 0;

    static RemiseSaisie depuisLigne(const LigneBrute &ligne);
    // The 29 columns of a save ("D-Références" for the data sheet's references).
    ColonnesSaisie::Colonnes colonnes(const FormatMonnaie &format) const;

    // Texts compared after canonical composition, letter case counting.
    bool operator==(const RemiseSaisie &autre) const;
};
