#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The files the bank and cash-flow windows write: the CSV of a table, and the receipts of the
// shown movements as one PDF or one ZIP archive. Failures are APIError::serveur with the
// sentence the error line shows.
namespace ExportsBanque {

// A receipt's name made safe for a file: its part after the last "/", control characters
// dropped, "." and ".." replaced, cut to 255 bytes with its extension.
QString nomFichier(const QString &nom);

// The CSV text: a byte-order mark, every cell quoted (inner quotes doubled), ";" between cells,
// CR LF between rows, none after the last; UTF-8.
QByteArray texteCSV(const QList<QStringList> &lignes);
// Writes it to `chemin` in one step (QSaveFile); throws APIError::serveur with the system's
// message.
void enregistrerCSV(const QList<QStringList> &lignes, const QString &chemin);

// One fetched receipt, spooled to a file of the private folder.
struct Piece
{
    QString nom;    // date-code-name, as the server named the receipt
    QString chemin; // where its bytes are
};

// Joins the receipts into one PDF: a PDF's pages in order, an image as one page fitted to A4.
// Runs on the calling thread (the caller hands it to the pool); writes `destination` in one step.
void ecrirePDF(const QList<Piece> &pieces, const QString &destination);
// Puts the receipts into a ZIP archive, numbered "1-name", "2-name"… (names cleaned, UTF-8).
void ecrireZIP(const QList<Piece> &pieces, const QString &destination);

} // namespace ExportsBanque
