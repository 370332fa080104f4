#pragma once

#include "EtatSpec.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

// The content of a document model menu, top to bottom: the application's print templates (or,
// without any, the server's 4D models, marked with the 4D picture), the 4D models in the
// sub-menu "Modèles 4D" when both kinds exist, then the report definitions. Both kinds of model
// go back through `action`, a report through `ouvrirEtat`.
struct MenuModelesDoc
{
    QString titre; // the kind of model, for the empty line
    QStringList app;
    QStringList quatreD;
    QList<EtatSpec> etats;
    std::function<void(const EtatSpec &)> ouvrirEtat;
    std::function<void(const QString &)> action;

    void remplir(QMenu &menu) const;
    void operator()(QMenu &menu) const { remplir(menu); }

    // The 4D mark, 18 × 12: "4D" in a rounded frame, drawn in the text colour of the place it
    // is painted (like a symbol), made once.
    static QIcon image4D();
};
