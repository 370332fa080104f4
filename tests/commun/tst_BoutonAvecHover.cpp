#include "EnvironnementEssai.h"

#include "commun/BoutonAvecHover.h"
#include "commun/Icones.h"
#include "commun/MenuAvecHover.h"

#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

using Style = BoutonAvecHover::StyleHover;

class tst_BoutonAvecHover : public QObject
{
    Q_OBJECT

    static BoutonAvecHover::Label label(const QString &titre)
    {
        return {titre, Icones::icone(QStringLiteral("globe"))};
    }

    // Whether two pixels differ visibly.
    static bool differe(QRgb a, QRgb b)
    {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b)) >
               8;
    }

private Q_SLOTS:
    // 44 × 32 whatever the title, the title kept as the accessible name and never drawn; a
    // click anywhere in the rectangle, corners included, runs the action; disabled, nothing.
    void tailleEtClics_data()
    {
        QTest::addColumn<Style>("style");
        QTest::newRow("standard") << Style::standard;
        QTest::newRow("cadre") << Style::cadre;
    }

    void tailleEtClics()
    {
        QFETCH(Style, style);
        int clics = 0;
        const QString titre = u"Un titre bien plus long que le bouton lui-même"_qs;
        QWidget hote;
        auto *l = new QHBoxLayout(&hote);
        auto *b = new BoutonAvecHover(style, [&] { ++clics; }, label(titre), &hote);
        l->addWidget(b);
        hote.resize(300, 100);
        hote.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hote));
        QCOMPARE(b->size(), QSize(44, 32));
        QCOMPARE(b->accessibleName(), titre);
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);

        for (const QPoint p : {QPoint(0, 0), QPoint(43, 31), QPoint(43, 0), QPoint(22, 16)})
            QTest::mouseClick(b, Qt::LeftButton, {}, p);
        QCOMPARE(clics, 4);
        b->setEnabled(false);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(22, 16));
        QCOMPARE(clics, 4);
    }

    // The highlight under the mouse is the standard look only; the icon is drawn in both.
    void survol_data() { tailleEtClics_data(); }

    void survol()
    {
        QFETCH(Style, style);
        BoutonAvecHover b(style, {}, label(u"Globe"_qs));
        b.setAttribute(Qt::WA_UnderMouse, false);
        const QImage repos = b.grab().toImage();
        b.setAttribute(Qt::WA_UnderMouse, true);
        const QImage survole = b.grab().toImage();
        // A corner: the icon never reaches it, the highlight does.
        const QPoint coin(4, 4);
        QCOMPARE(differe(repos.pixel(coin * repos.devicePixelRatio()),
                         survole.pixel(coin * survole.devicePixelRatio())),
                 style == Style::standard);
        // The centre carries the icon.
        bool dessin = false;
        const QRgb fond = repos.pixel(0, 0);
        for (int x = 12; x < 32 && !dessin; ++x)
            for (int y = 6; y < 26 && !dessin; ++y)
                dessin = differe(repos.pixel(QPoint(x, y) * repos.devicePixelRatio()), fond);
        QVERIFY(dessin);
    }

    // A brief click runs the primary action and opens no menu; holding opens the menu, built
    // afresh each time; no menu arrow is drawn beside the icon.
    void menu()
    {
        int principales = 0;
        int remplissages = 0;
        MenuAvecHover m(
            [&](QMenu &menu) {
                ++remplissages;
                menu.addAction(u"Entrée %1"_qs.arg(remplissages));
            },
            label(u"Menu"_qs), [&] { ++principales; });
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QCOMPARE(m.size(), QSize(44, 32));
        QCOMPARE(m.popupMode(), QToolButton::DelayedPopup);
        // Same picture as a plain hover button with that label: no arrow added.
        BoutonAvecHover b(Style::standard, {}, label(u"Menu"_qs));
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCOMPARE(m.grab().toImage(), b.grab().toImage());
        QTest::mouseClick(&m, Qt::LeftButton);
        QCOMPARE(principales, 1);
        QCOMPARE(remplissages, 0);
        QVERIFY(!m.menuContenu()->isVisible());

        // What a long press does.
        QTimer::singleShot(0, m.menuContenu(), [&] {
            QTRY_VERIFY(m.menuContenu()->isVisible());
            QCOMPARE(m.menuContenu()->actions().size(), 1);
            QCOMPARE(m.menuContenu()->actions().first()->text(), u"Entrée 1"_qs);
            m.menuContenu()->close();
        });
        m.showMenu();
        QCOMPARE(remplissages, 1);
        QCOMPARE(principales, 1);

    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_BoutonAvecHover)
#include "tst_BoutonAvecHover.moc"
