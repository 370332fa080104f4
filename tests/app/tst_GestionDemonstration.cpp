/*
 * Checks the demonstration from its data up to its window. The fixed companies, their catalogue
 * and the arithmetic of a quote come first; then the window is worked as a user would, with
 * widgets found by object name, clicked or typed into, and compared with the state the view
 * exposes. Each window test builds its own GestionDemonstration from a company and a callback for
 * leaving, so it starts with no quote. Object names, tab names and the order of the catalogue are
 * thus part of what these tests rely on. Screenshots are taken on the way and must not be empty.
 */
#include "EnvironnementEssai.h"

#include "app/GestionDemonstration.h"
#include "session/SocieteDemo.h"

#include "CaptureFenetre.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

using Produit = GestionDemonstration::Produit;

// The demonstration: three fixed companies, their catalogue, search and quotes in memory.
class tst_GestionDemonstration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void societes()
    {
        const QList<SocieteDemo> tous = SocieteDemo::tous();
        QCOMPARE(tous.size(), 3);
        // Each position is checked through a different property (identifier, code, name), which
        // fixes the order of the list as well as its contents.
        QCOMPARE(tous.at(0).id(), 223);
        QCOMPARE(tous.at(1).code(), QStringLiteral("brisane-sports"));
        QCOMPARE(tous.at(2).nom(), QStringLiteral("Brisane Nutrition"));
        QCOMPARE(SocieteDemo::depuisId(222), std::optional<SocieteDemo>(SocieteDemo::nutrition));
        // An identifier outside the list gives an empty optional, not a default company; 220 is
        // close to the real ones and 0 is the usual unset value.
        QVERIFY(!SocieteDemo::depuisId(220));
        QVERIFY(!SocieteDemo::depuisId(0));
        const SocieteDemo q = SocieteDemo::quentix;
        QCOMPARE(q.urlSite().toString(), QStringLiteral("https://quentix.demo.velcour.fr"));
        QCOMPARE(q.urlBackOffice().toString(),
                 QStringLiteral("https://quentix.demo.velcour.fr/admin/index"));
        // An icon built from a missing file yields a null pixmap, so this proves that the image
        // named by each company can really be loaded.
        for (const SocieteDemo &s : tous)
            QVERIFY2(!QIcon(s.image()).pixmap(44, 44).isNull(), qPrintable(s.image()));
    }

    // The catalogue carried by the application: a dozen products for each company.
    void catalogueRessource()
    {
        for (const SocieteDemo &s : SocieteDemo::tous()) {
            const QList<Produit> produits = s.produits();
            QVERIFY2(produits.size() >= 10, qPrintable(s.code()));
            QSet<QString> references;
            for (const Produit &p : produits)
                references.insert(p.reference);
            // The set drops duplicates, so equal sizes mean unique references. The window's
            // selection is a set of references: two products sharing one could not be told apart
            // in it.
            QCOMPARE(references.size(), produits.size());
        }
    }

    void totalExact()
    {
        // Prices are whole cents, so the sum is exact: 1010 + 2020 + 5 = 3035, shown as 30,35 €.
        // The third price, under ten cents, would reveal a lost digit.
        const GestionDemonstration::Devis d{1, {{QStringLiteral("A"), QStringLiteral("a"), 1010},
                                                {QStringLiteral("B"), QStringLiteral("b"), 2020},
                                                {QStringLiteral("C"), QStringLiteral("c"), 5}}};
        QCOMPARE(d.totalCentimes(), qint64(3035));
        QCOMPARE(GestionDemonstration::texteMontant(d.totalCentimes()),
                 QStringLiteral("30,35 €"));
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("references");
        // The empty list in this row is not the expected result: for an empty text, recherche()
        // compares with the whole catalogue instead. In the "rien" row, an empty list does mean
        // that nothing is found.
        QTest::newRow("vide: tout") << QString() << QStringList();
        QTest::newRow("fin de référence et début du nom")
            << QStringLiteral("ECR24 Écran") << QStringList{QStringLiteral("QX-ECR24")};
        // "ecran" has to find "Écran", and "27" has to leave out the 24-inch model's reference,
        // QX-ECR24.
        QTest::newRow("sans accents ni casse")
            << QStringLiteral("ecran 27") << QStringList{QStringLiteral("QX-ECR27")};
        QTest::newRow("rien") << QStringLiteral("zzz") << QStringList();
    }
    void recherche()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, references);
        GestionDemonstration vue(SocieteDemo::quentix, [] {});
        auto *champ = vue.findChild<QLineEdit *>(QStringLiteral("rechercheProduit"));
        // The text is typed one character at a time, so the filter goes through each intermediate
        // text before the result is read.
        QTest::keyClicks(champ, texte);
        QStringList trouvees;
        for (const Produit &p : vue.produitsFiltres())
            trouvees.append(p.reference);
        if (texte.isEmpty()) {
            QCOMPARE(trouvees.size(), vue.produits().size());
            QCOMPARE(trouvees.first(), vue.produits().first().reference);
        } else {
            QCOMPARE(trouvees, references);
        }
        auto *table = vue.findChild<QTableWidget *>(QStringLiteral("tableProduits"));
        // The table must show as many rows as the filter keeps; otherwise the view and its state
        // have drifted apart.
        QCOMPARE(table->rowCount(), trouvees.size());
    }

    // Select rows, make two quotes, look at the detail and the list; a search that hides the
    // selection disables the button and leaves those products out.
    void devis()
    {
        bool quitte = false;
        GestionDemonstration vue(SocieteDemo::sports, [&quitte] { quitte = true; });
        vue.resize(1000, 700);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        // Replaces the opening of addresses with nothing, so that this test cannot launch a
        // browser.
        vue.ouvrirAdresse = [](const QUrl &) {};

        auto *table = vue.findChild<QTableWidget *>(QStringLiteral("tableProduits"));
        auto *bouton = vue.findChild<QPushButton *>(QStringLiteral("boutonCreerDevis"));
        // Nothing is selected yet, and a quote needs at least one product.
        QVERIFY(!bouton->isEnabled());
        const QList<Produit> produits = vue.produits();

        // Click the first row, Ctrl+click the third.
        const QRect r0 = table->visualRect(table->model()->index(0, 1));
        const QRect r2 = table->visualRect(table->model()->index(2, 1));
        // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the
        // table. The window had to be shown first for these rectangles to match a real layout.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r0.center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, r2.center());
        QCOMPARE(vue.selection(),
                 (QSet<QString>{produits.at(0).reference, produits.at(2).reference}));
        QVERIFY(bouton->isEnabled());

        QTest::mouseClick(bouton, Qt::LeftButton);
        // One press does four things: it adds the quote, numbers it 1, switches to the "Devis" tab
        // and opens the detail sheet.
        QCOMPARE(vue.devis().size(), 1);
        QCOMPARE(vue.devis().first().id, 1);
        QCOMPARE(vue.devis().first().produits, (QList<Produit>{produits.at(0), produits.at(2)}));
        QCOMPARE(vue.onglet(), QStringLiteral("Devis"));
        QCOMPARE(vue.detail(), std::optional<int>(1));
        QDialog *feuille = vue.feuilleDetail();
        QVERIFY(feuille);
        QTRY_VERIFY(feuille->isVisible());
        // The expected total is worked out from the catalogue, so a change of price does not break
        // the test.
        QCOMPARE(feuille->findChild<QLabel *>(QStringLiteral("totalDevis"))->text(),
                 GestionDemonstration::texteMontant(produits.at(0).prixCentimes
                                                    + produits.at(2).prixCentimes));
        QVERIFY(!essai::capturer(feuille, QStringLiteral("demonstration-devis-detail")).isEmpty());

        // Escape closes the sheet; the quote stays.
        QTest::keyClick(feuille, Qt::Key_Escape);
        QTRY_VERIFY(!vue.detail().has_value());
        QCOMPARE(vue.devis().size(), 1);
        auto *tableDevis = vue.findChild<QTableWidget *>(QStringLiteral("tableDevis"));
        QCOMPARE(tableDevis->rowCount(), 1);
        // The quote's number is a button of its own size, which opens the quote; the columns
        // keep their widths and leave the room left empty.
        auto *ouvrir =
            tableDevis->cellWidget(0, 0)->findChild<QPushButton *>(QStringLiteral("ouvrirDevis"));
        QVERIFY(ouvrir);
        QCOMPARE(ouvrir->text(), QStringLiteral("Devis n° 1"));
        QVERIFY(!ouvrir->isFlat());
        QVERIFY(ouvrir->styleSheet().isEmpty());
        // Narrower than its column: the button keeps its own width and is not stretched to fill
        // the cell.
        QVERIFY(ouvrir->width() < tableDevis->columnWidth(0));
        // The second column holds the number of products in the quote, here the two selected rows.
        QCOMPARE(tableDevis->item(0, 1)->text(), QStringLiteral("2"));
        QVERIFY(tableDevis->columnWidth(1) <= 120);
        QVERIFY(tableDevis->columnWidth(0) + tableDevis->columnWidth(1) +
                    tableDevis->columnWidth(2) <
                tableDevis->viewport()->width());
        QVERIFY(!essai::capturer(&vue, QStringLiteral("demonstration-devis")).isEmpty());
        QVERIFY(ouvrir->isVisible());
        QVERIFY(tableDevis->rowHeight(0) >= ouvrir->height());
        // Opening an existing quote shows its detail again without adding one: the next creation
        // below brings the list to 2, not 3.
        QTest::mouseClick(ouvrir, Qt::LeftButton);
        QCOMPARE(vue.detail(), std::optional<int>(1));
        QVERIFY(vue.feuilleDetail());
        vue.fermerDetail();
        QTRY_VERIFY(!vue.detail().has_value());

        // The selection stays: a second press makes quote 2 with the same products.
        vue.choisirOnglet(QStringLiteral("Produits"));
        // Creating a quote had switched to the "Devis" tab, so the products page must be brought
        // back before its button can be clicked.
        QTest::mouseClick(bouton, Qt::LeftButton);
        QCOMPARE(vue.devis().size(), 2);
        QCOMPARE(vue.devis().at(1).id, 2);
        QCOMPARE(vue.devis().at(1).produits, vue.devis().at(0).produits);
        vue.fermerDetail();
        QTRY_VERIFY(!vue.detail().has_value());

        // A search hiding the first selected product leaves it out of the next quote.
        vue.choisirOnglet(QStringLiteral("Produits"));
        auto *champ = vue.findChild<QLineEdit *>(QStringLiteral("rechercheProduit"));
        // Typing the third product's reference hides the first one. Both remain selected, but the
        // quote takes only what is selected and visible.
        QTest::keyClicks(champ, produits.at(2).reference);
        QTest::mouseClick(bouton, Qt::LeftButton);
        QCOMPARE(vue.devis().at(2).produits, QList<Produit>{produits.at(2)});
        vue.fermerDetail();
        QTRY_VERIFY(!vue.detail().has_value());
        vue.choisirOnglet(QStringLiteral("Produits"));
        // No product is visible, so the button is disabled, yet the selection still holds two
        // references: filtering never empties it.
        champ->setText(QStringLiteral("aucun produit ne porte ce nom"));
        QVERIFY(!bouton->isEnabled());
        QCOMPARE(vue.selection().size(), 2);
        champ->clear();
        // Once the search is cleared, the two rows must be selected again in the table itself, not
        // just remembered by the view.
        QCOMPARE(table->selectionModel()->selectedRows().size(), 2);

        // Leaving runs the owner's action.
        vue.findChild<QAction *>(QStringLiteral("actionQuitterDemonstration"))->trigger();
        QTRY_VERIFY(quitte);
    }

    void pageDevisVide()
    {
        GestionDemonstration vue(SocieteDemo::nutrition, [] {});
        vue.resize(1000, 700);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        QVERIFY(!essai::capturer(&vue, QStringLiteral("demonstration-produits")).isEmpty());
        vue.choisirOnglet(QStringLiteral("Devis"));
        // The empty page is found by name and its parent is taken as the stack. The cast gives
        // null if the page is not placed directly in a QStackedWidget, hence the check that
        // follows.
        auto *pile = qobject_cast<QStackedWidget *>(
            vue.findChild<QWidget *>(QStringLiteral("aucunDevis"))->parentWidget());
        QVERIFY(pile);
        QCOMPARE(pile->currentWidget()->objectName(),
                 QStringLiteral("aucunDevis"));
        QVERIFY(!essai::capturer(&vue, QStringLiteral("demonstration-aucun-devis")).isEmpty());
    }

    // The company menu's chevron sits on the button's right, vertically centred, beside the
    // name rather than under it.
    void menuSociete()
    {
        GestionDemonstration vue(SocieteDemo::quentix, [] {});
        vue.resize(1000, 700);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        auto *bouton = vue.findChild<QToolButton *>(QStringLiteral("menuSociete"));
        QVERIFY(bouton && bouton->isVisible());
        QVERIFY(!essai::capturer(bouton, QStringLiteral("demonstration-menu-societe")).isEmpty());
        // The area is taken from the window rather than from the button alone, so the pixels
        // include the background behind it. The image is in device pixels, which is why the
        // measurements below go through the ratio.
        const QImage image =
            vue.grab(QRect(bouton->mapTo(&vue, QPoint()), bouton->size())).toImage();
        const qreal dpr = image.devicePixelRatio();
        const int fond = vue.palette().color(QPalette::Window).lightness();
        // The chevron: the dark pixels of the last 16 points, none on the bottom edge's corner.
        int haut = image.height(), bas = -1;
        // The top starts at the image's height and the bottom at -1, so the first dark pixel sets
        // both; a bottom still at -1 means that no chevron was drawn. Dark means more than 60
        // below the background's lightness: under 180 for a background of 240.
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() - qRound(16 * dpr); x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < fond - 60) {
                    haut = qMin(haut, y);
                    bas = qMax(bas, y);
                }
        QVERIFY(bas >= 0);
        // Converts back to points before comparing with the button. At a ratio of 2, dark rows 26
        // to 34 give (26 + 34) / 2 / 2 = 15, the middle of a button 30 points high, and a height
        // of 8 / 2 = 4.
        const qreal milieu = (haut + bas) / 2.0 / dpr;
        QVERIFY2(qAbs(milieu - bouton->height() / 2.0) <= 2, qPrintable(QString::number(milieu)));
        // A taller mark would mean that something else, such as the end of the name, has entered
        // the strip.
        QVERIFY((bas - haut) / dpr <= 6);
        // The name is drawn whole, left of the chevron.
        const QFontMetrics fm(bouton->font());
        // The width must hold the icon, the full advance of the text and 14 points more; with
        // less, the name would be cut or run into the chevron.
        QVERIFY(bouton->width() >=
                bouton->iconSize().width() + fm.horizontalAdvance(bouton->text()) + 14);
    }

    void liens()
    {
        GestionDemonstration vue(SocieteDemo::quentix, [] {});
        QList<QUrl> ouvertes;
        // Addresses are collected instead of opened, so the test can compare them, in the order of
        // the two triggers, with those of the company.
        vue.ouvrirAdresse = [&ouvertes](const QUrl &u) { ouvertes.append(u); };
        vue.findChild<QAction *>(QStringLiteral("actionSiteWeb"))->trigger();
        vue.findChild<QAction *>(QStringLiteral("actionBackOffice"))->trigger();
        QCOMPARE(ouvertes, (QList<QUrl>{SocieteDemo(SocieteDemo::quentix).urlSite(),
                                        SocieteDemo(SocieteDemo::quentix).urlBackOffice()}));
        QCOMPARE(vue.sousTitre(), QStringLiteral("Quentix · Démonstration locale"));
    }
};

// The class carries Q_OBJECT and is defined in a .cpp, so its moc output has to be included after
// it.
TAVOREL_ESSAI_MAIN_IHM(tst_GestionDemonstration)
#include "tst_GestionDemonstration.moc"
