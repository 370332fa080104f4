#pragma once

#include "DonneesEtat.h"
#include "EtatLignes.h"
#include "EtatSpec.h"
#include "FormatMonnaie.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The report writers: one report with its rows in, the bytes of a PDF, XLSX or CSV file out.
// Pure functions of their input, safe on a worker thread.
namespace ExportEtat {

// What every writer takes.
struct Contenu
{
    EtatSpec etat;
    QList<EtatLignes::Colonne> colonnes; // the output columns, left to right
    DonneesEtat donnees;
    QString societe;
    FormatMonnaie monnaie;
    QString sousTitre; // the selection and filters
};

// A writer's failure, in French.
struct Echec
{
    QString message;
};

// ";"-separated, UTF-8 with a byte order mark, CR LF line ends: the titles, then the raw rows
// (no group lines). Numbers with a decimal comma; a text a spreadsheet would run as a formula
// is given a leading apostrophe.
QByteArray csv(const Contenu &contenu);
// One CSV field of a text (quoted when it holds ";", a double quote or a line feed).
QString champCSV(const QString &texte);

// The workbook written by libxlsxwriter in the private temporary folder, read back. One sheet:
// frozen header row, typed cells, the columns' number formats, bold footers, the filter when
// nothing groups.
std::variant<QByteArray, Echec> xlsx(const Contenu &contenu);
// The most characters a cell holds; a longer text is cut there, its last one made "…".
constexpr qsizetype limiteCellule = 32767;
// The same, telling how many texts were cut.
std::variant<QByteArray, Echec> xlsx(const Contenu &contenu, int &cellulesCoupees);
// The sheet name: the report's name without "[]:*?/\", without apostrophes at its ends, cut to
// 31 characters; "État" when nothing is left.
QString nomFeuille(const QString &nom);
// A spreadsheet's money format code for the company's money format.
QString formatMonnaieXLSX(const FormatMonnaie &monnaie, int decimales);
// The width (characters) of an output column.
int largeurXLSX(const ColonneEtat &colonne);

// A4 pages at 72 dpi with the page frame, in the bundled face. Absent when the PDF cannot be
// made (nothing is to be written then).
std::optional<QByteArray> pdf(const Contenu &contenu);

// The title printed: the frame's unless blank (spaces and tabs), else the report's name.
QString titre(const Contenu &contenu);
// The text of a title-line or page-foot field on page `page` (from 0) of `pages`.
QString texteChamp(CadreEtat::Champ champ, const QString &libre, int page, int pages,
                   const Contenu &contenu);

// Column widths (points) and the table width for a usable width, as the PDF lays them out.
QList<double> largeursColonnes(const Contenu &contenu, const QList<LigneEtat> &lignes,
                               double utile);

// Line metrics of the PDF: line height, content row height, header row height (points).
struct Metriques
{
    double lh = 0;
    double contenu = 0;
    double entete = 0;
};
Metriques metriques(const CadreEtat &cadre);

// The lines of each page, with the continuation headers the pagination adds.
QList<QList<LigneEtat>> pages(const Contenu &contenu, const QList<LigneEtat> &lignes);

} // namespace ExportEtat
