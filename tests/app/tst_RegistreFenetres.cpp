/*
 * Drives the shared window registry through its two kinds of declaration: a text id, which names
 * one window, and a value type, where each distinct value names its own. Opening looks for a live
 * window first and calls the declared factory only when there is none; a declaration without a
 * factory gives a small placeholder window. The registry outlives each test, so what one test
 * declares is still there for the next ones, and the order of the slots counts. Windows are closed
 * at the end of a test for the same reason.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/RegistreFenetres.h"

#include <QImage>
#include <QLabel>
#include <QUuid>

#include <cmath>

namespace {

// The key of a window is the whole value, as the defaulted == compares both fields. Two values
// with id 12 and no instance are equal and share a window; give one of them an instance and it
// names another.
struct FenetreEssai
{
    qint64 id = 0;
    std::optional<QUuid> instance;
    bool operator==(const FenetreEssai &) const = default;
};

// A second value type, so that the registry can be asked for a group it does not know while
// FenetreEssai has its own declaration.
struct AutreValeur
{
    qint64 id = 0;
    bool operator==(const AutreValeur &) const = default;
};

// Returns a widget without a parent, for the registry to take over. tailles() relies on its 200 by
// 100 minimum.
QWidget *contenu(const QString &texte)
{
    auto *l = new QLabel(texte);
    l->setMinimumSize(200, 100);
    return l;
}

} // namespace

class tst_RegistreFenetres : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idOuvertRameneLaFenetre()
    {
        auto &r = RegistreFenetres::shared();
        int fabrications = 0;
        r.declarer(QStringLiteral("essai"), {QStringLiteral("Essai"), QSize(640, 480)}, [&] {
            ++fabrications;
            return contenu(QStringLiteral("essai"));
        });
        QWidget *a = r.ouvrir(QStringLiteral("essai"));
        QVERIFY(a);
        QWidget *b = r.ouvrir(QStringLiteral("essai"));
        QCOMPARE(b, a);
        // The count, and not only the equal pointers, shows that the second opening built no
        // content to throw away.
        QCOMPARE(fabrications, 1);
        QCOMPARE(a->windowTitle(), QStringLiteral("Essai"));
        QCOMPARE(a->size(), QSize(640, 480));
        QCOMPARE(r.fenetre(QStringLiteral("essai")), a);

        // Closed, it is made again.
        QPointer<QWidget> garde(a);
        a->close();
        // The window is not expected to be gone as soon as close() returns, so the test lets the
        // event loop run until the guarded pointer turns null. Only then must the registry have
        // forgotten it.
        QTRY_VERIFY(garde.isNull());
        QCOMPARE(r.fenetre(QStringLiteral("essai")), nullptr);
        QWidget *c = r.ouvrir(QStringLiteral("essai"));
        QVERIFY(c);
        QCOMPARE(fabrications, 2);
        c->close();
    }

    void idInconnu()
    {
        QCOMPARE(RegistreFenetres::shared().ouvrir(QStringLiteral("inconnu")), nullptr);
        // Holds only while no group is declared for AutreValeur. bientotDisponible() declares one,
        // so this test has to stay before it.
        QCOMPARE(RegistreFenetres::shared().ouvrir(AutreValeur{1}), nullptr);
    }

    void valeurEgaleRameneInstanceNouvelleOuvre()
    {
        auto &r = RegistreFenetres::shared();
        QList<FenetreEssai> faites;
        r.declarerGroupe<FenetreEssai>({QStringLiteral("Devis"), QSize(500, 400)},
                                       [&](const FenetreEssai &v) {
                                           faites.append(v);
                                           return contenu(QString::number(v.id));
                                       });
        QWidget *a = r.ouvrir(FenetreEssai{12, std::nullopt});
        QCOMPARE(r.ouvrir(FenetreEssai{12, std::nullopt}), a);
        QWidget *autre = r.ouvrir(FenetreEssai{13, std::nullopt});
        QVERIFY(autre != a);

        // Two fresh instances on one record: two more windows.
        const QUuid u1 = QUuid::createUuid();
        const QUuid u2 = QUuid::createUuid();
        QWidget *i1 = r.ouvrir(FenetreEssai{12, u1});
        QWidget *i2 = r.ouvrir(FenetreEssai{12, u2});
        QVERIFY(i1 != a && i2 != a && i1 != i2);
        QCOMPARE(r.ouvrir(FenetreEssai{12, u1}), i1);
        // Six openings but four windows: 12, 13, 12 with u1 and 12 with u2. The two repeated
        // values came back without a call to the factory.
        QCOMPARE(faites.size(), 4);
        QCOMPARE(r.fenetres<FenetreEssai>().size(), 4);

        QPointer<QWidget> garde(i1);
        i1->close();
        QTRY_VERIFY(garde.isNull());
        QCOMPARE(r.fenetres<FenetreEssai>().size(), 3);
        for (auto *f : r.fenetres<FenetreEssai>())
            f->close();
    }

    void bientotDisponible()
    {
        auto &r = RegistreFenetres::shared();
        // No factory is given: this is what makes the registry show its placeholder. The declared
        // 1320 by 780 belongs to the real content and must not size the placeholder.
        r.declarer(QStringLiteral("banque"), {QStringLiteral("Banque"), QSize(1320, 780)});
        QWidget *f = r.ouvrir(QStringLiteral("banque"));
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Banque"));
        // A small window, whatever the size of the window to come.
        QVERIFY(f->width() < 500);
        QStringList textes;
        for (auto *l : f->findChildren<QLabel *>())
            textes.append(l->text());
        QVERIFY2(textes.contains(QStringLiteral("Bientôt disponible")), qPrintable(textes.join(u'|')));
        QVERIFY(!essai::capturer(f, QStringLiteral("bientot-disponible")).isEmpty());
        // Readable: the darkest pixel of the text stands out from the window's background by
        // at least the 4.5 to 1 asked of body text.
        auto *texte = f->findChild<QLabel *>(QStringLiteral("texteBientot"));
        QVERIFY(texte && texte->isEnabled());
        // geometry() is relative to the label's parent, so this crop of the window fits the text
        // as long as the label sits directly in the window.
        const QImage image = f->grab(texte->geometry()).toImage();
        // Starts from the lightest colour, so that the first darker pixel replaces it. Smoothed
        // letter edges are lighter than the strokes, which is why the darkest pixel is taken for
        // the ink.
        QColor encre = Qt::white;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < encre.lightness())
                    encre = image.pixelColor(x, y);
        // Relative luminance as the web accessibility guidelines define it: each channel is made
        // linear, then weighted. The weights add up to 1, so black gives 0 and white gives 1.
        const auto luminance = [](const QColor &c) {
            const auto lin = [](qreal v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
        };
        // One pixel close to the corner, away from the text, stands for the background.
        const QColor fond = f->grab(QRect(2, 2, 1, 1)).toImage().pixelColor(0, 0);
        // The background is the numerator, so the ratio passes only for dark text on a lighter
        // window. On white, a grey of 118 per channel gives about 4.54 and passes, while 119 gives
        // about 4.48 and fails.
        const qreal contraste = (luminance(fond) + 0.05) / (luminance(encre) + 0.05);
        QVERIFY2(contraste >= 4.5, qPrintable(QString::number(contraste)));
        f->close();

        // A group may lack a factory too; its placeholder still belongs to its value, and the same
        // value brings it back.
        r.declarerGroupe<AutreValeur>({QStringLiteral("Remise"), QSize(860, 760)});
        QWidget *g = r.ouvrir(AutreValeur{3});
        QVERIFY(g);
        QCOMPARE(g->windowTitle(), QStringLiteral("Remise"));
        QCOMPARE(r.ouvrir(AutreValeur{3}), g);
        g->close();
    }

    void tailles()
    {
        auto &r = RegistreFenetres::shared();
        r.declarer(QStringLiteral("fixe"), {QStringLiteral("Fixe"), QSize(), false, true},
                   [] { return contenu(QStringLiteral("fixe")); });
        QWidget *f = r.ouvrir(QStringLiteral("fixe"));
        // Equal minimum and maximum sizes are what stops the user from resizing the window.
        QCOMPARE(f->minimumSize(), f->maximumSize());
        f->close();

        r.declarer(QStringLiteral("min"), {QStringLiteral("Min"), QSize(50, 50), true},
                   [] { return contenu(QStringLiteral("min")); });
        QWidget *m = r.ouvrir(QStringLiteral("min"));
        // Never smaller than the content needs, even when asked for less.
        QVERIFY(m->width() >= 200 && m->height() >= 100);
        m->close();
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_RegistreFenetres)
#include "tst_RegistreFenetres.moc"
