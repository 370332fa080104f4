#include "EnvironnementEssai.h"

#include "commun/Icone4D.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The smallest rectangle holding the picture's visible pixels.
QRect visible(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The strongest alpha of the picture, and how many of its pixels show.
std::pair<int, int> encre(const QImage &image)
{
    int fort = 0;
    int visibles = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const int a = qAlpha(image.pixel(x, y)); a > 0) {
                fort = std::max(fort, a);
                ++visibles;
            }
    return {fort, visibles};
}

} // namespace

// The toolbar pictures: their height, their scale inside a source frame, an unknown name, the
// light appearance's toning, and a disabled action told from an enabled one.
class tst_Icone4D : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tailles_data()
    {
        QTest::addColumn<double>("echelle");
        QTest::addColumn<QSizeF>("cadre");
        QTest::addColumn<QSize>("taille");
        QTest::addColumn<int>("dessin"); // width of the drawing's box, in pixels
        // The 24-point "ajouter" drawing.
        QTest::newRow("hauteur") << 1.0 << QSizeF() << QSize(20, 20) << 20;
        QTest::newRow("cadre") << 0.5 << QSizeF(36, 24) << QSize(36, 24) << 12;
        QTest::newRow("cadre dépassé") << 2.0 << QSizeF(36, 24) << QSize(36, 24) << 36;
    }
    void tailles()
    {
        QFETCH(double, echelle);
        QFETCH(QSizeF, cadre);
        QFETCH(QSize, taille);
        QFETCH(int, dessin);
        const QPixmap p = Icone4D::image(u"ajouter"_s, 20, echelle,
                                         cadre.isValid() ? std::optional(cadre) : std::nullopt);
        QCOMPARE(p.size(), taille);
        const QRect r = visible(p.toImage());
        QVERIFY(!r.isEmpty());
        // Centred on its canvas, its stroke inside the drawing's box.
        QVERIFY2(std::abs(r.center().x() - taille.width() / 2) <= 1,
                 qPrintable(QString::number(r.center().x())));
        QVERIFY(std::abs(r.center().y() - taille.height() / 2) <= 1);
        QVERIFY2(r.width() <= dessin && r.width() >= dessin * 3 / 4 - 2,
                 qPrintable(QString::number(r.width())));
    }

    void inconnue()
    {
        QVERIFY(Icone4D::icone(u"nulle-part"_s).isNull());
        const QPixmap p = Icone4D::image(u"nulle-part"_s, 18);
        QCOMPARE(p.height(), 18);
        QVERIFY(visible(p.toImage()).isEmpty());
    }

    void tonalite()
    {
        QImage i(2, 1, QImage::Format_ARGB32_Premultiplied);
        i.setPixel(0, 0, qRgba(200, 100, 50, 255));
        i.setPixel(1, 0, qRgba(0, 0, 0, 0));
        const QImage claire = Icone4D::tonifier(i, true);
        QCOMPARE(claire.pixel(0, 0), qRgba(140, 70, 35, 255));
        QCOMPARE(qAlpha(claire.pixel(1, 0)), 0);
        QCOMPARE(Icone4D::tonifier(i, false).pixel(0, 0), qRgba(200, 100, 50, 255));
        // The light appearance of the application tones what it draws.
        QPalette claire2 = QGuiApplication::palette();
        claire2.setColor(QPalette::Window, Qt::white);
        QGuiApplication::setPalette(claire2);
        QVERIFY(!Icone4D::icone(u"ajouter"_s).isNull());
    }

    void desactivee_data()
    {
        QTest::addColumn<QColor>("fond");
        QTest::addColumn<int>("cote");
        QTest::newRow("claire") << QColor(Qt::white) << 20;
        QTest::newRow("sombre") << QColor(40, 40, 40) << 20;
        // A size between those the icon holds.
        QTest::newRow("entre deux tailles") << QColor(Qt::white) << 28;
    }
    void desactivee()
    {
        QFETCH(QColor, fond);
        QFETCH(int, cote);
        const QPalette avant = QGuiApplication::palette();
        QPalette p = avant;
        p.setColor(QPalette::Window, fond);
        QGuiApplication::setPalette(p);
        const QIcon i = Icone4D::icone(u"apercu"_s);
        QGuiApplication::setPalette(avant);
        const QImage normale = i.pixmap(cote, QIcon::Normal).toImage();
        const QImage grise = i.pixmap(cote, QIcon::Disabled).toImage();
        QCOMPARE(grise.size(), normale.size());
        const auto [fortNormal, visiblesNormal] = encre(normale);
        const auto [fortGris, visiblesGris] = encre(grise);
        // The same drawing, faded to well under its enabled strength.
        QVERIFY(fortNormal >= 200);
        QVERIFY2(fortGris <= fortNormal / 2 && fortGris > 0,
                 qPrintable(u"%1 / %2"_s.arg(fortGris).arg(fortNormal)));
        QVERIFY2(std::abs(visiblesGris - visiblesNormal) <= visiblesNormal / 10,
                 qPrintable(u"%1 / %2"_s.arg(visiblesGris).arg(visiblesNormal)));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Icone4D)
#include "tst_Icone4D.moc"
