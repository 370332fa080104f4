#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

// A ledger account offered for entry, as the entry window's accounts reply lists it. Decoding is
// strict (ErreurDecodage on a missing, null or mistyped key).
struct CompteCompta
{
    qint64 id = 0;
    // Account number (French chart of accounts).
    QString compte;
    QString libelle;
    // Tax rate in percent; not 0 for a tax account.
    double taux = 0;
    double solde = 0;
    QString journal;

    static CompteCompta depuisJSON(const QJsonValue &v);

    bool operator==(const CompteCompta &) const = default;
};

size_t qHash(const CompteCompta &c, size_t seed = 0) noexcept;
