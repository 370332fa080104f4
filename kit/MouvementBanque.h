#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

// A receipt attached to a bank movement; its file name is its identity.
struct PieceBanque
{
    QString nom;

    static PieceBanque depuisJSON(const QJsonValue &v);
    QJsonObject versJson() const;

    bool operator==(const PieceBanque &) const = default;
};

size_t qHash(const PieceBanque &p, size_t seed = 0) noexcept;

// One movement of the company's bank account as the bank reply sends it. Decoding is strict
// (ErreurDecodage on a missing, null or mistyped key). Only `categorie`, `client` and
// `fournisseur` are meant to change after decoding: the bank window sets them on assignment.
struct MouvementBanque
{
    qint64 id = 0;
    QString code;
    // Booking date as the server writes it, beginning with year-month-day.
    QString date;
    QString libelle;
    double debit = 0;
    double credit = 0;
    QString categorie;
    // Tiers code of the payer (receipts) and of the payee (payments).
    QString client;
    QString fournisseur;
    QList<PieceBanque> pieces;

    // The payer of a receipt, otherwise the payee (also when both amounts are 0).
    QString tiers() const;
    // A category that calls for a receipt, compared exactly, and no receipt attached.
    bool pieceManquante() const;

    static MouvementBanque depuisJSON(const QJsonValue &v);
    QJsonObject versJson() const;

    bool operator==(const MouvementBanque &) const = default;
};

size_t qHash(const MouvementBanque &m, size_t seed = 0) noexcept;

// The categories for which a receipt is expected.
const QSet<QString> &categoriesAvecPiece();
