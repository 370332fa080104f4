/*
 * Drives the page frame dialog through its own widgets and reads the outcome back with cadre() and
 * result(). Both tests start from a default CadreEtat. editer() is one scenario on a single
 * dialog, so its steps depend on the choices left by the steps before them.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "etats/FeuilleCadre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

using namespace Qt::StringLiterals;

// The page frame sheet offscreen: its controls write the copy, disabled parts keep their values,
// Return confirms and Escape cancels.
class tst_FeuilleCadre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editer()
    {
        FeuilleCadre f(CadreEtat(), u"Ventes"_s);
        f.show();
        QCOMPARE(f.titre()->placeholderText(), u"Ventes"_s);
        QVERIFY(!f.droiteTexte()->isVisible());
        f.droite()->setCurrentIndex(int(CadreEtat::Champ::texte));
        QVERIFY(f.droiteTexte()->isVisible());
        QTest::keyClicks(f.droiteTexte(), u"Confidentiel"_s);
        f.droite()->setCurrentIndex(int(CadreEtat::Champ::societe));
        QVERIFY(!f.droiteTexte()->isVisible());
        // Hiding the text box must not empty it: the typed text stays in the state while another
        // choice is shown.
        QCOMPARE(f.cadre().droiteTexte, u"Confidentiel"_s);
        QCOMPARE(f.couleurAlternance()->count(), 8);
        f.alternance()->click();
        QVERIFY(!f.couleurAlternance()->isEnabled());
        QCOMPARE(f.cadre().couleurAlternance, CadreEtat::Pastel::gris);
        f.basDePage()->click();
        QVERIFY(!f.pied()->isEnabled());
        QCOMPARE(f.cadre().piedDroite, CadreEtat::Champ::page);
        // A slider step is worth 0.05 mm, so position 10 reads 0,50 mm and is stored as 0.5.
        f.margeContenu()->setValue(10);
        QCOMPARE(f.texteMargeContenu()->text(), u"0,50 mm"_s);
        QCOMPARE(f.cadre().margeContenu, 0.5);
        // 99 steps would make 4.95 mm; the slider holds the value to its maximum, 30 steps or 1.5
        // mm.
        f.margeContenu()->setValue(99);
        QCOMPARE(f.cadre().margeContenu, 1.5);
        QVERIFY(!essai::capturer(&f, u"feuille-cadre"_s).isEmpty());
        QTest::keyClick(&f, Qt::Key_Return);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(!f.cadre().alternance && !f.cadre().basDePage);
    }

    void annuler()
    {
        FeuilleCadre f(CadreEtat(), u"Ventes"_s);
        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FeuilleCadre)
#include "tst_FeuilleCadre.moc"
