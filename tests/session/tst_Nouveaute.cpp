/*
 * Checks how a build number becomes a version label, how the text of the running build is parsed,
 * which notes a user gets, and how the view lists them. Tests that depend on the running build
 * first set it through InfosApplication's static calls, and cleanup() restores it after each run.
 * Selection is tried on a few hand-made notes with an explicit build, then on the carried list
 * through aAfficher(), which takes the running build as its upper bound. The view tests find child
 * widgets by object name or label text, so both must stay in step.
 */
#include "EnvironnementEssai.h"

#include "session/InfosApplication.h"
#include "session/Nouveaute.h"
#include "session/NouveautesView.h"

#include "CaptureFenetre.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

#include <limits>

// Release notes: which notes a user sees, how versions are labelled, and the list view.
class tst_Nouveaute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and data row, even one that a failed QVERIFY
    // left early, so a build set by one test can't change what the next one reads.
    void cleanup() { InfosApplication::restaurerPourEssai(); }

    void titreVersion_data()
    {
        QTest::addColumn<qint64>("build");
        QTest::addColumn<QString>("titre");
        // The rows read a build as two-digit groups: 1000726 is 1, 00, 07 and 26, so the label is
        // 1.0.7 with -26 added.
        QTest::newRow("correctif et n") << qint64(1000726) << QStringLiteral("1.0.7-26");
        QTest::newRow("n = 1 caché") << qint64(1000701) << QStringLiteral("1.0.7");
        // With a third group of 00, the last group goes in brackets instead of after a dash:
        // 1000004 is 1, 00, 00 and 04. A 0 there is still written, as 1020000 shows.
        QTest::newRow("sans correctif") << qint64(1000004) << QStringLiteral("1.0 (4)");
        QTest::newRow("n = 0") << qint64(1020000) << QStringLiteral("1.2 (0)");
        QTest::newRow("n = 2") << qint64(1020302) << QStringLiteral("1.2.3-2");
    }
    void titreVersion()
    {
        QFETCH(qint64, build);
        QFETCH(QString, titre);
        QCOMPARE(Nouveaute::titreVersion(build), titre);
    }

    // `build` is the number parsed from the text and `numero` its remainder by 100 with the sign
    // kept: -1234 gives -34, not 66. Text that isn't a whole number within 64 bits gives 0 for
    // both.
    void buildActuel_data()
    {
        QTest::addColumn<std::optional<QString>>("texte");
        QTest::addColumn<qint64>("build");
        QTest::addColumn<qint64>("numero");
        QTest::newRow("ordinaire") << std::optional<QString>(QStringLiteral("1000726"))
                                   << qint64(1000726) << qint64(26);
        QTest::newRow("signe +") << std::optional<QString>(QStringLiteral("+305")) << qint64(305)
                                 << qint64(5);
        QTest::newRow("négatif") << std::optional<QString>(QStringLiteral("-1234"))
                                 << qint64(-1234) << qint64(-34);
        QTest::newRow("un chiffre") << std::optional<QString>(QStringLiteral("7")) << qint64(7)
                                    << qint64(7);
        QTest::newRow("absent") << std::optional<QString>() << qint64(0) << qint64(0);
        QTest::newRow("lettres") << std::optional<QString>(QStringLiteral("abc")) << qint64(0)
                                 << qint64(0);
        QTest::newRow("décimal") << std::optional<QString>(QStringLiteral("12.5")) << qint64(0)
                                 << qint64(0);
        QTest::newRow("vide") << std::optional<QString>(QString()) << qint64(0) << qint64(0);
        QTest::newRow("signe seul") << std::optional<QString>(QStringLiteral("-")) << qint64(0)
                                    << qint64(0);
        // One above the largest qint64, so the parse fails and gives 0 rather than wrapping round
        // or stopping at the limit.
        QTest::newRow("trop grand")
            << std::optional<QString>(QStringLiteral("9223372036854775808")) << qint64(0)
            << qint64(0);
        QTest::newRow("plus petit entier")
            << std::optional<QString>(QStringLiteral("-9223372036854775808"))
            << std::numeric_limits<qint64>::min() << qint64(-8);
    }
    void buildActuel()
    {
        QFETCH(std::optional<QString>, texte);
        QFETCH(qint64, build);
        QFETCH(qint64, numero);
        InfosApplication::definirPourEssai(QStringLiteral("1.0.7"), texte);
        QCOMPARE(Nouveaute::buildActuel(), build);
        QCOMPARE(numeroBuild(), numero);
    }

    // A note passes when its build is above `depuis` and no higher than the running build, here
    // 1000008, and when it names no tab or shares at least one with the user. The 1000009 note
    // therefore appears in no row.
    void selection_data()
    {
        const QList<Nouveaute> notes = {
            {1000005, {}, QStringLiteral("pour tous")},
            {1000007, {QStringLiteral("Films")}, QStringLiteral("films")},
            {1000006, {QStringLiteral("Factures"), QStringLiteral("Devis")},
             QStringLiteral("ventes")},
            {1000009, {}, QStringLiteral("pas encore installée")},
        };
        QTest::addColumn<QList<Nouveaute>>("notes");
        QTest::addColumn<qint64>("depuis");
        QTest::addColumn<QStringList>("onglets");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("sans onglets: notes pour tous")
            << notes << qint64(0) << QStringList() << QStringList{QStringLiteral("pour tous")};
        QTest::newRow("Devis suffit")
            << notes << qint64(0) << QStringList{QStringLiteral("Devis")}
            << QStringList{QStringLiteral("pour tous"), QStringLiteral("ventes")};
        // The 1000007 note comes before the 1000006 one: the result keeps the list's own order and
        // isn't sorted by build. Factures alone is enough for the note that also names Devis.
        QTest::newRow("Films, ordre gardé")
            << notes << qint64(0)
            << QStringList{QStringLiteral("Films"), QStringLiteral("Factures")}
            << QStringList{QStringLiteral("pour tous"), QStringLiteral("films"),
                           QStringLiteral("ventes")};
        // The lower bound is exclusive, so the 1000005 note drops out. The 1000006 note is newer
        // but needs Factures or Devis, which this user lacks.
        QTest::newRow("depuis égal au build exclut")
            << notes << qint64(1000005) << QStringList{QStringLiteral("Films")}
            << QStringList{QStringLiteral("films")};
        QTest::newRow("casse et accents comptent")
            << notes << qint64(0) << QStringList{QStringLiteral("devis"), QStringLiteral("Film")}
            << QStringList{QStringLiteral("pour tous")};
    }
    void selection()
    {
        QFETCH(QList<Nouveaute>, notes);
        QFETCH(qint64, depuis);
        QFETCH(QStringList, onglets);
        QFETCH(QStringList, attendu);
        QStringList textes;
        for (const Nouveaute &n : Nouveaute::selection(notes, depuis, onglets, 1000008))
            textes.append(n.texte);
        QCOMPARE(textes, attendu);
    }

    // The running build bounds what the real list shows: an unknown build hides everything.
    void aAfficherSelonBuild()
    {
        InfosApplication::definirPourEssai(QStringLiteral("1.0.7"), QStringLiteral("abc"));
        QVERIFY(Nouveaute::aAfficher(0, {QStringLiteral("Devis")}).isEmpty());

        InfosApplication::definirPourEssai(QStringLiteral("1.0.7"), QStringLiteral("1000501"));
        const QList<Nouveaute> notes = Nouveaute::aAfficher(0, {});
        // Without this check the loop below would pass on an empty list and prove nothing.
        QVERIFY(!notes.isEmpty());
        for (const Nouveaute &n : notes) {
            QVERIFY(n.build <= 1000501);
            QVERIFY(n.onglets.isEmpty());
        }
    }

    // The list as carried: its size, span, shares of tabs, unique identities, notes 3 and 139.
    void liste()
    {
        const QList<Nouveaute> &l = Nouveaute::liste();
        // A failed QCOMPARE returns from the function, so l.first() below is reached only when the
        // list has entries. Adding a note means updating this count, the identity count and the
        // shares further down.
        QCOMPARE(l.size(), 147);
        QSet<QString> ids;
        int sansOnglet = 0;
        QMap<QString, int> parOnglet;
        // Both bounds need a full scan because the list isn't in build order: index 82 holds
        // 1000709, index 138 holds 1000003 and index 139 holds 1000004.
        qint64 minimum = l.first().build, maximum = l.first().build;
        for (const Nouveaute &n : l) {
            ids.insert(n.id());
            sansOnglet += n.onglets.isEmpty() ? 1 : 0;
            for (const QString &o : n.onglets)
                ++parOnglet[o];
            minimum = std::min(minimum, n.build);
            maximum = std::max(maximum, n.build);
            QVERIFY2(!n.texte.trimmed().isEmpty(), qPrintable(n.id()));
        }
        QCOMPARE(ids.size(), 147);
        QCOMPARE(sansOnglet, 54);
        // A note counts once for each tab it names, so the shares add up to more than the 93 notes
        // that have tabs: these five alone make 161.
        QCOMPARE(parOnglet.value(QStringLiteral("Factures")), 52);
        QCOMPARE(parOnglet.value(QStringLiteral("Commandes")), 41);
        QCOMPARE(parOnglet.value(QStringLiteral("Devis")), 37);
        QCOMPARE(parOnglet.value(QStringLiteral("Achats")), 27);
        QCOMPARE(parOnglet.value(QStringLiteral("Films")), 4);
        QCOMPARE(minimum, qint64(1000002));
        QCOMPARE(maximum, qint64(1000726));
        QCOMPARE(l.at(2).texte,
                 QStringLiteral("À la connexion, le bouton Démonstration ouvre trois sociétés de "
                                "démo locales. Si un compte est déjà mémorisé, maintenez Alt pour "
                                "afficher le bouton. En Gestion, le globe ouvre le site de la "
                                "société et le menu Société donne accès au back-office."));
        QCOMPARE(l.at(138).build, qint64(1000003));
        QCOMPARE(l.at(139).build, qint64(1000004));
        QCOMPARE(l.at(81).build, qint64(1000708));
        QCOMPARE(l.at(82).build, qint64(1000709));
    }

    void vueParSections()
    {
        const QList<Nouveaute> notes = {
            {1000701, {}, QStringLiteral("première de 1.0.7")},
            {1000726, {QStringLiteral("Détail"), QStringLiteral("Devis")},
             QStringLiteral("la plus récente")},
            {1000701, {}, QStringLiteral("seconde de 1.0.7")},
        };
        // Two notes share build 1000701, so three notes give two versions, newest first although
        // the input isn't.
        QCOMPARE(NouveautesView::versions(notes), (QList<qint64>{1000726, 1000701}));
        QCOMPARE(NouveautesView::texteOnglets(notes.at(1).onglets),
                 QStringLiteral("Détail facturé, Devis"));

        NouveautesView vue(notes);
        vue.resize(620, 480);
        vue.show();
        QStringList textes;
        for (QLabel *l : vue.findChildren<QLabel *>())
            textes.append(l->text());
        // Labels come back in child order, which stands here for the order on screen. indexOf()
        // matches whole strings, so the search for Version 1.0.7 can't stop at Version 1.0.7-26.
        const qsizetype entete726 = textes.indexOf(QStringLiteral("Version 1.0.7-26"));
        const qsizetype entete701 = textes.indexOf(QStringLiteral("Version 1.0.7"));
        // A missing label has index -1. Each check wants an index above one already found, so a
        // label that is absent fails just like one out of order.
        QVERIFY(entete726 >= 0 && entete701 > entete726);
        QVERIFY(textes.indexOf(QStringLiteral("première de 1.0.7")) > entete701);
        QVERIFY(textes.indexOf(QStringLiteral("seconde de 1.0.7"))
                > textes.indexOf(QStringLiteral("première de 1.0.7")));
        QVERIFY(textes.contains(QStringLiteral("Détail facturé, Devis")));

        QSignalSpy termine(&vue, &NouveautesView::termine);
        QTest::keyClick(&vue, Qt::Key_Return);
        QCOMPARE(termine.count(), 1);

        vue.definirNotes({});
        QVERIFY(vue.findChild<QLabel *>(QStringLiteral("aucuneNouveaute")));
    }

    void capture()
    {
        InfosApplication::definirPourEssai(QStringLiteral("1.0.7"), QStringLiteral("1000726"));
        NouveautesView vue(Nouveaute::aAfficher(1000715, {QStringLiteral("Devis"),
                                                          QStringLiteral("Répertoire")}));
        vue.resize(620, 480);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        QVERIFY(!essai::capturer(&vue, QStringLiteral("nouveautes")).isEmpty());

        // What the picture shows: the window at its size, every note in the scrolled list, the
        // newest version heading it in view, and the OK button.
        QCOMPARE(vue.size(), QSize(620, 480));
        QVERIFY(!vue.notes().isEmpty());
        const auto *liste = vue.findChild<QScrollArea *>(QStringLiteral("listeNouveautes"));
        QVERIFY(liste && liste->isVisible());
        QCOMPARE(vue.findChildren<QWidget *>(QStringLiteral("note")).size(), vue.notes().size());
        const auto sections = vue.findChildren<QLabel *>(QStringLiteral("section"));
        QCOMPARE(sections.size(), NouveautesView::versions(vue.notes()).size());
        QCOMPARE(sections.first()->text(),
                 NouveautesView::titreSection(NouveautesView::versions(vue.notes()).first()));
        // isVisible() would hold even for a header scrolled out of sight; visibleRegion() is empty
        // once the scroll area clips all of it.
        QVERIFY(!sections.first()->visibleRegion().isEmpty());
        const auto *ok = vue.findChild<QPushButton *>(QStringLiteral("boutonOK"));
        QVERIFY(ok && ok->isVisible());
        QVERIFY(vue.rect().contains(ok->geometry()));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp; without it
// the class's meta-object code would be missing.
TAVOREL_ESSAI_MAIN_IHM(tst_Nouveaute)
#include "tst_Nouveaute.moc"
