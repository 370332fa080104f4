#include "EnvironnementEssai.h"
#include "PdfEssai.h"

#include "impression/FusionPDF.h"

#include "Attente.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<int>)

// Joining PDFs: pages in order, an unreadable PDF skipped and named, wherever it stands.
class tst_FusionPDF : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fusionner_data()
    {
        QTest::addColumn<QList<QByteArray>>("pdfs");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QList<int>>("ignores");
        const QByteArray a = pdfEssai::pdf({u"A1"_s, u"A2"_s});
        const QByteArray b = pdfEssai::pdf({u"B1"_s});
        const QByteArray c = pdfEssai::pdf({u"C1"_s, u"C2"_s, u"C3"_s});
        const QByteArray abime = "%PDF-1.4\nrien de lisible\n";
        QTest::newRow("rien") << QList<QByteArray>{} << QStringList{} << QList<int>{};
        QTest::newRow("un seul") << QList<QByteArray>{b} << QStringList{u"B1"_s} << QList<int>{};
        QTest::newRow("dans l'ordre")
            << QList<QByteArray>{a, b, c}
            << QStringList{u"A1"_s, u"A2"_s, u"B1"_s, u"C1"_s, u"C2"_s, u"C3"_s} << QList<int>{};
        // The first PDF unreadable: the others still make the document.
        QTest::newRow("premier illisible")
            << QList<QByteArray>{abime, a, QByteArray(), b}
            << QStringList{u"A1"_s, u"A2"_s, u"B1"_s} << QList<int>{0, 2};
        QTest::newRow("dernier illisible")
            << QList<QByteArray>{b, u"<html>erreur</html>"_s.toUtf8()} << QStringList{u"B1"_s}
            << QList<int>{1};
        QTest::newRow("aucun lisible")
            << QList<QByteArray>{abime, QByteArray()} << QStringList{} << QList<int>{0, 1};
    }
    void fusionner()
    {
        QFETCH(QList<QByteArray>, pdfs);
        QFETCH(QStringList, pages);
        QFETCH(QList<int>, ignores);
        const auto r = essai::attendre(FusionPDF::fusionner(pdfs));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->ignores, ignores);
        if (pages.isEmpty()) {
            QVERIFY(r.valeur->pdf.isEmpty());
            return;
        }
        QCOMPARE(pdfEssai::pages(r.valeur->pdf), pages.size());
        QCOMPARE(pdfEssai::textesPages(r.valeur->pdf), pages);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FusionPDF)
#include "tst_FusionPDF.moc"
