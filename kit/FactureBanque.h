#pragma once

#include <QJsonValue>
#include <QString>

// An open invoice listed by the bank reply for matching receipts; read only.
struct FactureBanque
{
    // Tiers code the invoice belongs to.
    QString code;
    double total = 0;
    // Amount still due.
    double solde = 0;

    static FactureBanque depuisJSON(const QJsonValue &v);
};
