/*
 * Checks that the totals bar places its texts under the matching table columns and puts the label
 * "Total" in the right one. Each test builds its own Fenetre, a shown table of five columns above
 * the bar, then hands the bar values keyed by column name and reads back its cases. Hiding,
 * resizing, moving or scrolling the header afterwards must be reflected in those cases without
 * another call on the bar.
 */
#include "EnvironnementEssai.h"

#include "listes/BarreTotaux.h"
#include "listes/GrilleTable.h"
#include "listes/ModeleListe.h"

#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Genre = ColonneSpec::Genre;

namespace {

// modele is declared before fenetre and so is destroyed after it: the table, which the layout
// makes a child of fenetre, never outlives its model.
struct Fenetre
{
    ModeleListe modele;
    QWidget fenetre;
    QTableView *vue = new QTableView;
    BarreTotaux *barre = nullptr;

    Fenetre()
    {
        QList<ColonneSpec> colonnes;
        for (const QString &t : {u"Code"_s, u"Client"_s, u"HT"_s, u"Date"_s, u"TTC"_s})
            colonnes.append({t, t, Genre::texte, 100, std::nullopt, false});
        modele.setColonnes(colonnes);
        ListeSnapshot s;
        s.lignes = *TableLignes::depuisJSON(QJsonArray{QJsonObject{{u"Id"_s, 1}}});
        modele.afficher(s, {0});
        vue->setModel(&modele);
        vue->verticalHeader()->hide();
        vue->horizontalHeader()->setSectionsMovable(true);
        vue->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        vue->horizontalHeader()->setMinimumSectionSize(10);
        for (int i = 0; i < 5; ++i)
            vue->horizontalHeader()->resizeSection(i, 100);
        auto *pile = new QVBoxLayout(&fenetre);
        pile->setContentsMargins(11, 0, 0, 0);
        pile->addWidget(vue);
        barre = new BarreTotaux(vue);
        barre->setFixedHeight(36);
        pile->addWidget(barre);
        new GrilleTable(vue);
        fenetre.resize(400, 300);
        fenetre.show();
    }

    // The bar's x of a column's left edge, from the table's own geometry.
    int gauche(int logique) const
    {
        // This position already has the horizontal scroll taken off. Going through global
        // coordinates then allows for the bar and the viewport starting at different x.
        const int x = vue->horizontalHeader()->sectionViewportPosition(logique);
        return barre->mapFromGlobal(vue->viewport()->mapToGlobal(QPoint(x, 0))).x();
    }

    // Gives a default-built Case when no case carries this logical index.
    BarreTotaux::Case caseDe(int logique) const
    {
        for (const auto &c : barre->cases())
            if (c.logique == logique)
                return c;
        return {};
    }

    QStringList textes() const
    {
        QStringList r;
        for (const auto &c : barre->cases())
            r.append(c.texte);
        return r;
    }
};

} // namespace

class tst_BarreTotaux : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void etiquette_data()
    {
        QTest::addColumn<QStringList>("totaux");
        QTest::addColumn<QList<int>>("caches");
        QTest::addColumn<QStringList>("attendu");

        QTest::newRow("aucun total")
            << QStringList{} << QList<int>{} << QStringList{"", "", "", "", ""};
        // No column stands before the first total, so the label is left out.
        QTest::newRow("première colonne")
            << QStringList{"Code"} << QList<int>{} << QStringList{"9", "", "", "", ""};
        // The label goes to the visible column just before the first total: HT has index 2, so
        // Client at index 1 shows it.
        QTest::newRow("troisième et cinquième")
            << QStringList{"HT", "TTC"} << QList<int>{} << QStringList{"", "Total", "9", "", "9"};
        // A hidden column has no case at all: four texts remain, and the label moves from Client
        // to Code.
        QTest::newRow("colonne cachée")
            << QStringList{"HT", "TTC"} << QList<int>{1} << QStringList{"Total", "9", "", "9"};
        // With HT hidden its total no longer counts. TTC becomes the first total and Date takes
        // the label.
        QTest::newRow("total caché")
            << QStringList{"HT", "TTC"} << QList<int>{2} << QStringList{"", "", "Total", "9"};
        QTest::newRow("titre inconnu")
            << QStringList{"Remise"} << QList<int>{} << QStringList{"", "", "", "", ""};
    }

    void etiquette()
    {
        QFETCH(QStringList, totaux);
        QFETCH(QList<int>, caches);
        QFETCH(QStringList, attendu);

        Fenetre f;
        QHash<QString, QString> valeurs;
        for (const QString &t : totaux)
            valeurs.insert(t, u"9"_s);
        f.barre->setValeurs(valeurs);
        // Hidden after the values are set, so the bar has to follow the header's current state.
        for (const int c : caches)
            f.vue->horizontalHeader()->hideSection(c);
        QCOMPARE(f.textes(), attendu);
    }

    void sousLeursColonnes()
    {
        Fenetre f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.fenetre));
        f.barre->setValeurs({{u"HT"_s, u"1 200,00 €"_s}});
        QHeaderView *entete = f.vue->horizontalHeader();

        const auto verifier = [&f] {
            for (const auto &c : f.barre->cases()) {
                const int largeur = f.vue->horizontalHeader()->sectionSize(c.logique);
                QCOMPARE(c.zoneTexte.left(), f.gauche(c.logique) + 8);
                // A column 100 wide leaves 84 for the text, 8 being kept free on each side, and
                // has its line at left + 99.
                QCOMPARE(c.zoneTexte.width(), std::max(0, largeur - 16));
                QCOMPARE(c.trait, f.gauche(c.logique) + largeur - 1);
                QCOMPARE(c.zoneTexte.top(), (36 - 19) / 2);
            }
        };
        verifier();
        const int avant = f.caseDe(2).zoneTexte.left();

        entete->resizeSection(0, 150);
        verifier();
        QCOMPARE(f.caseDe(2).zoneTexte.left(), avant + 50);

        // Moved first: no label anywhere.
        entete->moveSection(entete->visualIndex(2), 0);
        verifier();
        QCOMPARE(f.caseDe(2).zoneTexte.left(), f.gauche(2) + 8);
        QVERIFY(!f.textes().contains(u"Total"_s));

        // Scrolled sideways: the texts follow.
        f.vue->horizontalScrollBar()->setValue(40);
        // The columns now span 550 in a window 400 wide, so 40 is within the scroll range.
        QTRY_COMPARE(entete->offset(), 40);
        verifier();

        // Narrower than 16: no room for a text.
        entete->resizeSection(3, 12);
        QCOMPARE(f.caseDe(3).zoneTexte.width(), 0);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_BarreTotaux)
#include "tst_BarreTotaux.moc"
