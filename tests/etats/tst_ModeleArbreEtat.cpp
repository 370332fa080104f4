/*
 * Checks the lazily filled field tree from the model alone, then through its view with real mouse
 * clicks. Each test builds an ArbreEtat on the catalogue's source, sets the company, and puts a
 * ModeleArbreEtat for "Factures" on top. Reading or fetching a node starts a load that ends later
 * in the event loop, which is why the expected rows are awaited with QTRY macros. The catalogue is
 * shared with the running source: a test changes its refusals and counts its requests while the
 * tree is alive.
 */
#include "EnvironnementEssai.h"

#include "etats/ModeleArbreEtat.h"
#include "etats/VueArbreEtat.h"

#include "ArbreEtat.h"
#include "CataloguesEtat.h"

#include <QAbstractItemModelTester>
#include <QTest>


using namespace Qt::StringLiterals;

namespace {

using Catalogues = essai::CataloguesEtat;

// `lien` names the table the field leads to; left empty, the field is a plain value.
ChampEtat champ(const QString &nom, const QString &genre = u"texte"_s, const QString &lien = {})
{
    return essai::champEtat(nom, genre, lien);
}

// Lists the first-column texts of the direct children. It does not call fetchMore, so a node not
// yet opened has to be fetched by the caller first.
QStringList textes(const QAbstractItemModel &m, const QModelIndex &parent = {})
{
    QStringList r;
    for (int i = 0; i < m.rowCount(parent); ++i)
        r.append(m.index(i, 0, parent).data().toString());
    return r;
}

// Returns the first child with this exact text, or an invalid index when there is none. A name
// listed twice, such as "Mode", gives its upper row.
QModelIndex ligne(const QAbstractItemModel &m, const QString &texte, const QModelIndex &parent = {})
{
    for (int i = 0; i < m.rowCount(parent); ++i)
        if (m.index(i, 0, parent).data().toString() == texte)
            return m.index(i, 0, parent);
    return {};
}

} // namespace

// The field tree's item model over an in-memory catalogue: what each node lists in each mode,
// the busy row of a table being loaded or refused, links followed four deep, tick boxes.
class tst_ModeleArbreEtat : public QObject
{
    Q_OBJECT

    Catalogues c;

private Q_SLOTS:
    // Starts from a new catalogue before each test, so that the refusals and request counts of one
    // test do not reach the next. "Modes" is linked to but has no fields here, which
    // tableRefusee() relies on.
    void init()
    {
        c = Catalogues();
        c.champs[u"Factures"_s] = {champ(u"Id"_s, u"entier"_s), champ(u"Numéro"_s),
                                   champ(u"Id Client"_s, u"entier"_s, u"Répertoire"_s),
                                   champ(u"Mode"_s, u"texte"_s, u"Modes"_s),
                                   champ(u"Société"_s, u"entier"_s), champ(u"id commande"_s)};
        c.champs[u"Répertoire"_s] = {champ(u"Nom"_s), champ(u"Id Parent"_s, u"entier"_s, u"Répertoire"_s)};
        c.formules[u"Factures"_s] = {FormuleEtat{u"reste"_s, u"du"_s, u"Reste dû"_s, u"entier"_s}};
        c.sousChamps[u"Factures"_s] = {SousChamp{SousChamp::Prefixe::infos, u"Délai"_s, u'N'},
                                       SousChamp{SousChamp::Prefixe::donnees, u"Poids"_s, u'E'}};
    }

    // The same table in both modes. "Id Client" leads to Répertoire and yields the heading
    // "Client"; its own value row shows in advanced mode alone, as do "Id", "Société" and "id
    // commande". "Mode" is a text field with a link, so it appears twice: the heading, then the
    // value.
    void modes_data()
    {
        QTest::addColumn<bool>("avance");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("normal") << false
                                << QStringList{u"Numéro"_s, u"Client"_s, u"Mode"_s, u"Mode"_s,
                                               u"Champs calculés"_s, u"Infos et données"_s};
        QTest::newRow("avancé") << true
                                << QStringList{u"Id"_s, u"Numéro"_s, u"Client"_s, u"Id Client"_s, u"Mode"_s,
                                               u"Mode"_s, u"Société"_s, u"id commande"_s,
                                               u"Champs calculés"_s, u"Infos et données"_s};
    }
    void modes()
    {
        QFETCH(bool, avance);
        QFETCH(QStringList, attendu);
        ArbreEtat arbre(c.source());
        arbre.definirSociete(1);
        ModeleArbreEtat m(&arbre, u"Factures"_s);
        QAbstractItemModelTester testeur(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Chosen before the first read of the rows, so the load already answers in the tested
        // mode.
        m.definirAvance(avance);
        // The base table is asked for by its busy row.
        QCOMPARE(textes(m), QStringList{u"Chargement…"_s});
        QVERIFY(m.index(0, 0).data(ModeleArbreEtat::roleAttente).toBool());
        QTRY_COMPARE(textes(m), attendu);
        // Looked up after the load, since the busy row has been replaced by then. The heading
        // keeps the name of its link field as its key and the table it opens as its tab.
        const QModelIndex client = ligne(m, u"Client"_s);
        QCOMPARE(client.data(ModeleArbreEtat::roleCle).toString(), u"Id Client"_s);
        QCOMPARE(client.data(ModeleArbreEtat::roleOnglet).toString(), u"Répertoire"_s);
        QVERIFY(!client.data(Qt::CheckStateRole).isValid());
        QCOMPARE(ligne(m, u"Champs calculés"_s).data(ModeleArbreEtat::roleCle).toString(), u"#calcules"_s);

        // The groups: a formula of type "entier" offered as text, a "E" sub-field as a number.
        const QModelIndex calcules = ligne(m, u"Champs calculés"_s);
        // A group's rows are not there until it is fetched, as for a linked table.
        m.fetchMore(calcules);
        QTRY_COMPARE(m.rowCount(calcules), 1);
        // The path of a formula is "F-" followed by the two first parts of its FormuleEtat joined
        // by a bar: "reste" and "du" give "F-reste|du".
        QCOMPARE(m.index(0, 0, calcules).data(ModeleArbreEtat::roleChemin).toStringList(), QStringList{u"F-reste|du"_s});
        QCOMPARE(m.index(0, 0, calcules).data(ModeleArbreEtat::roleGenre).toString(), u"texte"_s);
        const QModelIndex infos = ligne(m, u"Infos et données"_s);
        m.fetchMore(infos);
        QTRY_COMPARE(textes(m, infos), (QStringList{u"Délai"_s, u"Poids"_s}));
        // The prefix kind makes the path: a `donnees` sub-field "Poids" becomes "D-Poids". The
        // label shown leaves the prefix out.
        QCOMPARE(m.index(1, 0, infos).data(ModeleArbreEtat::roleChemin).toStringList(), QStringList{u"D-Poids"_s});
        QCOMPARE(m.index(1, 0, infos).data(ModeleArbreEtat::roleGenre).toString(), u"nombre"_s);
        QCOMPARE(m.index(0, 0, infos).data(ModeleArbreEtat::roleGenre).toString(), u"texte"_s);
    }

    // A refused table keeps its busy row and is not asked again until its node opens anew.
    void tableRefusee()
    {
        c.enPanne.insert(u"Modes"_s);
        ArbreEtat arbre(c.source());
        arbre.definirSociete(1);
        ModeleArbreEtat m(&arbre, u"Factures"_s);
        QAbstractItemModelTester testeur(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(ligne(m, u"Client"_s).isValid());
        // Finds the heading again at each use: the model rebuilds the node when answers come, and
        // an index kept from before could be stale. indexOf takes the first "Mode", which is the
        // link and not the value.
        const auto mode = [&] { return m.index(int(textes(m).indexOf(u"Mode"_s)), 0); };
        m.fetchMore(mode());
        QTRY_COMPARE(textes(m, mode()), QStringList{u"Chargement…"_s});
        QTRY_COMPARE(c.demandes.count(u"Modes"_s), 1);
        // Its (empty) sub-fields came: the node is rebuilt, still busy, and asks nothing more.
        QTRY_VERIFY(arbre.sousChamps().contains(u"Modes"_s));
        QCOMPARE(textes(m, mode()), QStringList{u"Chargement…"_s});
        // Lets the events already queued run, so that a second request posted by the rebuild would
        // be counted on the next line.
        QTest::qWait(0);
        QCOMPARE(c.demandes.count(u"Modes"_s), 1);
        c.enPanne.clear();
        // Closing then fetching stands for the user folding and unfolding the node. This is what
        // allows the second request, now that the refusal is lifted.
        m.fermer(mode());
        m.fetchMore(mode());
        QTRY_COMPARE(c.demandes.count(u"Modes"_s), 2);
        // "Modes" has no fields, so the successful answer leaves no row at all, not even the busy
        // one.
        QTRY_VERIFY(textes(m, mode()).isEmpty());
    }

    // Links are followed four deep; a table met twice after the base is not opened again.
    void profondeur()
    {
        ArbreEtat arbre(c.source());
        arbre.definirSociete(1);
        ModeleArbreEtat m(&arbre, u"Factures"_s);
        QTRY_VERIFY(ligne(m, u"Client"_s).isValid());
        QModelIndex n = ligne(m, u"Client"_s);
        m.fetchMore(n);
        QTRY_VERIFY(ligne(m, u"Parent"_s, n).isValid());
        n = ligne(m, u"Parent"_s, n);
        // The key of a nested heading joins the link fields from the base with ">", while the path
        // of a value below is a list of the same fields ended by the value's own name.
        QCOMPARE(n.data(ModeleArbreEtat::roleCle).toString(), u"Id Client>Id Parent"_s);
        m.fetchMore(n);
        // Répertoire twice after the base: "Id Parent" opens no further (and, technical, has no row).
        QTRY_COMPARE(textes(m, n), (QStringList{u"Nom"_s}));
        QCOMPARE(m.index(0, 0, n).data(ModeleArbreEtat::roleChemin).toStringList(),
                 (QStringList{u"Id Client"_s, u"Id Parent"_s, u"Nom"_s}));
    }

    // The model keeps no ticks of its own: it asks `coche` for the state of a path and reports a
    // change through `basculer`. Here `colonnes` plays the owner of the selection.
    void cases()
    {
        ArbreEtat arbre(c.source());
        arbre.definirSociete(1);
        ModeleArbreEtat m(&arbre, u"Factures"_s);
        QList<QStringList> colonnes;
        m.coche = [&](const QStringList &ch) { return colonnes.contains(ch); };
        m.basculer = [&](const QStringList &ch, const QString &genre) {
            // A failed QCOMPARE leaves the lambda alone, not the test function; the test is still
            // recorded as failed.
            QCOMPARE(genre, u"texte"_s);
            if (!colonnes.removeOne(ch))
                colonnes.append(ch);
        };
        QTRY_VERIFY(ligne(m, u"Numéro"_s).isValid());
        const QModelIndex numero = ligne(m, u"Numéro"_s);
        QCOMPARE(numero.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(m.setData(numero, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(colonnes, QList<QStringList>{{u"Numéro"_s}});
        QCOMPARE(numero.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Already ticked: nothing toggles twice.
        QVERIFY(!m.setData(numero, Qt::Checked, Qt::CheckStateRole));
        // Removing the boxes takes away both the check state and the checkable flag. The row is
        // looked up again because the earlier index may not outlive the change.
        m.definirCases(false);
        QTRY_VERIFY(ligne(m, u"Numéro"_s).isValid());
        QVERIFY(!ligne(m, u"Numéro"_s).data(Qt::CheckStateRole).isValid());
        QVERIFY(!(m.flags(ligne(m, u"Numéro"_s)) & Qt::ItemIsUserCheckable));
    }

    // A click anywhere on a value row toggles its column once: on its name, on its box, and
    // with no boxes at all (the template editor's tree).
    void clicSurLaLigne_data()
    {
        QTest::addColumn<bool>("avecCases");
        QTest::addColumn<bool>("surLaCase");
        QTest::newRow("nom, avec cases") << true << false;
        QTest::newRow("case") << true << true;
        QTest::newRow("nom, sans cases") << false << false;
    }
    void clicSurLaLigne()
    {
        QFETCH(bool, avecCases);
        QFETCH(bool, surLaCase);
        ArbreEtat arbre(c.source());
        arbre.definirSociete(1);
        ModeleArbreEtat m(&arbre, u"Factures"_s);
        m.definirCases(avecCases);
        // Records each toggle instead of a state, so a click handled twice leaves two entries. An
        // odd count for a path reads as ticked.
        QList<QStringList> bascules;
        m.coche = [&](const QStringList &ch) { return bascules.count(ch) % 2 == 1; };
        m.basculer = [&](const QStringList &ch, const QString &) { bascules.append(ch); };
        VueArbreEtat vue(&arbre, &m);
        vue.resize(300, 400);
        vue.show();
        // The row's rectangle is worth using once the view is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        QTRY_VERIFY(vue.trouver(u"Numéro"_s).isValid());
        const QModelIndex numero = vue.trouver(u"Numéro"_s);
        const QRect rang = vue.visualRect(numero);
        // The box leads the row; the name is well to its right.
        const QPoint point = surLaCase ? QPoint(rang.left() + 10, rang.center().y())
                                       : QPoint(rang.left() + 60, rang.center().y());
        // Sent to the viewport, because visualRect() gives viewport coordinates.
        QTest::mouseClick(vue.viewport(), Qt::LeftButton, {}, point);
        // One entry exactly: the box's own toggle and the click on the row must not both act, or
        // the second would undo the first.
        QCOMPARE(bascules, QList<QStringList>{{u"Numéro"_s}});
        if (avecCases)
            QCOMPARE(numero.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A link's heading only opens and closes.
        QTest::mouseClick(vue.viewport(), Qt::LeftButton, {},
                          vue.visualRect(vue.trouver(u"Client"_s)).center());
        QCOMPARE(bascules.size(), 1);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ModeleArbreEtat)
#include "tst_ModeleArbreEtat.moc"
