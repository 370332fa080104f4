#include "impression/DocumentPDF.h"

#include <QPdfDocument>
#include <QTemporaryFile>

namespace DocumentPDF {

bool charger(QPdfDocument &document, const QByteArray &pdf)
{
    // Loading from a file is synchronous; from a device it may finish later.
    auto *fichier = new QTemporaryFile(&document);
    if (!fichier->open() || fichier->write(pdf) != pdf.size() || !fichier->flush())
        return false;
    return document.load(fichier->fileName()) == QPdfDocument::Error::None &&
           document.pageCount() > 0;
}

} // namespace DocumentPDF
