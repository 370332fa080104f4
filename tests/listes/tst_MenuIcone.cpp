/*
 * Presses, holds and hovers the button that MenuIcone::creer() builds, and checks its look, its
 * primary action and its held-down menu. Cases get their button from the fixture's creer(), whose
 * callbacks write into actions and choisis; init() clears both before each case and data row. A
 * case that expects a menu calls guetterMenu() before pressing, because the popup is read and
 * closed from a timer while the test waits. The button must be shown and exposed before mouse
 * events are sent or its pixels are grabbed.
 */
#include "EnvironnementEssai.h"
#include "listes/MenuIcone.h"
#include "listes/MenuModeles.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>

#include <memory>

namespace {

// The entries of the next menu that pops up, which is then closed.
struct MenuVu
{
    bool vu = false;
    QStringList entrees;
    // A weak pointer: it turns null once the timer is deleted, so a caller may delete through it
    // whether or not a menu was seen.
    QPointer<QTimer> minuteur;
};

// Polls every 10 ms, since a timer keeps firing even while an open popup runs its own event loop.
// The result is shared between the caller and the lambda, so it stays valid whichever lets go
// first. The timer has no parent: it deletes itself after the first menu, and if none ever appears
// the caller has to delete it.
std::shared_ptr<MenuVu> guetterMenu()
{
    auto vu = std::make_shared<MenuVu>();
    auto *minuteur = new QTimer;
    vu->minuteur = minuteur;
    minuteur->setInterval(10);
    QObject::connect(minuteur, &QTimer::timeout, [minuteur, vu] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        minuteur->stop();
        // Deferred, because this code runs inside the timer's own signal and the lambda lives in
        // its connection.
        minuteur->deleteLater();
        vu->vu = true;
        const auto actions = menu->actions();
        for (QAction *a : actions)
            vu->entrees.append(a->text());
        menu->close();
    });
    minuteur->start();
    return vu;
}

// A held-down button opens its menu at once.
class SansDelai : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *retour) const override
    {
        // The hint is a delay in milliseconds; other hints keep the base style's answer.
        if (hint == SH_ToolButton_PopupDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, retour);
    }
};

} // namespace

class tst_MenuIcone : public QObject
{
    Q_OBJECT

    int actions = 0;
    QStringList choisis;
    // Not restored by init(), so a case that adds a name takes it out again for those that follow.
    QStringList noms{QStringLiteral("Devis"), QStringLiteral("Devis détaillé")};

    std::unique_ptr<MenuAvecHover> creer(bool actif, bool grise)
    {
        MenuIcone m;
        m.titre = QStringLiteral("Imprimer");
        m.icone = QStringLiteral("imprimer");
        m.hauteur = 18;
        m.actif = actif;
        m.grise = grise;
        // The lambdas capture the fixture and not the local description, which is gone once the
        // button is returned.
        m.action = [this] { ++actions; };
        // Read when the menu opens: the current names.
        m.contenu = [this](QMenu &menu) {
            MenuModeles{QStringLiteral("d'impression"), noms,
                        [this](const QString &n) { choisis.append(n); }}
                .remplir(menu);
        };
        // The button has no parent, so the unique_ptr is what deletes it at the end of each case.
        return std::unique_ptr<MenuAvecHover>(m.creer());
    }

private Q_SLOTS:
    void init()
    {
        actions = 0;
        choisis.clear();
    }

    void aide()
    {
        QCOMPARE(MenuIcone::aide(QStringLiteral("Imprimer")),
                 QStringLiteral("Imprimer — clic maintenu : afficher la liste"));
    }

    void etats_data()
    {
        QTest::addColumn<bool>("actif");
        QTest::addColumn<bool>("grise");
        QTest::addColumn<int>("clics");
        QTest::addColumn<qreal>("opacite");
        QTest::newRow("actif") << true << false << 1 << 1.0;
        // Greying only dims the label to 0.35: the button stays enabled and the click still counts
        // once.
        QTest::newRow("grisé mais actif") << true << true << 1 << 0.35;
        QTest::newRow("inactif") << false << false << 0 << 1.0;
    }
    void etats()
    {
        QFETCH(bool, actif);
        QFETCH(bool, grise);
        QFETCH(int, clics);
        QFETCH(qreal, opacite);
        auto bouton = creer(actif, grise);
        bouton->show();
        QVERIFY(QTest::qWaitForWindowExposed(bouton.get()));
        QCOMPARE(bouton->size(), QSize(44, 32));
        QCOMPARE(bouton->isEnabled(), actif);
        QCOMPARE(bouton->toolTip(), QStringLiteral("Imprimer — clic maintenu : afficher la liste"));
        QCOMPARE(bouton->label().opacite, opacite);
        QCOMPARE(bouton->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QTest::mouseClick(bouton.get(), Qt::LeftButton);
        QCOMPARE(actions, clics);
    }

    // Held down: the content built now, with the caller's current names; no primary action.
    void maintenuOuvreLeMenu()
    {
        auto bouton = creer(true, false);
        bouton->show();
        QVERIFY(QTest::qWaitForWindowExposed(bouton.get()));
        // Added after the button was built, so finding it in the menu shows that the content is
        // read at opening and not at creation.
        noms.append(QStringLiteral("Pro & co"));
        const auto vu = guetterMenu();
        QTest::mousePress(bouton.get(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(vu->vu, 5000);
        QTest::mouseRelease(bouton.get(), Qt::LeftButton);
        // The ampersand comes doubled because a single one in an action's text marks a keyboard
        // shortcut.
        QCOMPARE(vu->entrees, (QStringList{"Devis", "Devis détaillé", "Pro && co"}));
        // The release that ends a hold must not count as a click.
        QCOMPARE(actions, 0);
        noms.removeLast();

        // The menu's entries give the chosen name back.
        const auto entrees = bouton->menuContenu()->actions();
        // Index 1 is "Devis détaillé". The entries date from the opening, so removing the last
        // name just above does not shift them.
        entrees.at(1)->trigger();
        QCOMPARE(choisis, QStringList{"Devis détaillé"});
    }

    // A rounded highlight under the mouse, none elsewhere nor when inactive; the corners stay
    // clear.
    void survol_data()
    {
        QTest::addColumn<bool>("actif");
        QTest::newRow("actif") << true;
        QTest::newRow("inactif") << false;
    }
    void survol()
    {
        QFETCH(bool, actif);
        auto bouton = creer(actif, false);
        bouton->show();
        QVERIFY(QTest::qWaitForWindowExposed(bouton.get()));
        // Wherever the pointer really is.
        bouton->setAttribute(Qt::WA_UnderMouse, false);
        // The two grabs differ by the hover attribute alone, so a changed pixel can come from
        // nothing but the highlight.
        const QImage repos = bouton->grab().toImage();
        bouton->setAttribute(Qt::WA_UnderMouse, true);
        const QImage survole = bouton->grab().toImage();
        survole.save(QStringLiteral(QT_TESTCASE_BUILDDIR "/MenuIcone-survol.png"));
        // Column 22 is the middle of the 44-pixel width and row 29 lies near the bottom of the 32,
        // inside the highlight; (0, 0) below is outside its rounded corner.
        QCOMPARE(survole.pixelColor(22, 29) != repos.pixelColor(22, 29), actif);
        QCOMPARE(survole.pixelColor(0, 0), repos.pixelColor(0, 0));
    }

    // A disabled button held down opens no menu. The hold delay is set to nothing, and a timer
    // started after the press with the same zero delay fires after the menu's: once it has, an
    // enabled button's menu has opened.
    void inactifSansMenu_data()
    {
        QTest::addColumn<bool>("actif");
        QTest::newRow("actif (témoin)") << true;
        QTest::newRow("inactif") << false;
    }
    void inactifSansMenu()
    {
        QFETCH(bool, actif);
        // Declared before the button so that it is destroyed after it: setStyle() does not take
        // ownership.
        SansDelai style;
        auto bouton = creer(actif, false);
        bouton->setStyle(&style);
        bouton->show();
        QVERIFY(QTest::qWaitForWindowExposed(bouton.get()));
        const auto vu = guetterMenu();
        QTest::mousePress(bouton.get(), Qt::LeftButton);
        bool passe = false;
        QTimer apres;
        apres.setSingleShot(true);
        apres.setTimerType(Qt::PreciseTimer);
        connect(&apres, &QTimer::timeout, [&passe] { passe = true; });
        apres.start(0);
        QTRY_VERIFY(passe);
        QTest::mouseRelease(bouton.get(), Qt::LeftButton);
        // The enabled row is the control: it proves that this wait is long enough to see a menu,
        // which gives meaning to its absence in the other row.
        QCOMPARE(vu->vu, actif);
        // With no menu the watcher would go on polling into later cases. When a menu was seen the
        // pointer may already be null, and deleting null does nothing.
        delete vu->minuteur;
        QCOMPARE(actions, 0);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_MenuIcone)
#include "tst_MenuIcone.moc"
