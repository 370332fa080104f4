#pragma once

#include "Contact.h"
#include "LigneBrute.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The client's addresses as a document copies them into its delivery and billing panels, and
// as its header and address menus show them. Pure.
namespace AdressesDocument {

// The server's line breaks (\r) as the fields show them (\n).
QString avecSauts(QString texte);

// The client's address under its name in the header: CR becomes ", " (line feeds stay), then
// address, postal code and town that are not empty, one space apart.
QString ligneAdresse(const QString &adresse, const QString &codePostal, const QString &ville);
// One menu label: breaks become spaces, each part trimmed of spaces and tabs, the non-empty
// ones joined with " - ".
QString libelle(const QString &nom, const QString &adresse, const QString &ville);

// The card's address copied into a panel map ("Livraison" or "Facturation"); keys not named
// keep their values.
QMap<QString, QString> depuisFiche(QMap<QString, QString> panneau, const Contact &c,
                                   const QString &type);
// Another address of the client copied into a panel map; phone, mail and identification are
// left as they are.
QMap<QString, QString> depuisLigne(QMap<QString, QString> panneau, const LigneBrute &ligne,
                                   const QString &type);

// One item of an address menu: the card (no row) or one of the other addresses.
struct ElementMenu
{
    QString libelle;
    std::optional<LigneBrute> ligne;
};
// The card's item first when the card is known, then one per other address.
QList<ElementMenu> menu(const std::optional<Contact> &fiche, const QList<LigneBrute> &adresses);

} // namespace AdressesDocument
