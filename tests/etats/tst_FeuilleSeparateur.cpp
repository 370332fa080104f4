/*
 * Clicks through the separator dialog and compares the TriEtat that tri() gives back. The
 * separator is an optional: nullopt while the main toggle is off, a Separateur with four flags
 * while it is on. The steps of basculer() share one dialog and must stay in order.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "etats/FeuilleSeparateur.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The separator sheet offscreen: its flags follow the main toggle, Return hands the sort back,
// Escape leaves it.
class tst_FeuilleSeparateur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void basculer()
    {
        FeuilleSeparateur f(u"Ville"_s, TriEtat{u"C"_s, false, std::nullopt});
        f.show();
        for (QCheckBox *c : f.drapeaux())
            QVERIFY(!c->isEnabled() && !c->isChecked());
        f.separateur()->click();
        // Switching on starts from the default Separateur, whose first two flags are set.
        QCOMPARE(f.tri().separateur, std::optional(Separateur{}));
        QVERIFY(f.drapeaux()[0]->isChecked() && f.drapeaux()[1]->isChecked());
        f.drapeaux()[1]->click();
        f.drapeaux()[3]->click();
        // drapeaux() follows the order of the Separateur members: unticking 1 and ticking 3 turns
        // {true, true, false, false} into {true, false, false, true}.
        QCOMPARE(f.tri().separateur, std::optional(Separateur{true, false, false, true}));
        QVERIFY(!essai::capturer(&f, u"feuille-separateur"_s).isEmpty());
        // Off then on drops the two changed flags and gives the defaults again.
        f.separateur()->click();
        f.separateur()->click();
        QCOMPARE(f.tri().separateur, std::optional(Separateur{}));
        f.decroissant()->click();
        QTest::keyClick(&f, Qt::Key_Return);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.tri(), (TriEtat{u"C"_s, true, Separateur{}}));
    }

    void annuler()
    {
        FeuilleSeparateur f(u"Ville"_s, TriEtat{u"C"_s, true, Separateur{true, true, true, false}});
        f.show();
        QVERIFY(f.drapeaux()[2]->isChecked() && f.decroissant()->isChecked());
        QTest::keyClick(&f, Qt::Key_Escape);
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FeuilleSeparateur)
#include "tst_FeuilleSeparateur.moc"
