#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/CadreArrondi.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

// A white page holding one framed list of `lignes` rows, drawn at a known size.
struct Page
{
    QWidget fond;
    QListWidget *liste;
    CadreArrondi *cadre;

    Page(qreal rayon, int lignes)
    {
        QPalette pal = fond.palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::Base, QColor(0, 0, 200));
        pal.setColor(QPalette::Mid, QColor(200, 0, 0));
        fond.setPalette(pal);
        fond.setAutoFillBackground(true);
        auto *disposition = new QVBoxLayout(&fond);
        disposition->setContentsMargins(10, 10, 10, 10);
        liste = new QListWidget;
        for (int i = 0; i < lignes; ++i)
            liste->addItem(QStringLiteral("Ligne %1").arg(i));
        cadre = new CadreArrondi(liste, rayon);
        disposition->addWidget(cadre);
        fond.resize(200, 160);
        fond.show();
    }

    QImage image() { return fond.grab().toImage(); }
    QPoint coin() const { return cadre->geometry().topLeft(); }
};

} // namespace

class tst_CadreArrondi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An empty list shows the tint over the whole frame, the outline on its edge, and outside
    // the rounded corner the page behind.
    void listeVide()
    {
        Page page(6, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&page.fond));
        const QImage image = page.image();
        const QPoint c = page.coin();
        // Half the base colour over white.
        const QColor centre = image.pixelColor(c + QPoint(90, 70));
        QVERIFY2(centre.blue() > 200 && centre.red() > 100 && centre.red() < 160,
                 qPrintable(centre.name()));
        const QColor bord = image.pixelColor(c + QPoint(90, 0));
        QVERIFY2(bord.red() > 150 && bord.blue() < 150, qPrintable(bord.name()));
        QCOMPARE(image.pixelColor(c), QColor(Qt::white));
        QVERIFY(!essai::capturer(&page.fond, QStringLiteral("CadreArrondi")).isEmpty());
    }

    // A radius of 0 gives square corners: the corner pixel is the outline's.
    void rayonNul()
    {
        Page page(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&page.fond));
        const QColor coin = page.image().pixelColor(page.coin());
        QVERIFY2(coin.red() > 150 && coin.green() < 100, qPrintable(coin.name()));
    }

    // Rows scrolled under a corner are cut along the curve; the outline stays on top of them.
    void lignesCoupees()
    {
        Page page(6, 50);
        QVERIFY(QTest::qWaitForWindowExposed(&page.fond));
        page.liste->setCurrentRow(0);
        const QImage image = page.image();
        const QPoint c = page.coin();
        QCOMPARE(image.pixelColor(c), QColor(Qt::white));
        const QColor bord = image.pixelColor(c + QPoint(90, 0));
        QVERIFY2(bord.red() > 150, qPrintable(bord.name()));
    }

    // A palette change (light to dark) repaints with the new colours.
    void changementDeCouleurs()
    {
        Page page(6, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&page.fond));
        QPalette pal = page.fond.palette();
        pal.setColor(QPalette::Base, QColor(0, 200, 0));
        page.fond.setPalette(pal);
        QTRY_VERIFY(page.image().pixelColor(page.coin() + QPoint(90, 70)).green() > 200);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_CadreArrondi)
#include "tst_CadreArrondi.moc"
