#include "EnvironnementEssai.h"

#include "commun/Icones.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

using namespace Qt::StringLiterals;

// The drawings of the table as the windows show them, in one colour.
class tst_Icones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The light details drawn inside a filled shape stay see-through once it takes one colour:
    // the cross of the pickers' "Enlever" button is no solid dot. Points on the 24-grid.
    void detailsEnCreux_data()
    {
        QTest::addColumn<QString>("symbole");
        QTest::addColumn<QPointF>("creux");
        QTest::addColumn<QPointF>("plein");
        QTest::newRow("croix") << u"xmark.circle.fill"_s << QPointF(12, 12) << QPointF(12, 4);
        QTest::newRow("coche") << u"checkmark.circle.fill"_s << QPointF(10, 15) << QPointF(12, 4);
        QTest::newRow("alerte") << u"exclamationmark.triangle.fill"_s << QPointF(12, 11)
                                << QPointF(6, 19);
        QTest::newRow("immeuble") << u"building.2.fill"_s << QPointF(9, 7) << QPointF(5, 20);
        QTest::newRow("roue") << u"truck.box"_s << QPointF(6, 18) << QPointF(2, 10);
    }
    void detailsEnCreux()
    {
        QFETCH(QString, symbole);
        QFETCH(QPointF, creux);
        QFETCH(QPointF, plein);
        const QImage image = Icones::icone(symbole, Qt::black)
                                 .pixmap(QSize(48, 48))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        const auto alpha = [&image](QPointF p) {
            return qAlpha(image.pixel(int(p.x() * 2), int(p.y() * 2)));
        };
        QVERIFY2(alpha(creux) < 64, qPrintable(QString::number(alpha(creux))));
        QVERIFY2(alpha(plein) > 192, qPrintable(QString::number(alpha(plein))));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Icones)
#include "tst_Icones.moc"
