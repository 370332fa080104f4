/*
 * Checks the building blocks of printing one by one: file names, previews fetched from a test
 * server, files written and opened, and pages drawn on a printer. Server tests go through the
 * logged-in session that init() renews, then compare both the answer and the requests in the log.
 * Drawing tests print into PDF files, read them back and look at page sizes and pixels, so no real
 * printer is needed. Progress and cancelling pass through a SuiviImpression: its signal reports
 * the pages done, and annuler() asks the drawing to stop.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "Ouvertures.h"
#include "PdfEssai.h"

#include "impression/ImpressionService.h"

#include "APIError.h"
#include "Attente.h"
#include "BancSession.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString pointApercu = u"tl/bloc/app|apercu"_s;

// Expected path of a written PDF; the file name is given with its extension, unlike the name
// passed to ouvrirPDF().
QString chemin(const QString &dossier, const QString &fichier)
{
    return QDir::homePath() + u"/Tavorel/Documents/PDF/"_s + dossier + u'/' + fichier;
}

// Gives an empty array when the file cannot be opened, which the comparisons that follow then
// reject.
QByteArray lire(const QString &fichier)
{
    QFile f(fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Server PDFs, their files under the home folder, their names, and printing them.
class tst_ImpressionService : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Only the server and the session are reset. Files under the home folder stay from one test to
    // the next, so tests that write there need names of their own.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Cleared after the login, so that sessionExpiree() counts only the login caused by the
        // expired session.
        banc.serveur.effacerJournal();
    }

    // Names with nothing usable, "." and ".." included, fall back to "document". Slashes and
    // colons become dashes, outer blanks go, and control characters vanish without leaving a gap:
    // " F/12:3 " gives "F-12-3.pdf".
    void nomFichier_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("vide") << QString() << u"document.pdf"_s;
        QTest::newRow("blancs") << u"  \n "_s << u"document.pdf"_s;
        QTest::newRow("point") << u"."_s << u"document.pdf"_s;
        QTest::newRow("deux points") << u".."_s << u"document.pdf"_s;
        QTest::newRow("barre et deux-points") << u" F/12:3 "_s << u"F-12-3.pdf"_s;
        QTest::newRow("contrôles") << u"a\u0001b\u2028c"_s << u"abc.pdf"_s;
        // The limit of 120 characters applies before the extension, so the whole name here is 124
        // characters long.
        QTest::newRow("130 caractères") << QString(130, u'x') << QString(120, u'x') + u".pdf"_s;
        // 120 characters of three bytes: cut so that the name holds in 255 bytes.
        QTest::newRow("octets") << QString(120, QChar(0x20AC))
                                << QString(83, QChar(0x20AC)) + u".pdf"_s;
    }
    void nomFichier()
    {
        QFETCH(QString, nom);
        QFETCH(QString, attendu);
        QCOMPARE(ImpressionService::nomFichier(nom), attendu);
        // Once the result equals the expected name, this bounds the result too. In the "octets"
        // row, 83 characters of 3 bytes plus 4 for ".pdf" make 253 bytes; an 84th would make 256.
        QVERIFY(attendu.toUtf8().size() <= 255);
    }

    // The name is built from the table's initial, the code and the client, joined by dashes and
    // without extension. A forbidden character becomes a space here, not a dash as in
    // nomFichier(): "F/2024" gives "F 2024".
    void nomPDF_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("facture") << u"Factures"_s << u"F/2024"_s << u"Dupont : Fils et Compagnie"_s
                                 << u"F-F 2024-Dupont Fils et"_s;
        // The initial loses its accent, and the empty code and name leave no dash behind.
        QTest::newRow("initiale sans accent") << u"Échéances"_s << QString() << QString() << u"E"_s;
        QTest::newRow("sans table") << QString() << u"C1"_s << u"Martin"_s << u"C1-Martin"_s;
        // Runs of blanks and forbidden characters shrink to a single space, and none is left at
        // the ends: " a*b?c " gives "a b c".
        QTest::newRow("interdits et blancs")
            << u"Répertoire"_s << u" a*b?c "_s << u"x\t\"y\"|z"_s << u"R-a b c-x y z"_s;
    }
    void nomPDF()
    {
        QFETCH(QString, table);
        QFETCH(QString, code);
        QFETCH(QString, nom);
        QFETCH(QString, attendu);
        QCOMPARE(ImpressionService::nomPDF(table, code, nom), attendu);
    }

    // The PDF of a print model: asked with the record's code and the model, read back whole.
    void apercu()
    {
        // Three pages, so that the last one can only be there if the body was read to its end.
        banc.serveur.definir(u"apercuPages"_s, 3);
        const auto r =
            essai::attendre(ImpressionService::apercu(3, u"Factures"_s, u"F001"_s, u"Facture"_s));
        QVERIFY(r.reussi());
        QCOMPARE(pdfEssai::pages(*r.valeur), 3);
        // The list counts from zero: entry 2 is page 3. With value(), a shorter list gives an
        // empty text and a failed comparison instead of a crash.
        QCOMPARE(pdfEssai::textesPages(*r.valeur).value(2), u"Factures F001 Facture page 3"_s);
        const auto requetes = banc.requetes(pointApercu);
        QCOMPARE(requetes.size(), 1);
        QCOMPARE(requetes.first().methode, u"GET"_s);
        QCOMPARE(requetes.first().parametre(u"societe"_s), u"3"_s);
        QCOMPARE(requetes.first().parametre(u"table"_s), u"Factures"_s);
        QCOMPARE(requetes.first().parametre(u"code"_s), u"F001"_s);
        QCOMPARE(requetes.first().parametre(u"modele"_s), u"Facture"_s);
    }

    // The model's name tells the test server how to answer: "HTML" brings a web page instead of a
    // PDF, "Erreur" an error message. The first message quotes the page's own text, the second is
    // the server's sentence as it stands.
    void apercuRefuse_data()
    {
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QString>("message");
        QTest::newRow("page web") << u"HTML"_s
                                  << u"Erreur serveur : réponse non PDF : Rendu indisponible"_s;
        QTest::newRow("enveloppe") << u"Erreur"_s << u"Modèle d'impression inconnu."_s;
    }
    void apercuRefuse()
    {
        QFETCH(QString, modele);
        QFETCH(QString, message);
        const auto r =
            essai::attendre(ImpressionService::apercu(3, u"Factures"_s, u"F001"_s, modele));
        // Checked first because the next line dereferences it: a success or another kind of error
        // must stop the test here.
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(r.erreur<APIError>()->errorDescription(), message);
    }

    // A body that only starts like a PDF passes; printing it then says it cannot be read.
    void apercuAbime()
    {
        const auto r =
            essai::attendre(ImpressionService::apercu(3, u"Factures"_s, u"F001"_s, u"Abîmé"_s));
        QVERIFY(r.reussi());
        QVERIFY(r.valeur->startsWith("%PDF"));
        // The damage is found only when the document is loaded for printing: apercu() accepted the
        // same bytes just before.
        const auto p =
            essai::attendre(ImpressionService::imprimerPDF(*r.valeur, u"x"_s, nullptr, false));
        QVERIFY(p.erreur<APIError>());
        QCOMPARE(p.erreur<APIError>()->texte(), u"PDF illisible"_s);
    }

    // An expired session is renewed once and the PDF asked again.
    void sessionExpiree()
    {
        banc.serveur.expirerSessions();
        const auto r =
            essai::attendre(ImpressionService::apercu(3, u"Factures"_s, u"F002"_s, u"Facture"_s));
        QVERIFY(r.reussi());
        // The first request meets the expired session, the second follows the new login. A count
        // above two would mean that the retry repeats itself.
        QCOMPARE(banc.nombre(pointApercu), 2);
        QCOMPARE(banc.nombre(u"tl/session/login-ok-admin"_s), 1);
    }

    // Written under the home folder, replaced by a second write, and handed to the desktop.
    void ouvrirPDF()
    {
        Ouvertures ouvertures;
        const QByteArray premier = pdfEssai::pdf({u"un"_s});
        const QByteArray second = pdfEssai::pdf({u"deux"_s});
        const QString attendu = chemin(u"Factures"_s, u"F-1-Dupont.pdf"_s);
        // Both calls return the same path: an existing file is replaced, not numbered.
        QCOMPARE(ImpressionService::ouvrirPDF(premier, u"Factures"_s, u"F-1-Dupont"_s), attendu);
        QCOMPARE(ImpressionService::ouvrirPDF(second, u"Factures"_s, u"F-1-Dupont"_s), attendu);
        QCOMPARE(lire(attendu), second);
        QCOMPARE(ouvertures.urls,
                 QList<QUrl>({QUrl::fromLocalFile(attendu), QUrl::fromLocalFile(attendu)}));
        // The folder holds this one file after two writes, so no temporary or second copy remains.
        // Another test writing into "Factures" would break this comparison, as init() does not
        // empty the folder.
        QCOMPARE(QDir(QFileInfo(attendu).path()).entryList(QDir::Files),
                 QStringList{u"F-1-Dupont.pdf"_s});
    }

    // A folder that cannot be made: nothing written, nothing opened, the error raised.
    void ouvrirPDFImpossible()
    {
        Ouvertures ouvertures;
        QVERIFY(QDir().mkpath(QDir::homePath() + u"/Tavorel/Documents/PDF"_s));
        // A plain file takes the name the folder needs, so the folder cannot be created. It stays
        // there after the test, so other tests must not write into "Devis".
        QFile bouchon(QDir::homePath() + u"/Tavorel/Documents/PDF/Devis"_s);
        QVERIFY(bouchon.open(QIODevice::WriteOnly));
        bouchon.close();
        QVERIFY_THROWS_EXCEPTION(
            APIError, ImpressionService::ouvrirPDF(pdfEssai::pdf({u"a"_s}), u"Devis"_s, u"D-1"_s));
        QVERIFY(ouvertures.urls.isEmpty());
    }

    // One reason is enough to show the dialog: no printer, the Shift key, or an explicit request.
    // Without any of them the printing goes ahead directly.
    void avecPanneau_data()
    {
        QTest::addColumn<bool>("aucuneImprimante");
        QTest::addColumn<bool>("majuscule");
        QTest::addColumn<bool>("panneau");
        QTest::addColumn<bool>("attendu");
        QTest::newRow("imprimante, rien") << false << false << false << false;
        QTest::newRow("aucune imprimante") << true << false << false << true;
        QTest::newRow("Maj") << false << true << false << true;
        QTest::newRow("demandé") << false << false << true << true;
    }
    void avecPanneau()
    {
        QFETCH(bool, aucuneImprimante);
        QFETCH(bool, majuscule);
        QFETCH(bool, panneau);
        QFETCH(bool, attendu);
        QCOMPARE(ImpressionService::avecPanneau(aucuneImprimante, majuscule, panneau), attendu);
    }

    // Printed into a PDF-mode printer: every page, on white, a landscape page turned upright.
    void dessinerPages()
    {
        QTemporaryDir dossier;
        QPdfDocument document;
        QByteArray deux = pdfEssai::pdf({u"un"_s, u"deux"_s});
        QVERIFY(DocumentPDF::charger(document, deux));
        QPrinter imprimante(QPrinter::ScreenResolution);
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the drawing covers the full sheet, so the pixel positions tested below
        // match those of the source page.
        imprimante.setPageMargins(QMarginsF());
        imprimante.setOutputFileName(dossier.filePath(u"sortie.pdf"_s));
        QVERIFY(ImpressionService::dessinerPages(document, imprimante));
        const QByteArray sortie = lire(dossier.filePath(u"sortie.pdf"_s));
        QCOMPARE(pdfEssai::pages(sortie), 2);
        QPdfDocument relu;
        QVERIFY(DocumentPDF::charger(relu, sortie));
        QCOMPARE(relu.pagePointSize(0).toSize(), QSize(595, 842));
        // A4 measures 595 by 842 points, so the image has one pixel per point and the coordinates
        // below can be read as points from the top left corner.
        const QImage image = relu.render(0, QSize(595, 842));
        // White where the page is blank, the black box where it was drawn.
        QCOMPARE(QColor(image.pixel(500, 700)).lightness(), 255);
        // The test allows for blurred edges: a lightness below 60 out of 255 counts as black.
        QVERIFY(QColor(image.pixel(100, 60)).lightness() < 60);

        QPdfDocument paysage;
        QVERIFY(DocumentPDF::charger(paysage, pdfEssai::pdf({u"large"_s}, true)));
        // The same printer serves again with another output file, so the second drawing leaves the
        // first result alone.
        imprimante.setOutputFileName(dossier.filePath(u"paysage.pdf"_s));
        QVERIFY(ImpressionService::dessinerPages(paysage, imprimante));
        QPdfDocument tourne;
        QVERIFY(DocumentPDF::charger(tourne, lire(dossier.filePath(u"paysage.pdf"_s))));
        // The sheet stays upright even though the source page is wide: the content is turned, not
        // the paper.
        QCOMPARE(tourne.pagePointSize(0).toSize(), QSize(595, 842));
        const QImage droite = tourne.render(0, QSize(595, 842));
        // The box at the landscape page's top left now stands at the upright page's top right.
        QVERIFY(QColor(droite.pixel(525, 140)).lightness() < 60);
        // With a clockwise quarter turn, a landscape point (x, y) lands at (595 - y, x). The dark
        // pixel (525, 140) thus comes from (140, 70), inside the box, and this one from (100,
        // 535), near the bottom of the wide page, where it is blank.
        QCOMPARE(QColor(droite.pixel(60, 100)).lightness(), 255);
    }

    // Each page drawn is reported as it is; a cancel between two pages stops the drawing there.
    void dessinerPagesSuivies_data()
    {
        // A report of 0 comes before the first page, then one follows each page: three pages give
        // 0, 1, 2, 3. The value -1 matches no report, so that row never cancels. Cancelling at 0
        // leaves no page drawn.
        QTest::addColumn<int>("annulerApres");
        QTest::addColumn<QList<int>>("avances");
        QTest::addColumn<bool>("annule");
        QTest::newRow("jusqu'au bout") << -1 << QList<int>{0, 1, 2, 3} << false;
        QTest::newRow("annulé après la première page") << 1 << QList<int>{0, 1} << true;
        QTest::newRow("annulé avant la première page") << 0 << QList<int>{0} << true;
    }
    void dessinerPagesSuivies()
    {
        QFETCH(int, annulerApres);
        QFETCH(QList<int>, avances);
        QFETCH(bool, annule);
        QTemporaryDir dossier;
        QPdfDocument document;
        QVERIFY(DocumentPDF::charger(document, pdfEssai::pdf({u"un"_s, u"deux"_s, u"trois"_s})));
        QPrinter imprimante(QPrinter::ScreenResolution);
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(dossier.filePath(u"sortie.pdf"_s));
        SuiviImpression suivi;
        QList<int> vues;
        // The slot has to run inside the emission: the cancel must be known before the next page
        // starts, and the list is compared right after the call with no event loop in between.
        connect(&suivi, &SuiviImpression::avance, this, [&](int faites, int total) {
            QCOMPARE(total, 3);
            vues.append(faites);
            if (faites == annulerApres)
                suivi.annuler();
        });
        const ImpressionService::Dessin dessin =
            ImpressionService::dessinerPages(document, imprimante, suivi);
        QCOMPARE(vues, avances);
        QCOMPARE(dessin == ImpressionService::Dessin::annule, annule);
        // Checked as well as the cancelled state, so that a result which is neither of the two
        // cannot pass for a completed drawing.
        QCOMPARE(dessin == ImpressionService::Dessin::fait, !annule);
        if (!annule)
            QCOMPARE(pdfEssai::pages(lire(dossier.filePath(u"sortie.pdf"_s))), 3);
    }

    // The drawing's dialog: shown from its start over the window, following the pages; its
    // "Annuler" cancels the drawing, and it goes with the drawing.
    void avancementAffiche()
    {
        QWidget fenetre;
        fenetre.show();
        // Held by pointer so that the test can destroy it before the window and see what becomes
        // of the dialog.
        auto suivi = std::make_unique<SuiviImpression>();
        ImpressionService::montrerAvancement(*suivi, &fenetre, u"Facture F-12"_s);
        // The signal is sent by hand, with no document and no printer: the dialog depends only on
        // these reports.
        Q_EMIT suivi->avance(0, 9);
        QTRY_VERIFY(fenetre.findChild<QProgressDialog *>(u"avancementImpression"_s));
        // A QPointer turns null when its object is deleted, which the last check of this test
        // relies on.
        QPointer<QProgressDialog> dialogue =
            fenetre.findChild<QProgressDialog *>(u"avancementImpression"_s);
        QVERIFY(dialogue->isVisible());
        // The window behind stays usable while the pages are drawn.
        QVERIFY(!dialogue->isModal());
        Q_EMIT suivi->avance(4, 9);
        // The bar shows pages finished and the label the page under way, so a report of 4 out of 9
        // reads "page 5 sur 9".
        QTRY_COMPARE(dialogue->value(), 4);
        QCOMPARE(dialogue->maximum(), 9);
        QVERIFY(dialogue->findChild<QLabel *>()->text().contains(
            u"Impression de « Facture F-12 » : page 5 sur 9"_s));
        QVERIFY(!essai::capturer(dialogue, u"impression-avancement"_s).isEmpty());
        QPushButton *annuler = dialogue->findChild<QPushButton *>();
        QVERIFY(annuler);
        QCOMPARE(annuler->text(), u"Annuler"_s);
        // Checked before the click, so that the cancel seen afterwards can only come from the
        // button.
        QVERIFY(!suivi->annule());
        annuler->click();
        QVERIFY(suivi->annule());
        // The dialog must be gone as soon as reset() returns: no event loop runs before the check,
        // so a deferred deletion would fail it.
        suivi.reset();
        QVERIFY(!dialogue);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ImpressionService)
#include "tst_ImpressionService.moc"
