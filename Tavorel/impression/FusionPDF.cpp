#include "impression/FusionPDF.h"
#include "impression/FusionPDFDirecte.h"

// libqpdf's own smart pointer is retired: its headers give std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4

#include <QCoroFuture>
#include <QtConcurrent>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace FusionPDF {

namespace {

std::unique_ptr<QPDF> lire(const QByteArray &pdf, int index)
{
    auto document = std::make_unique<QPDF>();
    document->setSuppressWarnings(true);
    try {
        const std::string nom = "pdf-" + std::to_string(index);
        document->processMemoryFile(nom.c_str(), pdf.constData(), size_t(pdf.size()));
        if (QPDFPageDocumentHelper(*document).getAllPages().empty())
            return nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
    return document;
}

// Through libqpdf: every form it reads.
Resultat fusionnerQpdf(const QList<QByteArray> &pdfs)
{
    Resultat r;
    // The sources stay open until the result is written: their pages are copied then.
    std::vector<std::unique_ptr<QPDF>> sources;
    std::unique_ptr<QPDF> resultat;
    for (int i = 0; i < pdfs.size(); ++i) {
        auto source = lire(pdfs.at(i), i);
        if (!source) {
            r.ignores.append(i);
            continue;
        }
        try {
            if (!resultat) {
                resultat = std::move(source);
                continue;
            }
            QPDFPageDocumentHelper cible(*resultat);
            for (auto &page : QPDFPageDocumentHelper(*source).getAllPages())
                cible.addPage(page, false);
            sources.push_back(std::move(source));
        } catch (const std::exception &) {
            r.ignores.append(i);
        }
    }
    if (!resultat)
        return r;
    try {
        QPDFWriter ecrivain(*resultat);
        ecrivain.setOutputMemory();
        ecrivain.write();
        const auto tampon = ecrivain.getBufferSharedPointer();
        r.pdf = QByteArray(reinterpret_cast<const char *>(tampon->getBuffer()),
                           qsizetype(tampon->getSize()));
    } catch (const std::exception &) {
        r.pdf.clear();
    }
    return r;
}

} // namespace

Resultat fusionnerIci(const QList<QByteArray> &pdfs)
{
    // The PDFs this application writes are joined without libqpdf; as soon as one has another
    // form that libqpdf reads, libqpdf joins them all.
    std::vector<Directe::Document> documents;
    Resultat r;
    for (int i = 0; i < pdfs.size(); ++i) {
        if (auto document = Directe::lire(pdfs.at(i))) {
            if (document->pages > 0)
                documents.push_back(std::move(*document));
            else
                r.ignores.append(i);
        } else if (lire(pdfs.at(i), i)) {
            return fusionnerQpdf(pdfs);
        } else {
            r.ignores.append(i);
        }
    }
    r.pdf = Directe::joindre(documents);
    return r;
}

QCoro::Task<Resultat> fusionner(QList<QByteArray> pdfs)
{
    QFuture<Resultat> travail = QtConcurrent::run([pdfs] { return fusionnerIci(pdfs); });
    co_return co_await std::move(travail);
}

} // namespace FusionPDF
