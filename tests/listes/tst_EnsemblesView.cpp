/*
 * Drives the window of memorised sets through its buttons, mouse clicks and keys as well as by
 * direct calls, and checks what it lists and what it leaves in the state and the settings. Most
 * tests follow one path: ids are put into the GestionState as the displayed rows or the selection,
 * a button turns them into a named set, and the result is read from the window's sets, its tree
 * rows or the state's reductions. Sets are written to the settings and so outlive the window that
 * made them, which is why init() empties the settings before each test.
 */
#include "EnvironnementEssai.h"

#include "session/AuthViewModel.h"
#include "session/GestionState.h"
#include "listes/EnsemblesView.h"

#include "KeychainService.h"
#include "Reglages.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTreeWidget>

#include <memory>

using Operation = EnsemblesStore::Operation;
using Ids = QSet<qint64>;

namespace {

const QString factures = QStringLiteral("Factures");

// A management state, a store of its own and the window over them, shown offscreen.
struct Banc
{
    // Declaration order matters: vue holds on to the state and the store it is given, so both must
    // be built before it and destroyed after it.
    GestionState gestion;
    EnsemblesStore store;
    EnsemblesView vue;

    explicit Banc(AuthViewModel *auth = nullptr, const QString &onglet = factures)
        : vue(gestion, auth, store)
    {
        // The tab is chosen once the window exists, so the window has to follow the state's active
        // tab and not just read it at construction.
        gestion.setOngletActif(onglet);
        vue.show();
    }

    QTreeWidget *liste() const { return vue.findChild<QTreeWidget *>(QStringLiteral("liste")); }
    // The name must be the object name the window gives the button: findChild() returns null for
    // an unknown one.
    QPushButton *bouton(const char *nom) const
    {
        return vue.findChild<QPushButton *>(QString::fromLatin1(nom));
    }
    QStringList noms() const
    {
        QStringList l;
        for (const auto &e : vue.ensembles())
            l.append(e.nom);
        return l;
    }
    // What the rows show: name and count.
    QStringList lignes() const
    {
        // The two columns are joined by a bar, so a set "Liste 1" holding one id reads "Liste
        // 1|1".
        QStringList l;
        for (int i = 0; i < liste()->topLevelItemCount(); ++i)
            l.append(liste()->topLevelItem(i)->text(0) + u'|' + liste()->topLevelItem(i)->text(1));
        return l;
    }
    // The click goes to the viewport because visualItemRect() answers in viewport coordinates and
    // an item view takes its mouse events there. The row must exist. Qt::ControlModifier adds the
    // row to those already ticked.
    void cliquer(int rang, Qt::KeyboardModifiers touches = Qt::NoModifier) const
    {
        const QRect r = liste()->visualItemRect(liste()->topLevelItem(rang));
        QTest::mouseClick(liste()->viewport(), Qt::LeftButton, touches, r.center());
    }
    // The press a real double click starts with, then the double click.
    void doubleCliquer(int rang) const
    {
        cliquer(rang);
        const QRect r = liste()->visualItemRect(liste()->topLevelItem(rang));
        QTest::mouseDClick(liste()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    // Sets made through the buttons: "Liste 1", "Liste 2"... with the given ids.
    void memoriserListes(const QList<QList<qint64>> &listes)
    {
        for (const auto &ids : listes) {
            // click() does nothing on a disabled button, so the displayed ids come first. They
            // replace those of the previous pass; the sets do not accumulate.
            gestion.definirIdsAffiches(gestion.ongletActif(), ids);
            bouton("memoriserListe")->click();
        }
    }
};

// Texts in menu order. A separator would come out as an empty string, so the expected lists also
// state that there is none.
QStringList textes(const QMenu *menu)
{
    QStringList l;
    for (const auto *a : menu->actions())
        l.append(a->text());
    return l;
}

} // namespace

class tst_EnsemblesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each data row too. Without it, sets stored by an earlier test would
    // come back and shift the numbers in the names.
    void init() { Reglages::ouvrir()->clear(); }

    void titre_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("titre");
        QTest::newRow("Factures") << factures << u"Sélections mémorisées — Factures"_qs;
        // The title is not simply the tab's identifier: "Détail" reads "Détail facturé".
        QTest::newRow("Détail") << u"Détail"_qs << u"Sélections mémorisées — Détail facturé"_qs;
        QTest::newRow("Répertoire") << u"Répertoire"_qs << u"Sélections mémorisées — Répertoire"_qs;
    }
    void titre()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, titre);
        Banc b(nullptr, onglet);
        QCOMPARE(b.vue.findChild<QLabel *>(u"titre"_qs)->text(), titre);
    }

    // The selection memorised is the directory's on "Répertoire", the list's elsewhere.
    void memoriserLaSelection_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<Ids>("repertoire");
        QTest::addColumn<Ids>("liste");
        QTest::addColumn<Ids>("attendu");
        // Both selections are filled with different ids, so that taking the wrong one shows.
        QTest::newRow("liste") << factures << Ids{1, 2} << Ids{7, 8, 9} << Ids{7, 8, 9};
        QTest::newRow("répertoire") << u"Répertoire"_qs << Ids{1, 2} << Ids{7} << Ids{1, 2};
        // The directory's selection stays filled here: on "Factures" it must not serve as a
        // fallback for an empty list selection.
        QTest::newRow("rien de sélectionné") << factures << Ids{1, 2} << Ids{} << Ids{};
    }
    void memoriserLaSelection()
    {
        QFETCH(QString, onglet);
        QFETCH(Ids, repertoire);
        QFETCH(Ids, liste);
        QFETCH(Ids, attendu);
        Banc b(nullptr, onglet);
        auto *bouton = b.bouton("memoriserSelection");
        QVERIFY(!bouton->isEnabled());
        b.gestion.selectionnerRepertoire(repertoire);
        b.gestion.selectionnerListe(liste);
        QCOMPARE(bouton->isEnabled(), !attendu.isEmpty());
        // Sent in the empty case as well: a disabled button ignores the click, and no set may
        // appear.
        QTest::mouseClick(bouton, Qt::LeftButton);
        if (attendu.isEmpty()) {
            QVERIFY(b.vue.ensembles().isEmpty());
            QVERIFY(b.vue.findChild<QLabel *>(u"vide"_qs)->isVisible());
            return;
        }
        const auto l = b.vue.ensembles();
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().nom, u"Sélection 1"_qs);
        QCOMPARE(l.first().ids, attendu);
        QCOMPARE(b.lignes(), QStringList{u"Sélection 1|"_qs + QString::number(attendu.size())});
        QVERIFY(!b.vue.findChild<QLabel *>(u"vide"_qs)->isVisible());
        QVERIFY(b.vue.choisis().isEmpty()); // a new set is not ticked
    }

    // Numbers count every set of the list, so a deletion makes names repeat.
    void numerotation()
    {
        Banc b;
        QVERIFY(!b.bouton("memoriserListe")->isEnabled());
        b.gestion.definirIdsAffiches(u"Devis"_qs, {1}); // another tab's rows
        QVERIFY(!b.bouton("memoriserListe")->isEnabled());
        b.memoriserListes({{1, 2}, {2, 3}, {4}});
        QCOMPARE(b.noms(), (QStringList{u"Liste 1"_qs, u"Liste 2"_qs, u"Liste 3"_qs}));
        b.memoriserListes({{5}});
        QCOMPARE(b.noms().last(), u"Liste 4"_qs);
        // Removing the second and fourth sets leaves "Liste 1" and "Liste 3". Two sets remain, so
        // the next one gets number 3, although it is a selection and a "Liste 3" already exists.
        b.vue.supprimer({b.vue.ensembles().at(1).id, b.vue.ensembles().at(3).id});
        b.gestion.selectionnerListe({9});
        b.bouton("memoriserSelection")->click();
        QCOMPARE(b.noms(), (QStringList{u"Liste 1"_qs, u"Liste 3"_qs, u"Sélection 3"_qs}));
    }

    // The ticked sets are taken in list order whatever the order of the clicks.
    void combinaisons_data()
    {
        QTest::addColumn<QList<int>>("clics");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<Ids>("ids");
        // Row 1 is clicked before row 0, yet the result is {1, 2, 3} minus {3, 4}, that is {1, 2}.
        // Following the clicks would give {4}.
        QTest::newRow("B puis A, soustraire")
            << QList<int>{1, 0} << Operation::soustraction << u"Liste 1 − Liste 2"_qs << Ids{1, 2};
        // Ids 2 and 3 each belong to two of the sets and count once in the union, hence five ids.
        QTest::newRow("cumul de trois") << QList<int>{0, 1, 2} << Operation::cumul
                                        << u"Liste 1 ∪ Liste 2 ∪ Liste 3"_qs << Ids{1, 2, 3, 4, 9};
        QTest::newRow("intersection")
            << QList<int>{2, 0} << Operation::intersection << u"Liste 1 ∩ Liste 3"_qs << Ids{2};
        // {3, 4} and {2, 9} share nothing. The empty result is still kept as a set and listed with
        // a count of 0.
        QTest::newRow("intersection sans id commun")
            << QList<int>{1, 2} << Operation::intersection << u"Liste 2 ∩ Liste 3"_qs << Ids{};
    }
    void combinaisons()
    {
        QFETCH(QList<int>, clics);
        QFETCH(Operation, operation);
        QFETCH(QString, nom);
        QFETCH(Ids, ids);
        Banc b;
        b.memoriserListes({{1, 2, 3}, {3, 4}, {2, 9}});
        // The buttons bear the same names as the operations, with subtraction as the remaining
        // case.
        const char *objet = operation == Operation::cumul          ? "cumul"
                            : operation == Operation::intersection ? "intersection"
                                                                   : "soustraction";
        QVERIFY(!b.bouton(objet)->isEnabled());
        // The first click is plain and starts the selection; the next ones hold Ctrl, as a plain
        // click would replace what is already ticked.
        for (qsizetype i = 0; i < clics.size(); ++i)
            b.cliquer(clics.at(i), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        QCOMPARE(b.vue.coches().size(), clics.size());
        QVERIFY(b.bouton(objet)->isEnabled());
        b.bouton(objet)->click();
        const auto l = b.vue.ensembles();
        // The three memorised sets stay, and the combination is added after them.
        QCOMPARE(l.size(), 4);
        QCOMPARE(l.last().nom, nom);
        QCOMPARE(l.last().ids, ids);
        QCOMPARE(b.lignes().last(), nom + u'|' + QString::number(ids.size()));
    }

    // "Afficher" reduces the active tab's list to the union of the ticked sets and keeps the
    // reductions of the other tabs.
    void afficher()
    {
        Banc b;
        b.gestion.definirReduction(u"Devis"_qs, {42});
        b.gestion.definirReduction(factures, {1});
        b.memoriserListes({{1, 2}, {3}, {8}});
        QVERIFY(!b.bouton("afficher")->isEnabled());
        b.cliquer(0);
        b.cliquer(2, Qt::ControlModifier);
        QVERIFY(b.bouton("afficher")->isEnabled());
        QVERIFY(b.bouton("cumul")->isEnabled());
        b.bouton("afficher")->click();
        // Rows 0 and 2 are ticked, so the list gets {1, 2} ∪ {8}. Id 3 belongs to the set left
        // unticked, and "Devis" keeps its {42}.
        QCOMPARE(b.gestion.reductions(),
                 (GestionState::Reductions{{u"Devis"_qs, {42}}, {factures, {1, 2, 8}}}));

        // An empty set reduces the list to no row.
        b.vue.combiner(Operation::intersection);
        // The sets ticked above, {1, 2} and {8}, are still the ones combined, and they have no id
        // in common.
        QCOMPARE(b.vue.ensembles().last().ids, Ids{});
        b.vue.afficher({b.vue.ensembles().last()});
        QCOMPARE(b.gestion.reductions().value(factures), Ids{});
        // value() gives an empty set for an absent key too, so the presence of the entry has to be
        // checked separately.
        QVERIFY(b.gestion.reductions().contains(factures));
    }

    void renommer_data()
    {
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<QString>("nom");
        QTest::newRow("rogné") << u" \tClients VIP  "_qs << u"Clients VIP"_qs;
        // A name that is empty once trimmed is refused and the old one stays.
        QTest::newRow("blancs seulement") << u" \t "_qs << u"Liste 1"_qs;
    }
    void renommer()
    {
        QFETCH(QString, saisi);
        QFETCH(QString, nom);
        Banc b;
        b.memoriserListes({{1}, {2}});
        b.doubleCliquer(0);
        QVERIFY(b.vue.champNom());
        QCOMPARE(b.vue.champNom()->text(), u"Liste 1"_qs);
        QCOMPARE(b.vue.champNom()->placeholderText(), u"Nom"_qs);
        // The field opens holding the current name, and typing would add to it.
        b.vue.champNom()->clear();
        QTest::keyClicks(b.vue.champNom(), saisi);
        QTest::keyClick(b.vue.champNom(), Qt::Key_Return);
        QCOMPARE(b.noms(), (QStringList{nom, u"Liste 2"_qs}));
        QCOMPARE(b.vue.enEdition(), std::nullopt);
        QVERIFY(!b.vue.champNom());
        // A second store reads the name back from the settings, which proves that the rename was
        // saved and not just shown. With no AuthViewModel the sets are filed under company 0.
        QCOMPARE(EnsemblesStore().ensembles(0, factures).first().nom, nom);
    }

    void changerDOngletFinitLeRenommage()
    {
        Banc b;
        b.memoriserListes({{1}, {2}});
        // One set is ticked and another is being renamed, so that the change of tab has both to
        // clear.
        b.cliquer(1);
        b.vue.commencerRenommage(b.vue.ensembles().first());
        b.vue.setNomEdite(u"Jamais enregistré"_qs);
        b.gestion.setOngletActif(u"Devis"_qs);
        QCOMPARE(b.vue.enEdition(), std::nullopt);
        QVERIFY(b.vue.choisis().isEmpty());
        QVERIFY(b.vue.ensembles().isEmpty());
        QVERIFY(b.vue.findChild<QLabel *>(u"vide"_qs)->isVisible());
        // Back on the first tab both sets have their old names: the unfinished text was dropped,
        // not saved.
        b.gestion.setOngletActif(factures);
        QCOMPARE(b.noms(), (QStringList{u"Liste 1"_qs, u"Liste 2"_qs}));
    }

    void menuEtDoubleClic()
    {
        Banc b;
        b.memoriserListes({{1}, {2}, {3}});
        // A copy taken before the deletion below, so that l.at(1).id can still name the set once
        // it is gone.
        const auto l = b.vue.ensembles();
        // The test owns each menu it asks for. With two sets, "Renommer" is left out, since a name
        // is edited for one set at a time.
        std::unique_ptr<QMenu> menu(b.vue.menuContextuel({l.at(0).id, l.at(2).id}));
        QCOMPARE(textes(menu.get()), (QStringList{u"Afficher"_qs, u"Supprimer"_qs}));
        // An id that matches no set gives a menu without actions.
        menu.reset(b.vue.menuContextuel({QUuid::createUuid()}));
        QVERIFY(menu->isEmpty());
        menu.reset(b.vue.menuContextuel({l.at(1).id}));
        QCOMPARE(textes(menu.get()),
                 (QStringList{u"Afficher"_qs, u"Renommer"_qs, u"Supprimer"_qs}));
        menu->actions().at(1)->trigger();
        QCOMPARE(b.vue.enEdition(), l.at(1).id);
        QCOMPARE(b.vue.nomEdite(), u"Liste 2"_qs);
        // Deletes the very set whose name is being edited.
        menu->actions().at(2)->trigger();
        QCOMPARE(b.noms(), (QStringList{u"Liste 1"_qs, u"Liste 3"_qs}));

        b.vue.renommer(l.at(1).id); // the set is gone: the list stays as it is
        QCOMPARE(b.noms(), (QStringList{u"Liste 1"_qs, u"Liste 3"_qs}));
        b.vue.doubleClic({l.at(0).id, l.at(2).id});
        // No edit is left open: that of the deleted set has ended, and a double click covering two
        // sets starts none.
        QCOMPARE(b.vue.enEdition(), std::nullopt);
    }

    void corbeille()
    {
        Banc b;
        b.memoriserListes({{1}, {2}, {3}});
        QVERIFY(!b.bouton("supprimer")->isEnabled());
        b.cliquer(0);
        b.cliquer(2, Qt::ControlModifier);
        // The ticks go with the deleted sets, so the buttons that need a ticked set are disabled
        // again.
        b.bouton("supprimer")->click();
        QCOMPARE(b.noms(), QStringList{u"Liste 2"_qs});
        QVERIFY(b.vue.choisis().isEmpty());
        QVERIFY(!b.bouton("supprimer")->isEnabled());
        QVERIFY(!b.bouton("afficher")->isEnabled());
    }

    // The sets belong to the chosen company of the stored server.
    void societeChoisie()
    {
        // Nothing listens there: the company refresh the choice starts fails at once.
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost));
        // The port is read before close(), because serverPort() is 0 on a server that no longer
        // listens.
        const QString adresse = u"127.0.0.1:"_qs + QString::number(s.serverPort());
        s.close();
        // The address has to be stored before the sets are made: it becomes part of the key they
        // are filed under, as the last two checks show.
        Reglages::ecrire(u"tl_serveur"_qs, adresse);
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        AuthViewModel auth;
        Banc b(&auth);
        b.memoriserListes({{1}});
        QCOMPARE(b.vue.societe(), 0);
        auth.choisirSociete({12, u"Essai"_qs});
        QCOMPARE(b.vue.societe(), 12);
        QVERIFY(b.vue.ensembles().isEmpty());
        b.memoriserListes({{2}, {3}});
        // Numbering starts again at 1, since company 12 has its own list and the set made under
        // company 0 does not count.
        QCOMPARE(b.lignes(), (QStringList{u"Liste 1|1"_qs, u"Liste 2|1"_qs}));
        // A key is made of the server, the company and the tab. The entry of company 0 remains
        // after the switch.
        QVERIFY(Reglages::contient(u"ensembles."_qs + adresse + u"|12.Factures"_qs));
        QVERIFY(Reglages::contient(u"ensembles."_qs + adresse + u"|0.Factures"_qs));
    }
};

// The class is declared in this .cpp, so its moc output has to be included after the definition.
TAVOREL_ESSAI_MAIN_IHM(tst_EnsemblesView)
#include "tst_EnsemblesView.moc"
