#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reading back the files the report writers make, with the tools a user's programs trust:
// openpyxl for workbooks, poppler for PDFs.
namespace LectureFichiers {

// Writes the bytes to a file of the test's temporary folder and returns its path.
QString ecrire(const QByteArray &octets, const QString &nom);

// The workbook as openpyxl reads it: {"titre", "gel", "filtre", "noms": [...],
// "largeurs": {"A": w...}, "cellules": {"A1": {"v", "t", "f", "gras", "fond", "aligne"}}};
// {"erreur": text} when openpyxl refuses it.
QJsonObject lireXLSX(const QString &chemin, const QStringList &environnement = {});

// pdfinfo's "Pages" and "Page size"; pdftotext's text (-layout).
int pagesPDF(const QString &chemin, QString *taille = nullptr);
QString textePDF(const QString &chemin, int page = 0);
// The words of a page with their boxes (pdftotext -bbox): word → x of its left edge.
QList<std::pair<QString, double>> motsPDF(const QString &chemin, int page);
// The same with each word's box (points, y from the top).
QList<std::pair<QString, QRectF>> boitesPDF(const QString &chemin, int page);

} // namespace LectureFichiers
