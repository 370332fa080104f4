#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

// The requests about products that are not a generic record page. It keeps nothing: each
// operation takes the company from its caller, sends one form, and repeats it once after a
// silent re-login when the session had expired. Main thread.
class ProduitService
{
public:
    static ProduitService &partage();

    // The stock texts of products `ids` of company `societe`, by product id, trimmed of spaces
    // and tabs; entries whose key is not a decimal id are dropped.
    QCoro::Task<QMap<qint64, QString>> stocks(qint64 societe, QList<qint64> ids);

private:
    ProduitService() = default;
};
