#pragma once

#include "FormatMonnaie.h"
#include "LigneBrute.h"
#include "ModeleVente.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The edited copy of a document's header, as the window shows it. Dates are texts typed
// "JJ/MM/AAAA"; addresses and extra fields are maps keyed by the server's names.
struct EnteteDevis
{
    QString date;
    QString referenceClient;
    QString titre;
    QString etat;
    QString commentaires;
    QString mode;
    QString infosPaiement;
    QString delai;
    QString identifiant;
    qint64 typeAchat = 0;
    QString adressee;
    QString devise;
    QString echeance;
    qint64 ajustementTVA = 0;
    bool paiementDirect = false;
    bool interEntreprise = false;
    bool previsionnel = false;
    bool refuse = false;
    bool accepte = false;
    QString montantEuros;
    QString banque;
    qint64 idClient = 0;
    bool archive = false;
    QMap<QString, QString> livraison;
    QMap<QString, QString> facturation;
    QMap<QString, QString> extras;

    bool operator==(const EnteteDevis &) const = default;
};

namespace ChampsEntete {

// The address parts, in the order they are sent.
QStringList partiesAdresse();
// The client identification kept in the billing address.
QStringList clesIdentification();

// A calendar date as a header date text: always dd/MM/yyyy, whatever the user's locale.
QString texteDate(const QDate &date);
// The calendar day of a record column ("yyyy-MM-dd..." or "yyyyMMdd"); none without one.
std::optional<QDate> dateColonne(const LigneBrute &ligne, const QString &colonne);

// An amount as sent to the server: rounded half away from zero to the cent, two decimals,
// decimal comma, "-" when negative; never through printf.
QString montantEnvoye(double montant);

// The purchase's euro amount as sent: empty gives "0,00"; none when the text is not empty and
// reads as no amount (the save refuses it rather than wiping the stored amount).
std::optional<QString> montantEuros(const QString &texte, const FormatMonnaie &monnaie);

// What the header map needs beside the header: the kind, the reply's delays, the money format
// and whether the purchase record has an "Accepté" column.
struct Contexte
{
    ModeleVente modele;
    QStringList delais;
    FormatMonnaie monnaie = FormatMonnaie::parDefaut();
    bool colonneAccepte = false;
};

// The header as the server's fields: later entries replace earlier ones (extras above the
// kind's fields, addresses above the extras).
QMap<QString, QString> calculer(const EnteteDevis &e, const Contexte &c);

} // namespace ChampsEntete
