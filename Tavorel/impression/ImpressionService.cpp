/*
 * Fetches the PDFs of records, names and stores them, and gets them onto paper. A reply passes
 * through corpsPDF() before use, so callers receive bytes that start as a PDF or an APIError.
 * imprimerPDF() checks the document, may let the user choose a printer, then hands the work to
 * envoyerPDF(), whose pool thread tries three roads in order: copy to a file, hand the PDF to the
 * queue, or draw the pages through imprimerDessin(). Drawing reports to a SuiviImpression shared
 * with the progress dialog, which can also cancel it.
 */
#include "impression/ImpressionService.h"

#include "impression/DocumentPDF.h"
#include "commun/DossierPrive.h"
#include "impression/ImpressionCups.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "Echanges.h"
#include "EnveloppeReponse.h"
#include "Pliage.h"
#include "commun/Alerte.h"
#include "commun/FinDialogue.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Beyond this, a page image of A4 weighs more than the printer gains from it.
constexpr int resolutionMax = 300;

QString sansControles(const QString &texte)
{
    QString r;
    r.reserve(texte.size());
    for (const QChar c : texte)
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator &&
            c != QChar::ParagraphSeparator)
            r += c;
    return r;
}

// Cut at a character boundary so that the UTF-8 form holds in `octets` bytes.
QString couperOctets(QString texte, qsizetype octets)
{
    // Length is measured in UTF-8 but cut in UTF-16 units, so a trailing surrogate pair goes as a
    // whole; half of one would not encode.
    while (texte.toUtf8().size() > octets)
        texte.chop(texte.size() >= 2 && texte.at(texte.size() - 1).isLowSurrogate() ? 2 : 1);
    return texte;
}

// Makes a single path component of the text: with the slash replaced, "../x" becomes "..-x". The
// special names are tested last, after trimming, since " .. " turns into ".." only then.
QString nettoyer(const QString &nom)
{
    QString r = sansControles(nom);
    r.replace(u'/', u'-');
    r.replace(u':', u'-');
    r = r.trimmed().left(120);
    if (r.isEmpty() || r == u"."_s || r == u".."_s)
        r = u"document"_s;
    return r;
}

// Each forbidden character separates words instead of vanishing, then runs of spaces shrink to
// one: "12/7" gives "12 7" and "a: b" gives "a b".
QString partie(const QString &texte)
{
    static const QRegularExpression interdits(uR"([/\\:?*"<>|\r\n\t\x{2028}])"_s);
    return texte.split(interdits).join(u' ').simplified();
}

void signalerOuvertureImpossible(const QString &chemin, QWidget *fenetre)
{
    auto *boite = new QMessageBox(fenetre);
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->setIcon(QMessageBox::Warning);
    Alerte::remplir(*boite, u"Aperçu impossible"_s,
                    u"Aucune application n'ouvre le fichier "_s + chemin + u'.');
    boite->setStandardButtons(QMessageBox::Ok);
    boite->setWindowModality(fenetre ? Qt::WindowModal : Qt::ApplicationModal);
    boite->open();
}

} // namespace

QCoro::Task<QByteArray> ImpressionService::apercu(qint64 societe, QString table, QString code,
                                                  QString modele)
{
    const APIEndpoint point = APIEndpoint::apercu(societe, table, code, modele);
    QCoro::Task<ReponseEnvoi> lecture = Echanges::lire(societe, point);
    const ReponseEnvoi r = co_await std::move(lecture);
    co_return corpsPDF(r);
}

// The order of the tests decides the message: the HTTP status, then an error envelope, which can
// arrive with a successful status, then the %PDF signature. Testing the signature first would hide
// the server's own error text.
QByteArray ImpressionService::corpsPDF(const ReponseEnvoi &r, NonPDF nonPDF)
{
    if (r.reponse.statut < 200 || r.reponse.statut > 299)
        throw APIError::httpError(r.reponse.statut, Echanges::texteErreurHTML(r.corps));
    if (const auto erreur = EnveloppeReponse::erreurDe(r.corps))
        throw APIError::serveur(*erreur);
    if (!r.corps.startsWith("%PDF")) {
        QString texte = u"réponse non PDF"_s;
        if (nonPDF == NonPDF::AvecTexte)
            texte += u" : "_s + Echanges::texteErreurHTML(r.corps);
        throw APIError::serveur(texte);
    }
    return r.corps;
}

QCoro::Task<QByteArray> ImpressionService::requetePDF(APIEndpoint point, qint64 societe,
                                                      QString action, Formulaire champs,
                                                      NonPDF nonPDF)
{
    champs.insert(u"societe"_s, QString::number(societe));
    champs.insert(u"action"_s, action);
    QCoro::Task<ReponseEnvoi> lecture =
        Echanges::lire(societe, std::move(point), std::move(champs));
    const ReponseEnvoi r = co_await std::move(lecture);
    co_return corpsPDF(r, nonPDF);
}

QString ImpressionService::dossierPDF(const QString &dossier)
{
    return QDir::homePath() + u"/Tavorel/Documents/PDF/"_s + nettoyer(dossier);
}

QString ImpressionService::nomFichier(const QString &nom)
{
    // 255 bytes is the usual limit for a file name, and 4 go to the extension. The 120 characters
    // left by nettoyer() may exceed it: 120 characters of 3 bytes make 360, cut to 83, or 249
    // bytes, 253 with ".pdf".
    return couperOctets(nettoyer(nom), 255 - 4) + u".pdf"_s;
}

QString ImpressionService::ouvrirPDF(const QByteArray &pdf, const QString &dossier,
                                     const QString &nom, QWidget *fenetre)
{
    const QString repertoire = dossierPDF(dossier);
    if (!QDir().mkpath(repertoire))
        throw APIError::serveur(u"Le dossier "_s + repertoire + u" n'a pas pu être créé."_s);
    const QString chemin = repertoire + u'/' + nomFichier(nom);
    // QSaveFile writes beside the target and replaces it at commit(). A failed or short write
    // skips the commit, and a file already there under that name is kept.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(pdf) != pdf.size() ||
        !fichier.commit())
        throw APIError::serveur(u"Le fichier "_s + chemin + u" n'a pas pu être écrit : "_s +
                                fichier.errorString() + u'.');
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(chemin)))
        signalerOuvertureImpossible(chemin, fenetre);
    return chemin;
}

// Empty parts are skipped, so no stray dash appears. Table "Factures", code "12/7" and name
// "Atelier du Port Neuf" give "F-12 7-Atelier du Port". The name is trimmed again after the cut,
// which may fall just after a space.
QString ImpressionService::nomPDF(const QString &table, const QString &code, const QString &nom)
{
    QStringList parties;
    const QString plie = Pliage::casseEtAccents(table);
    if (!plie.isEmpty())
        parties.append(plie.left(1).toUpper());
    const QString codeNet = partie(code);
    if (!codeNet.isEmpty())
        parties.append(codeNet);
    const QString nomNet = partie(nom).left(15).trimmed();
    if (!nomNet.isEmpty())
        parties.append(nomNet);
    return parties.join(u'-');
}

bool ImpressionService::avecPanneau(bool aucuneImprimante, bool majuscule, bool panneau)
{
    return aucuneImprimante || majuscule || panneau;
}

bool ImpressionService::dessinerPages(QPdfDocument &document, QPrinter &imprimante)
{
    SuiviImpression suivi;
    return dessinerPages(document, imprimante, suivi) == Dessin::fait;
}

ImpressionService::Dessin ImpressionService::dessinerPages(QPdfDocument &document,
                                                           QPrinter &imprimante,
                                                           SuiviImpression &suivi)
{
    QPainter peintre;
    if (!peintre.begin(&imprimante))
        return Dessin::echec;
    // The page image may be coarser than the printer and is stretched when drawn. At 300 dpi an A4
    // page of 595 by 842 points gives 2479 by 3508 pixels, even on a printer of finer resolution.
    const int dpi = std::min(imprimante.resolution(), resolutionMax);
    const QRectF papier = imprimante.pageLayout().paintRectPixels(imprimante.resolution());
    const QRectF zone(0, 0, papier.width(), papier.height());
    const int total = document.pageCount();
    Q_EMIT suivi.avance(0, total);
    for (int i = 0; i < total; ++i) {
        if (suivi.annule()) {
            imprimante.abort();
            return Dessin::annule;
        }
        if (i > 0 && !imprimante.newPage())
            return Dessin::echec;
        const QSizeF points = document.pagePointSize(i);
        // A page without a size cannot be rendered; its sheet, already started, stays blank, so
        // the pages after it keep their place and the progress still reaches the total.
        if (points.isEmpty()) {
            Q_EMIT suivi.avance(i + 1, total);
            continue;
        }
        QImage page(
            QSize(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0)),
            QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            // QtPdf leaves the page transparent: it is laid on white.
            QPainter fond(&page);
            fond.drawImage(0, 0, document.render(i, page.size()));
        }
        // A landscape page of 842 by 595 on portrait paper is turned. A square counts as portrait,
        // since its width is not greater than its height.
        const bool tourner = (points.width() > points.height()) != (zone.width() > zone.height());
        // The fit is computed as the page will lie on the paper, hence the swapped sides. An image
        // of 3508 by 2479 becomes 2479 by 3508, which fits an area of 2400 by 3400 as 2400 by
        // 3396.
        const QSizeF taille = tourner ? QSizeF(page.height(), page.width()) : QSizeF(page.size());
        const QSizeF ajustee = taille.scaled(zone.size(), Qt::KeepAspectRatio);
        peintre.save();
        peintre.translate(zone.center());
        if (tourner)
            peintre.rotate(90);
        // The axes are turned with the painter, so the sides are swapped back: those 2400 by 3396
        // are drawn as 3396 by 2400 around the origin, now the centre of the area.
        const QSizeF dessin = tourner ? ajustee.transposed() : ajustee;
        peintre.drawImage(QRectF(QPointF(-dessin.width() / 2, -dessin.height() / 2), dessin), page);
        peintre.restore();
        Q_EMIT suivi.avance(i + 1, total);
    }
    return peintre.end() ? Dessin::fait : Dessin::echec;
}

std::optional<QString> ImpressionService::imprimerDessin(QPdfDocument &document,
                                                        const QPrinter &imprimante,
                                                        const ImpressionCups::Travail &travail,
                                                        SuiviImpression &suivi)
{
    // envoyerPDF() leaves the path empty when there is no private folder to draw into.
    if (travail.fichier.isEmpty())
        return u"impression impossible"_s;
    // The draft takes the page layout and resolution of the chosen printer, not its copies or page
    // ranges. Those stay in the job's options for CUPS; applying them here as well would count
    // them twice.
    QPrinter brouillon(QPrinter::HighResolution);
    brouillon.setOutputFormat(QPrinter::PdfFormat);
    brouillon.setResolution(imprimante.resolution());
    brouillon.setPageLayout(imprimante.pageLayout());
    brouillon.setDocName(travail.titre);
    brouillon.setOutputFileName(travail.fichier);
    const Dessin dessin = dessinerPages(document, brouillon, suivi);
    if (dessin != Dessin::fait) {
        QFile::remove(travail.fichier);
        return dessin == Dessin::annule ? std::nullopt : std::optional(u"impression impossible"_s);
    }
    ImpressionCups::Travail dessine = travail;
    dessine.formatPDF = false;
    const auto r = ImpressionCups::envoyer(dessine);
    QFile::remove(travail.fichier);
    if (const QString *raison = std::get_if<QString>(&r))
        return u"impression impossible : "_s + *raison;
    return std::nullopt;
}

// Nothing is shown until the first avance signal, so a job sent without drawing opens no dialog.
// The label names the page under way: 2 done of 5 reads page 3, and 5 of 5 stays at page 5.
void ImpressionService::montrerAvancement(SuiviImpression &suivi, QWidget *fenetre,
                                          const QString &titre)
{
    const QPointer<QWidget> parent(fenetre);
    auto dialogue = std::make_shared<QPointer<QProgressDialog>>();
    // suivi is also the context object: signals emitted by the worker are queued to the thread
    // suivi lives in, where widgets may be touched.
    QObject::connect(&suivi, &SuiviImpression::avance, &suivi,
                     [&suivi, parent, titre, dialogue](int faites, int total) {
                         // Signals queued before a cancel can still arrive after it; they must not
                         // update or reopen the dialog.
                         if (suivi.annule())
                             return;
                         if (!*dialogue) {
                             auto *d = new QProgressDialog(parent);
                             d->setObjectName(u"avancementImpression"_s);
                             d->setWindowTitle(u"Impression"_s);
                             d->setCancelButtonText(u"Annuler"_s);
                             // Modeless: setValue() of a modal one would run the event loop,
                             // and the window stays usable while its pages are drawn.
                             d->setWindowModality(Qt::NonModal);
                             d->setAutoReset(false);
                             d->setAutoClose(false);
                             d->setMinimumDuration(0);
                             QObject::connect(d, &QProgressDialog::canceled, &suivi,
                                              &SuiviImpression::annuler);
                             *dialogue = d;
                             d->show();
                         }
                         (*dialogue)->setMaximum(std::max(total, 1));
                         (*dialogue)->setValue(faites);
                         (*dialogue)->setLabelText(u"Impression de « %1 » : page %2 sur %3"_s
                                                       .arg(titre)
                                                       .arg(std::min(faites + 1, total))
                                                       .arg(total));
                     });
    // The dialog is a widget, so suivi must be released on the main thread. The weak pointer is
    // null if no dialog was made or the window took it along, and deleting null does nothing.
    QObject::connect(&suivi, &QObject::destroyed, [dialogue] { delete dialogue->data(); });
}

QCoro::Task<> ImpressionService::imprimerPDF(QByteArray pdf, QString titre, QWidget *fenetre,
                                             bool panneau)
{
    {
        // An unreadable PDF is refused before the user is asked anything. This document is dropped
        // at once; the worker loads its own if it has to draw.
        QPdfDocument lecture;
        if (!DocumentPDF::charger(lecture, pdf))
            throw APIError::serveur(u"PDF illisible"_s);
    }
    auto imprimante = std::make_shared<QPrinter>(QPrinter::HighResolution);
    imprimante->setDocName(titre);
    const bool majuscule = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    if (avecPanneau(QPrinterInfo::availablePrinterNames().isEmpty(), majuscule, panneau)) {
        QPointer<QPrintDialog> dialogue = new QPrintDialog(imprimante.get(), fenetre);
        dialogue->setWindowModality(fenetre ? Qt::WindowModal : Qt::ApplicationModal);
        dialogue->open();
        co_await FinDialogue(dialogue);
        if (!dialogue)
            co_return;
        const bool accepte = dialogue->result() == QDialog::Accepted;
        dialogue->deleteLater();
        if (!accepte)
            co_return;
    }
    const auto suivi = std::make_shared<SuiviImpression>();
    montrerAvancement(*suivi, fenetre, titre);
    const std::optional<QString> echec = co_await envoyerPDF(pdf, titre, imprimante, suivi);
    if (echec)
        throw APIError::serveur(*echec);
}

// Copies the choices out of the printer. Ranges are passed only in page-range mode: pages 2 to 3
// and 5 give "2-3,5", and an empty text means the whole document.
ImpressionCups::Travail ImpressionService::travailCups(const QPrinter &imprimante,
                                                       const QString &fichier)
{
    ImpressionCups::Travail t;
    t.destination = imprimante.printerName();
    t.fichier = fichier;
    t.titre = imprimante.docName();
    t.copies = imprimante.copyCount();
    if (imprimante.printRange() == QPrinter::PageRange && !imprimante.pageRanges().isEmpty())
        t.pages = imprimante.pageRanges().toString();
    return t;
}

QCoro::Task<std::optional<QString>> ImpressionService::envoyerPDF(QByteArray pdf, QString titre,
                                                                  std::shared_ptr<QPrinter> imprimante)
{
    return envoyerPDF(std::move(pdf), std::move(titre), std::move(imprimante),
                      std::make_shared<SuiviImpression>());
}

QCoro::Task<std::optional<QString>> ImpressionService::envoyerPDF(QByteArray pdf, QString titre,
                                                                  std::shared_ptr<QPrinter> imprimante,
                                                                  std::shared_ptr<SuiviImpression> suivi)
{
    // Everything below blocks (files, the scheduler, drawing): it runs on the pool, on copies.
    const QString dossier = DossierPrive::chemin();
    // A fresh name for each job keeps two prints running at once from sharing a file. Without a
    // private folder the path stays empty, which rules out the two CUPS roads but not writing to a
    // chosen file.
    const QString fichier =
        dossier.isEmpty() ? QString() : dossier + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".pdf"_s;
    const bool versFichier =
        imprimante->outputFormat() == QPrinter::PdfFormat && !imprimante->outputFileName().isEmpty();
    const ImpressionCups::Travail travail = travailCups(*imprimante, fichier);
    // The worker only borrows the follow-up: it lives on the main thread and is released there,
    // this coroutine holding it until the work ends.
    SuiviImpression *const suiviPages = suivi.get();
    const QFuture<std::optional<QString>> envoi = QtConcurrent::run(
        [pdf, titre, imprimante, versFichier, travail, suiviPages]() -> std::optional<QString> {
            const auto ecrire = [&pdf](const QString &chemin) {
                QSaveFile f(chemin);
                return f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size() && f.commit();
            };
            // A PDF file asked for is the PDF itself.
            if (versFichier)
                return ecrire(imprimante->outputFileName())
                           ? std::nullopt
                           : std::optional(u"le fichier n'a pas pu être écrit"_s);
            if (!travail.destination.isEmpty() && !travail.fichier.isEmpty() &&
                ImpressionCups::accepteLePDF(travail.destination)) {
                if (!ecrire(travail.fichier))
                    return u"le fichier n'a pas pu être écrit"_s;
                const auto r = ImpressionCups::envoyer(travail);
                QFile::remove(travail.fichier);
                if (const QString *raison = std::get_if<QString>(&r))
                    return u"impression impossible : "_s + *raison;
                return std::nullopt;
            }
            // Only a destination that cannot take a PDF gets its pages drawn.
            QPdfDocument document;
            if (!DocumentPDF::charger(document, pdf))
                return u"impression impossible"_s;
            return imprimerDessin(document, *imprimante, travail, *suiviPages);
        });
    co_return co_await envoi;
}
