#pragma once

#include "DonneesModele.h"
#include "ModeleDoc.h"

// Records to print, as the data builders gather them: a document of a table with `lignes`
// lines (each `lignesTexte` lines of designation), three VAT rates, two payments and a logo.
namespace fixtures {

DonneesModele document(const ModeleDoc &modele, int lignes, int lignesTexte = 1);
QByteArray logo();
// The text of every page of a PDF, read by QtPdf.
QStringList textesPdf(const QByteArray &pdf, QList<QSizeF> *tailles = nullptr);
// pdftotext's reading of the bytes, and pdfinfo's "Page size" lines.
QString pdftotext(const QByteArray &pdf);
QString pdfinfo(const QByteArray &pdf);
// pdffonts' list of the faces embedded.
QString pdffonts(const QByteArray &pdf);

} // namespace fixtures
