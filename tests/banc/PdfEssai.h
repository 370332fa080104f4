#pragma once

#include "Attente.h"
#include "impression/DocumentPDF.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

// PDFs made and read by the tests: written by QPdfWriter, read back by QtPdf and by poppler's
// pdftotext, so that a check does not rest on the reader the code itself uses.
namespace pdfEssai {

// One A4 page per text, the text written near the top.
inline QByteArray pdf(const QStringList &pages, bool paysage = false)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter ecrivain(&tampon);
    ecrivain.setResolution(72);
    ecrivain.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                       paysage ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF()));
    QPainter peintre(&ecrivain);
    QFont police = peintre.font();
    police.setPointSize(20);
    peintre.setFont(police);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            ecrivain.newPage();
        peintre.fillRect(QRectF(40, 40, 200, 60), Qt::black);
        peintre.drawText(QPointF(40, 150), pages.at(i));
    }
    peintre.end();
    return octets;
}

// The text of every page as poppler reads it, form feeds between pages; empty on failure.
inline QString texte(const QByteArray &pdf)
{
    QTemporaryFile fichier;
    if (!fichier.open() || fichier.write(pdf) != pdf.size() || !fichier.flush())
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), fichier.fileName(), QStringLiteral("-")});
    if (!p.waitForFinished(essai::delaiEchelle(30000)) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of each text, in order (split at form feeds, blanks simplified).
inline QStringList textesPages(const QByteArray &pdf)
{
    QStringList pages = texte(pdf).split(QChar(0x0C));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &p : pages)
        p = p.simplified();
    return pages;
}

// Page count as QtPdf reads it; -1 when it cannot be read.
inline int pages(const QByteArray &pdf)
{
    QPdfDocument document;
    return DocumentPDF::charger(document, pdf) ? document.pageCount() : -1;
}

} // namespace pdfEssai
