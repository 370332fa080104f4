#include "EnvironnementEssai.h"

#include "session/SocieteDemo.h"
#include "commun/Icones.h"
#include "listes/ColonneSpec.h"

#include "CaptureFenetre.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// The pixels of an icon drawn at 24 × 24: how many are painted, and whether all of them carry
// the expected colour.
struct Trace
{
    int peints = 0;
    bool couleurJuste = true;
};

Trace tracer(const QIcon &icone, const QColor &couleur)
{
    const QImage image =
        icone.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    Trace t;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            ++t.peints;
            if (qAbs(c.red() - couleur.red()) > 2 || qAbs(c.green() - couleur.green()) > 2 ||
                qAbs(c.blue() - couleur.blue()) > 2)
                t.couleurJuste = false;
        }
    }
    return t;
}

} // namespace

// The symbols of the windows drawn from the application's own files, offscreen included.
class tst_Icones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every symbol the windows name has a drawing that paints something, in the colour asked.
    void symboles_data()
    {
        QTest::addColumn<QString>("symbole");
        QStringList noms = {u"person.crop.circle"_qs,
                            u"building.2"_qs,
                            u"chevron.up.chevron.down"_qs,
                            u"checkmark"_qs,
                            u"cart.fill"_qs,
                            u"chart.bar.doc.horizontal.fill"_qs,
                            u"globe"_qs,
                            u"rectangle.portrait.and.arrow.right"_qs,
                            u"doc.text"_qs,
                            u"wifi.exclamationmark"_qs,
                            u"sparkle"_qs,
                            u"gearshape"_qs,
                            u"textformat"_qs};
        for (const SocieteDemo &s : SocieteDemo::tous())
            noms.append(s.symbole());
        // The lists: column header symbols and their buttons.
        noms += ColonneSpec::symbolesBooleens().values();
        noms += {u"checkmark.square"_qs, u"trash"_qs, u"minus.circle"_qs, u"tablecells"_qs};
        // And any other drawing of the table.
        noms += Icones::symboles();
        noms.removeDuplicates();
        for (const QString &n : noms)
            QTest::newRow(qPrintable(n)) << n;
    }
    void symboles()
    {
        QFETCH(QString, symbole);
        QVERIFY(Icones::symboles().contains(symbole));
        const QColor rouge(200, 20, 40);
        const Trace t = tracer(Icones::icone(symbole, rouge), rouge);
        QVERIFY2(t.peints >= 20, qPrintable(QString::number(t.peints)));
        QVERIFY(t.peints < 24 * 24);
        QVERIFY(t.couleurJuste);
    }

    // Without a colour, the palette's text colour; a name the table lacks gives nothing.
    void couleurDuTexteEtInconnu()
    {
        const QColor texte = QGuiApplication::palette().color(QPalette::WindowText);
        QVERIFY(tracer(Icones::icone(u"globe"_qs), texte).couleurJuste);
        QVERIFY(Icones::icone(u"n.existe.pas"_qs).isNull());
        QCOMPARE(Icones::fichier(u"n.existe.pas"_qs), QString());
    }

    // Twice the size on a screen of ratio 2: the drawing is remade, not stretched.
    void hauteDensite()
    {
        const QPixmap p = Icones::icone(u"checkmark"_qs).pixmap(QSize(16, 16), 2.0);
        QCOMPARE(p.size(), QSize(32, 32));
        QCOMPARE(p.devicePixelRatio(), 2.0);
    }

    // One sheet of every drawing of the table, to look at: each paints its own cell, in black on
    // the white sheet, and nothing outside the cells.
    void planche()
    {
        const QStringList noms = Icones::symboles();
        QPixmap image(int(noms.size()) * 40 + 8, 48);
        image.fill(Qt::white);
        QPainter p(&image);
        for (int i = 0; i < noms.size(); ++i)
            Icones::icone(noms.at(i), Qt::black).paint(&p, QRect(8 + i * 40, 8, 32, 32));
        p.end();
        QDir dossier(QCoreApplication::applicationDirPath());
        QVERIFY(dossier.mkpath(u"captures"_qs));
        QVERIFY(image.save(dossier.filePath(u"captures/icones.png"_qs)));

        QVERIFY(!noms.isEmpty());
        const QImage planche = image.toImage();
        QList<int> encre(noms.size(), 0);
        for (int y = 0; y < planche.height(); ++y) {
            for (int x = 0; x < planche.width(); ++x) {
                const QColor c = planche.pixelColor(x, y);
                if (c == QColor(Qt::white))
                    continue;
                const int i = (x - 8) / 40;
                const bool dansUneCase = x >= 8 && (x - 8) % 40 < 32 && y >= 8 && y < 40;
                QVERIFY2(dansUneCase, qPrintable(u"hors des cases: %1,%2"_qs.arg(x).arg(y)));
                QVERIFY2(c.red() == c.green() && c.green() == c.blue(),
                         qPrintable(noms.at(i)));
                ++encre[i];
            }
        }
        for (int i = 0; i < noms.size(); ++i)
            QVERIFY2(encre.at(i) > 0, qPrintable(noms.at(i)));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Icones)
#include "tst_Icones.moc"
