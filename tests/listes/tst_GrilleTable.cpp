/*
 * Puts a GrilleTable on a small table view and checks what the view then shows: column order and
 * widths, header symbols, separator lines and the tint of a selected row. Apart from the check of
 * the line colour, a test builds a Liste, which joins a model and a view, creates the grid on that
 * view, then reads the outcome from the header, from ColonnesStore or from the pixels of a grabbed
 * image. Layouts and symbols arrive in a deferred pass, so the tests poll for them with
 * QTRY_COMPARE before checking what must have stayed the same.
 */
#include "EnvironnementEssai.h"

#include "listes/ColonnesStore.h"
#include "listes/DelegueGrille.h"
#include "listes/EnteteGrille.h"
#include "listes/GrilleTable.h"
#include "listes/ModeleListe.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTableView>

using namespace Qt::StringLiterals;
using Genre = ColonneSpec::Genre;

namespace {

// One word fills both text fields of a spec, so a test can name a column by its title wherever it
// needs it.
QList<ColonneSpec> colonnes(const QStringList &titres)
{
    QList<ColonneSpec> r;
    for (const QString &t : titres)
        r.append({t, t, Genre::texte, 100, std::nullopt, false});
    return r;
}

// Ids start at 1, so row 0 holds Id 1 and Code C1. Only these two fields are filled: other columns
// a test declares, such as Ville, have no value in the rows.
ListeSnapshot lignes(int n)
{
    QJsonArray a;
    for (int i = 1; i <= n; ++i)
        a.append(QJsonObject{{u"Id"_s, i}, {u"Code"_s, u"C%1"_s.arg(i)}});
    ListeSnapshot s;
    s.lignes = *TableLignes::depuisJSON(a);
    return s;
}

// Members are destroyed in reverse order, so the view goes before the model it points to; keep
// modele declared first.
struct Liste
{
    ModeleListe modele;
    QTableView vue;

    // The index list runs from 0 to n - 1, so no row is left out of the display. The header is set
    // up here, before a grid exists, because the grid puts its own header in place of this one and
    // has to carry the settings over.
    explicit Liste(const QStringList &titres, int n = 3)
    {
        modele.setColonnes(colonnes(titres));
        std::vector<qsizetype> toutes;
        for (int i = 0; i < n; ++i)
            toutes.push_back(i);
        modele.afficher(lignes(n), toutes);
        vue.horizontalHeader()->setSectionsMovable(true);
        // Lets a test set a narrow width such as 60 whatever minimum the style would impose.
        vue.horizontalHeader()->setMinimumSectionSize(20);
        vue.verticalHeader()->hide();
        vue.setModel(&modele);
        vue.resize(600, 300);
    }

    // Follows the order on screen, not the model: in the first test Code comes out first although
    // it is column 2 of the model.
    QStringList ordre() const
    {
        QStringList r;
        for (const auto &c : ColonnesStore::dispositionDe(&vue))
            r.append(c.titre);
        return r;
    }
    // A title the layout does not hold gives -1, so a missing column fails a comparison instead of
    // passing for a width.
    int largeur(const QString &titre) const
    {
        for (const auto &c : ColonnesStore::dispositionDe(&vue))
            if (c.titre == titre)
                return int(c.largeur);
        return -1;
    }
};

// Blending rounds each channel, so a difference of up to 2 is accepted; alpha is not compared.
bool proches(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
           qAbs(a.blue() - b.blue()) <= 2;
}

} // namespace

class tst_GrilleTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sections are addressed by model index: Code, shown first, is still section 2 when it is
    // resized to 60. It must then stay at 60, not return to the stored 150, when the rows and
    // columns are refreshed under the same layout name.
    void dispositionAppliqueeUneFois()
    {
        // Nom is absent from the stored layout and ends up after the two columns it lists.
        QVERIFY(ColonnesStore::memoriser({{u"Code"_s, 150}, {u"Ville"_s, 90}}, u"Gestion.Essai"_s));
        Liste liste({u"Ville"_s, u"Nom"_s, u"Code"_s});
        auto *grille = new GrilleTable(&liste.vue, Qt::blue);
        grille->setDisposition(u"Gestion.Essai"_s);
        liste.vue.show();
        QTRY_COMPARE(liste.ordre(), (QStringList{"Code", "Ville", "Nom"}));
        QCOMPARE(liste.largeur(u"Code"_s), 150);
        QVERIFY(liste.vue.findChild<MenuEntete *>());

        // The user's own width survives later refreshes of the rows and the columns.
        liste.vue.horizontalHeader()->resizeSection(2, 60);
        liste.modele.afficher(lignes(5), {0, 1, 2, 3, 4});
        // Pays is added at the end, so the earlier columns keep their indexes and section 1 is
        // still Nom below.
        liste.modele.setColonnes(colonnes({u"Ville"_s, u"Nom"_s, u"Code"_s, u"Pays"_s}));
        grille->setIcones({{u"Nom"_s, u"checkmark.square"_s}});
        // The symbol comes with the deferred pass that would apply a layout again.
        QTRY_COMPARE(grille->entete()->symbole(1), u"checkmark.square"_s);
        QCOMPARE(liste.largeur(u"Code"_s), 60);

        // Another screen applies its own layout, even on the same table.
        QVERIFY(ColonnesStore::memoriser({{u"Pays"_s, 70}}, u"Gestion.Autre"_s));
        grille->setDisposition(u"Gestion.Autre"_s);
        QTRY_COMPARE(liste.ordre().first(), u"Pays"_s);
        QCOMPARE(liste.largeur(u"Pays"_s), 70);
    }

    // A layout is stored, but setDisposition is not called, so the model order has to stand and no
    // MenuEntete may appear under the view.
    void sansEcranNiMenuNiDisposition()
    {
        QVERIFY(ColonnesStore::memoriser({{u"Code"_s, 150}}, u"Gestion.Vide"_s));
        Liste liste({u"Ville"_s, u"Code"_s});
        auto *grille = new GrilleTable(&liste.vue);
        grille->setIcones({{u"Code"_s, u"globe"_s}});
        liste.vue.show();
        // The symbol comes with the deferred pass that would apply a layout.
        QTRY_COMPARE(grille->entete()->symbole(1), u"globe"_s);
        QCOMPARE(liste.ordre(), (QStringList{"Ville", "Code"}));
        QVERIFY(!liste.vue.findChild<MenuEntete *>());
    }

    // The settings go on the header the view had before the grid was built, and are read from the
    // one that replaced it. A header pointer has to be fetched again once the grid exists.
    void enteteRemplaceGardeSesReglages()
    {
        Liste liste({u"Ville"_s, u"Code"_s, u"Actif"_s});
        liste.vue.horizontalHeader()->resizeSection(1, 133);
        liste.vue.horizontalHeader()->setSortIndicatorShown(true);
        auto *grille = new GrilleTable(&liste.vue);
        QVERIFY(grille->entete());
        QCOMPARE(liste.vue.horizontalHeader(), grille->entete());
        QVERIFY(grille->entete()->sectionsMovable());
        QVERIFY(grille->entete()->isSortIndicatorShown());
        QCOMPARE(grille->entete()->sectionSize(1), 133);
        QCOMPARE(liste.vue.itemDelegate(), grille->delegue());
        QVERIFY(!liste.vue.showGrid());
    }

    void symbolesEnTete()
    {
        Liste liste({u"Ville"_s, u"Actif"_s});
        auto *grille = new GrilleTable(&liste.vue);
        grille->setIcones({{u"Actif"_s, u"checkmark.square"_s}});
        QTRY_COMPARE(grille->entete()->symbole(1), u"checkmark.square"_s);
        QCOMPARE(grille->entete()->symbole(0), QString());
        // A header keeps its symbol when the map changes.
        grille->setIcones({{u"Actif"_s, u"globe"_s}, {u"Ville"_s, u"globe"_s}});
        // Ville had no symbol before, so its globe shows that the second map has been applied.
        // Only then does the unchanged symbol of Actif prove anything.
        QTRY_COMPARE(grille->entete()->symbole(0), u"globe"_s);
        QCOMPARE(grille->entete()->symbole(1), u"checkmark.square"_s);
        QVERIFY(!EnteteGrille::icone(u"checkmark.square"_s).isNull());
        QVERIFY(EnteteGrille::icone(u"symbole.inconnu"_s).isNull());
    }

    // The grey depends on the window colour: white gives 0.8, or 204 out of 255, and a window of
    // 30 gives 0.34, about 87.
    void couleurDuTrait_data()
    {
        QTest::addColumn<QColor>("fenetre");
        QTest::addColumn<double>("gris");
        QTest::newRow("clair") << QColor(Qt::white) << 0.8;
        QTest::newRow("sombre") << QColor(30, 30, 30) << 0.34;
    }

    void couleurDuTrait()
    {
        QFETCH(QColor, fenetre);
        QFETCH(double, gris);
        QPalette p;
        p.setColor(QPalette::Window, fenetre);
        const QColor c = GrilleTable::couleurTrait(p);
        QCOMPARE(c, QColor::fromRgbF(float(gris), float(gris), float(gris), 1.0f));
    }

    void traitsEtSelection()
    {
        Liste liste({u"Code"_s, u"Ville"_s, u"Nom"_s});
        new GrilleTable(&liste.vue, QColor(0, 0, 255));
        // A palette set afterwards (the list backgrounds do so) keeps the grid's selection.
        QPalette p = liste.vue.palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Highlight, Qt::red);
        liste.vue.setPalette(p);
        // Makes the last column end at the right border of the viewport, which the check at fin2
        // relies on.
        liste.vue.horizontalHeader()->setStretchLastSection(true);
        liste.vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&liste.vue));
        liste.vue.selectRow(1);
        QTest::qWait(20);

        const QImage image = liste.vue.grab().toImage();
        // The image covers the whole view, while row and section positions are relative to the
        // viewport or the header, so the child's own position is added for each pixel read.
        const QPoint origine = liste.vue.viewport()->pos();
        const QHeaderView *entete = liste.vue.horizontalHeader();
        const int y0 = liste.vue.rowViewportPosition(0) + liste.vue.rowHeight(0) / 2;
        const int y1 = liste.vue.rowViewportPosition(1) + liste.vue.rowHeight(1) / 2;
        // Last pixel inside column 0: a section that starts at 0 and is 100 wide ends at 99.
        const int fin0 = entete->sectionViewportPosition(0) + entete->sectionSize(0) - 1;
        const QColor trait = GrilleTable::couleurTrait(liste.vue.palette());

        // A line at the right edge of a column, in the rows, below them and in the header.
        QCOMPARE(image.pixelColor(origine + QPoint(fin0, y0)), trait);
        QCOMPARE(image.pixelColor(origine + QPoint(fin0, liste.vue.viewport()->height() - 3)),
                 trait);
        QCOMPARE(image.pixelColor(entete->pos() + QPoint(fin0, entete->height() / 2)), trait);
        // None for the last column, which ends at the right border.
        const int fin2 = entete->sectionViewportPosition(2) + entete->sectionSize(2) - 1;
        QVERIFY(image.pixelColor(origine + QPoint(fin2, y0)) != trait);

        // The selected row: blue at 32 % over white; the others keep the background.
        const QPoint dansLaCellule(fin0 - 6, 0);
        // Red and green come to 255 * 0.68 = 173.4 while blue stays at 255. The point is six
        // pixels left of the column line, clear of its colour; had the palette's red highlight
        // won, red would be the strongest channel.
        QVERIFY(proches(image.pixelColor(origine + dansLaCellule + QPoint(0, y1)),
                        QColor(174, 174, 255)));
        QCOMPARE(image.pixelColor(origine + dansLaCellule + QPoint(0, y0)), QColor(Qt::white));
    }
};

// The class carries Q_OBJECT inside a .cpp, so the moc output has to be included after it.
TAVOREL_ESSAI_MAIN_IHM(tst_GrilleTable)
#include "tst_GrilleTable.moc"
