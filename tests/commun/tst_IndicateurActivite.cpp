#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/IndicateurActivite.h"

#include <QImage>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

// The spinning wheel: twelve spokes in the text colour, turning while shown only.
class tst_IndicateurActivite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tourneQuandMontre()
    {
        QWidget fenetre;
        auto *l = new QVBoxLayout(&fenetre);
        auto *roue = new IndicateurActivite(&fenetre);
        l->addWidget(roue, 0, Qt::AlignCenter);
        QVERIFY(!roue->tourne());
        QCOMPARE(roue->sizeHint(), QSize(32, 32));
        fenetre.resize(120, 80);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QVERIFY(roue->tourne());
        const int depart = roue->etape();
        QTRY_VERIFY(roue->etape() != depart);

        // Every spoke is drawn, darker than the background, the brightest step the darkest.
        QVERIFY(!essai::capturer(roue, QStringLiteral("indicateur-activite")).isEmpty());
        const int etape = roue->etape();
        const QImage image = fenetre.grab(roue->geometry()).toImage();
        const qreal dpr = image.devicePixelRatio();
        const int fond = fenetre.palette().color(QPalette::Window).lightness();
        QList<int> clartes;
        for (int i = 0; i < 12; ++i) {
            const qreal angle = qDegreesToRadians(30.0 * i);
            const QPointF p = QPointF(16, 16) + QPointF(qSin(angle), -qCos(angle)) * 32 * 0.35;
            clartes.append(image.pixelColor((p * dpr).toPoint()).lightness());
            QVERIFY2(clartes.last() < fond - 20, qPrintable(QString::number(i)));
        }
        QCOMPARE(clartes.at(etape), *std::min_element(clartes.cbegin(), clartes.cend()));

        fenetre.hide();
        QVERIFY(!roue->tourne());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_IndicateurActivite)
#include "tst_IndicateurActivite.moc"
