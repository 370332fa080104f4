#pragma once

#include "LigneBrute.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The popup lists of one server table: print forms, print scripts and reports (the print and
// preview menus), e-mail models and mailings, scripts, saved searches and sorts. Each field is
// read on its own so that one bad field never spoils the others; only a reply that is not a
// JSON object fails to decode.
struct Popups
{
    std::optional<bool> ok;
    qint64 table = 0;                 // the server's number of the table
    QStringList impressionsWP;        // no empty names
    QStringList impressionsScripts;
    QStringList impressionsEtats;
    QList<LigneBrute> mails;          // rows with a "Nom" or else a "Titre"
    QList<LigneBrute> mailings;
    QList<LigneBrute> scripts;
    QList<LigneBrute> recherches;
    QList<LigneBrute> tris;
    bool go = false;                  // the print and preview menus offer nothing

    static std::optional<Popups> depuisJSON(const QJsonValue &json);

    // The value windows start with: what "{}" decodes to.
    static const Popups &vide();

    // The labels of a print or preview menu: "📄 " forms, "⚙️ " scripts (unless sansScripts),
    // "📋 " reports; nothing when `go` is set.
    QStringList entreesImpression(bool sansScripts) const;

    // The names of the e-mail models, then the titles of the mailings that apply to table `n`
    // (this value's own table when none): those whose "Données" give no "Table", "toutes" or n.
    QStringList nomsMails(std::optional<qint64> n = std::nullopt) const;

    // nomsMails() with the user's default model for this table (cleMailDefaut) moved first.
    QStringList mailsParDefautDabord(qint64 societe) const;

    bool operator==(const Popups &) const = default;
};

// The user-defaults key of a table's default e-mail model: "mailDefaut." + the stored server
// address as typed + "." + company + "." + table number.
QString cleMailDefaut(qint64 societe, qint64 table);
