#pragma once

#include "LigneBrute.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The reply of the product request: the product row, its sub-lists and the choices its window
// offers. Read leniently: a member that is missing or cannot be read takes its default (one bad
// item empties its whole list); only a reply that is not a JSON object fails.
struct ProduitReponse
{
    struct Element
    {
        qint64 id = 0;
        QString nom;
        bool operator==(const Element &) const = default;
    };
    struct Famille
    {
        qint64 id = 0;
        QString nom;
        QList<Element> sous;
        bool operator==(const Famille &) const = default;
    };
    struct TVA
    {
        qint64 code = 0;
        QString libelle;
        double taux = 0; // percent
        bool operator==(const TVA &) const = default;
    };
    struct Vehicule
    {
        QString marque;
        QString modele;
        bool operator==(const Vehicule &) const = default;
    };
    struct Media
    {
        QString nom;
        QString commentaire;
        QString chemin;
        bool operator==(const Media &) const = default;
    };

    std::optional<LigneBrute> produit;
    QList<Famille> familles;
    QList<TVA> tvas;
    QStringList comptesVentes;
    QStringList comptesAchats;
    QStringList tarifTypes;
    QStringList disponibilites;
    QStringList typesOccasion;
    QStringList optionsConfiguration;
    QList<Vehicule> vehicules;
    QStringList onglets;
    bool titres = false;
    bool gestionAuteurs = false;
    bool occasions = false;
    bool prixTTCConserve = false;
    QString fabricant;
    QString titre;
    QString collection;
    double stock = 0;
    QList<LigneBrute> achats;
    QList<LigneBrute> compositions;
    QList<LigneBrute> associes;
    QList<LigneBrute> auteurs;
    QList<Media> medias;
    QList<LigneBrute> historique;

    static std::optional<ProduitReponse> depuisJSON(const QJsonValue &json);

    // The lenient text list: an array of texts or nulls (a null reads ""), else empty.
    static QStringList textesSouples(const QJsonValue &v);
    // The lenient integer: a whole JSON number as it is, another number truncated toward zero,
    // anything else (texts included) 0.
    static qint64 entierSouple(const QJsonValue &v);
};
