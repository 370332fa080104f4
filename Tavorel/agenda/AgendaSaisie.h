#pragma once

#include "LigneBrute.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// One agenda event as its window edits it, and its conversions from a row of the "Agenda" list
// and into the columns the generic record save writes. Days are calendar dates end to end: a
// day read from the server is written back as the same day, whatever the machine's time zone.
struct AgendaSaisie
{
    std::optional<QDate> date;
    std::optional<QDate> dateFin;
    QString heureDebut;
    QString heureFin;
    bool plusieursJours = false;
    bool journee = false;
    QString type;
    QString categorie;
    QString commentaires;
    qint64 idRepertoire = 0;
    bool rappel = false;
    bool rappelOK = false;
    qint64 rappelDuree = 1;
    qint64 rappelUnite = 1;

    bool operator==(const AgendaSaisie &) const = default;

    // The reminder units offered, code and label, in order; other codes count as days.
    static const QList<std::pair<int, QString>> &unitesRappel();

    static AgendaSaisie depuis(const LigneBrute &ligne);
    // The columns of the save; "Utilisateur" only for an event never saved (`code` empty) while
    // a user is known.
    QMap<QString, QString> champsServeur(const QString &code,
                                         const std::optional<QString> &utilisateur) const;
    // The day a reminder falls on, none when it is off or the event has no day.
    std::optional<QDate> jourRappel() const;

    // The day of a server date text ("2025-03-05…"); none when shorter than 10 characters or
    // starting with "0000".
    static std::optional<QDate> jourServeur(const QString &texte);
    // "05/03/2025", "" when absent.
    static QString texteDate(const std::optional<QDate> &date);
    // A typed time ("9:30", "930", "14h") as "HH:mm:00"; "" when it reads as no time of day.
    static QString heureServeur(const QString &saisie);
    // `maintenant` plus `decalage` seconds as "HH:mm", on a 24-hour clock whatever the locale.
    static QString heureActuelle(QTime maintenant, int decalage);
    // The non-empty texts, exact duplicates removed, in the natural French order (case
    // ignored, digits compared as numbers: "Visite 2" before "Visite 10").
    static QStringList valeursTriees(const QStringList &valeurs);
};
