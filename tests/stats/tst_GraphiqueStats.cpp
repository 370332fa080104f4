#include "EnvironnementEssai.h"
#include "PoolRetenu.h"
#include "stats/GraphiqueStats.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

namespace {

// A paint device that keeps, of what it is asked to draw, the size of the largest primitive
// (points of a polygon or line, elements of a path), the polyline points in all and the number
// of shapes filled or stroked.
class Releve : public QPaintDevice
{
    class Moteur : public QPaintEngine
    {
    public:
        Moteur() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &) override {}
        void drawPolygon(const QPointF *, int n, PolygonDrawMode mode) override
        {
            plusGrand = std::max(plusGrand, n);
            if (mode == PolylineMode)
                pointsLignes += n;
            ++formes;
        }
        void drawPath(const QPainterPath &chemin) override
        {
            plusGrand = std::max(plusGrand, chemin.elementCount());
            ++formes;
        }
        void drawRects(const QRectF *, int n) override { formes += n; }
        Type type() const override { return User; }
        int plusGrand = 0;
        int pointsLignes = 0;
        int formes = 0;
    };

public:
    QPaintEngine *paintEngine() const override { return &m_moteur; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 1000;
        case PdmHeight:
            return 700;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }
    const Moteur &moteur() const { return m_moteur; }

private:
    mutable Moteur m_moteur;
};

GraphiqueStats::Donnees annee(quint32 graine)
{
    GraphiqueStats::Donnees d;
    QRandomGenerator r(graine);
    for (int i = 0; i < 365; ++i) {
        d.libelles.append(QString::number(i));
        d.courant.append(double(r.bounded(1, 10000)));
    }
    d.avant = QList<double>(d.courant.rbegin(), d.courant.rend());
    d.forme = StatsCalculs::Forme::courbe;
    return d;
}

GraphiqueStats::Donnees serie(int libelles, bool n1)
{
    GraphiqueStats::Donnees d;
    QRandomGenerator r(7);
    for (int i = 0; i < libelles; ++i) {
        d.libelles.append(QString::number(i));
        d.courant.append(double(r.bounded(1, 10000)));
    }
    if (n1)
        d.avant = QList<double>(d.courant.rbegin(), d.courant.rend());
    return d;
}

void survoler(GraphiqueStats &g, QPointF p)
{
    QMouseEvent e(QEvent::MouseMove, p, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&g, &e);
}

QImage image(GraphiqueStats &g)
{
    QImage i(g.size(), QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::white);
    g.render(&i);
    return i;
}

QImage ecran(GraphiqueStats &g)
{
    return g.screen()->grabWindow(g.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

int pixelsDans(const QImage &image, const QRect &zone, const QColor &couleur)
{
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            n += image.pixelColor(x, y) == couleur;
    return n;
}

QPalette sombre()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x22));
    p.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xea));
    return p;
}

} // namespace

class tst_GraphiqueStats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The raster engine's work on one primitive grows faster than its size: a line of a year of
    // days goes out in short pieces, its area in columns, whatever the number of days.
    void courbeEnPetitsMorceaux_data()
    {
        QTest::addColumn<int>("jours");
        QTest::addColumn<bool>("n1");
        QTest::newRow("365 jours et N-1") << 365 << true;
        QTest::newRow("730 jours") << 730 << false;
    }
    void courbeEnPetitsMorceaux()
    {
        QFETCH(int, jours);
        QFETCH(bool, n1);
        GraphiqueStats g;
        g.resize(1000, 700);
        GraphiqueStats::Donnees d = serie(jours, n1);
        d.forme = StatsCalculs::Forme::courbe;
        g.definir(d);
        Releve releve;
        g.render(&releve);
        QVERIFY(releve.moteur().pointsLignes >= jours * (n1 ? 2 : 1));
        QVERIFY2(releve.moteur().plusGrand <= 16, QByteArray::number(releve.moteur().plusGrand));
    }

    // Bars narrower than a pixel are filled per pixel column, whatever their number: a paint,
    // each pointer move's included, stays one shape per column and series at most.
    void barresParColonne_data()
    {
        QTest::addColumn<int>("libelles");
        QTest::addColumn<bool>("n1");
        QTest::addColumn<bool>("survol");
        QTest::newRow("8 000 libellés et N-1") << 8000 << true << false;
        QTest::newRow("8 000 libellés et N-1, survol") << 8000 << true << true;
        QTest::newRow("3 000 libellés, survol") << 3000 << false << true;
    }
    void barresParColonne()
    {
        QFETCH(int, libelles);
        QFETCH(bool, n1);
        QFETCH(bool, survol);
        GraphiqueStats g;
        g.resize(1000, 700);
        g.definir(serie(libelles, n1));
        if (survol) {
            survoler(g, g.zoneTrace().center());
            QVERIFY(g.survol());
        }
        Releve releve;
        g.render(&releve);
        QVERIFY2(releve.moteur().formes <= 2 * 1000, QByteArray::number(releve.moteur().formes));
    }

    // Pointing at one of thousands of bars still shows it in full colour over the faded others.
    void survolBarreParColonne()
    {
        GraphiqueStats g;
        g.resize(1000, 700);
        GraphiqueStats::Donnees d;
        for (int i = 0; i < 8000; ++i) {
            d.libelles.append(QString::number(i));
            d.courant.append(1000);
        }
        g.definir(d);
        const QRectF z = g.zoneTrace();
        const QColor plein = GraphiqueStats::couleur(0, false);
        const int bas = int(z.bottom()) - 5;
        QCOMPARE(image(g).pixelColor(int(z.center().x()) + 40, bas), plein);

        survoler(g, z.center());
        QVERIFY(g.survol());
        const double bande = z.width() / 8000;
        const int colonne = int(std::floor(z.left() + bande * (double(*g.survol()) + 0.5)));
        const QImage survole = image(g);
        QCOMPARE(survole.pixelColor(colonne, bas), plein);
        const QColor voisine = survole.pixelColor(colonne + 40, bas);
        QVERIFY(voisine != plein);
        QVERIFY(voisine != QColor(Qt::white));
    }

    // The kept picture of the lines follows new figures, a new size and the dark appearance: the
    // chart shows what a fresh one would.
    void calqueSuitDonneesTailleApparence()
    {
        GraphiqueStats g;
        g.resize(1000, 700);
        g.definir(annee(7));
        const QImage premiere = image(g);

        const auto neuf = [](QSize taille, quint32 graine, bool fonce) {
            auto f = std::make_unique<GraphiqueStats>();
            if (fonce)
                f->setPalette(sombre());
            f->resize(taille);
            f->definir(annee(graine));
            return image(*f);
        };
        g.definir(annee(8));
        const QImage autres = image(g);
        QVERIFY(autres != premiere);
        QCOMPARE(autres, neuf({1000, 700}, 8, false));
        g.resize(800, 500);
        QCOMPARE(image(g), neuf({800, 500}, 8, false));
        g.setPalette(sombre());
        QCOMPARE(image(g), neuf({800, 500}, 8, true));
    }

    // On screen, new figures are painted without doing or waiting for the pool's work (label
    // widths, the picture of the lines or of the merged bars): the axes at once, the rest when
    // the pool has made it. A grab is whole at once, and the screen ends up the same.
    void ecranSansAttendreLePool_data()
    {
        QTest::addColumn<int>("libelles");
        QTest::addColumn<int>("forme");
        QTest::newRow("365 jours et N-1") << 365 << int(StatsCalculs::Forme::courbe);
        QTest::newRow("8 000 libellés et N-1") << 8000 << int(StatsCalculs::Forme::barres);
    }
    void ecranSansAttendreLePool()
    {
        QFETCH(int, libelles);
        QFETCH(int, forme);
        GraphiqueStats g;
        g.resize(1000, 700);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        GraphiqueStats::Donnees d = serie(libelles, true);
        d.forme = StatsCalculs::Forme(forme);
        essai::PoolRetenu pool;
        g.definir(d);
        g.repaint();
        const QImage axes = ecran(g);
        QVERIFY(g.libellesVisibles().isEmpty());
        pool.liberer();
        const QImage entier = g.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(axes != entier);
        QTRY_COMPARE_WITH_TIMEOUT(ecran(g), entier, essai::delaiEchelle(10000));
        QVERIFY(!g.libellesVisibles().isEmpty());
        QCOMPARE(pixelsDans(axes, g.zoneTrace().toRect(), GraphiqueStats::couleur(0, false)), 0);

        // A new size: the former picture, stretched, stands in until the new one comes.
        essai::PoolRetenu encore;
        g.resize(800, 500);
        g.repaint();
        QVERIFY(pixelsDans(ecran(g), g.zoneTrace().toRect(), GraphiqueStats::couleur(0, false)) >
                0);
        encore.liberer();
        const QImage redimensionne = g.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTRY_COMPARE_WITH_TIMEOUT(ecran(g), redimensionne, essai::delaiEchelle(10000));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_GraphiqueStats)
#include "tst_GraphiqueStats.moc"
