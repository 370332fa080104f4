/*
 * Checks that a map of zones is read from JSON, found under the pointer and painted as expected.
 * Most tests parse a small 20 × 20 map held in memory, give it to a view, then send mouse events
 * straight to that view and read back its hovered code, tooltip and colours. Points are written in
 * map units and pass through the view's own transform, so the expectations do not depend on the
 * widget's size. One test reads the application's real map instead.
 */
#include "EnvironnementEssai.h"
#include "stats/CarteDepartements.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// On 20 × 20: "01" and "02" overlap on [5, 10]²; "10" is drawn twice over itself, the inner
// square turning the same way, so it is filled only under the winding rule.
const QByteArray petiteCarte = R"({"width": 20, "height": 20, "autre": 1, "departements": {
    "10": {"nom": "Aube", "path": "M 0 12 h 8 v 8 h -8 z m 2 2 h 4 v 4 h -4 z"},
    "02": {"nom": "Aisne", "path": "m5 5 10 0 0 10 -10 0 z", "couleur": "bleu"},
    "01": {"nom": "Ain", "path": "M0 0 L10 0 L10 10 L0 10 Z"}}})";

// sendEvent delivers the event before returning, so callers can read the hover state on the next
// line, without an event loop or a real cursor. No button is held, so the widget must react to
// plain moves.
void pointer(QWidget *w, QPointF pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

class tst_CarteDepartements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lecture()
    {
        // The JSON lists 10, 02, 01 and carries the extra members "autre" and "couleur": the
        // result must come out sorted by code, with the extras ignored.
        const auto c = CarteDepartements::lire(petiteCarte);
        QCOMPARE(c.largeur, 20.0);
        QCOMPARE(c.hauteur, 20.0);
        QStringList codes;
        for (const auto &z : c.zones)
            codes << z.code + u' ' + z.nom;
        QCOMPARE(codes, (QStringList{u"01 Ain"_s, u"02 Aisne"_s, u"10 Aube"_s}));
        // A leading "m" counts as absolute and the pairs after it as relative lines: (5,5),
        // (15,5), (15,15), (5,15), hence a 10 × 10 box.
        QCOMPARE(c.zones[1].chemin.boundingRect(), QRectF(5, 5, 10, 10));
    }

    // Qt Test calls this first, then runs fichierRefuse once per row.
    void fichierRefuse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("pas du JSON") << QByteArray("{width: 1");
        QTest::newRow("sans largeur") << QByteArray(R"({"height": 2, "departements": {}})");
        QTest::newRow("largeur en texte")
            << QByteArray(R"({"width": "2", "height": 2, "departements": {}})");
        QTest::newRow("largeur nulle") << QByteArray(R"({"width": 0, "height": 2, "departements": {}})");
        QTest::newRow("hauteur négative")
            << QByteArray(R"({"width": 2, "height": -2, "departements": {}})");
        QTest::newRow("départements en liste")
            << QByteArray(R"({"width": 2, "height": 2, "departements": []})");
        QTest::newRow("sans nom")
            << QByteArray(R"({"width": 2, "height": 2, "departements": {"01": {"path": "M0 0"}}})");
        QTest::newRow("tracé numérique") << QByteArray(
            R"({"width": 2, "height": 2, "departements": {"01": {"path": 3, "nom": "Ain"}}})");
        QTest::newRow("membre en texte")
            << QByteArray(R"({"width": 2, "height": 2, "departements": {"01": "M0 0"}})");
    }
    void fichierRefuse()
    {
        QFETCH(QByteArray, json);
        const auto c = CarteDepartements::lire(json);
        QVERIFY(c.zones.isEmpty());
        // Rows with a valid dimension use 2, so reading 1 here shows that the whole file was
        // refused, not just the faulty department.
        QCOMPARE(c.largeur, 1.0);
        QCOMPARE(c.hauteur, 1.0);
        // A view over an empty map draws nothing and hovers nothing.
        CarteDepartements vue(c, nullptr);
        vue.resize(600, 500);
        pointer(&vue, {300, 250});
        QVERIFY(!vue.survol());
        QImage image(vue.size(), QImage::Format_ARGB32_Premultiplied);
        vue.render(&image);
    }

    void carteApplication()
    {
        const auto &c = CarteDepartements::carte();
        // Comparing addresses shows that both calls return the same object, not equal copies.
        QCOMPARE(&c, &CarteDepartements::carte());
        QCOMPARE(c.zones.size(), 96);
        QCOMPARE(c.largeur, 613.0);
        QCOMPARE(c.hauteur, 585.0);
        QCOMPARE(c.zones.first().code, u"01"_s);
        // Plain text order: "29" < "2A" < "2B" < "30".
        QCOMPARE(c.zones[27].code, u"29"_s);
        // There is no "20": "19" is at index 18 and "21" at 19, which puts "29" at 27 and the two
        // letter codes right after it.
        QCOMPARE(c.zones[28].code, u"2A"_s);
        QCOMPARE(c.zones[29].code, u"2B"_s);
        QCOMPARE(c.zones[30].code, u"30"_s);
        QCOMPARE(c.zones.last().code, u"95"_s);
        const QRectF dessin(0, 0, c.largeur, c.hauteur);
        for (const auto &z : c.zones) {
            QVERIFY2(!z.chemin.isEmpty() && !z.nom.isEmpty(), qPrintable(z.code));
            QVERIFY2(dessin.contains(z.chemin.boundingRect()), qPrintable(z.code));
        }
    }

    // Hit testing goes through the transform of the current size: the map stays centred and whole.
    void survolApresRedimension_data()
    {
        QTest::addColumn<QSize>("taille");
        QTest::addColumn<QPointF>("pointCarte");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QRectF>("dessin");
        // The smaller ratio sets the scale. For 800 × 500 it is 500 / 20 = 25, leaving (800 - 500)
        // / 2 = 150 on each side; for 520 × 720 it is 26, leaving 100 above and below.
        const QRectF large(150, 0, 500, 500), haute(0, 100, 520, 520);
        QTest::newRow("large : 01") << QSize(800, 500) << QPointF(2, 2) << u"01"_s << large;
        QTest::newRow("large : chevauchement, le plus petit code")
            << QSize(800, 500) << QPointF(7, 7) << u"01"_s << large;
        QTest::newRow("large : 02") << QSize(800, 500) << QPointF(12, 12) << u"02"_s << large;
        QTest::newRow("large : dedans deux fois, règle non nulle")
            << QSize(800, 500) << QPointF(4, 16) << u"10"_s << large;
        QTest::newRow("large : hors zone") << QSize(800, 500) << QPointF(18, 2) << QString() << large;
        QTest::newRow("haute : 02") << QSize(520, 720) << QPointF(12, 12) << u"02"_s << haute;
        QTest::newRow("haute : hors zone") << QSize(520, 720) << QPointF(12, 18) << QString() << haute;
    }
    void survolApresRedimension()
    {
        QFETCH(QSize, taille);
        QFETCH(QPointF, pointCarte);
        QFETCH(QString, code);
        QFETCH(QRectF, dessin);
        const auto c = CarteDepartements::lire(petiteCarte);
        CarteDepartements vue(c, nullptr);
        vue.resize(640, 560);
        vue.show();
        // Resizing once shown must replace the first transform: one kept from 640 × 560 would
        // still draw the map at (40, 0), 560 wide.
        vue.resize(taille);
        QCOMPARE(vue.transformation().mapRect(QRectF(0, 0, 20, 20)), dessin);
        pointer(&vue, vue.transformation().map(pointCarte));
        // No hover becomes an empty string, which is how the rows outside any zone write their
        // expected code.
        QCOMPARE(vue.survol().value_or(QString()), code);
        QCOMPARE(vue.bulle().isEmpty(), code.isEmpty());
        QEvent sortie(QEvent::Leave);
        QCoreApplication::sendEvent(&vue, &sortie);
        QVERIFY(!vue.survol());
        QVERIFY(vue.bulle().isEmpty());
    }

    // The fills drawn: classes by value, white without one, "NR" outside the scale, the hovered
    // zone in the hover colour; the larger code is painted over the smaller.
    void peinture()
    {
        const auto c = CarteDepartements::lire(petiteCarte);
        CarteDepartements vue(c, nullptr);
        vue.resize(600, 600);
        vue.show();
        // The "NR" amount is ten thousand times that of "01"; if it counted in the scale, it would
        // dwarf both departments.
        vue.definir({{{u"01"_s, 100'000}, {u"02"_s, 10}, {u"NR"_s, 1e9}}, std::nullopt, 1e9},
                    FormatMonnaie::parDefaut());
        QCOMPARE(vue.couleur(u"01"_s), QColor(0x0163C6));
        QCOMPARE(vue.couleur(u"02"_s), QColor(0xACE5FE));
        QCOMPARE(vue.couleur(u"10"_s), QColor(Qt::white));
        // Each call renders again, so it sees the current hover and figures. The black fill keeps
        // an unpainted pixel from passing for a white zone. At 600 × 600 a map unit is 30 pixels,
        // so (2, 2) is read at (60, 60), well away from the outlines.
        const auto pixel = [&](QPointF pointCarte) {
            QImage image(vue.size(), QImage::Format_ARGB32);
            image.fill(Qt::black);
            vue.render(&image);
            return QColor(image.pixel(vue.transformation().map(pointCarte).toPoint()));
        };
        QCOMPARE(pixel({2, 2}), QColor(0x0163C6));
        // (7, 7) lies in both "01" and "02", so this pixel depends on the painting order alone.
        QCOMPARE(pixel({7, 7}), QColor(0xACE5FE));
        QCOMPARE(pixel({4, 16}), QColor(Qt::white));
        pointer(&vue, vue.transformation().map(QPointF(2, 2)));
        QCOMPARE(vue.survol(), u"01"_s);
        // Translucent blue over the window's colour.
        const QColor survolee = pixel({3, 3});
        QVERIFY(survolee != QColor(0x0163C6));
        // The exact blend depends on the palette, so only a clear lead of blue is required. The
        // class colour of "01" would pass this too (198 against 1), hence the inequality before
        // it.
        QVERIFY(survolee.blue() > survolee.red() + 100);

        // New figures recolour and rewrite the hovered zone's tooltip.
        vue.definir({}, FormatMonnaie::parDefaut());
        QCOMPARE(vue.couleur(u"01"_s), QColor(Qt::white));
        // No pointer event was sent since the last check: the hover must survive the change of
        // figures.
        QCOMPARE(vue.survol(), u"01"_s);
        QVERIFY(vue.bulle().at(1).texte.startsWith(u"0"_s));
    }
};

// The class is defined in this .cpp, so its moc output has to be included here, after the
// definition.
TAVOREL_ESSAI_MAIN_IHM(tst_CarteDepartements)
#include "tst_CarteDepartements.moc"
