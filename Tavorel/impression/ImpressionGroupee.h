#pragma once

#include "ModeleDoc.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Printing or previewing the records selected in a list with one entry of the print menu: one
// PDF per record (the server's print model, or a local template), then one merged PDF printed or
// opened, or one file per record. Main thread.
class ImpressionGroupee
{
public:
    // What "tl.imprimerSelection" carries.
    struct Demande
    {
        QString genre;  // "impression" prints; anything else previews
        QString modele; // the menu entry: "🎨 " + a template's name, "📄 " + a print model's
        bool operator==(const Demande &) const = default;
    };

    // One selected record, as the list gives it.
    struct Fiche
    {
        QString code;   // sent to the server
        QString numero; // names the file; the code when empty
        QString nom;    // the client's or contact's name, in the file name
        qint64 id = 0;  // the record, for local templates
        bool operator==(const Fiche &) const = default;
    };

    // Renders one record with a local template into PDF bytes; throws APIError. The shell wires
    // it to the template renderer; unset, local templates are not offered for printing yet.
    using RenduLocal =
        std::function<QCoro::Task<QByteArray>(qint64 societe, ModeleDoc modele, qint64 id)>;
    struct Environnement
    {
        RenduLocal rendu;
    };
    static Environnement &environnement();

    // Asks what the user wants (grouped or one per record, the grouped file's name), then
    // produces, joins and prints or opens the PDFs, showing failures in alerts. Awaits the end.
    static QCoro::Task<> imprimerSelection(Demande demande, qint64 societe, QString table,
                                           QList<Fiche> fiches, QWidget *fenetre = nullptr);

    // "3 factures": the count and the table in lower case.
    static QString nomGroupe(int nombre, const QString &table);
    // A record's file name: ImpressionService::nomPDF with its number, else its code.
    static QString nomFichier(const QString &table, const Fiche &fiche);
};
