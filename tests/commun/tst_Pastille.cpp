#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/Pastille.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The chip's two flags: what each paints, and the clicks it reports.
class tst_Pastille : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void couleurs_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("attenuee");
        QTest::addColumn<int>("alphaFond");
        QTest::addColumn<bool>("traitAccent");
        QTest::addColumn<bool>("texteSecondaire");
        QTest::addColumn<qreal>("opacite");
        QTest::newRow("simple") << false << false << 0 << false << false << 1.0;
        QTest::newRow("active") << true << false << 38 << true << false << 1.0;
        QTest::newRow("atténuée") << false << true << 0 << false << true << 0.6;
        QTest::newRow("active et atténuée") << true << true << 38 << true << true << 0.6;
    }
    void couleurs()
    {
        QFETCH(bool, active);
        QFETCH(bool, attenuee);
        QFETCH(int, alphaFond);
        QFETCH(bool, traitAccent);
        QFETCH(bool, texteSecondaire);
        QFETCH(qreal, opacite);
        Pastille p(u"Montant"_s);
        p.definirStyle(active, attenuee);
        const auto c = p.couleurs();
        const QPalette &pal = p.palette();
        QCOMPARE(c.fond.alpha(), alphaFond);
        QCOMPARE(c.trait.rgb() == pal.color(QPalette::Highlight).rgb(), traitAccent);
        QCOMPARE(c.trait.alpha(), traitAccent ? 153 : 102);
        QCOMPARE(c.texte == pal.color(QPalette::PlaceholderText), texteSecondaire);
        QCOMPARE(c.opacite, opacite);
        // The label carries the chip's opacity in its colour.
        QVERIFY(std::abs(p.etiquette()->palette().color(QPalette::WindowText).alphaF() - c.texte.alphaF() * opacite) < 0.01);
    }

    // As wide as its text and 16 points, as high as a line and 6; a click and a double click.
    void tailleEtClics()
    {
        QWidget fond;
        auto *l = new QHBoxLayout(&fond);
        QList<Pastille *> puces;
        for (const auto &[a, b] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            auto *p = new Pastille(u"Client › Ville"_s, &fond);
            p->definirStyle(a, b);
            l->addWidget(p);
            puces.append(p);
        }
        fond.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fond));
        Pastille *p = puces[0];
        QCOMPARE(p->sizeHint().width(), p->etiquette()->sizeHint().width() + 16);
        QCOMPARE(p->sizeHint().height(), p->etiquette()->sizeHint().height() + 6);
        QSignalSpy clics(p, &Pastille::clique);
        QSignalSpy doubles(p, &Pastille::doubleClique);
        QTest::mouseClick(p, Qt::LeftButton);
        QCOMPARE(clics.size(), 1);
        QTest::mouseDClick(p, Qt::LeftButton);
        QCOMPARE(doubles.size(), 1);
        // The four looks side by side: plain, active, dimmed, active and dimmed.
        const QString capture = essai::capturer(&fond, u"pastilles"_s);
        QVERIFY(!capture.isEmpty());
        const QImage image(capture);
        // The active chip's middle is tinted, the plain one's is not.
        const QPoint milieuSimple = puces[0]->geometry().topLeft() + QPoint(3, puces[0]->height() / 2);
        const QPoint milieuActive = puces[1]->geometry().topLeft() + QPoint(3, puces[1]->height() / 2);
        QVERIFY(image.pixelColor(milieuSimple * image.devicePixelRatio()) != image.pixelColor(milieuActive * image.devicePixelRatio()));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Pastille)
#include "tst_Pastille.moc"
