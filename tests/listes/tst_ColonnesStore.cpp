/*
 * Drives ColonnesStore through a real QTableView: a disposition, a list of column titles with
 * widths, is stored under a screen name, read back, and applied to a table by matching titles.
 * Tableau supplies the model and the view, and reads the result back through dispositionDe, so the
 * assertions see the same form that memoriser stores. The store writes through Reglages under
 * "disposition." followed by the screen name. Nothing clears those settings between tests, so a
 * new test needs a screen name of its own. The last test covers MenuEntete, the header menu that
 * stores the layout of the view it is attached to.
 */
#include "EnvironnementEssai.h"

#include "listes/ColonnesStore.h"

#include "Reglages.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>

#include <cmath>
#include <limits>
#include <memory>

using Disposition = ColonnesStore::Disposition;

namespace {

// The model is declared before the view, so it is destroyed after it and the view never outlives
// its data. The section limits of 20 and 200 are what the clamped widths in appliquerParTitre come
// from.
struct Tableau
{
    QStandardItemModel modele;
    QTableView vue;

    explicit Tableau(const QStringList &titres)
    {
        modele.setHorizontalHeaderLabels(titres);
        vue.setModel(&modele);
        vue.horizontalHeader()->setSectionsMovable(true);
        vue.horizontalHeader()->setMinimumSectionSize(20);
        vue.horizontalHeader()->setMaximumSectionSize(200);
    }

    // Titles come in the order dispositionDe lists them, which follows sections that have been
    // moved. A column without a title still counts, as an empty string.
    QStringList titres() const
    {
        QStringList l;
        for (const auto &c : ColonnesStore::dispositionDe(&vue))
            l.append(c.titre);
        return l;
    }
    // Gives -1 when no column bears the title, a value no real width can equal, so a missing
    // column fails the comparison. With duplicate titles the first one wins.
    double largeur(const QString &titre) const
    {
        for (const auto &c : ColonnesStore::dispositionDe(&vue))
            if (c.titre == titre)
                return c.largeur;
        return -1;
    }
};

} // namespace

class tst_ColonnesStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void allerRetour()
    {
        const Disposition d = {{QString("Date"), 70}, {QString("Client"), 250.5}};
        QVERIFY(ColonnesStore::memoriser(d, QString("Gestion.Devis")));
        QCOMPARE(ColonnesStore::disposition(QString("Gestion.Devis")), d);
        // An empty disposition is refused and must not erase the one stored before it, which the
        // next line reads again.
        QVERIFY(!ColonnesStore::memoriser({}, QString("Gestion.Devis")));
        QCOMPARE(ColonnesStore::disposition(QString("Gestion.Devis")), d);
        QVERIFY(ColonnesStore::disposition(QString("Gestion.Factures")).isEmpty());
        // The screen name is a key of its own, "/" and all.
        QVERIFY(ColonnesStore::memoriser(d, QString("Fiche.a/b")));
        QCOMPARE(ColonnesStore::disposition(QString("Fiche.a/b")), d);
    }

    void valeursStockees_data()
    {
        QTest::addColumn<QByteArray>("brut");
        QTest::addColumn<QStringList>("titres");
        // Zero and negative widths cost only their own entry: A (0) and B (-3) go, C (12) stays.
        // The other rows lose the whole list instead.
        QTest::newRow("largeurs invalides")
            << QByteArray(R"([{"titre":"A","largeur":0},{"titre":"B","largeur":-3},)"
                          R"({"titre":"C","largeur":12}])")
            << QStringList{"C"};
        // JSON has no infinity: such a width makes the stored value unreadable.
        QTest::newRow("largeur infinie")
            << QByteArray(R"([{"titre":"C","largeur":12},{"titre":"D","largeur":1e999}])")
            << QStringList{};
        QTest::newRow("pas un tableau") << QByteArray(R"({"titre":"A"})") << QStringList{};
        // The second entry has a number as its title. Unlike a bad width, this also discards the
        // well-formed entry A.
        QTest::newRow("entrée malformée")
            << QByteArray(R"([{"titre":"A","largeur":10},{"titre":3,"largeur":10}])")
            << QStringList{};
        QTest::newRow("illisible") << QByteArray("[{") << QStringList{};
    }
    void valeursStockees()
    {
        QFETCH(QByteArray, brut);
        QFETCH(QStringList, titres);
        // Writes the raw bytes past memoriser, under the key that disposition("Essai") reads,
        // because memoriser could not produce these values.
        Reglages::ecrire(QString("disposition.Essai"), brut);
        QStringList lus;
        for (const auto &c : ColonnesStore::disposition(QString("Essai")))
            lus.append(c.titre);
        QCOMPARE(lus, titres);
    }

    void largeurInfinieRefusee()
    {
        // The refusal has to come before the write: the key must not exist afterwards, not even
        // with an empty value.
        QVERIFY(!ColonnesStore::memoriser(
            {{QString("A"), std::numeric_limits<double>::infinity()}}, QString("Essai.inf")));
        QVERIFY(!Reglages::contient(QString("disposition.Essai.inf")));
    }

    void appliquerParTitre()
    {
        // The stored order is Date, Client, Montant HT, Absente, N°. The table has no "Absente",
        // so that entry is skipped, and the stored "Montant HT" lands on the column titled "HT",
        // which gets its width of 110. N° moves from third place to last, and the untitled column
        // stays in front.
        ColonnesStore::memoriser({{QString("Date"), 70}, {QString("Client"), 250},
                                  {QString("Montant HT"), 110}, {QString("Absente"), 90},
                                  {QString("N°"), 10}},
                                 QString("Gestion.Essai"));
        Tableau t({QString(), QString("Date"), QString("N°"), QString("Client"), QString("HT")});
        ColonnesStore::appliquer(&t.vue, QString("Gestion.Essai"));
        QCOMPARE(t.titres(),
                 (QStringList{"", "Date", "Client", "HT", "N°"}));
        QCOMPARE(t.largeur(QString("Date")), 70.0);
        QCOMPARE(t.largeur(QString("Client")), 200.0); // held to the maximum
        QCOMPARE(t.largeur(QString("HT")), 110.0);
        QCOMPARE(t.largeur(QString("N°")), 20.0); // raised to the minimum
    }

    // A hidden column is stored at the width it had, so it keeps its place when read back.
    void colonneMasqueeGardeSaPlace()
    {
        Tableau t({QString("Date"), QString("Client"), QString("HT")});
        // Must be called before the column is hidden: QHeaderView reports a size of 0 for a hidden
        // section, so its width has to be noted while it is still shown.
        ColonnesStore::suivreLargeursMasquees(t.vue.horizontalHeader());
        t.vue.setColumnWidth(1, 150);
        t.vue.setColumnHidden(1, true);
        QCOMPARE(t.largeur(QString("Client")), 150.0);
        QVERIFY(ColonnesStore::memoriser(ColonnesStore::dispositionDe(&t.vue),
                                         QString("Gestion.Masquee")));
        const Disposition lue = ColonnesStore::disposition(QString("Gestion.Masquee"));
        QCOMPARE(lue.size(), 3);
        QCOMPARE(lue.at(1), (ColonnesStore::ColonneEnregistree{QString("Client"), 150}));
        t.vue.setColumnHidden(1, false);
        QCOMPARE(t.vue.columnWidth(1), 150);
    }

    void sansReordonnancement()
    {
        ColonnesStore::memoriser({{QString("Client"), 150}, {QString("Date"), 80}},
                                 QString("Gestion.Fixe"));
        Tableau t({QString("Date"), QString(), QString("Client")});
        // With sections that cannot be moved, appliquer leaves the order alone, untitled column
        // included, but still sets the widths. The stored order, Client then Date, is therefore
        // ignored while 150 and 80 are applied.
        t.vue.horizontalHeader()->setSectionsMovable(false);
        ColonnesStore::appliquer(&t.vue, QString("Gestion.Fixe"));
        QCOMPARE(t.titres(), (QStringList{"Date", "", "Client"}));
        QCOMPARE(t.largeur(QString("Client")), 150.0);
        QCOMPARE(t.largeur(QString("Date")), 80.0);
    }

    void iconeToujoursPremiere()
    {
        Tableau t({QString("Date"), QString()});
        // Nothing is stored under this screen name, yet the untitled column still moves to the
        // front: that step does not depend on a saved disposition.
        ColonnesStore::appliquer(&t.vue, QString("Gestion.Aucune"));
        QCOMPARE(t.titres(), (QStringList{"", "Date"}));
    }

    void menuEntete()
    {
        Tableau t({QString("Date"), QString("Client")});
        ColonnesStore::attacherMenu(&t.vue, QString("Gestion.Un"));
        // Attaching a second time must leave a single MenuEntete on the view, and the later screen
        // name replaces the earlier one.
        ColonnesStore::attacherMenu(&t.vue, QString("Gestion.Deux"));
        const auto menus = t.vue.findChildren<MenuEntete *>();
        QCOMPARE(menus.size(), 1);
        MenuEntete *menu = menus.first();
        QCOMPARE(menu->ecran(), QString("Gestion.Deux"));
        // Called twice to check that the update does not pile up actions: one entry is expected,
        // not two.
        menu->mettreAJour();
        menu->mettreAJour();
        QCOMPARE(menu->menu()->actions().size(), 1);
        QCOMPARE(menu->menu()->actions().first()->text(), QString("Mémoriser la présentation"));

        // 123 lies between the limits of 20 and 200, so it is stored unchanged.
        t.vue.horizontalHeader()->resizeSection(1, 123);
        menu->memoriser();
        const Disposition d = ColonnesStore::disposition(QString("Gestion.Deux"));
        QCOMPARE(d.size(), 2);
        QCOMPARE(d.at(1), (ColonnesStore::ColonneEnregistree{QString("Client"), 123}));
        QVERIFY(ColonnesStore::disposition(QString("Gestion.Un")).isEmpty());
        // Removes message boxes still open after memoriser, so that they do not carry over into
        // later tests. topLevelWidgets returns a list by value, so deleting a widget does not
        // disturb the loop.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w))
                delete w;

        // No screen name, no menu.
        Tableau autre({QString("Date")});
        ColonnesStore::attacherMenu(&autre.vue, QString());
        QVERIFY(autre.vue.findChildren<MenuEntete *>().isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ColonnesStore)
#include "tst_ColonnesStore.moc"
