#pragma once

#include "BancSession.h"

#include <QDate>

// The fixtures' day, 16 December 2026: the bank and cash-flow states of the tests count their
// periods and years from it.
inline QDate jourBanque()
{
    return QDate(2026, 12, 16);
}

// The requests of one action of the bank endpoint the test server received, in order.
inline QList<RequeteRecue> envoisBanque(const BancSession &banc, const QString &action)
{
    QList<RequeteRecue> r;
    for (const RequeteRecue &q : banc.requetes(QStringLiteral("tl/bloc/app|banque")))
        if (q.champ(QStringLiteral("action")) == action)
            r.append(q);
    return r;
}
