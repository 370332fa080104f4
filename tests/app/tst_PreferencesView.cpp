/*
 * Tests the font choice and the preferences window without a server. Static functions of
 * ReglagePolices are tested first on plain data: reading and writing the stored list, counting,
 * labelling and filtering. The widgets are then operated, and what they write is read back through
 * Reglages, the storage they share with Preferences. As those settings outlast a test, init()
 * erases them before each one.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "session/Preferences.h"
#include "app/PreferencesView.h"

#include "Reglages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A fixed set, so that results do not depend on the fonts installed. It covers a family with
// several faces, a family with an accent and a single face, and a style, "Demi Bold", that
// contains another style's name. The order of the faces matters: a test reaches Bold as the second
// child of its family.
QList<FamillePolice> famillesEssai()
{
    return {
        {QStringLiteral("Alpha Sans"),
         {{QStringLiteral("AlphaSans-Regular"), QStringLiteral("Regular")},
          {QStringLiteral("AlphaSans-Bold"), QStringLiteral("Bold")},
          {QStringLiteral("AlphaSans-Italic"), QStringLiteral("Italic")}}},
        {QStringLiteral("Hélvète"), {{QStringLiteral("Helvete"), QStringLiteral("Regular")}}},
        {QStringLiteral("Zeta Serif"),
         {{QStringLiteral("ZetaSerif"), QStringLiteral("Book")},
          {QStringLiteral("ZetaSerif-Gras"), QStringLiteral("Demi Bold")}}},
    };
}

// Compares the start of the text because a label can gain a count, as in "Alpha Sans  (1/3)".
// Returns null when no family matches, and the callers use the result unchecked, so the name must
// be in the list.
QTreeWidgetItem *item(QTreeWidget *liste, const QString &debut)
{
    for (int i = 0; i < liste->topLevelItemCount(); ++i)
        if (liste->topLevelItem(i)->text(0).startsWith(debut))
            return liste->topLevelItem(i);
    return nullptr;
}

} // namespace

class tst_PreferencesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without these values the defaults apply, and general() expects them: colours on, colour per
    // tab off. Other tests leave values behind, such as ticked fonts, so the erasing cannot be
    // done just once.
    void init()
    {
        Reglages::supprimer(Preferences::cleCouleurs);
        Reglages::supprimer(Preferences::cleCouleurParOnglet);
        Reglages::supprimer(Preferences::clePolices);
    }

    void lectureEcriture_data()
    {
        QTest::addColumn<QString>("stockees");
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<QString>("reecrites");
        QTest::newRow("vide") << QString() << QStringList() << QString();
        // Empty lines are skipped, both between two names and after a final line break:
        // "Hb\n\nAa\n" gives two names, and writing them again gives "Aa\nHb".
        QTest::newRow("doubles et final") << QStringLiteral("Hb\n\nAa\n") << QStringList{u"Aa"_qs, u"Hb"_qs}
                                          << QStringLiteral("Aa\nHb");
        // Code-point order: upper case before lower case, no locale.
        QTest::newRow("ordre brut") << QStringLiteral("a\nB\nÉ") << QStringList{u"B"_qs, u"a"_qs, u"É"_qs}
                                    << QStringLiteral("B\na\nÉ");
    }

    void lectureEcriture()
    {
        QFETCH(QString, stockees);
        QFETCH(QStringList, noms);
        QFETCH(QString, reecrites);
        // Reading gives a set, which has no order, so the sorted text checked below has to come
        // from the writing side.
        const auto lues = ReglagePolices::lireCochees(stockees);
        QCOMPARE(lues, QSet<QString>(noms.begin(), noms.end()));
        QCOMPARE(ReglagePolices::ecrireCochees(lues), reecrites);
    }

    void nombre_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("texte");
        // In French zero takes the singular, as one does, so a test for "different from 1" would
        // give the wrong text here.
        QTest::newRow("0") << 0 << QStringLiteral("0 police cochée");
        QTest::newRow("1") << 1 << QStringLiteral("1 police cochée");
        QTest::newRow("3") << 3 << QStringLiteral("3 polices cochées");
    }

    void nombre()
    {
        QFETCH(int, n);
        QFETCH(QString, texte);
        QCOMPARE(ReglagePolices::texteNombre(n), texte);
    }

    void libelleEtFiltre()
    {
        const auto f = famillesEssai();
        // The suffix gives ticked faces over all faces and follows two spaces. It disappears when
        // the whole family is ticked, as the next check shows.
        QCOMPARE(ReglagePolices::libelleFamille(f[0], {u"AlphaSans-Bold"_qs}),
                 QStringLiteral("Alpha Sans  (1/3)"));
        QCOMPARE(ReglagePolices::libelleFamille(
                     f[0], {u"AlphaSans-Bold"_qs, u"AlphaSans-Regular"_qs, u"AlphaSans-Italic"_qs}),
                 QStringLiteral("Alpha Sans"));

        const auto noms = [](const QList<FamillePolice> &l) {
            QStringList n;
            for (const auto &x : l)
                n.append(x.nom);
            return n;
        };
        // A style name matches whatever the family's name, in any case.
        QCOMPARE(noms(ReglagePolices::filtrer(f, u"BOLD"_qs, false, {})),
                 (QStringList{u"Alpha Sans"_qs, u"Zeta Serif"_qs}));
        // Accents ignored.
        QCOMPARE(noms(ReglagePolices::filtrer(f, u"helvete"_qs, false, {})), QStringList{u"Hélvète"_qs});
        // An empty search excludes nothing by itself; it is the ticked-only option, with an empty
        // set, that leaves no family. One ticked face is enough to bring its family back, as shown
        // next.
        QCOMPARE(noms(ReglagePolices::filtrer(f, QString(), true, {})), QStringList());
        QCOMPARE(noms(ReglagePolices::filtrer(f, QString(), true, {u"ZetaSerif"_qs})),
                 QStringList{u"Zeta Serif"_qs});
    }

    // The steps follow on from one another: a face ticked here is still ticked when the family
    // box, the filter and the clearing button are tried.
    void cocherUneFamille()
    {
        ReglagePolices polices(famillesEssai());
        auto *liste = polices.findChild<QTreeWidget *>();
        QVERIFY(liste);
        QCOMPARE(liste->topLevelItemCount(), 3);

        // A face starting with H, then one starting with A: stored in code-point order.
        item(liste, u"Hélvète"_qs)->setCheckState(0, Qt::Checked);
        item(liste, u"Alpha Sans"_qs)->child(1)->setCheckState(0, Qt::Checked);
        // Read straight after the ticks: the widget stores its choice at each change, with no
        // confirmation step. Helvete was ticked first yet comes second.
        QCOMPARE(Reglages::texte(Preferences::clePolices), QStringLiteral("AlphaSans-Bold\nHelvete"));
        QCOMPARE(item(liste, u"Alpha Sans"_qs)->text(0), QStringLiteral("Alpha Sans  (1/3)"));
        // A partly ticked family shows an unticked box; the count in the label tells the
        // difference. Ticking the box below is therefore a real change of state, which the widget
        // reacts to.
        QCOMPARE(item(liste, u"Alpha Sans"_qs)->checkState(0), Qt::Unchecked);

        // The family box ticks all its faces.
        item(liste, u"Alpha Sans"_qs)->setCheckState(0, Qt::Checked);
        QCOMPARE(Reglages::texte(Preferences::clePolices),
                 QStringLiteral("AlphaSans-Bold\nAlphaSans-Italic\nAlphaSans-Regular\nHelvete"));
        QCOMPARE(item(liste, u"Alpha Sans"_qs)->text(0), QStringLiteral("Alpha Sans"));

        polices.findChild<QCheckBox *>()->setChecked(true); // "Cochées seulement"
        // Zeta Serif has no ticked face and leaves the list; the other two stay.
        QCOMPARE(liste->topLevelItemCount(), 2);

        // Searched by type, without a name; the check on its text confirms that the right button
        // was found.
        auto *tout = polices.findChild<QPushButton *>();
        QCOMPARE(tout->text(), QStringLiteral("Tout décocher"));
        QVERIFY(tout->isEnabled());
        tout->click();
        QCOMPARE(Reglages::texte(Preferences::clePolices), QString());
        QVERIFY(!tout->isEnabled());
        // The ticked-only filter is still on, so clearing the last ticks also empties the list.
        // The button turns itself off, having nothing left to clear.
        QCOMPARE(liste->topLevelItemCount(), 0);
    }

    void general()
    {
        // The update settings are backed by these local variables, so no real updater takes part.
        // The callbacks capture them by reference; being declared before the view, they are
        // destroyed after it and stay valid as long as it can call them.
        bool verifier = true;
        bool installer = false;
        int recherches = 0;
        ReglagesMiseAJour maj;
        maj.verifierAuto = [&] { return verifier; };
        maj.setVerifierAuto = [&](bool v) { verifier = v; };
        maj.installerAuto = [&] { return installer; };
        maj.setInstallerAuto = [&](bool v) { installer = v; };
        maj.rechercher = [&] { ++recherches; };
        PreferencesView vue(maj);
        vue.show();

        auto *couleurs = vue.findChild<QCheckBox *>(u"couleurs"_qs);
        auto *parOnglet = vue.findChild<QCheckBox *>(u"couleurParOnglet"_qs);
        auto *verif = vue.findChild<QCheckBox *>(u"verifierAuto"_qs);
        auto *inst = vue.findChild<QCheckBox *>(u"installerAuto"_qs);
        QVERIFY(couleurs && parOnglet && verif && inst);
        QVERIFY(couleurs->isChecked());
        QVERIFY(!parOnglet->isChecked());
        QVERIFY(verif->isChecked());
        QVERIFY(inst->isEnabled());
        QVERIFY(!essai::capturer(&vue, u"preferences"_qs).isEmpty());

        parOnglet->setChecked(true);
        QCOMPARE(Reglages::valeur(Preferences::cleCouleurParOnglet), QVariant(true));
        // The colour-per-tab option depends on this one. Turning colours off must disable the
        // second box without unticking it, so that the choice comes back when colours do.
        couleurs->setChecked(false);
        QCOMPARE(Reglages::valeur(Preferences::cleCouleurs).toBool(), false);
        // Greyed out, its stored value kept.
        QVERIFY(!parOnglet->isEnabled());
        QVERIFY(parOnglet->isChecked());

        // A change made elsewhere shows at once.
        Preferences::shared().setCouleurs(true);
        QVERIFY(couleurs->isChecked());
        QVERIFY(parOnglet->isEnabled());

        // Automatic installation depends on automatic checking, so its box is disabled when the
        // check is turned off and has to be re-enabled before a user could tick it.
        verif->setChecked(false);
        QCOMPARE(verifier, false);
        QVERIFY(!inst->isEnabled());
        verif->setChecked(true);
        inst->setChecked(true);
        QCOMPARE(installer, true);
        vue.findChild<QPushButton *>(u"rechercherMaintenant"_qs)->click();
        // A click must run the search exactly once.
        QCOMPARE(recherches, 1);

        vue.setCurrentIndex(1);
        QVERIFY(!essai::capturer(&vue, u"preferences-polices"_qs).isEmpty());
        // Its picture: the fonts page in place of the general one, its list in view.
        QVERIFY(!couleurs->isVisible());
        auto *polices = qobject_cast<ReglagePolices *>(vue.currentWidget());
        QVERIFY(polices && polices->isVisible());
        const auto *liste = polices->findChild<QTreeWidget *>();
        // isVisible() can be true for a widget that is fully clipped or covered by its parents'
        // limits; a non-empty visible region shows that part of the list can really be seen.
        QVERIFY(liste && !liste->visibleRegion().isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_PreferencesView)
#include "tst_PreferencesView.moc"
