#pragma once

#include "ChampsFiltresListe.h"
#include "PeriodeListe.h"
#include "TexteLigne.h"

#include <QDate>
#include <QMap>
#include <QString>

// The filter state of one list: a period and the texts typed per column. Replaced whole on every
// change.
struct FiltresListe
{
    PeriodeListe periode;
    bool periodeActive = false;
    QString champDate; // empty: chosen from the list's columns
    QDate debut;
    QDate fin;
    QMap<QString, QString> textes; // column title -> typed text

    bool operator==(const FiltresListe &) const = default;

    // The last 30 days, active.
    static FiltresListe parDefaut(QDate reference);

    void choisir(const PeriodeListe &periode, QDate reference);
    bool estActif() const;

    // The row predicate; it captures copies, so later changes of the filters do not affect it.
    PredicatLigne predicat(const ChampsFiltresListe &colonnes) const;
};
