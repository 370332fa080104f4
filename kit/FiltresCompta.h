#pragma once

#include "DefFiltre.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The search criteria of the accounting entry list ("Comptabilité"): period, account, journal,
// marks, texts and flags. A plain value owned by the main state.
struct FiltresCompta
{
    // Reconciliation mark: the entries with exactly this mark, case ignored.
    QString lettrage;
    // Account codes ("411|401") or a range ("401>409").
    QString compte;
    std::optional<QDate> du;
    std::optional<QDate> au;
    // Pattern on the voucher reference.
    QString piece;
    // 1 to 12, or 0 for the whole year.
    int mois = 0;
    // Below 1: no period.
    int annee = 0;
    // Journal codes separated by "|".
    QString journal;
    std::optional<QDate> echeance;
    // Pattern on the entry label.
    QString libelle;
    // Bank statement number.
    QString releve;
    bool previsionnel = false;
    bool nonLettrees = false;
    bool transferees = false;

    FiltresCompta() = default;
    // The defaults: the current month of `aujourdhui`, nothing else.
    explicit FiltresCompta(QDate aujourdhui);

    bool operator==(const FiltresCompta &) const = default;

    // A fiscal year offered by the search panel.
    struct Exercice
    {
        QString libelle;
        QDate debut;
        QDate fin;
        bool operator==(const Exercice &) const = default;
    };

    // The period as two "yyyy-MM-dd" texts (first day, last day), or none.
    std::optional<std::pair<QString, QString>> bornes() const;

    // A date typed in an accounting date field ("7/3", "07.03.24", "070324", "7-3-1999"...);
    // `reference` gives the year when none is typed.
    static std::optional<QDate> date(const QString &texte, QDate reference);

    // The open fiscal year and the four closed ones, from the company's closing dates
    // ("yyyy-MM-dd", most recent first); empty when the last closing does not read.
    static QList<Exercice> exercices(const QStringList &clotures);
    static QString libelleExercice(QDate debut, QDate fin);

    // The row predicate of the entry list; its constant parts are settled here.
    PredicatLigne predicat() const;

    // Whether an account code matches an account filter text (also used by the chart of accounts).
    static bool compteCorrespond(const QString &compte, const QString &filtre);
};
