/*
 * Writes the bank exports: rows as CSV text, and receipts either joined into one PDF or packed
 * into a ZIP. Each export is first completed in memory, then handed to ecrireDestination(), so a
 * receipt refused midway leaves the chosen file untouched. Refusals are thrown as APIError with a
 * text meant for the user. Image pages and the archive pass through files with unique names in the
 * private folder.
 */
#include "banque/ExportsBanque.h"

#include "commun/DossierPrive.h"

#include "APIError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QUuid>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <zip.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An image decoded for a page never takes more than this (a 12,000 × 12,000 pixel scan).
constexpr int limiteImageMo = 576;

// Never returns, so callers need no return after it.
[[noreturn]] void refuser(const QString &texte)
{
    throw APIError::serveur(texte);
}

void ecrireDestination(const QString &destination, const QByteArray &octets)
{
    // QSaveFile writes beside the target and replaces it only at commit(): after a failed or short
    // write, the former file is still there.
    QSaveFile f(destination);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
        refuser(u"Écriture de « "_s + QFileInfo(destination).fileName() + u" » impossible : "_s +
                f.errorString() + u"."_s);
}

// An image fitted into an A4 page, as a one-page PDF; empty when the bytes are no image.
QByteArray pageImage(const QString &chemin)
{
    QImageReader lecteur(chemin);
    lecteur.setAutoTransform(true);
    lecteur.setAllocationLimit(limiteImageMo);
    // A null image covers unreadable bytes as well as a picture above the allocation limit; both
    // give an empty result.
    const QImage image = lecteur.read();
    if (image.isNull())
        return {};
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        // The scope matters: the painter ends first, then the writer, and only then does the
        // buffer hold a complete PDF to return.
        QPdfWriter ecrivain(&tampon);
        ecrivain.setResolution(72);
        ecrivain.setPageSize(QPageSize(QPageSize::A4));
        ecrivain.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&ecrivain);
        const QRect page(0, 0, ecrivain.width(), ecrivain.height());
        // At 72 dpi a unit is a point, so A4 is about 595 × 842. A 1000 × 1000 image becomes 595 ×
        // 595, placed 123 from the top; a smaller one is enlarged the same way.
        const QSize taille = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        const QRect cible(page.x() + (page.width() - taille.width()) / 2,
                          page.y() + (page.height() - taille.height()) / 2, taille.width(),
                          taille.height());
        p.drawImage(cible, image);
    }
    return tampon.data();
}

// A name safe as a file name, its extension kept.
QString nomNettoye(const QString &nom)
{
    // Only the last point splits: "facture.2024.pdf" gives "facture.2024" and "pdf". A name that
    // begins with its only point counts as having no extension.
    const qsizetype point = nom.lastIndexOf(u'.');
    if (point > 0)
        return DossierPrive::nomPropre(nom.left(point), nom.mid(point + 1));
    // nomPropre() takes an extension, so a dummy one is passed and its two characters, ".x", are
    // cut off again.
    QString n = DossierPrive::nomPropre(nom, u"x"_s);
    n.chop(2);
    return n;
}

bool estPDF(const QString &chemin)
{
    // Goes by content, not extension, and accepts a marker that is not at the very start. A file
    // that cannot be opened gives false and is then tried as an image.
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) && f.read(1024).contains("%PDF-");
}

} // namespace

namespace ExportsBanque {

QString nomFichier(const QString &nom)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole name.
    return nomNettoye(nom.mid(nom.lastIndexOf(u'/') + 1));
}

QByteArray texteCSV(const QList<QStringList> &lignes)
{
    // The byte order mark lets spreadsheets recognise UTF-8. Rows are separated, not ended, by
    // CRLF, so an empty list gives the mark alone.
    QString texte(QChar(0xFEFF));
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (i > 0)
            texte += u"\r\n"_s;
        const QStringList &ligne = lignes.at(i);
        for (qsizetype j = 0; j < ligne.size(); ++j) {
            if (j > 0)
                texte += u';';
            QString cellule = ligne.at(j);
            // Every cell is quoted, so semicolons and line breaks can stay inside; a"b is written
            // "a""b".
            cellule.replace(u'"', u"\"\""_s);
            texte += u'"' + cellule + u'"';
        }
    }
    return texte.toUtf8();
}

void enregistrerCSV(const QList<QStringList> &lignes, const QString &chemin)
{
    ecrireDestination(chemin, texteCSV(lignes));
}

// Joins the pages in the order of the receipts. One receipt that cannot be read or converted stops
// the whole export.
void ecrirePDF(const QList<Piece> &pieces, const QString &destination)
{
    // Every source stays open until the join is written: qpdf copies its pages lazily.
    std::vector<std::unique_ptr<QPDF>> sources;
    QPDF sortie;
    sortie.emptyPDF();
    QPDFPageDocumentHelper pagesSortie(sortie);
    QList<QString> temporaires;
    // Runs on success and from both handlers below. On success it must wait for the write, since
    // the pages are still being read from these files until then.
    const auto nettoyer = [&temporaires] {
        for (const QString &t : temporaires)
            QFile::remove(t);
    };
    try {
        for (const Piece &piece : pieces) {
            QString chemin = piece.chemin;
            if (!estPDF(chemin)) {
                const QByteArray page = pageImage(chemin);
                if (page.isEmpty())
                    refuser(u"La pièce « "_s + piece.nom +
                            u" » ne peut pas être convertie en PDF. Utilisez l’export Pièces."_s);
                chemin = DossierPrive::chemin() + u'/' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) + u".pdf"_s;
                // Closed at the end of this block, so the page is fully on disk before qpdf opens
                // it.
                QFile f(chemin);
                if (!f.open(QIODevice::WriteOnly) || f.write(page) != page.size())
                    refuser(u"Écriture de la page de « "_s + piece.nom + u" » impossible."_s);
                temporaires.append(chemin);
            }
            auto source = std::make_unique<QPDF>();
            try {
                source->processFile(QFile::encodeName(chemin).constData());
            } catch (const QPDFExc &e) {
                if (e.getErrorCode() == qpdf_e_password)
                    refuser(u"Le PDF « "_s + piece.nom + u" » est protégé par un mot de passe."_s);
                refuser(u"La pièce « "_s + piece.nom +
                        u" » ne peut pas être convertie en PDF. Utilisez l’export Pièces."_s);
            }
            // The false argument appends the page after those already there.
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*source).getAllPages())
                pagesSortie.addPage(page, false);
            sources.push_back(std::move(source));
        }
        // Reached with no receipts at all, or with PDFs that hold no page.
        if (pagesSortie.getAllPages().empty())
            refuser(u"Aucune page à exporter."_s);
        QPDFWriter ecrivain(sortie);
        ecrivain.setOutputMemory();
        ecrivain.write();
        const std::shared_ptr<Buffer> tampon = ecrivain.getBufferSharedPointer();
        ecrireDestination(destination,
                          QByteArray(reinterpret_cast<const char *>(tampon->getBuffer()),
                                     qsizetype(tampon->getSize())));
    } catch (const std::exception &e) {
        nettoyer();
        // A refusal already carries its text for the user and goes on unchanged; errors from qpdf
        // and others are wrapped in a general one.
        if (dynamic_cast<const APIError *>(&e))
            throw;
        refuser(u"Création du PDF impossible : "_s + QString::fromUtf8(e.what()) + u"."_s);
    } catch (...) {
        nettoyer();
        throw;
    }
    nettoyer();
}

void ecrireZIP(const QList<Piece> &pieces, const QString &destination)
{
    const QString archive = DossierPrive::chemin() + u'/' +
                            QUuid::createUuid().toString(QUuid::WithoutBraces) + u".zip"_s;
    int erreur = 0;
    // ZIP_EXCL makes the opening fail rather than reuse a file of that name.
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_EXCL, &erreur);
    if (!zip)
        refuser(u"Création de l’archive impossible."_s);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString nom = pieces.at(i).nom;
        nom = nom.mid(nom.lastIndexOf(u'/') + 1).replace(u':', u'-');
        // The rank keeps entries distinct: two receipts named "facture.pdf" become "1-facture.pdf"
        // and "2-facture.pdf".
        const QString propre = QString::number(i + 1) + u'-' + nomNettoye(nom);
        // From offset 0 with length -1, the whole file. libzip reads it at zip_close(), so the
        // receipts must stay in place until then.
        zip_source_t *source =
            zip_source_file(zip, QFile::encodeName(pieces.at(i).chemin).constData(), 0, -1);
        if (!source ||
            zip_file_add(zip, propre.toUtf8().constData(), source,
                         ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // The archive owns a source only once it has been added; after a failure it is still
            // ours to free.
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            refuser(u"Création de l’archive impossible."_s);
        }
    }
    const bool vide = pieces.isEmpty();
    if (zip_close(zip) < 0) {
        // A failed zip_close() leaves the handle open, so it has to be discarded.
        zip_discard(zip);
        QFile::remove(archive);
        refuser(u"Création de l’archive impossible."_s);
    }
    // libzip writes no file for an empty archive: its 22 bytes of end record are the archive.
    QByteArray octets;
    if (vide) {
        octets = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    } else {
        QFile f(archive);
        if (!f.open(QIODevice::ReadOnly)) {
            QFile::remove(archive);
            refuser(u"Création de l’archive impossible."_s);
        }
        octets = f.readAll();
        f.close();
        // Removed before the destination is written, so a failure there leaves no archive behind.
        QFile::remove(archive);
    }
    ecrireDestination(destination, octets);
}

} // namespace ExportsBanque
