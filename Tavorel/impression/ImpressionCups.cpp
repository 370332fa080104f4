/*
 * Asks CUPS whether a destination accepts PDF, and submits a file to one with its print options.
 * Both functions use the default server connection, make blocking calls and release what CUPS
 * allocated before they return.
 */
#include "impression/ImpressionCups.h"

#include <cups/cups.h>

#include <memory>

namespace {

// `cupsFreeDests` frees an array, here of one destination, together with its name and options.
struct LibererDest
{
    void operator()(cups_dest_t *d) const { cupsFreeDests(1, d); }
};

} // namespace

namespace ImpressionCups {

bool accepteLePDF(const QString &destination)
{
    const QByteArray nom = destination.toUtf8();
    std::unique_ptr<cups_dest_t, LibererDest> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, nom.constData(), nullptr));
    // An unknown destination, or one whose details cannot be had, counts as not accepting PDF.
    if (!dest)
        return false;
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get());
    if (!info)
        return false;
    const bool pdf = cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info, "document-format",
                                            CUPS_FORMAT_PDF) != 0;
    cupsFreeDestInfo(info);
    return pdf;
}

std::variant<int, QString> envoyer(const Travail &travail)
{
    const QByteArray destination = travail.destination.toUtf8();
    const QByteArray fichier = travail.fichier.toUtf8();
    const QByteArray titre = travail.titre.toUtf8();
    cups_option_t *options = nullptr;
    int nombre = 0;
    // CUPS copies the name and value, so the temporaries may die here. Each call returns the new
    // count, which must stay paired with `options`. Zero or negative copies become 1.
    nombre = cupsAddOption(CUPS_COPIES, QByteArray::number(std::max(travail.copies, 1)).constData(),
                           nombre, &options);
    if (!travail.pages.isEmpty())
        nombre = cupsAddOption("page-ranges", travail.pages.toLatin1().constData(), nombre, &options);
    // The PDF goes as it is: never turned into raster on this side.
    if (travail.formatPDF)
        nombre = cupsAddOption("document-format", CUPS_FORMAT_PDF, nombre, &options);
    const int travailId = cupsPrintFile2(CUPS_HTTP_DEFAULT, destination.constData(), fichier.constData(),
                                         titre.constData(), nombre, options);
    cupsFreeOptions(nombre, options);
    // Job numbers start at 1, so 0 means failure, and the variant then holds CUPS's message.
    if (travailId <= 0)
        return QString::fromUtf8(cupsLastErrorString());
    return travailId;
}

} // namespace ImpressionCups
