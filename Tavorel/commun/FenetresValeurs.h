#pragma once

#include "LigneBrute.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The values that open the record windows, one type per kind of window. Two equal values name
// one window (opening it again brings it to the front); a fresh `instance` opens a second
// window on the same record. Each window's own folder gives them their meaning; they are kept
// together here because the menu bar, the toolbar and the lists of every domain build them.

struct FenetreNouvelleFicheRepertoire
{
    QUuid instance;
    std::optional<qint64> idSociete;
    bool operator==(const FenetreNouvelleFicheRepertoire &) const = default;
};

struct FenetreDevis
{
    qint64 id = 0;
    std::optional<QUuid> instance;
    std::optional<QString> table;
    bool operator==(const FenetreDevis &) const = default;
};

struct FenetreParc
{
    qint64 id = 0;
    QString nom;
    bool operator==(const FenetreParc &) const = default;
};

struct FenetreModele
{
    QUuid instance;
    QString table;
    std::optional<QString> id;
    bool vierge = false;
    bool operator==(const FenetreModele &) const = default;
};

struct FenetreEtat
{
    QUuid instance;
    QString base;
    QString onglet;
    QList<qint64> ids;
    std::optional<QString> id;
    bool operator==(const FenetreEtat &) const = default;
};

struct FenetreFilm
{
    qint64 id = 0;
    std::optional<QUuid> instance;
    bool operator==(const FenetreFilm &) const = default;
};

struct FenetreEcriture
{
    qint64 ecriture = 0;
    QString journal;
    std::optional<QUuid> instance;
    bool operator==(const FenetreEcriture &) const = default;
};

struct FenetreCompte
{
    qint64 id = 0;
    std::optional<QUuid> instance;
    bool operator==(const FenetreCompte &) const = default;
};

struct FenetreRemise
{
    qint64 id = 0;
    std::optional<QUuid> instance;
    bool operator==(const FenetreRemise &) const = default;
};

struct FenetreGroupe
{
    std::optional<LigneBrute> ligne;
    QUuid instance;
    bool operator==(const FenetreGroupe &) const = default;
};

struct FenetreAutomatisme
{
    std::optional<LigneBrute> ligne;
    QUuid instance;
    bool operator==(const FenetreAutomatisme &) const = default;
};

struct FenetreAgenda
{
    qint64 id = 0;
    std::optional<QUuid> instance;
    std::optional<qint64> idRepertoire;
    bool operator==(const FenetreAgenda &) const = default;
};

struct FenetreTransport
{
    qint64 id = 0;
    std::optional<QUuid> instance;
    bool operator==(const FenetreTransport &) const = default;
};

struct FenetreSAV
{
    qint64 id = 0;
    std::optional<QUuid> instance;
    bool operator==(const FenetreSAV &) const = default;
};

// A server table offered to an e-mail model.
struct TableDoc
{
    qint64 no = 0;
    QString nom;
    bool operator==(const TableDoc &) const = default;
};

struct FenetreModeleMail
{
    QString code;
    qint64 societe = 0;
    bool modifiable = false;
    QList<TableDoc> tables;
    bool operator==(const FenetreModeleMail &) const = default;
};

struct FenetreReglement
{
    qint64 id = 0;
    bool operator==(const FenetreReglement &) const = default;
};

struct FenetreProduit
{
    qint64 id = 0;
    std::optional<QUuid> instance;
    bool operator==(const FenetreProduit &) const = default;
};

struct FenetreLigneDevis
{
    qint64 devisId = 0;
    qint64 ligneId = 0;
    std::optional<QString> table;
    bool operator==(const FenetreLigneDevis &) const = default;
};

// The contact record window opens by the contact's id alone.
struct FenetreFicheContact
{
    qint64 contactId = 0;
    bool operator==(const FenetreFicheContact &) const = default;
};
