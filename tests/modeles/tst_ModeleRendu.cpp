/*
 * Checks the document renderer from its smallest steps to whole PDFs. Row pagination, column
 * widths and text layout are compared with hand-computed numbers or with a reference
 * QTextDocument; standard templates are then filled from the fixtures, rendered, and read back as
 * text, page sizes and pixels. The editor's block previews are measured against the same layout
 * functions that the tests call directly. Slots ending in _data fill the table of cases for the
 * slot of the same name. The test object has no fields, so each slot builds its own template and
 * data.
 */
#include "Attente.h"
#include "EnvironnementEssai.h"
#include "FixturesModeles.h"

#include "commun/PolicesDocument.h"
#include "modeles/ModeleRendu.h"

#include "APIError.h"
#include "FormuleModele.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using ModeleRendu::Morceau;
using Pages = QList<QList<Morceau>>;

// QTest columns carry their values in QVariant, which needs these types declared; the macro must
// stay at global scope, outside the namespaces.
Q_DECLARE_METATYPE(ModeleRendu::Lignes)
Q_DECLARE_METATYPE(ModeleRendu::Morceau)

namespace {

using Genre = EtatLignes::Ligne::Genre;

// A laid-out table of rows (height, break offsets), title 20 pt, inner margin 2 pt.
ModeleRendu::Lignes table(const QList<std::pair<double, QList<double>>> &rangees)
{
    ModeleRendu::Lignes L;
    L.titre = 20;
    L.margeContenu = 2;
    // The rows have no cells: a pagination case gives heights and the offsets where a cut is
    // allowed, counted from the top of the row.
    for (const auto &[h, coupes] : rangees)
        L.rangees.append({{}, Genre::detail, h, coupes});
    return L;
}

// The expected part of row n, from one offset to another. Without an end it runs to the bottom of
// the row, so m(1) is the whole row and m(1, 400) what remains after a cut at 400.
Morceau m(int n, double de = 0, std::optional<double> a = std::nullopt)
{
    return {n, de, a};
}

// Evenly spaced offsets, the first included: pas(100, 100, 9) gives 100, 200 and so on up to 900.
QList<double> pas(double debut, double pas, int nombre)
{
    QList<double> r;
    for (int i = 0; i < nombre; ++i)
        r.append(debut + i * pas);
    return r;
}

// A failed rendering comes back as empty bytes, so the caller notices it in its own checks: no
// %PDF at the start, or no pages. Without data the template itself is rendered.
QByteArray rendre(const ModeleDoc &m, const std::optional<DonneesModele> &d)
{
    auto r = essai::attendre(ModeleRendu::pdf(m, d, FormatMonnaie::parDefaut()), 120000);
    if (!r.reussi())
        return QByteArray();
    return *r.valeur;
}

// The first page on white at the given size, written under captures/ when a name is given.
QImage premierePage(const QByteArray &pdf, QSize taille, const QString &capture = {})
{
    QBuffer tampon;
    tampon.setData(pdf);
    tampon.open(QIODevice::ReadOnly);
    // Declared after the buffer it reads from, so that it is destroyed first; the pages are read
    // from that buffer.
    QPdfDocument document;
    document.load(&tampon);
    QImage image(taille, QImage::Format_ARGB32);
    // A PDF page paints only its own marks, so white is laid underneath before pixels are compared
    // with the paper colour.
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(0, 0, document.render(0, image.size()));
    p.end();
    if (!capture.isEmpty()) {
        // The folder is placed beside the test executable, whatever the working directory; mkpath
        // also succeeds when it already exists.
        QDir dossier(QCoreApplication::applicationDirPath());
        dossier.mkpath(u"captures"_s);
        image.save(dossier.filePath(u"captures/"_s + capture));
    }
    return image;
}


// A device that keeps where each run of text is drawn on the page and what it says, exactly
// (a raster picture would round positions to its pixels).
class TextesPoses : public QPaintDevice
{
public:
    // In drawing order, with positions in device coordinates. Comparing two lists therefore also
    // compares the order of the runs.
    QList<std::pair<QPointF, QString>> textes;

    QPaintEngine *paintEngine() const override { return &m_moteur; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // At 72 dots per inch one unit is one point. The scaled pixel ratio must be answered with
        // its own scale, meaning a ratio of one, since the general 1000 would be read as a small
        // fraction. The other sizes only have to be large enough to draw on.
        return m == PdmDepth ? 32 : m == PdmDevicePixelRatioScaled
                                        ? int(QPaintDevice::devicePixelRatioFScale())
                                        : m == PdmDpiX || m == PdmDpiY || m == PdmPhysicalDpiX
                                                  || m == PdmPhysicalDpiY
                                              ? 72
                                              : 1000;
    }

private:
    // Receives what QPainter draws and keeps only the text. Declaring all features keeps QPainter
    // from emulating some of them by other means before the engine is called.
    class Moteur : public QPaintEngine
    {
    public:
        explicit Moteur(TextesPoses &d) : QPaintEngine(AllFeatures), m_d(d) {}
        // QPainter becomes active only if this returns true; otherwise nothing would be recorded.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &e) override
        {
            // Only the parts flagged as changed are meaningful in the state, so the last transform
            // is kept for the items that follow.
            if (e.state() & DirtyTransform)
                m_transformation = e.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &t) override
        {
            // Mapping the point makes a painter moved to a corner and a drawing given that corner
            // in its rectangle record the same position.
            m_d.textes.append({m_transformation.map(p), t.text()});
        }
        Type type() const override { return User; }

    private:
        TextesPoses &m_d;
        QTransform m_transformation;
    };
    // Mutable because paintEngine() is const but must return a pointer through which the engine
    // can be changed. The engine only stores the reference while this object is being constructed.
    mutable Moteur m_moteur{*this};
};

} // namespace

class tst_ModeleRendu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Page 1000 pt high, no header or footer: 980 pt for the rows under the 20 pt title.
    void pagination_data()
    {
        QTest::addColumn<ModeleRendu::Lignes>("lignes");
        QTest::addColumn<Pages>("pages");
        // No rows still make one page, with no row part on it.
        QTest::newRow("sans lignes") << table({}) << Pages{{}};
        // 500 + 480 fills the 980 pt exactly, and an exact fit stays on the page.
        QTest::newRow("tiennent") << table({{500, {}}, {480, {}}})
                                  << Pages{{m(0), m(1)}};
        // 500 + 500 exceeds 980 and the second row offers no offset to cut at, so it moves whole.
        QTest::newRow("ligne sans coupe passe") << table({{500, {}}, {500, {}}})
                                               << Pages{{m(0)}, {m(1)}};
        // 480 pt left: offsets up to 476 fit (4 pt of margins).
        QTest::newRow("coupée à la dernière coupe qui tient")
            << table({{500, {}}, {904, pas(100, 100, 9)}})
            << Pages{{m(0), m(1, 0, 400)}, {m(1, 400)}};
        // 110 pt are left, 106 without the margins, so only the offset 100 fits. One line alone is
        // not left behind when the row, at 904, fits on the next page.
        QTest::newRow("une seule ligne tiendrait : passe entière")
            << table({{870, {}}, {904, pas(100, 100, 9)}}) << Pages{{m(0)}, {m(1)}};
        // Too tall for any page: cut on the empty page wherever the last line fits, and the
        // rest goes on, cut again.
        QTest::newRow("trop haute pour une page vide")
            << table({{2404, pas(100, 100, 24)}})
            << Pages{{m(0, 0, 900)}, {m(0, 900, 1800)}, {m(0, 1800)}};
        // The row is taller than an empty page, so moving it would not help: the cut at 950 is
        // taken although it is the only one within 976. The remaining 954 pt fit on the second
        // page.
        QTest::newRow("trop haute, une seule coupe tient")
            << table({{1904, {950, 1900}}}) << Pages{{m(0, 0, 950)}, {m(0, 950)}};
        // The only offset, 1500, lies beyond the 976 pt of a page. The row is then placed whole
        // and runs over, rather than being moved on from page to page.
        QTest::newRow("aucune coupe ne tient : entière")
            << table({{1904, {1500}}}) << Pages{{m(0)}};
    }
    void pagination()
    {
        QFETCH(ModeleRendu::Lignes, lignes);
        QFETCH(Pages, pages);
        QCOMPARE(ModeleRendu::decouperLignes(lignes, 1000, 0, 0, 0), pages);
    }

    void largeursEtPolices()
    {
        ElementModele b = ElementModele::nouveau(ElementModele::Genre::lignes,
                                                 ElementModele::Bande::corps);
        b.colonnes = {ColonneEtat::nouvelle({u"A"_s}, u"A"_s, u"texte"_s),
                      ColonneEtat::nouvelle({u"B"_s}, u"B"_s, u"texte"_s)};
        b.colonnes[0].largeur = 100;
        b.colonnes[1].largeur = 300;
        ModeleRendu::Lignes L = ModeleRendu::disposerLignes(b, std::nullopt,
                                                            FormatMonnaie::parDefaut(), 500);
        // The set widths count as shares of the table: 100 and 300 over 500 pt give 500 / 4 = 125
        // and 375.
        QCOMPARE(L.largeurs, (QList<double>{125, 375}));
        QCOMPARE(L.titres[0].police().pointSizeF(), 8.5);
        QVERIFY(L.titres[0].police().bold());
        // Naming a font on the block changes the expected title size from 8.5 to 10, and the
        // header's own settings then decide bold and italic.
        b.police = u"Helvetica"_s;
        b.valeurs.insert(u"entete.gras"_s, u"0"_s);
        b.valeurs.insert(u"entete.italique"_s, u"1"_s);
        L = ModeleRendu::disposerLignes(b, std::nullopt, FormatMonnaie::parDefaut(), 500);
        QCOMPARE(L.titres[0].police().pointSizeF(), 10.0);
        QVERIFY(!L.titres[0].police().bold());
        QVERIFY(L.titres[0].police().italic());
        // Helvetica is answered by Liberation Sans, which has the same character widths.
        QCOMPARE(L.titres[0].police().family(), u"Liberation Sans"_s);
    }

    void colonnesAutomatiquesEtVides()
    {
        ElementModele b = ElementModele::nouveau(ElementModele::Genre::lignes,
                                                 ElementModele::Bande::corps);
        b.colonnes = {ColonneEtat::nouvelle({u"Texte"_s}, u"T"_s, u"texte"_s),
                      ColonneEtat::nouvelle({u"Quantité"_s}, u"Q"_s, u"nombre"_s),
                      ColonneEtat::nouvelle({u"Vide"_s}, u"Vide"_s, u"texte"_s)};
        // This column has two spaces in one row and an empty paragraph in the other. Both count as
        // empty, so it is dropped and the kept indices are 0 and 1.
        b.colonnes[2].masquerSiVide = true;
        DonneesEtat d;
        const auto v = [](const QJsonValue &j) { return LigneBrute::Valeur::depuisJSON(j); };
        // Each cell has its case: 400 characters without a space for the automatic width, a zero
        // quantity that prints as nothing, a Windows line end that becomes a single one, and 0.5
        // that prints with a comma.
        d.lignes = {{v(QString(400, u'x')), v(0), v(u"  "_s)},
                    {v(u"deux\r\nlignes"_s), v(0.5), v(u"<p> </p>"_s)}};
        const ModeleRendu::Lignes L =
            ModeleRendu::disposerLignes(b, d, FormatMonnaie::parDefaut(), 288);
        QCOMPARE(L.indices, (QList<int>{0, 1}));
        // 260 and 28 before scaling to the 288 pt table.
        QCOMPARE(L.largeurs, (QList<double>{260, 28}));
        QVERIFY(L.rangees[0].cellules[1].estVide());
        QCOMPARE(L.rangees[0].cellules[1].texte(), QString());
        QCOMPARE(L.rangees[1].cellules[1].texte(), u"0,5"_s);
        QCOMPARE(L.rangees[1].cellules[0].texte(), u"deux\nlignes"_s);
        // Both words fit easily in 200 pt, so the two line ends come from the break in the text
        // and not from wrapping.
        QCOMPARE(L.rangees[1].cellules[0].finsDeLignes(200).size(), 2);
    }

    void chiffres()
    {
        ModeleDoc m = FormuleModele::modeleStandard(u"Factures"_s);
        const DonneesModele d = fixtures::document(m, 3);
        // The position is that of the amounts block in the standard invoice template. The check of
        // its kind just after makes a reordered template fail here rather than in the labels.
        ElementModele montants = m.elements[9];
        QCOMPARE(montants.genre, ElementModele::Genre::montants);
        QStringList libelles;
        for (const auto &r : ModeleRendu::rangeesChiffres(montants, m.table, d,
                                                          FormatMonnaie::parDefaut()))
            libelles << r.first().texte;
        // One VAT row is expected for each of the three rates in the fixture, between the total
        // without tax and the total with it.
        QCOMPARE(libelles, (QStringList{u"Total HT"_s, u"TVA à 5,5 %"_s, u"TVA à 10 %"_s,
                                        u"TVA à 20 %"_s, u"Total TTC"_s, u"Montant à régler"_s}));
        // After the four characters of country and check digits, a French IBAN splits into 5, 5,
        // 11 and 2 characters. An IBAN of another country has no such parts and gives no value.
        QCOMPARE(ModeleRendu::rib(u"FR7630006000011234567890189"_s),
                 (QStringList{u"30006"_s, u"00001"_s, u"12345678901"_s, u"89"_s}));
        QVERIFY(!ModeleRendu::rib(u"BE68539007547034"_s));
        QCOMPARE(ModeleRendu::ibanParGroupes(u"BE68539007547034"_s), u"BE68 5390 0754 7034"_s);
        // The last column absorbs the difference: 300 pt reduced to 250 takes 50 from it alone.
        QCOMPARE(ModeleRendu::ajusterLargeurs({100, 100, 100}, 250, 10),
                 (QList<double>{100, 100, 50}));
        // No column goes under the minimum while the total allows it: the last stops at 10 and the
        // one before gives up the rest, 30 - 10 = 20. When even the minimums do not fit, as with 5
        // pt for two columns, the width is shared, 2.5 each.
        QCOMPARE(ModeleRendu::ajusterLargeurs({100, 100}, 30, 10), (QList<double>{20, 10}));
        QCOMPARE(ModeleRendu::ajusterLargeurs({10, 10}, 5, 10), (QList<double>{2.5, 2.5}));
        // Extra width also goes to the last column: 50 - 10 = 40.
        QCOMPARE(ModeleRendu::ajusterLargeurs({10, 20}, 50, 10), (QList<double>{10, 40}));
    }

    void modelesStandard_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("titre");
        // Each case pairs a table with the title its standard template prints; the table name also
        // chooses the template and the fixture's link fields.
        QTest::newRow("Factures") << u"Factures"_s << u"FACTURE"_s;
        QTest::newRow("Devis") << u"Devis"_s << u"DEVIS"_s;
        QTest::newRow("Commandes") << u"Commandes"_s << u"BON DE COMMANDE"_s;
        QTest::newRow("Livraisons") << u"Livraisons"_s << u"BON DE LIVRAISON"_s;
        QTest::newRow("Achats") << u"Achats"_s << u"COMMANDE FOURNISSEUR"_s;
    }
    void modelesStandard()
    {
        QFETCH(QString, table);
        QFETCH(QString, titre);
        const ModeleDoc m = FormuleModele::modeleStandard(table);
        // Twelve rows have to fit on one page; finding REF-012 in its text shows that the last of
        // them was printed.
        const QByteArray pdf = rendre(m, fixtures::document(m, 12));
        QVERIFY(pdf.startsWith("%PDF"));
        QList<QSizeF> tailles;
        const QStringList pages = fixtures::textesPdf(pdf, &tailles);
        QCOMPARE(pages.size(), 1);
        // QtPdf gives the box in single precision.
        QVERIFY(qAbs(tailles.first().width() - 595.2755905511812) < 1e-3);
        QVERIFY(qAbs(tailles.first().height() - 841.8897637795277) < 1e-3);
        // A long title wraps in its block, its second line over the number below it (the
        // standard template's own geometry): its words are looked for one by one, and the
        // number only where nothing covers it.
        QStringList attendus{titre.section(u' ', 0, 0), u"REF-012"_s, u"Velcour Atelier"_s,
                             u"1 / 1"_s};
        if (!titre.contains(u"FOURNISSEUR"_s))
            attendus.append(u"N° F-2025-0001"_s);
        for (const QString &attendu : attendus)
            QVERIFY2(pages.first().contains(attendu), qPrintable(attendu + u" : "_s + pages.first()));
        // A second, independent reader sees the same bytes. The last word of the title is looked
        // for here because QtPdf's text was searched for the first.
        const QString texte = fixtures::pdftotext(pdf);
        QVERIFY2(texte.contains(titre.section(u' ', -1)), qPrintable(texte));
        QVERIFY(texte.contains(u"Durand SA"_s));
        QVERIFY2(fixtures::pdfinfo(pdf).contains(u"Page    1 size:  595.276 x 841.89 pts (A4)"_s),
                 qPrintable(fixtures::pdfinfo(pdf)));
        if (table == u"Factures") {
            QVERIFY(texte.contains(u"Total TTC"_s));
            QVERIFY(texte.contains(u"30006"_s));
            QVERIFY(texte.contains(u"SIRET : 123 456 789 00012"_s));
            // Page 1 as an image, to look at.
            const QImage image = premierePage(pdf, QSize(1190, 1684), u"facture-standard.png"_s);
            // The company logo sits at the top left, in its own blue; the rest of the corner is
            // the white page.
            const QColor logo = image.pixelColor(241, 113);
            // Comparing two channels, not an exact colour, leaves room for smoothing when the logo
            // is scaled.
            QVERIFY2(logo.blue() > logo.red() + 60, qPrintable(logo.name()));
            QCOMPARE(image.pixelColor(10, 10), QColor(Qt::white));
        }
    }

    void paysageEtPagesMultiples()
    {
        ModeleDoc m = FormuleModele::modeleStandard(u"Factures"_s);
        m.paysage = true;
        // Sixty rows on sideways pages need at least three pages, which gives a first, a middle
        // and a last page to check.
        const QByteArray pdf = rendre(m, fixtures::document(m, 60));
        QList<QSizeF> tailles;
        const QStringList pages = fixtures::textesPdf(pdf, &tailles);
        QVERIFY(pages.size() >= 3);
        // Measured on the last page, so the exact size is shown to hold beyond the first one.
        QVERIFY(qAbs(tailles.last().width() - 841.8897637795277) < 1e-3);
        QVERIFY(qAbs(tailles.last().height() - 595.2755905511812) < 1e-3);
        // The later pages carry the continuation header with their number and the count.
        QVERIFY2(pages[1].contains(u"FACTURE N° F-2025-0001 (suite)"_s), qPrintable(pages[1]));
        // The total printed in the header must equal the number of pages really in the file.
        QVERIFY(pages[1].contains(u"Page 2 / %1"_s.arg(pages.size())));
        QVERIFY(pages.last().contains(u"Total TTC"_s));
        QVERIFY(pages.join(u'\n').contains(u"REF-060"_s));
        // The sideways page shows its drawing from its top: the logo in its corner, not pushed
        // down by a box aligned on the upright page's top.
        const QImage image = premierePage(pdf, QSize(1684, 1190), u"facture-paysage.png"_s);
        const QColor logo = image.pixelColor(241, 113);
        QVERIFY2(logo.blue() > logo.red() + 60, qPrintable(logo.name()));
    }

    // Qt's whole-point boxes become the exact ones, aligned on the top Qt draws from: written
    // in place (the file keeps its length, so every offset stays right), or through the PDF
    // library when the file is laid out otherwise (here a crop box).
    void boitesExactes()
    {
        for (const bool paysage : {false, true}) {
            QBuffer tampon;
            tampon.open(QIODevice::WriteOnly);
            {
                QPdfWriter ecrivain(&tampon);
                // One drawing unit is then one point, so the baselines at 30 below are 30 points
                // under the top of the page.
                ecrivain.setResolution(72);
                ecrivain.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                                   paysage ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait,
                                                   QMarginsF(0, 0, 0, 0)));
                QPainter p(&ecrivain);
                p.drawText(QPointF(20, 30), u"En haut"_s);
                ecrivain.newPage();
                p.drawText(QPointF(20, 30), u"Suite"_s);
            }
            // Read only after the block above has closed: the painter and then the writer are
            // destroyed there, and the end of the PDF is written at that moment.
            const QByteArray brut = tampon.data();
            QByteArray avecCadre = brut;
            // The insertion precedes each media box and moves every byte after it. If the 10 by 10
            // box survived, the page sizes read below would follow it.
            avecCadre.replace("/MediaBox [", "/CropBox [0 0 10 10]\n/MediaBox [");
            const double l = paysage ? ModeleRendu::hauteurA4 : ModeleRendu::largeurA4;
            const double h = paysage ? ModeleRendu::largeurA4 : ModeleRendu::hauteurA4;
            const auto enPlace = ModeleRendu::boitesExactes(brut, l, h);
            const auto reecrit = ModeleRendu::boitesExactes(avecCadre, l, h);
            QVERIFY(enPlace && reecrit);
            // Equal length is what keeps the file's table of byte offsets valid after the change
            // in place.
            QCOMPARE(enPlace->size(), brut.size());
            for (const QByteArray &octets : {*enPlace, *reecrit}) {
                QList<QSizeF> tailles;
                const QStringList pages = fixtures::textesPdf(octets, &tailles);
                QCOMPARE(pages.size(), 2);
                QVERIFY(pages.first().contains(u"En haut"_s));
                for (const QSizeF &t : tailles) {
                    QVERIFY2(qAbs(t.width() - l) < 1e-3, qPrintable(QString::number(t.width())));
                    QVERIFY2(qAbs(t.height() - h) < 1e-3, qPrintable(QString::number(t.height())));
                }
                // The text drawn 30 points under the top stays there.
                const QImage image = premierePage(octets, QSize(qRound(l), qRound(h)));
                int premiere = -1;
                // Finds the first row with a dark pixel in the left 120 columns, where the text
                // starts at 20. The outer loop stops once a row is found; -1 remains if the page
                // is blank and fails the check.
                for (int y = 0; y < image.height() && premiere < 0; ++y)
                    for (int x = 0; x < 120; ++x)
                        if (qGray(image.pixel(x, y)) < 128) {
                            premiere = y;
                            break;
                        }
                // The baseline is at 30, so the tops of the capitals lie some points above it. A
                // page box aligned on the wrong edge would move them out of this range.
                QVERIFY2(premiere > 15 && premiere < 30, qPrintable(QString::number(premiere)));
            }
        }
    }

    // A row taller than a page is cut between its lines on the empty pages, none lost.
    void ligneTropHautePourUnePage()
    {
        ModeleDoc m = FormuleModele::modeleStandard(u"Factures"_s);
        // One row with 120 lines of designation, more than a page can hold.
        const QByteArray pdf = rendre(m, fixtures::document(m, 1, 120));
        const QStringList pages = fixtures::textesPdf(pdf);
        QVERIFY(pages.size() >= 2);
        const QString tout = fixtures::pdftotext(pdf);
        // The first, a middle and the last two lines are sampled. The words after the number keep
        // 1 from matching 11 or 120.
        for (const int n : {1, 60, 119, 120})
            QVERIFY2(tout.contains(u"ligne %1 de la désignation"_s.arg(n)), qPrintable(QString::number(n)));
    }

    // A context that cannot be made gives no document, never empty bytes taken for one.
    void contexteManque()
    {
        const ModeleDoc m = FormuleModele::modeleStandard(u"Devis"_s);
        QBuffer lecture;
        lecture.setData(QByteArray());
        // Opened for reading only, so nothing can be written to it and the painting cannot begin.
        lecture.open(QIODevice::ReadOnly);
        QVERIFY(!ModeleRendu::produire(m, std::nullopt, FormatMonnaie::parDefaut(), lecture));
        QVERIFY(!ModeleRendu::boitesExactes(QByteArray(), 595, 842));
        // The bytes start like a PDF but hold no page, so neither the change in place nor the PDF
        // library can give a result.
        QVERIFY(!ModeleRendu::boitesExactes("%PDF-1.4 tronqué", 595, 842));
    }

    // A rich text keeps its bold runs and words whatever the block's own style; a plain text
    // with a "<" that opens no tag stays as it is.
    void texteRiche()
    {
        ModeleDoc m = ModeleDoc::nouveau(u"Devis"_s);
        ElementModele riche = ElementModele::nouveau(ElementModele::Genre::texte,
                                                     ElementModele::Bande::enteteP1);
        riche.l = 150;
        riche.texte = u"<p>Normal <b>Appuyé</b> <span style=\"color:#ff0000\">Rouge</span></p>"
                      "<ul><li>Premier point</li></ul>"_s;
        // A copy, so the plain block has the same style and differs only in its id, place and
        // text.
        ElementModele simple = riche;
        simple.id = u"simple"_s;
        simple.y = 30;
        simple.texte = u"Remise < 3 % «Numéro»"_s;
        m.elements = {riche, simple};
        // A value that looks like markup, in a plain block, prints as its characters.
        ElementModele client = simple;
        client.id = u"client"_s;
        client.y = 45;
        client.texte = u"Client : «Nom»"_s;
        m.elements.append(client);
        DonneesModele d;
        d.valeurs.insert(u"Numéro"_s, LigneBrute::Valeur::depuisJSON(u"D-7"_s));
        // The value is put in after the block has been judged plain, so its tags must not turn the
        // text into markup.
        d.valeurs.insert(u"Nom"_s, LigneBrute::Valeur::depuisJSON(u"<b>X</b>"_s));
        const QByteArray pdf = rendre(m, d);
        const QString texte = fixtures::pdftotext(pdf);
        QVERIFY2(texte.contains(u"Client : <b>X</b>"_s), qPrintable(texte));
        QVERIFY2(texte.contains(u"Normal Appuyé Rouge"_s), qPrintable(texte));
        QVERIFY2(texte.contains(u"Premier point"_s), qPrintable(texte));
        QVERIFY2(texte.contains(u"Remise < 3 % D-7"_s), qPrintable(texte));
        QVERIFY(!texte.contains(u"<p>"_s));
        const QString polices = fixtures::pdffonts(pdf);
        // The bold face must be embedded even though the block itself is not set in bold.
        QVERIFY2(polices.contains(u"LiberationSans-Bold"_s), qPrintable(polices));
        // The regular face may be listed with or without a suffix. The character after the name
        // matters: a bare "LiberationSans" would also match the bold face.
        QVERIFY2(polices.contains(u"LiberationSans\n"_s) || polices.contains(u"LiberationSans "_s)
                     || polices.contains(u"LiberationSans-Regular"_s),
                 qPrintable(polices));
    }

    // A rich text's conversion serves every later use: each starts again from it, not from the
    // sizes an earlier use chose (a 30-point run in a 10-point block prints at 20 points, every
    // time), and a rendering from the shared conversion reads as the first.
    void texteRicheReutilise()
    {
        ElementModele b =
            ElementModele::nouveau(ElementModele::Genre::texte, ElementModele::Bande::enteteP1);
        b.l = 150;
        b.h = 1; // the text's own height decides
        b.taille = 10;
        b.texte = u"<p>petit <span style=\"font-size:30px\">Grand</span></p>"_s;
        const FormatMonnaie &monnaie = FormatMonnaie::parDefaut();
        const double premiere = ModeleRendu::hauteurBloc(b, u"Devis"_s, std::nullopt, monnaie);
        ElementModele simple = b;
        simple.texte = u"<p>petit Grand</p>"_s;
        // The same words without the large run give a lower block, which shows that the run's size
        // really counts in the first height.
        QVERIFY(premiere > ModeleRendu::hauteurBloc(simple, u"Devis"_s, std::nullopt, monnaie));
        // Repeated measures must not drift: a size already adjusted and then adjusted again would
        // change the height.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ModeleRendu::hauteurBloc(b, u"Devis"_s, std::nullopt, monnaie), premiere);
        ModeleDoc m = ModeleDoc::nouveau(u"Devis"_s);
        m.elements = {b};
        const QString texte = fixtures::pdftotext(rendre(m, std::nullopt));
        QVERIFY2(texte.simplified() == u"petit Grand"_s, qPrintable(texte));
        QCOMPARE(fixtures::pdftotext(rendre(m, std::nullopt)), texte);
    }

    // A plain text prints as a text document of the same font, alignment and width would: the
    // same height, the same line ends, the same pixels (drawn four times larger, at a corner
    // off the point grid), each run at the same place to the last fraction of a point.
    void texteSimpleCommeUnDocument_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QFont>("police");
        QTest::addColumn<int>("aligne");
        QTest::addColumn<bool>("tronque");
        QTest::addColumn<double>("largeur");
        const QFont sans = PolicesDocument::systeme(8.5);
        const QFont gras = PolicesDocument::systeme(10, true);
        const QFont serif = PolicesDocument::police(u"Times-Italic"_s, 11.5);
        const QString long_ = u"Pose de carrelage en grès cérame, joints époxy, plinthes "
                              "assorties et nettoyage du chantier en fin de travaux"_s;
        QTest::newRow("un mot") << u"Total"_s << sans << int(Qt::AlignLeft) << false << 80.0;
        QTest::newRow("coupé aux mots") << long_ << sans << int(Qt::AlignLeft) << false << 120.5;
        // The word is wider than 40 pt and has no space, so lines must also be broken inside it.
        QTest::newRow("mot plus large que la colonne")
            << u"REF-000000000000000000000042"_s << gras << int(Qt::AlignLeft) << false << 40.0;
        // Covers an empty paragraph between two others, and a no-break space that holds the amount
        // and its currency sign together.
        QTest::newRow("paragraphes et ligne vide, à droite")
            << u"1 250,00\u00A0€\n\n12,5 %"_s << sans << int(Qt::AlignRight) << false << 60.0;
        QTest::newRow("centré, gras") << long_ << gras << int(Qt::AlignHCenter) << false << 150.0;
        // The final line end opens one more, empty line, which must count in the height and in the
        // line ends.
        QTest::newRow("fin de ligne finale") << u"Ligne\n"_s << serif << int(Qt::AlignLeft)
                                             << false << 90.0;
        QTest::newRow("tabulation") << u"Total\t12 345,00"_s << serif << int(Qt::AlignLeft)
                                    << false << 200.0;
        QTest::newRow("tronqué") << long_ << sans << int(Qt::AlignLeft) << true << 60.0;
        QTest::newRow("tronqué, à droite") << long_ << gras << int(Qt::AlignRight) << true << 90.0;
    }
    void texteSimpleCommeUnDocument()
    {
        QFETCH(QString, texte);
        QFETCH(QFont, police);
        QFETCH(int, aligne);
        QFETCH(bool, tronque);
        QFETCH(double, largeur);
        const auto a = Qt::Alignment(aligne);
        const TexteRendu t = TexteRendu::simple(texte, police, a, 0, tronque);

        QTextDocument d;
        // Set before any text, so that the reference is measured on the same 72 dpi device as the
        // text under test and not on the screen's resolution.
        d.documentLayout()->setPaintDevice(&Appareil72::instance());
        // A QTextDocument has a margin of its own by default, which would shift every line and add
        // to the height.
        d.setDocumentMargin(0);
        d.setDefaultFont(police);
        QTextOption option(a);
        // A shortened text must stay on one line; otherwise lines break between words, and inside
        // a word only when it is too wide.
        option.setWrapMode(tronque ? QTextOption::NoWrap
                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
        d.setDefaultTextOption(option);
        // QTextDocument does not shorten text itself, so the reference is given a string already
        // cut to the width with an ellipsis.
        d.setPlainText(tronque ? QFontMetricsF(police, &Appareil72::instance())
                                     .elidedText(texte, Qt::ElideRight, largeur)
                               : texte);
        d.setTextWidth(largeur);

        // Heights are rounded up to whole points. The small subtraction keeps rounding noise from
        // adding one: 24.0000001 gives 24, not 25.
        const double h = std::ceil(d.documentLayout()->documentSize().height() - 1e-6);
        QCOMPARE(t.hauteur(largeur), h);
        QList<double> fins;
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
            for (int i = 0; i < b.layout()->lineCount(); ++i) {
                const QTextLine l = b.layout()->lineAt(i);
                // A line's position is relative to its block, so the block's top is added to get
                // the distance from the top of the document.
                fins.append(std::ceil(d.documentLayout()->blockBoundingRect(b).top() + l.y()
                                      + l.height() - 1e-6));
            }
        QCOMPARE(t.finsDeLignes(largeur), fins);
        // Each line break starts a paragraph with at least one line: two breaks give three line
        // ends or more. A shortened text has exactly one.
        QVERIFY(tronque ? fins.size() == 1 : fins.size() >= texte.count(u'\n') + 1);

        const QPointF coin(3.3, 1.7);
        const auto image = [&](const std::function<void(QPainter &)> &dessin) {
            // The image is 8 points wider and 6 higher than the text, which leaves room for the
            // corner offset and for marks that overhang the box.
            QImage i(int(4 * (largeur + 8)), int(4 * (h + 6)), QImage::Format_ARGB32);
            i.fill(Qt::white);
            QPainter p(&i);
            p.scale(4, 4);
            dessin(p);
            return i;
        };
        const QImage attendue = image([&](QPainter &p) {
            p.translate(coin);
            QAbstractTextDocumentLayout::PaintContext contexte;
            // Black is set explicitly, since the default palette comes from the application and
            // could differ from the colour of the text under test.
            contexte.palette.setColor(QPalette::Text, Qt::black);
            d.documentLayout()->draw(&p, contexte);
        });
        const QImage obtenue = image([&](QPainter &p) {
            t.dessiner(p, QRectF(coin, QSizeF(largeur, h)));
        });
        // Compared with a blank image first: two empty drawings would be equal and prove nothing.
        QVERIFY(attendue != image([](QPainter &) {}));
        QCOMPARE(obtenue, attendue);
        // The first records the reference document, the second the text under test. Only positions
        // and strings are kept, so the palette does not matter here.
        TextesPoses ici, la;
        {
            QPainter p(&ici);
            p.translate(coin);
            QAbstractTextDocumentLayout::PaintContext contexte;
            d.documentLayout()->draw(&p, contexte);
        }
        {
            QPainter p(&la);
            t.dessiner(p, QRectF(coin, QSizeF(largeur, h)));
        }
        QVERIFY(!ici.textes.isEmpty());
        QCOMPARE(la.textes, ici.textes);
    }

    void sansDonnees()
    {
        const ModeleDoc m = FormuleModele::modeleStandard(u"Factures"_s);
        const QByteArray pdf = rendre(m, std::nullopt);
        const QStringList pages = fixtures::textesPdf(pdf);
        QCOMPARE(pages.size(), 1);
        // With no record to fill them, fields print as their names between guillemets.
        QVERIFY2(pages.first().contains(u"«Adresse de facturation»"_s), qPrintable(pages.first()));
    }

    // The editor's picture of a lines block: the title row and the first row always, then whole
    // rows while they fit; one column gives no handles.
    void apercuLignes()
    {
        ElementModele b = ElementModele::nouveau(ElementModele::Genre::lignes,
                                                 ElementModele::Bande::corps);
        b.colonnes = {ColonneEtat::nouvelle({u"Texte"_s}, u"Texte"_s, u"texte"_s),
                      ColonneEtat::nouvelle({u"Quantité"_s}, u"Q"_s, u"nombre"_s)};
        DonneesModele d;
        DonneesEtat rangees;
        const auto v = [](const QJsonValue &j) { return LigneBrute::Valeur::depuisJSON(j); };
        for (int i = 0; i < 5; ++i)
            rangees.lignes.append({v(u"ligne %1"_s.arg(i)), v(i)});
        d.lignes.insert(b.id, rangees);
        ModeleDoc m;
        m.table = u"Factures"_s;
        m.elements = {b};
        const FormatMonnaie &monnaie = FormatMonnaie::parDefaut();

        b.h = 1; // not even the title fits
        ModeleRendu::ApercuBloc petit = ModeleRendu::lignesApercu(b, m, d, monnaie);
        // The preview is checked against the real layout, made here for the width of an A4 page
        // less both margins.
        const ModeleRendu::Lignes L = ModeleRendu::disposerLignes(
            b, ModeleRendu::lignesDonnees(b, d), monnaie, (210 - 2 * m.marge) * ModeleRendu::k);
        // The smallest preview allowed: the title row and the first row, taken whole from offset 0
        // to its end.
        const double deux = L.titre + ModeleRendu::hauteurMorceau(L, {0, 0, std::nullopt});
        QCOMPARE(petit.taille.height(), deux);
        QVERIFY(petit.hauteur > b.h);
        QCOMPARE(petit.taille.width(), L.largeurs[0] + L.largeurs[1]);

        b.h = 200;
        ModeleRendu::ApercuBloc grand = ModeleRendu::lignesApercu(b, m, d, monnaie);
        QCOMPARE(grand.hauteur, 200.0);
        QCOMPARE(grand.taille.height(), 200 * ModeleRendu::k);
        QImage image(grand.taille.toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            grand.dessiner(p);
        }
        // Texts and rules are drawn in the top part of the picture, rows not shown below.
        const auto encre = [&](int de, int a) {
            for (int y = de; y < a; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != QColor(Qt::white).rgb())
                        return true;
            return false;
        };
        QVERIFY(encre(0, int(deux)));
        // Each row is lower than deux, so the title and six times deux lie below the end of the
        // five rows; from there on the picture must be blank.
        QVERIFY(!encre(int(L.titre + 6 * deux) + 2, image.height()));
        // One table of two columns, from the top to the bottom of the block, with the widths of
        // the layout above.
        QCOMPARE(ModeleRendu::tableauxBloc(b, m, d, monnaie),
                 (QList<ModeleRendu::TableauBloc>{{2, 0, 200 * ModeleRendu::k, L.largeurs}}));
        // With a single column left there is no boundary between columns to move, so no table is
        // reported.
        b.colonnes.removeLast();
        QVERIFY(ModeleRendu::tableauxBloc(b, m, d, monnaie).isEmpty());
    }

    // A text longer than its box makes the block taller; a bank details block gives a table per
    // run of user-sized rows of one column count.
    void apercuAutresBlocs()
    {
        ModeleDoc m;
        m.table = u"Factures"_s;
        const FormatMonnaie &monnaie = FormatMonnaie::parDefaut();
        ElementModele t = ElementModele::nouveau(ElementModele::Genre::texte,
                                                 ElementModele::Bande::corps);
        t.h = 5;
        // Twelve lines cannot fit in the height given above, so the preview must report a larger
        // one and size its picture from it.
        t.texte = QStringList(12, u"Une ligne de texte"_s).join(u'\n');
        const ModeleRendu::ApercuBloc a = ModeleRendu::lignesApercu(t, m, std::nullopt, monnaie);
        QVERIFY(a.hauteur > t.h);
        QCOMPARE(a.taille, QSizeF(t.l * ModeleRendu::k, a.hauteur * ModeleRendu::k));
        QVERIFY(ModeleRendu::tableauxBloc(t, m, std::nullopt, monnaie).isEmpty());

        ElementModele rib = ElementModele::nouveau(ElementModele::Genre::rib,
                                                   ElementModele::Bande::corps);
        DonneesModele d;
        d.valeurs.insert(u"S:IBAN"_s, LigneBrute::Valeur::depuisJSON(u"FR7630006000011234567890189"_s));
        d.valeurs.insert(u"S:Domiciliation"_s, LigneBrute::Valeur::depuisJSON(u"Agence"_s));
        d.valeurs.insert(u"S:Titulaire"_s, LigneBrute::Valeur::depuisJSON(u"Velcour"_s));
        // The expected rows are laid out at the block's own width, the same rows the tables below
        // are compared with.
        const auto rangees = ModeleRendu::cellulesChiffres(
            ModeleRendu::rangeesChiffres(rib, m.table, d, monnaie), rib, rib.l * ModeleRendu::k);
        QCOMPARE(rangees.size(), 6);
        // Running tops: y[i] is the top of row i, and y[6] the bottom of the last row.
        double y[7] = {0};
        for (int i = 0; i < 6; ++i)
            y[i + 1] = y[i] + rangees[i].h;
        const auto tableaux = ModeleRendu::tableauxBloc(rib, m, d, monnaie);
        QCOMPARE(tableaux.size(), 2);
        // Rows 0 and 1 have four columns and form the first table. Rows 2 and 3 belong to none, so
        // the second table starts at y[4] and covers rows 4 and 5, with two columns.
        QCOMPARE(tableaux[0], (ModeleRendu::TableauBloc{4, y[0], y[2], rangees[0].largeurs}));
        QCOMPARE(tableaux[1], (ModeleRendu::TableauBloc{2, y[4], y[6], rangees[4].largeurs}));
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated meta-object code has
// to be included after it; the program would not link otherwise.
TAVOREL_ESSAI_MAIN_IHM(tst_ModeleRendu)
#include "tst_ModeleRendu.moc"
