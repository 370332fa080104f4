#include "EnvironnementEssai.h"

#include "gestion/BarreOngletsTexte.h"

#include <QAccessible>
#include <QImage>

namespace {

enum class Page { general, adresses, notes, autre };
using Barre = BarreOngletsTexte<Page>;

QList<Barre::Onglet> pages()
{
    return {{Page::general, u"Général"_qs}, {Page::adresses, u"Adresses"_qs},
            {Page::notes, u"Notes"_qs}};
}

// Whether any pixel of the bottom band of a tab carries the underline's colour.
bool souligne(OngletTexte *o)
{
    const QImage img = o->grab().toImage();
    const QColor accent = o->palette().color(QPalette::Highlight);
    const qreal r = img.devicePixelRatio();
    for (int x = OngletTexte::retraitTrait + 2; x < o->width() - OngletTexte::retraitTrait - 2; ++x)
        if (QColor(img.pixel(QPoint(x, o->height() - 2) * r)) == accent)
            return true;
    return false;
}

} // namespace

class tst_BarreOngletsTexte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The chosen tab follows the selection, set by the window or by a click; a click writes
    // the tab's value, again when it is already chosen; a selection matching no tab shows none.
    void selection_data()
    {
        QTest::addColumn<Page>("depart");
        QTest::addColumn<int>("choisiAuDepart");
        QTest::newRow("première page") << Page::general << 0;
        QTest::newRow("page absente de la barre") << Page::autre << -1;
    }

    void selection()
    {
        QFETCH(Page, depart);
        QFETCH(int, choisiAuDepart);
        QList<Page> ecrits;
        Barre b(pages(), depart, [&](const Page &p) { ecrits.append(p); });
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCOMPARE(b.nombre(), 3);
        QCOMPARE(b.choix(), choisiAuDepart);
        for (int i = 0; i < b.nombre(); ++i) {
            QCOMPARE(souligne(b.onglet(i)), i == choisiAuDepart);
            QCOMPARE(b.onglet(i)->choisi(), i == choisiAuDepart);
        }

        // A click in the tab's padding, far from its text, selects it.
        OngletTexte *notes = b.onglet(2);
        QTest::mouseClick(notes, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(ecrits, QList<Page>{Page::notes});
        QCOMPARE(b.selection(), Page::notes);
        QVERIFY(souligne(notes));
        QTest::mouseClick(notes, Qt::LeftButton);
        QCOMPARE(ecrits, (QList<Page>{Page::notes, Page::notes}));

        // From the window: the underline moves, nothing is written back.
        b.definirSelection(Page::adresses);
        QCOMPARE(b.choix(), 1);
        QVERIFY(souligne(b.onglet(1)));
        QVERIFY(!souligne(notes));
        QCOMPARE(ecrits.size(), 2);
    }

    // The chosen title is semibold in the text colour, the others regular and dimmed; tabs
    // stand 4 apart, padded 12 and 6.
    void dessin()
    {
        Barre b(pages(), Page::adresses, {});
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        OngletTexte *g = b.onglet(0);
        OngletTexte *a = b.onglet(1);
        QFont f = g->font();
        f.setPixelSize(15);
        QCOMPARE(g->height(), QFontMetrics(f).height() + 2 * OngletTexte::margeV);
        QCOMPARE(a->geometry().left() - g->geometry().right() - 1, 4);
        QVERIFY(a->sizeHint().width() > 2 * OngletTexte::margeH);
        // Same text, the chosen one wider: semibold.
        Barre seule({{Page::general, u"Général"_qs}}, Page::autre, {});
        const int regulier = seule.onglet(0)->sizeHint().width();
        seule.definirSelection(Page::general);
        QVERIFY(seule.onglet(0)->sizeHint().width() > regulier);
    }

    // Assistive tools see page tabs, the chosen one selected; pressing one chooses it.
    void accessibilite()
    {
        QList<Page> ecrits;
        Barre b(pages(), Page::adresses, [&](const Page &p) { ecrits.append(p); });
        const auto selectionnes = [&b] {
            QList<int> r;
            for (int i = 0; i < b.nombre(); ++i) {
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b.onglet(i));
                if (!a || a->role() != QAccessible::PageTab || !a->state().selectable)
                    return QList<int>{-2};
                if (a->state().selected)
                    r.append(i);
            }
            return r;
        };
        QCOMPARE(selectionnes(), QList<int>{1});
        QCOMPARE(QAccessible::queryAccessibleInterface(b.onglet(2))->text(QAccessible::Name),
                 u"Notes"_qs);
        b.definirSelection(Page::autre);
        QCOMPARE(selectionnes(), QList<int>{});
        QAccessibleInterface *notes = QAccessible::queryAccessibleInterface(b.onglet(2));
        QVERIFY(notes->actionInterface());
        notes->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(ecrits, QList<Page>{Page::notes});
        QCOMPARE(selectionnes(), QList<int>{2});
    }

    void vide()
    {
        Barre b({}, Page::general, {});
        b.show();
        QCOMPARE(b.nombre(), 0);
        QCOMPARE(b.choix(), -1);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_BarreOngletsTexte)
#include "tst_BarreOngletsTexte.moc"
