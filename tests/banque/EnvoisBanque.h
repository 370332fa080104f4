#pragma once

#include "BancSession.h"

// The requests of one action of the bank endpoint the test server received, in order.
inline QList<RequeteRecue> envoisBanque(const BancSession &banc, const QString &action)
{
    QList<RequeteRecue> r;
    for (const RequeteRecue &q : banc.requetes(QStringLiteral("tl/bloc/app|banque")))
        if (q.champ(QStringLiteral("action")) == action)
            r.append(q);
    return r;
}
