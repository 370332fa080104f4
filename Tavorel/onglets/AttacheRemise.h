#pragma once

#include "Origine.h"
#include "TableLignes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

class QWidget;

// Attaching the selected products to a discount rule: their references join the rule's
// "Références" list (kept in its "Données"), which then limits the rule to those products.
namespace AttacheRemise {

struct Regle
{
    QString code;
    QString reference;
    QString libelle;
    QStringList references; // its current list
    bool operator==(const Regle &) const = default;
};

// The trimmed, non-empty references of the products `ids`, in table order.
QStringList references(const TableLignes &produits, const QSet<qint64> &ids);
// The rules that have a code, by reference in natural order ("R9" before "R10").
QList<Regle> regles(const TableLignes &remises);
// "R001 — Remise 1", empty parts left out.
QString titre(const Regle &regle);
// A "Références" text as a list: split at commas, trimmed, empty pieces dropped.
QStringList lireListe(const QString &texte);
// The list with the references it lacks (ignoring case) appended, each once.
QStringList fusionner(QStringList liste, const QStringList &ajouts);
// "1 référence ajoutée, 4 au total."
QString bilan(int ajoutees, int total);

// The whole exchange: rules loaded (the cached list when the server fails), one chosen in an
// alert, its list saved, the rules reloaded, the result told. All of it in the origin's company:
// once the session has left it the rule is not saved and the alert says why.
QCoro::Task<> attacher(Origine origine, QStringList references, QWidget *parent);

} // namespace AttacheRemise
