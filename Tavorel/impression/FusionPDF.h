#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>

// Joins PDFs into one, in order. The ones this application writes are joined directly
// (FusionPDFDirecte.h); when one has another form, libqpdf joins them all. A PDF that cannot be
// read (or has no page) is skipped and named in `ignores`; the result keeps the information of
// the first readable one.
namespace FusionPDF {

struct Resultat
{
    QByteArray pdf;     // empty when none could be read
    QList<int> ignores; // indexes of the skipped PDFs, ascending
    bool operator==(const Resultat &) const = default;
};

// On the calling thread.
Resultat fusionnerIci(const QList<QByteArray> &pdfs);
// On the thread pool: the main thread goes on while the pages are copied.
QCoro::Task<Resultat> fusionner(QList<QByteArray> pdfs);

} // namespace FusionPDF
