#pragma once

#include <QByteArray>

class QPdfDocument;

namespace DocumentPDF {

// Loads PDF bytes into `document` (which keeps the private temporary file it reads). False when
// they are not a PDF with at least one page.
bool charger(QPdfDocument &document, const QByteArray &pdf);

} // namespace DocumentPDF
