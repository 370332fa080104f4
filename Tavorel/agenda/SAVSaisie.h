#pragma once

#include "session/GestionState.h"

#include "LigneBrute.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One after-sales record as its window edits it, and its conversions from a row of the "SAV"
// list and into the 23 columns the generic record save writes. Days stay the texts the user
// reads (dd/MM/yyyy); multi-line texts use line feeds here and carriage returns on the server.
struct SAVSaisie
{
    QString numero;
    QString dateEntree;
    QString casier;
    QString serie;
    QString autre;
    QString defauts;
    QString accessoires;
    QString diagnostic;
    QString travaux;
    QString observations;
    QString infos;
    QString dateStatut;
    QString historique;
    bool garantie = false;
    bool echange = false;
    qint64 idProduit = 0;
    qint64 idClient = 0;
    qint64 idInterlocuteur = 0;
    qint64 idTechnicien = 0;
    qint64 idEntree = 0;
    qint64 idRestitue = 0;
    qint64 statut = 0;
    qint64 typeMateriel = 0;

    bool operator==(const SAVSaisie &) const = default;

    // A value of a server pick list ("Statuts SAV", "Types de Matériels SAV").
    using Valeur = GestionState::ValeurListe;
    // One choice of a picker: its label and the integer it writes.
    struct Option
    {
        QString libelle;
        qint64 valeur = 0;
        bool operator==(const Option &) const = default;
    };
    // A dated line of the status history.
    struct Entree
    {
        QString date;
        QString libelle;
        bool operator==(const Entree &) const = default;
    };

    static SAVSaisie depuis(const LigneBrute &ligne);
    QMap<QString, QString> champsServeur() const;

    // "2026-03-05…" as "05/03/2026"; a text already holding "/" as it is; anything else "".
    static QString dateServeur(const QString &texte);
    // `jour` as "05/03/2026".
    static QString texteJour(QDate jour);
    // A pick-list code as the integer it writes: digits with an optional sign, nothing else.
    static std::optional<qint64> entierCode(const QString &code);

    QList<Entree> entreesHistorique() const;
    // Sets the status and its day; a status with a label adds one history line, never twice the
    // same day and label.
    void changerStatut(qint64 valeur, const QList<Valeur> &statuts, QDate aujourdhui);
    static QList<Option> optionsStatut(qint64 statut, const QList<Valeur> &statuts);
    static QList<Option> optionsTypeMateriel(qint64 type, const QList<Valeur> &types);
};
