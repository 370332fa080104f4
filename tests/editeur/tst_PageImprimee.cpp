/*
 * Renders one report template two ways, through the editor's page widget and through the PDF
 * writer, and compares where the dark pixels fall. The template is built in memory, handed to a
 * ModeleEdition that feeds PageModele, and separately to ModeleRendu::pdf, whose result is read
 * back with QPdfDocument. Both images are drawn at the same scale, so for each element encre can
 * measure the same area in both and the test can compare the two boxes edge by edge.
 */
#include "Attente.h"
#include "EnvironnementEssai.h"

#include "editeur/ModeleEdition.h"
#include "editeur/PageModele.h"
#include "modeles/ModeleRendu.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Bande = ElementModele::Bande;
using Genre = ElementModele::Genre;

// The dark ink of a region: what is left of glyphs and rules once antialiasing fringes and light
// outlines are set aside.
QRect encre(const QImage &image, const QRect &zone)
{
    // A default QRect is empty, and uniting it with a first pixel gives that pixel's box. A zone
    // without dark pixels therefore returns an empty rectangle, which the caller has to check for.
    QRect r;
    // Clipping to the image keeps pixel() within its valid coordinates when a zone runs past an
    // edge.
    const QRect z = zone.intersected(image.rect());
    for (int y = z.top(); y <= z.bottom(); ++y)
        for (int x = z.left(); x <= z.right(); ++x)
            if (qGray(image.pixel(x, y)) < 110 && qAlpha(image.pixel(x, y)) > 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// The page draws what prints: each block's ink stands where the PDF's does, within a pixel, at
// 4 pixels per millimetre on both sides.
class tst_PageImprimee : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encreALaMemePlace()
    {
        ModeleDoc m = ModeleDoc::nouveau(u"Factures"_s);
        const auto texte = [&](const QString &id, double x, double y, double l, double taille,
                               const QString &t) {
            ElementModele e = ElementModele::nouveau(Genre::texte, Bande::enteteP1);
            e.id = id;
            e.x = x;
            e.y = y;
            e.l = l;
            e.h = 10;
            e.taille = taille;
            e.texte = t;
            m.elements.append(e);
        };
        // The elements are spaced so that no search zone below reaches the ink of another: a and b
        // overlap in height but not in width, and c starts under both.
        texte(u"a"_s, 12, 6, 80, 18, u"<b>FACTURE</b> 2026-0042"_s);
        texte(u"b"_s, 120, 14, 70, 9, u"Atelier Durand<br>12 rue Mercière<br>69002 Lyon"_s);
        texte(u"c"_s, 20, 40, 150, 11, u"Conditions : paiement à 30 jours, sans escompte."_s);
        ElementModele trait = ElementModele::nouveau(Genre::trait, Bande::enteteP1);
        trait.id = u"t"_s;
        trait.x = 10;
        trait.y = 60;
        trait.l = 190;
        trait.h = 2;
        trait.bordure = 1;
        m.elements.append(trait);

        ModeleEdition::Environnement env;
        env.monnaie = [] { return FormatMonnaie::parDefaut(); };
        ModeleEdition edition(FenetreModele{QUuid::createUuid(), u"Factures"_s, {}, false}, env);
        edition.choisirModele(m);
        // The editor's scale must equal parMm below, as the two images are compared pixel for
        // pixel without any rescaling.
        edition.definirEchelle(4);
        PageModele page(&edition);
        const double parMm = 4;
        // The widget is never shown, so it has no layout to size it; its size hint sets the size
        // of the canvas.
        page.resize(page.sizeHint());
        QImage toile(page.size(), QImage::Format_ARGB32);
        toile.fill(Qt::white);
        page.render(&toile);

        auto pdf = essai::attendre(ModeleRendu::pdf(m, std::nullopt, FormatMonnaie::parDefaut()));
        QVERIFY(pdf.reussi());
        QByteArray octets = *pdf.valeur;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&tampon);
        QCOMPARE(doc.pageCount(), 1);
        // An A4 sheet at 4 pixels per millimetre: 210 × 297 mm gives 840 × 1188 pixels.
        const QSize taille(qRound(210 * parMm), qRound(297 * parMm));
        QImage imprimee(taille, QImage::Format_ARGB32);
        imprimee.fill(Qt::white);
        {
            QPainter p(&imprimee);
            p.drawImage(0, 0, doc.render(0, taille));
        }
        // The sheet does not have to start at the widget's corner. Its offset is added to look up
        // a zone in the widget's image and taken off the box found, which puts both boxes in sheet
        // coordinates.
        const QPoint feuille = page.disposition().feuille.topLeft().toPoint();
        for (const ElementModele &e : m.elements) {
            // For element a (x 12, y 6, l 80, h 10) the zone starts at 49,25 and measures 318 × 80
            // pixels. The height is doubled so that text running past its declared height is still
            // measured, and counts as at least 8 mm, which gives the 2 mm rule a zone of 64
            // pixels.
            const QRect zone(qRound(e.x * parMm) + 1, qRound(e.y * parMm) + 1,
                             qRound(e.l * parMm) - 2, qRound(std::max(e.h, 8.0) * parMm * 2));
            const QRect surPage = encre(toile, zone.translated(feuille)).translated(-feuille);
            const QRect surPdf = encre(imprimee, zone);
            // Two empty boxes have equal edges, so without this check an element missing from both
            // images would pass.
            QVERIFY2(!surPdf.isEmpty(), qPrintable(e.id));
            const auto proche = [](int a, int b) { return std::abs(a - b) <= 1; };
            QVERIFY2(proche(surPage.left(), surPdf.left()) && proche(surPage.top(), surPdf.top()) &&
                         proche(surPage.right(), surPdf.right()) &&
                         proche(surPage.bottom(), surPdf.bottom()),
                     qPrintable(u"%1 : page %2,%3 %4×%5, PDF %6,%7 %8×%9"_s.arg(e.id)
                                    .arg(surPage.x()).arg(surPage.y()).arg(surPage.width()).arg(surPage.height())
                                    .arg(surPdf.x()).arg(surPdf.y()).arg(surPdf.width()).arg(surPdf.height())));
        }
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_PageImprimee)
#include "tst_PageImprimee.moc"
