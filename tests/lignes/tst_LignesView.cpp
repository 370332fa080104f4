/*
 * Drives the quote lines table with Qt Test, either alone or inside a real document window.
 * `TableSeule` feeds the view replies built by `reponseLignes`, so heights, painting and reloads
 * are checked on data the test chooses. The other tests call `ouvrir`, which opens a `DevisWindow`
 * on the test server shared by the class; they slow down or refuse chosen requests with a `Panne`
 * to look at states that last only while a reply is awaited. `init` resets that server, signs in
 * and empties its journal before each test, so request counts start from zero. Line windows are
 * never opened here: the requests to open one are collected in `ouvertes`.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "Glisser.h"
#include "HorlogeEssai.h"
#include "commun/BoutonAvecHover.h"
#include "commun/ValeursFocalisees.h"
#include "documents/DevisFenetreStore.h"
#include "documents/DevisService.h"
#include "documents/DevisWindow.h"
#include "documents/LigneDevisFenetreStore.h"
#include "lignes/LignesModele.h"
#include "lignes/LignesView.h"
#include "listes/PoigneeLargeurColonne.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A quote's reply of `nombre` lines coded L1, L2…; `textes` replaces the text of some lines
// (by index), `quantites` their quantity, and `autres` adds or replaces other values.
QByteArray reponseLignes(int nombre, const QMap<int, QString> &textes,
                         const QMap<int, double> &quantites = {},
                         const QMap<int, QJsonObject> &autres = {})
{
    QJsonArray lignes;
    for (int i = 0; i < nombre; ++i) {
        // Ids are 9000 plus the index, codes and order start at 1: index 5 gives Id 9005, code L6,
        // order 6 and reference REF-5. Tests compare these ids with the row they chose.
        QJsonObject l{{u"Id"_s, 9000 + i},
                      {u"Code"_s, u"L%1"_s.arg(i + 1)},
                      {u"Ordre"_s, i + 1},
                      {u"Référence"_s, u"REF-%1"_s.arg(i)},
                      {u"Texte"_s, textes.value(i, u"Article %1"_s.arg(i))},
                      {u"Quantité"_s, quantites.value(i, 1)}};
        // Applied last, so a value given here wins over `textes` and `quantites`. An index missing
        // from the map gives an empty object and leaves the line as built.
        const QJsonObject a = autres.value(i);
        for (auto it = a.begin(); it != a.end(); ++it)
            l.insert(it.key(), it.value());
        lignes.append(l);
    }
    const QJsonObject o{{u"ok"_s, true},
                        {u"devis"_s, QJsonObject{{u"Id"_s, 901}, {u"Code"_s, u"DOC901"_s}}},
                        {u"lignes"_s, lignes}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A lines area over a document state filled from a reply, without a server.
struct TableSeule
{
    // Declared before `vue` because members are built in declaration order and the view is
    // constructed from this state; destruction runs the other way, so the view goes first.
    DevisSaisie saisie;
    LignesView vue{saisie, LignesView::Environnement{}};

    // The id 901 is the one `reponseLignes` puts in its reply. `genre` decides the columns: with
    // "Livraisons" the last one is the quantity.
    explicit TableSeule(const QString &genre = u"Devis"_s)
        : saisie(FenetreDevis{901, std::nullopt, genre}, DevisSaisie::Environnement{})
    {
        // The size is fixed because the free width sets where long texts wrap, and the height how
        // many rows are shown; `hauteurs` later narrows it to 700.
        vue.resize(1200, 420);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
    }
    QTableView *table() const { return vue.table(); }
    // Finds a column by its displayed title, so tests don't depend on its position. The search
    // starts at 1 because section 0 is the drag handle; -1 means no column has that title.
    int colonne(const QString &titre) const
    {
        for (int c = 1; c < table()->model()->columnCount(); ++c)
            if (table()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == titre)
                return c;
        return -1;
    }
};

} // namespace

// The server, session, stores and list of opened lines live as long as the class and are shared by
// its tests, so a test that leaves something in them must clean it up or rely on `init`.
class TestLignesView : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    GestionState gestion;
    DevisFenetreStore store;
    LigneDevisFenetreStore lignesStore;
    // Filled by the callback `ouvrir` installs, in the order lines were asked for. `init` clears
    // it, and a test that counts openings partway through clears it again.
    QList<FenetreLigneDevis> ouvertes;

    // Opens a window on a document and, by default, waits for its reply, returning null if it
    // doesn't come in time. Pass `attendre` as false when the load is meant to fail, since
    // `reponse()` would then never be filled. The caller deletes the window.
    QPointer<DevisWindow> ouvrir(qint64 id, const QString &table, bool attendre = true)
    {
        DevisSaisie::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.store = &store;
        e.lignes = &lignesStore;
        DevisWindow::Vues vues;
        // The window builds its lines area through this factory, so the test can hand the view its
        // own environment. Opening a line then only records the request, with no second window to
        // manage.
        vues.lignes = [this](DevisSaisie &saisie) -> QWidget * {
            LignesView::Environnement le;
            le.etat.ouvrirFenetreLigne = [this](const FenetreLigneDevis &f) { ouvertes.append(f); };
            return new LignesView(saisie, le);
        };
        FenetreDevis f;
        f.id = id;
        f.table = table;
        QPointer<DevisWindow> w = new DevisWindow(f, e, vues);
        w->resize(1240, 860);
        w->show();
        if (attendre && !essai::attendreQue([&] { return w->saisie().reponse().has_value(); }))
            return nullptr;
        return w;
    }

    // Titles of the model's columns, handle excluded. They are read from the model, not from the
    // header's visible sections, so a hidden column must leave the model to disappear from this
    // list.
    static QStringList entetes(const QTableView *t)
    {
        QStringList r;
        for (int c = 1; c < t->model()->columnCount(); ++c)
            r.append(t->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Quantities are formatted with the default locale: 4.5 is expected as "4,5" in
        // `rechargementUneLigne`, whatever the machine's settings.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QVERIFY(banc.demarrer());
    }

    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        ouvertes.clear();
        // Emptied last, so requests sent by the setup above are not counted in a test's own.
        banc.serveur.effacerJournal();
    }

    void parGenre_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("titres");
        QTest::addColumn<QStringList>("poignees");
        // Grips are listed by column key, the columns by displayed title, and the two can differ:
        // the key "Référence" is titled "Réf.", "Taux TVA" is titled "TVA". Titles without a grip
        // here, such as "Qté", are columns of fixed width.
        const QStringList poigneesVente{u"Référence"_s, u"Texte"_s, u"Remise"_s, u"Taux TVA"_s,
                                        u"Représentant"_s};
        const QStringList vente{u"Réf."_s, u"Texte"_s, u"Qté"_s, u"Prix HT"_s, u"Écotaxe"_s,
                                u"Remise"_s, u"HT"_s, u"TVA"_s, u"TTC"_s,
                                u"Prix achat HT"_s, u"Marge"_s, u"Représentant"_s};
        QTest::newRow("devis") << qint64(701) << u"Devis"_s << vente << poigneesVente;
        QTest::newRow("commande") << qint64(711) << u"Commandes"_s << vente << poigneesVente;
        QTest::newRow("livraison") << qint64(721) << u"Livraisons"_s
                                   << QStringList{u"Réf."_s, u"Texte"_s, u"Qté"_s}
                                   << QStringList{u"Référence"_s, u"Texte"_s};
        QTest::newRow("facture") << qint64(731) << u"Factures"_s << vente << poigneesVente;
        QTest::newRow("achat") << qint64(741) << u"Achats"_s
                               << QStringList{u"Réf."_s, u"Texte"_s, u"Qté"_s, u"Prix achat HT"_s,
                                              u"HT"_s, u"TVA"_s, u"TTC"_s, u"N° Commande"_s}
                               << QStringList{u"Référence"_s, u"Texte"_s, u"Taux TVA"_s,
                                              u"Numéro Commande"_s};
    }

    // Each kind shows its columns, its lines and, for orders and invoices, the quick add.
    void parGenre()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QStringList, titres);
        QPointer<DevisWindow> w = ouvrir(id, table);
        QVERIFY(w);
        auto *vue = w->findChild<LignesView *>();
        QVERIFY(vue);
        // Checks the model's consistency now and on each later change signal, and reports a breach
        // as a test failure.
        QAbstractItemModelTester testeur(vue->modele(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(entetes(vue->table()), titres);
        QCOMPARE(vue->table()->model()->rowCount(), 2);
        // Column 2 is the text for all five kinds: 0 is the handle, 1 the reference.
        const QModelIndex texte = vue->table()->model()->index(0, 2);
        QCOMPARE(texte.data().toString(), u"Café moulu 250 g"_s);
        QCOMPARE(vue->findChild<QLabel *>(u"nombre"_s)->text(), u"2"_s);
        QCOMPARE(vue->findChild<QWidget *>(u"ajoutRapide"_s) != nullptr,
                 table == u"Commandes" || table == u"Factures");
        QVERIFY(vue->findChild<BoutonAvecHover *>(u"creer"_s)->isEnabled());
        // Nothing is selected yet, so there is no line to delete; `rangees` checks that selecting
        // one turns the button on.
        QVERIFY(!vue->findChild<BoutonAvecHover *>(u"supprimer"_s)->isEnabled());
        // The text column takes what the others leave. Sections are sized by the view only;
        // the columns without a fixed width carry a grip on their trailing edge.
        QHeaderView *h = vue->table()->horizontalHeader();
        for (int c = 0; c < h->count(); ++c)
            QCOMPARE(h->sectionResizeMode(c), QHeaderView::Fixed);
        QVERIFY(h->sectionSize(2) >= 100);
        QStringList trouvees;
        for (auto *p : h->findChildren<PoigneeLargeurColonne *>()) {
            // A grip is named "poignee." followed by its column's key. Taking everything after the
            // first dot turns "poignee.Taux TVA" into "Taux TVA" and would keep a key holding a
            // dot whole.
            const QString cle = p->objectName().section(u'.', 1);
            trouvees.append(cle);
            int section = -1;
            // `colonnes()` has no entry for the handle, so header section c matches entry c - 1.
            for (int c = 1; c < h->count(); ++c)
                if (vue->modele()->colonnes().at(c - 1).spec.cle == cle)
                    section = c;
            QVERIFY(section > 0);
            // The grip straddles the edge, its fifth pixel column standing on it: a section
            // starting at 100 and 80 wide ends at 180, so the grip's left must be 176.
            QCOMPARE(p->geometry().left() + 4,
                     h->sectionViewportPosition(section) + h->sectionSize(section));
        }
        QFETCH(QStringList, poignees);
        // The order of child widgets says nothing about the order of columns, so both lists are
        // sorted before they are compared.
        trouvees.sort();
        poignees.sort();
        QCOMPARE(trouvees, poignees);
        QVERIFY(!essai::capturer(w, u"lignes-"_s + table).isEmpty());
        delete w;
    }

    // Rows are dragged by their handle only; the selection, the double click and the menus.
    void rangees()
    {
        QPointer<DevisWindow> w = ouvrir(701, u"Devis"_s);
        QVERIFY(w);
        auto *vue = w->findChild<LignesView *>();
        QAbstractItemModel *m = vue->table()->model();
        QVERIFY(m->flags(m->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
        QVERIFY(!m->flags(m->index(0, 2)).testFlag(Qt::ItemIsDragEnabled));
        // No row is dragged while a reorder is on its way (here refused, the order kept).
        Panne lente;
        lente.point = u"enregistrer"_s;
        // Long enough for the checks below to run while the reorder is still awaiting its reply;
        // with an immediate answer the blocked state could be missed.
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        QVERIFY(vue->etat().deplacerLignes({1}, 0));
        QVERIFY(vue->etat().reordonnancement());
        QVERIFY(!m->flags(m->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
        QTRY_VERIFY_WITH_TIMEOUT(!vue->etat().reordonnancement(), 10000);
        banc.serveur.effacerPannes();
        QTRY_COMPARE(w->saisie().lignesLocales().at(1).id(), 7012);

        // Row 1 is chosen first so that the double click on row 0 below has a selection to move:
        // it must go from 7012 to 7011 and open that same line.
        vue->table()->selectRow(1);
        QCOMPARE(vue->etat().selectionLigne(), 7012);
        QVERIFY(vue->findChild<BoutonAvecHover *>(u"supprimer"_s)->isEnabled());
        const QRect r = vue->table()->visualRect(m->index(0, 2));
        // An item view takes a double click after the press that selects.
        QTest::mouseClick(vue->table()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(vue->table()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(ouvertes.size(), 1);
        QCOMPARE(ouvertes.first().ligneId, 7011);
        QCOMPARE(vue->etat().selectionLigne(), 7011);

        // Created without a parent, so the test owns the menu and frees it. The menu is only
        // built, not shown, which avoids a popup loop blocking the test.
        std::unique_ptr<QMenu> menu(vue->menuLigne(w->saisie().lignesLocales().at(0), nullptr));
        QStringList textes;
        for (QAction *a : menu->actions())
            textes.append(a->isSeparator() ? u"-"_s : a->text());
        QCOMPARE(textes, (QStringList{u"Modifier la ligne…"_s, u"-"_s, u"Supprimer la ligne"_s}));

        // Hiding a column from the header's menu.
        std::unique_ptr<QMenu> colonnes(vue->menuColonnes(nullptr));
        QAction *texte = nullptr;
        for (QAction *a : colonnes->actions())
            if (a->text() == u"Texte")
                texte = a;
        QVERIFY(texte && texte->isChecked());
        // Toggling the entry has to act at once: the titles are read right after, with no wait.
        texte->toggle();
        QVERIFY(!entetes(vue->table()).contains(u"Texte"_s));
        QCOMPARE(colonnes->actions().constLast()->text(), u"Mémoriser la présentation"_s);
        delete w;
    }

    // Dragging a grip sets the column's width from the width drawn when the drag began, with
    // the floors of each column; the text column keeps taking the free width.
    void poignees_data()
    {
        // Two names for one column: `cle` finds the grip, `titre` finds the width in
        // `largeursColonnes()`, which is indexed by title.
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<int>("distance");
        QTest::addColumn<double>("retenue");   // in the widths by title; 0: the drawn one + distance
        QTest::addColumn<bool>("dessinChange");
        // The kept width is the drawn one plus the distance: 126 after a drag of 30 means the
        // column was drawn 96 wide.
        QTest::newRow("référence élargie") << u"Référence"_s << u"Réf."_s << 30 << 126.0 << true;
        QTest::newRow("remise réduite") << u"Remise"_s << u"Remise"_s << -16 << 44.0 << true;
        // A drag far beyond the column's own width shows its floor: -300 stops at 44 here, and
        // -500 stops at 240 for the text column below.
        QTest::newRow("au plus étroit") << u"Représentant"_s << u"Représentant"_s << -300 << 44.0 << true;
        // The drawn width of the text column depends on what the other columns leave, so no fixed
        // number can be given; 0 asks `poignees` to compute the expectation from the width it
        // reads.
        QTest::newRow("texte : retenu, pas dessiné") << u"Texte"_s << u"Texte"_s << 20 << 0.0 << false;
        QTest::newRow("texte : au moins 240") << u"Texte"_s << u"Texte"_s << -500 << 240.0 << false;
    }
    void poignees()
    {
        QFETCH(QString, cle);
        QFETCH(QString, titre);
        QFETCH(int, distance);
        QFETCH(double, retenue);
        QFETCH(bool, dessinChange);
        QPointer<DevisWindow> w = ouvrir(701, u"Devis"_s);
        QVERIFY(w);
        auto *vue = w->findChild<LignesView *>();
        QHeaderView *h = vue->table()->horizontalHeader();
        auto *poignee = h->findChild<PoigneeLargeurColonne *>(u"poignee."_s + cle);
        QVERIFY(poignee);
        int section = -1;
        for (int c = 1; c < h->count(); ++c)
            if (vue->modele()->colonnes().at(c - 1).spec.cle == cle)
                section = c;
        // Both widths are read before the drag, as the expectations below are relative to them.
        const int avant = h->sectionSize(section);
        const int texteAvant = h->sectionSize(2);
        essai::glisser(poignee, poignee->rect().center(), QPoint(distance, 0));
        if (retenue == 0)
            retenue = avant + distance;
        QCOMPARE(vue->etat().largeursColonnes().value(titre), retenue);
        // The text column keeps its drawn size even though a new width was recorded for it,
        // because it fills the remaining space.
        QCOMPARE(h->sectionSize(section), dessinChange ? int(retenue) : avant);
        // What one column loses the text column gains. If "Remise" goes from 60 to 44, the
        // subtracted term is -16 and the text column must be 16 wider. "Représentant" is expected
        // to leave the text column as it was.
        if (cle != u"Texte" && cle != u"Référence")
            QCOMPARE(h->sectionSize(2), texteAvant - (cle == u"Remise" ? int(retenue) - avant : 0));
        // The grip followed the edge it drags.
        QCOMPARE(poignee->geometry().left() + 4,
                 h->sectionViewportPosition(section) + h->sectionSize(section));
        delete w;
    }

    // Rows are as tall as their text (six lines at most, 28 points at least); the rows shown are
    // measured at once, the others once the event loop is idle.
    void hauteurs()
    {
        TableSeule t;
        // A carriage return separates the lines of a stored text; `rechargementUneLigne` checks
        // that it is shown as a newline.
        const QString troisLignes = u"un\rdeux\rtrois"_s;
        const QString huitLignes = u"1\r2\r3\r4\r5\r6\r7\r8"_s;
        const QString longue = u"Un texte assez long pour tenir sur plusieurs lignes "_s.repeated(4);
        // With 200 rows of at least 28, a view 420 high shows fifteen at most, so row 190 is far
        // out of sight and exercises the delayed measure, while rows 0 to 8 carry the cases
        // measured at once.
        t.saisie.installer(DevisService::decoder(reponseLignes(
                               200, {{2, troisLignes}, {4, huitLignes}, {6, longue},
                                     {8, u"<p><b>Gras</b></p><p>puis</p>"_s}, {190, troisLignes}})),
                           false);
        QTableView *table = t.table();
        const int ligne = table->fontMetrics().lineSpacing();
        QCOMPARE(table->rowHeight(0), 28);
        QVERIFY(table->rowHeight(2) >= 3 * ligne);
        // Eight lines are cut to six, plus 12 for the margins: a line spacing of 16 gives 6 * 16 +
        // 12 = 108.
        QCOMPARE(table->rowHeight(4), 6 * ligne + 12);
        // Text stored as HTML counts too: two paragraphs must take more than one line's height.
        QVERIFY(table->rowHeight(8) > 28);
        const int longueLarge = table->rowHeight(6);
        // Row 190 has the same text as row 2 but is measured only when the event loop is idle,
        // hence the wait. Row 189, with a single line, must stay at the minimum.
        QTRY_COMPARE(table->rowHeight(190), table->rowHeight(2));
        QCOMPARE(table->rowHeight(189), 28);
        QVERIFY(!essai::capturer(&t.vue, u"lignes-hauteurs"_s).isEmpty());

        // Narrower: the long text wraps on more lines.
        t.vue.resize(700, 420);
        // The new width calls for a fresh measure that may arrive later, so this waits. The three
        // short lines don't wrap, and their two rows must still agree.
        QTRY_VERIFY(table->rowHeight(6) > longueLarge);
        QCOMPARE(table->rowHeight(2), table->rowHeight(190));
    }

    // Every row's handle cell is drawn alike, whatever the cells drawn before it show (a
    // delivery's last column is its quantity, which once leaked into the next row's handle).
    void poigneesDessinees()
    {
        TableSeule t(u"Livraisons"_s);
        // Quantities with different digits and lengths, so that one painted into a neighbouring
        // handle would make the images differ.
        t.saisie.installer(DevisService::decoder(reponseLignes(
                               4, {}, {{0, 10}, {1, 2}, {2, 37}, {3, 5}})),
                           false);
        QTableView *table = t.table();
        QCOMPARE(table->model()->headerData(table->model()->columnCount() - 1, Qt::Horizontal)
                     .toString(),
                 u"Qté"_s);
        const QImage image = table->viewport()->grab().toImage();
        // The grabbed image is in device pixels while `visualRect` is in logical ones. At a ratio
        // of 2, a cell 28 high covers 56 rows of the image, so position and size are both scaled.
        const qreal echelle = image.devicePixelRatio();
        const auto cellule = [&](int rangee) {
            const QRect r = table->visualRect(table->model()->index(rangee, 0));
            return image.copy(QRectF(r.topLeft() * echelle, r.size() * echelle).toRect());
        };
        // Row 0 is the reference because no quantity cell comes before its handle; each later row
        // follows one.
        for (int rangee = 1; rangee < 4; ++rangee)
            QVERIFY2(cellule(rangee) == cellule(0), qPrintable(QString::number(rangee)));
        QVERIFY(!essai::capturer(&t.vue, u"lignes-livraison-poignees"_s).isEmpty());
    }

    // Ctrl+N in the document window adds a line as the lines area's button does: not for a
    // document the server cannot give, nor while a reload runs.
    void nouvelleLigneAuClavier()
    {
        // Reads what the document window offers for Ctrl+N: an entry must be present and active.
        // The entry may exist while inactive, which is the state expected after a refused load.
        const auto nouvelleLigne = [](QWidget *w) {
            const auto &n = ValeursFenetre::de(w)->nouveauLocal();
            return n && n->actif;
        };
        Panne refus;
        refus.point = u"tl/bloc/app|document-vente"_s;
        refus.erreur = u"Document introuvable."_s;
        banc.serveur.panne(refus);
        // Not waiting for a reply is required here: the refusal sets `erreur()`, and `reponse()`
        // stays empty.
        QPointer<DevisWindow> w = ouvrir(711, u"Commandes"_s, false);
        QTRY_VERIFY(w->saisie().erreur().has_value());
        QVERIFY(ValeursFenetre::de(w)->nouveauLocal());
        QVERIFY(!nouvelleLigne(w));
        delete w;
        banc.serveur.effacerPannes();

        w = ouvrir(711, u"Commandes"_s);
        QVERIFY(w);
        QTRY_VERIFY(nouvelleLigne(w));
        Panne lente;
        lente.point = u"tl/bloc/app|document-vente"_s;
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        // The task starts running when called and is kept, so the state during the reload can be
        // checked before its end is awaited. The delay of 500 ms leaves time for both checks.
        auto recharge = w->saisie().chargementInitial();
        QTRY_VERIFY(w->saisie().chargement());
        QTRY_VERIFY(!nouvelleLigne(w));
        // A task can't be copied, so it is moved into the wait.
        QVERIFY(essai::attendre(std::move(recharge)).reussi());
        QTRY_VERIFY(nouvelleLigne(w));
        ouvertes.clear();
        // Calls the action directly, as the shortcut would. The line is created first and opened
        // afterwards, so the opening is waited for.
        ValeursFenetre::de(w)->nouveauLocal()->action();
        QTRY_COMPARE(ouvertes.size(), 1);
        // The creation must be over before the window is deleted, not just the line opened.
        QTRY_VERIFY(!w->findChild<LignesView *>()->etat().creationLigneEnCours());
        delete w;
    }

    // A reload where one line changed: that row's texts and height follow, the others' texts,
    // the selection and the scroll stay.
    void rechargementUneLigne()
    {
        TableSeule t;
        t.saisie.installer(DevisService::decoder(reponseLignes(60, {})), false);
        QTableView *table = t.table();
        // The table can scroll only once its rows are laid out; before that, setting the position
        // below would have no effect.
        QTRY_VERIFY(table->verticalScrollBar()->maximum() > 0);
        table->selectRow(5);
        QCOMPARE(t.vue.etat().selectionLigne(), 9005);
        table->verticalScrollBar()->setValue(1);
        // Read back instead of assuming 1, so the final check compares with the position the bar
        // really took.
        const int defilement = table->verticalScrollBar()->value();
        const int qte = t.colonne(u"Qté"_s);
        QAbstractItemModel *m = table->model();
        QCOMPARE(m->index(5, qte).data().toString(), u"1"_s);
        // Only row 5 differs from the first reply, in text and quantity; row 4 is the witness that
        // must not change. Passing true installs the reply as a reload, where the first call
        // passed false.
        t.saisie.installer(DevisService::decoder(reponseLignes(60, {{5, u"a\rb\rc"_s}}, {{5, 4.5}})),
                           true);
        QCOMPARE(m->index(5, qte).data().toString(), u"4,5"_s);
        QCOMPARE(m->index(5, t.colonne(u"Texte"_s)).data().toString(), u"a\nb\nc"_s);
        QCOMPARE(m->index(4, qte).data().toString(), u"1"_s);
        QCOMPARE(m->index(4, t.colonne(u"Texte"_s)).data().toString(), u"Article 4"_s);
        QVERIFY(table->rowHeight(5) > 28);
        QCOMPARE(table->rowHeight(4), 28);
        QCOMPARE(table->currentIndex().row(), 5);
        QCOMPARE(table->verticalScrollBar()->value(), defilement);
    }

    // A reload tells the rows whose cells may show something else: a value a shown column reads,
    // or a line whose keys changed; a value no shown column reads tells nothing.
    void rangeesDites_data()
    {
        QTest::addColumn<QJsonObject>("avant");
        QTest::addColumn<QJsonObject>("apres");
        QTest::addColumn<bool>("dite");
        // No shown column reads this key, so it changes the line without changing any cell.
        const QJsonObject memo{{u"Mémo atelier"_s, u"a"_s}};
        QTest::newRow("valeur montrée") << QJsonObject{{u"Référence"_s, u"R"_s}}
                                        << QJsonObject{{u"Référence"_s, u"S"_s}} << true;
        // Same digits, opposite sign: the comparison has to see the whole value.
        QTest::newRow("nombre montré") << QJsonObject{{u"Prix Vente HT"_s, 10}}
                                       << QJsonObject{{u"Prix Vente HT"_s, -10}} << true;
        // The memo is not shown, yet its row is told: a changed set of keys is enough. The next
        // case keeps the same keys and changes only the hidden value, so nothing is told.
        QTest::newRow("clé ajoutée") << QJsonObject() << memo << true;
        QTest::newRow("valeur cachée") << memo << QJsonObject{{u"Mémo atelier"_s, u"b"_s}} << false;
        QTest::newRow("rien") << memo << memo << false;
    }

    void rangeesDites()
    {
        QFETCH(QJsonObject, avant);
        QFETCH(QJsonObject, apres);
        QFETCH(bool, dite);
        TableSeule t;
        t.saisie.installer(DevisService::decoder(reponseLignes(20, {}, {}, {{5, avant}})), false);
        QAbstractItemModel *m = t.table()->model();
        const QString texteAvant = m->index(5, t.colonne(u"Réf."_s)).data().toString();
        QList<int> dites;
        // Connected after the first install, so only the signals of the reload are collected.
        QObject::connect(m, &QAbstractItemModel::dataChanged, m,
                         [&](const QModelIndex &haut, const QModelIndex &bas) {
                             // Each range is spread into rows and the list compared exactly: a
                             // range covering rows 4 to 6, or row 5 told twice, would fail as
                             // surely as a missing signal.
                             for (int r = haut.row(); r <= bas.row(); ++r)
                                 dites.append(r);
                         });
        t.saisie.installer(DevisService::decoder(reponseLignes(20, {}, {}, {{5, apres}})), true);
        QCOMPARE(dites, dite ? QList<int>{5} : QList<int>{});
        if (!dite)
            QCOMPARE(m->index(5, t.colonne(u"Réf."_s)).data().toString(), texteAvant);
        QCOMPARE(t.vue.modele()->id(5), 9005);
    }

    // A row's menu takes its line and its document when it opens: chosen once the window
    // moved to another quote, it deletes or opens the line of the quote it was opened on.
    void menuApresDeplacement_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("supprimer") << u"Supprimer la ligne"_s;
        QTest::newRow("modifier") << u"Modifier la ligne…"_s;
    }
    void menuApresDeplacement()
    {
        QFETCH(QString, action);
        QPointer<DevisWindow> w = ouvrir(701, u"Devis"_s);
        QVERIFY(w);
        auto *lignes = w->findChild<LignesView *>();
        QVERIFY(lignes);
        // Copied, because the move to another quote replaces the window's lines while the menu
        // made from this one stays open.
        const LigneBrute l7011 = w->saisie().lignesLocales().first();
        QCOMPARE(l7011.code(), u"L7011"_s);
        std::unique_ptr<QMenu> menu(lignes->menuLigne(l7011, nullptr));
        QVERIFY(essai::attendre(w->saisie().allerA(801)).reussi());
        QTRY_COMPARE(w->saisie().ligneDocument()->id(), 801);
        // Requests made by the move are dropped, so the count below covers only what the menu's
        // action sends.
        banc.serveur.effacerJournal();
        QAction *a = nullptr;
        for (QAction *x : menu->actions())
            if (x->text() == action)
                a = x;
        QVERIFY(a && a->isEnabled());
        a->trigger();
        if (action == u"Supprimer la ligne"_s) {
            QTRY_COMPARE(banc.nombre(u"enregistrer"_s), 1);
            const RequeteRecue r = banc.requetes(u"enregistrer"_s).constFirst();
            // The window now shows 801, yet the request must name line L7011 under document
            // DOC701, both taken when the menu was built.
            QCOMPARE(r.champ(u"code"_s), u"L7011"_s);
            QCOMPARE(r.champ(u"top"_s), u"Devis|DOC701"_s);
        } else {
            QCOMPARE(ouvertes.size(), 1);
            QCOMPARE(ouvertes.first().devisId, 701);
            // The line window gets its document through this store, so the context must describe
            // the original quote too: its code and its two lines for navigation.
            const auto c = lignesStore.contexte(ouvertes.first());
            QVERIFY(c);
            QCOMPARE(c->codeDevis, u"DOC701"_s);
            QCOMPARE(c->lignesNavigation.size(), 2);
            QCOMPARE(c->lignesNavigation.first().id(), 7011);
            // The store outlives the test, so the context left by this opening is removed by hand.
            lignesStore.oublier(ouvertes.first());
        }
        BancSession::laisserFinir();
        delete w;
    }

    // While a move loads, the delete button and the rows' menu are off: nothing reads the line
    // under the document that comes next.
    void actionsPendantUnDeplacement()
    {
        QPointer<DevisWindow> w = ouvrir(701, u"Devis"_s);
        QVERIFY(w);
        auto *lignes = w->findChild<LignesView *>();
        auto *supprimer = lignes->findChild<BoutonAvecHover *>(u"supprimer"_s);
        lignes->table()->selectRow(0);
        QTRY_VERIFY(supprimer->isEnabled());
        Panne lente;
        lente.point = u"tl/bloc/app|devis"_s;
        lente.delaiMs = 1500;
        banc.serveur.panne(lente);
        QCoro::Task<bool> deplacement = w->saisie().allerA(801);
        // The target id is taken at once, before the reply. Until it arrives, the id and the
        // loaded lines may belong to two documents, which is why the actions must be off.
        QCOMPARE(w->saisie().idDocument(), 801);
        QTRY_VERIFY(!supprimer->isEnabled());
        std::unique_ptr<QMenu> menu(lignes->menuLigne(w->saisie().lignesLocales().first(), nullptr));
        // Every entry except the separators must be disabled; the entry's text is reported when
        // one is not.
        for (QAction *a : menu->actions())
            QVERIFY2(a->isSeparator() || !a->isEnabled(), qPrintable(a->text()));
        const QRect rangee = lignes->table()->visualRect(lignes->table()->model()->index(0, 1));
        // Stands in for a right click on row 0. No popup may open, because the request comes while
        // the move is still loading.
        Q_EMIT lignes->table()->customContextMenuRequested(rangee.center());
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(essai::attendre(std::move(deplacement)).reussi());
        QTRY_COMPARE(w->saisie().ligneDocument()->id(), 801);
        // Counted after the move has ended, so a deletion sent late would be seen as well.
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
        BancSession::laisserFinir();
        delete w;
    }
};

// The class is declared in this source file, so its generated meta-object code has to be included
// here, after the class.
TAVOREL_ESSAI_MAIN_IHM(TestLignesView)
#include "tst_LignesView.moc"
