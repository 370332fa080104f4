/*
 * Shows a real window, grabs it and judges the background by one pixel inside the scroll area,
 * first with the colour preference on, then off. The preference object is shared, so the test
 * changes state beyond itself and cleanup puts it back to true, even after a failed check.
 */
#include "EnvironnementEssai.h"
#include "compta/FondOnglet.h"
#include "listes/ColonneSpec.h"
#include "session/Preferences.h"

#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The tab-colour background shows through the window's scroll areas and follows the colour
// preference while the window is open.
class tst_FondOnglet : public QObject
{
    Q_OBJECT

    static int ecart(QColor a, QColor b)
    {
        // Sum of the three channel differences, from 0 to 765; alpha does not count.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    }

private Q_SLOTS:
    void cleanup() { Preferences::shared().setCouleurs(true); }

    void derriereLesDefilements()
    {
        Preferences::shared().setCouleurs(true);
        QWidget fenetre;
        fenetre.resize(300, 200);
        auto *colonne = new QVBoxLayout(&fenetre);
        auto *zone = new QScrollArea;
        zone->setWidgetResizable(true);
        zone->setWidget(new QWidget);
        colonne->addWidget(zone);
        new FondOnglet(&fenetre, u"Comptabilité"_s);
        FondOnglet::transparent(zone);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));

        const QColor fond = fenetre.palette().color(QPalette::Window);
        const QColor teinte = ColonneSpec::couleur(u"Comptabilité"_s, true);
        const QPoint point = zone->mapTo(&fenetre, QPoint(zone->width() / 2, 4));
        const QColor colore = fenetre.grab().toImage().pixelColor(point);
        // Nearer the tint than the plain background is enough: the shade need not equal the tint.
        QVERIFY2(ecart(colore, teinte) < ecart(fond, teinte), qPrintable(colore.name()));

        Preferences::shared().setCouleurs(false);
        // Retried, since the repaint may need a few turns of the event loop.
        QTRY_COMPARE(fenetre.grab().toImage().pixelColor(point), fond);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FondOnglet)
#include "tst_FondOnglet.moc"
