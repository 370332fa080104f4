/*
 * Fills menus from MenuModeles and MenuModelesDoc, then compares them with an expected list of
 * strings and triggers their entries. decrire() flattens a menu, sub-menus included, into that
 * list, while entree() finds an action by its text so that it can be triggered. The callbacks
 * given to the menus append to local lists, which show what was handed back and in what order. A
 * last case examines the pixels, size and caching of the 4D image.
 */
#include "EnvironnementEssai.h"
#include "listes/MenuModeles.h"
#include "listes/MenuModelesDoc.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>

namespace {

// One line per entry: "—" a divider, "(…)" a disabled line, "[4D] " the 4D mark, "X > [...]" a
// sub-menu and its entries.
QStringList decrire(const QMenu &menu)
{
    QStringList l;
    const auto actions = menu.actions();
    for (QAction *a : actions) {
        // Tested first, since a divider has no text, icon or state worth describing.
        if (a->isSeparator()) {
            l.append(QStringLiteral("—"));
            continue;
        }
        QString t = a->text();
        // The order of these steps fixes the notation: sub-menu, then mark, then parentheses
        // around it all. A marked entry inside a sub-menu thus reads "Modèles 4D > [[4D] Facture
        // 4D]".
        if (a->menu())
            t += QStringLiteral(" > [") + decrire(*a->menu()).join(QStringLiteral(", ")) + u']';
        // Copies of one icon share a cache key, so this recognises the mark only as long as
        // image4D() returns the same icon at each call, which the image4D case checks.
        if (!a->icon().isNull() && a->icon().cacheKey() == MenuModelesDoc::image4D().cacheKey())
            t = QStringLiteral("[4D] ") + t;
        if (!a->isEnabled())
            t = u'(' + t + u')';
        l.append(t);
    }
    return l;
}

// The entry of that text, looked for in sub-menus too.
QAction *entree(const QMenu &menu, const QString &texte)
{
    const auto actions = menu.actions();
    for (QAction *a : actions) {
        // Compares the displayed text, in which an ampersand is doubled; a raw name such as
        // "Dupont & fils" would not be found.
        if (a->text() == texte)
            return a;
        if (a->menu())
            if (QAction *b = entree(*a->menu(), texte))
                return b;
    }
    // Null when neither this menu nor its sub-menus hold the text.
    return nullptr;
}

// The first field is the id handed back through ouvrirEtat, the second the text shown in the menu.
const QList<EtatSpec> deuxEtats{
    {QStringLiteral("e1"), QStringLiteral("Relevé"), QStringLiteral("Factures")},
    {QStringLiteral("e2"), QStringLiteral("Échéancier"), QStringLiteral("Factures")}};

} // namespace

class tst_MenuModelesDoc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modeles_data()
    {
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<QStringList>("attendu");
        // An empty list still gives one line, disabled, built from the title "de mail".
        QTest::newRow("vide") << QStringList() << QStringList{"(Aucun modèle de mail)"};
        QTest::newRow("dans l'ordre donné") << QStringList{"Relance", "Bienvenue", "Relance bis"}
                                            << QStringList{"Relance", "Bienvenue", "Relance bis"};
        // Doubled in the menu, but the callback must return the name with its single ampersand, as
        // the comparison with noms verifies.
        QTest::newRow("esperluette")
            << QStringList{"Dupont & fils"} << QStringList{"Dupont && fils"};
    }
    void modeles()
    {
        QFETCH(QStringList, noms);
        QFETCH(QStringList, attendu);
        // Captured by reference, so it is declared before the menu whose actions write to it.
        QStringList choisis;
        const MenuModeles contenu{QStringLiteral("de mail"), noms,
                                  [&choisis](const QString &n) { choisis.append(n); }};
        QMenu menu;
        contenu.remplir(menu);
        QCOMPARE(decrire(menu), attendu);
        const auto actions = menu.actions();
        for (QAction *a : actions)
            a->trigger();
        // Disabled lines do nothing; each name comes back verbatim.
        QCOMPARE(choisis, noms);
    }

    void modelesDoc_data()
    {
        QTest::addColumn<QStringList>("app");
        QTest::addColumn<QStringList>("quatreD");
        QTest::addColumn<bool>("etats");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("rien") << QStringList() << QStringList() << false
                              << QStringList{"(Aucun modèle de facture)"};
        // The placeholder stands in for the missing templates, so the divider still separates it
        // from the reports.
        QTest::newRow("etats seuls")
            << QStringList() << QStringList() << true
            << QStringList{"(Aucun modèle de facture)", "—", "Relevé", "Échéancier"};
        QTest::newRow("app seuls") << QStringList{"Facture", "Facture sans logo"} << QStringList()
                                   << false << QStringList{"Facture", "Facture sans logo"};
        // Without templates of the application, the 4D models come to the top level.
        QTest::newRow("4D seuls") << QStringList() << QStringList{"Facture 4D", "Avoir 4D"} << false
                                  << QStringList{"[4D] Facture 4D", "[4D] Avoir 4D"};
        // Once the application has a template of its own, the 4D models move down into a sub-menu,
        // and each group gets a divider before it.
        QTest::newRow("tout") << QStringList{"Facture"} << QStringList{"Facture 4D"} << true
                              << QStringList{"Facture", "—",      "Modèles 4D > [[4D] Facture 4D]",
                                             "—",       "Relevé", "Échéancier"};
        QTest::newRow("4D et etats") << QStringList() << QStringList{"Avoir 4D"} << true
                                     << QStringList{"[4D] Avoir 4D", "—", "Relevé", "Échéancier"};
    }
    void modelesDoc()
    {
        QFETCH(QStringList, app);
        QFETCH(QStringList, quatreD);
        QFETCH(bool, etats);
        QFETCH(QStringList, attendu);
        QStringList choisis;
        QStringList ouverts;
        MenuModelesDoc contenu;
        contenu.titre = QStringLiteral("de facture");
        contenu.app = app;
        contenu.quatreD = quatreD;
        if (etats)
            contenu.etats = deuxEtats;
        contenu.action = [&choisis](const QString &n) { choisis.append(n); };
        contenu.ouvrirEtat = [&ouverts](const EtatSpec &e) { ouverts.append(e.id); };
        QMenu menu;
        contenu.remplir(menu);
        QCOMPARE(decrire(menu), attendu);

        // The same action receives the names of both groups; reports go to ouvrirEtat.
        for (const QString &nom : app + quatreD) {
            QAction *a = entree(menu, nom);
            // Stops the case here if the entry is missing, before the null pointer is used.
            QVERIFY(a);
            a->trigger();
        }
        // In the "tout" row this is "Facture" then "Facture 4D", the second reached through the
        // sub-menu.
        QCOMPARE(choisis, app + quatreD);
        if (etats) {
            // The second report is chosen so that an answer always giving the first, "e1", would
            // fail.
            entree(menu, QStringLiteral("Échéancier"))->trigger();
            QCOMPARE(ouverts, QStringList{"e2"});
        }
    }

    // 18 × 12, kept once, drawn in the colour of the text.
    void image4D()
    {
        const QIcon image = MenuModelesDoc::image4D();
        QCOMPARE(image.cacheKey(), MenuModelesDoc::image4D().cacheKey());
        // The 3:2 ratio is kept within the square asked for: 18 gives 18 × 12, and 36 scales up to
        // 36 × 24.
        QCOMPARE(image.actualSize(QSize(18, 18)), QSize(18, 12));
        QCOMPARE(image.actualSize(QSize(36, 36)), QSize(36, 24));
        const QImage dessin = image.pixmap(QSize(18, 12)).toImage();
        QCOMPARE(dessin.size(), QSize(18, 12));
        const QColor texte = QApplication::palette().color(QPalette::WindowText);
        int encres = 0;
        // Only fully opaque pixels are compared. Smoothed edges are partly transparent, and their
        // colour may be off by rounding.
        for (int y = 0; y < dessin.height(); ++y)
            for (int x = 0; x < dessin.width(); ++x)
                if (dessin.pixelColor(x, y).alpha() == 255) {
                    ++encres;
                    QCOMPARE(dessin.pixelColor(x, y).rgb(), texte.rgb());
                }
        // Out of 18 × 12 = 216 pixels; without this, an empty image would pass the loop above with
        // nothing compared.
        QVERIFY(encres > 20);
        // The frame's corners are rounded: the very corner stays empty.
        QVERIFY(dessin.pixelColor(0, 0).alpha() < 100);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_MenuModelesDoc)
#include "tst_MenuModelesDoc.moc"
