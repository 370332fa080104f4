#pragma once

#include "ServeurEssai.h"

// A failure of one accounting action: a delay, or a refusal with this text.
inline Panne panneCompta(const QString &action, int delaiMs, const QString &erreur = {})
{
    Panne p;
    p.point = QStringLiteral("tl/bloc/app|compta");
    p.action = action;
    p.delaiMs = delaiMs;
    p.erreur = erreur;
    return p;
}
