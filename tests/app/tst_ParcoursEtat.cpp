/*
 * Plays one long session against the bench's server: seeds three invoices, their field list and a
 * stored report, then starts the application and reaches the report's window through the print
 * menu. The steps share that one window and must keep their order, since the grouping needs the
 * ticked columns and the save closes the window the exports are made from. Files handed to the
 * desktop are caught by a URL handler instead of opening a viewer. The outcome is judged at three
 * places: the window's state, the exported files and what the server holds at the end.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "commun/MenuAvecHover.h"
#include "etats/EtatWindow.h"
#include "etats/VueArbreEtat.h"
#include "commun/Pastille.h"
#include "gestion/GestionView.h"
#include "gestion/OngletsGestion.h"
#include "session/GestionState.h"
#include "session/Nouveaute.h"

#include "BancApp.h"
#include "CaptureFenetre.h"
#include "Reglages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <memory>

namespace tst_ParcoursEtat_ns {

using namespace Qt::StringLiterals;

namespace {

// The files the application asks the desktop to open.
class Ouvertures : public QObject
{
    Q_OBJECT

public:
    // Qt finds the handler by its name, so "ouvrir" has to stay a slot with this exact spelling.
    // The registration is global to the process and keeps a pointer to this object, hence the
    // removal in the destructor.
    Ouvertures() { QDesktopServices::setUrlHandler(u"file"_s, this, "ouvrir"); }
    ~Ouvertures() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> urls;

public Q_SLOTS:
    void ouvrir(const QUrl &url) { urls.append(url); }
};

// The date stays valid because id % 9 + 1 lies between 1 and 9 and so fits the literal "0" before
// it: 401 % 9 is 5, which gives 2026-12-06.
QJsonObject facture(int id, const QString &numero, int client, double total)
{
    return {{u"Id"_s, id}, {u"Numéro"_s, numero}, {u"Date"_s, u"2026-12-0%1"_s.arg(id % 9 + 1)},
            {u"Client"_s, client}, {u"Total"_s, total}};
}

// Ticks a field of the tree's first level as a click on its box does.
void cocher(VueArbreEtat *arbre, const QString &nom)
{
    // The tick goes through the model's check role, so the report changes by the tree's own route
    // rather than by a direct edit. The field must already be in the tree, which is why the test
    // first waits for valid indexes.
    arbre->model()->setData(arbre->trouver(nom), Qt::Checked, Qt::CheckStateRole);
}

// Compares the whole displayed label, so a reworded entry is not found and gives null.
QAction *entree(QMenu *menu, const QString &texte)
{
    for (QAction *a : menu->actions())
        if (a->text() == texte)
            return a;
    return nullptr;
}

} // namespace

// A user's walk through a report: log in, open a stored report from the invoices' print menu,
// tick a field, group by a column, export each format, save with Ctrl+S.
class tst_ParcoursEtat : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    // A failure here makes Qt Test skip the test functions, so the walk does not run without its
    // server.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void parcoursEtat()
    {
        // Client 101 has two invoices and client 102 has one, so grouping by client yields two
        // groups of unequal size.
        banc.serveur.definir(u"fiches"_s, QJsonObject{{u"Factures"_s, QJsonArray{
            facture(401, u"F1"_s, 101, 58.8), facture(402, u"F2"_s, 102, 120),
            facture(403, u"F3"_s, 101, 41.2)}}});
        // The field names repeat the keys written by facture(); Date is in the records but is not
        // offered as a field.
        banc.serveur.definir(u"champsEtats"_s, QJsonObject{{u"Factures"_s, QJsonObject{{u"champs"_s, QJsonArray{
            QJsonObject{{u"nom"_s, u"Numéro"_s}, {u"genre"_s, u"texte"_s}},
            QJsonObject{{u"nom"_s, u"Client"_s}, {u"genre"_s, u"entier"_s}},
            QJsonObject{{u"nom"_s, u"Total"_s}, {u"genre"_s, u"nombre"_s}}}}}}});
        // The report starts with a single column, C1 on Numéro. Later checks rely on it: Numéro is
        // found already ticked, and two more ticks bring the count to three.
        banc.serveur.definir(u"etats"_s, QJsonArray{QJsonObject{
            {u"id"_s, u"E-RF"_s}, {u"nom"_s, u"Relevé de factures"_s}, {u"base"_s, u"Factures"_s},
            {u"colonnes"_s, QJsonArray{QJsonObject{{u"id"_s, u"C1"_s}, {u"chemin"_s, QJsonArray{u"Numéro"_s}}}}}}});
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        // Declared before the application, so it is destroyed after it and still catches a file
        // opened late.
        Ouvertures ouvertures;
        auto demarrage = std::make_unique<Demarrage>();
        essai::jourDesFixtures(*demarrage);
        // Declared after demarrage, so the window is destroyed before the object that opened it.
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        essai::entrerDansLaGestion(fenetre.get());
        // A failed check inside the helper returns from the helper alone; without this test the
        // walk would go on with a window that is not ready.
        if (QTest::currentTestFailed())
            return;
        auto *vue = fenetre->findChild<GestionView *>();
        QTest::mouseClick(vue->barreOnglets()->bouton(u"Factures"_s), Qt::LeftButton);
        QTRY_COMPARE(demarrage->gestion().ongletActif(), u"Factures"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!demarrage->gestion().idsAffiches().value(u"Factures"_s).isEmpty(), 15000);

        // The stored report from the print menu.
        // The toolbar rebuilds its menus as the tab fills: the menu is looked for each time.
        QAction *releve = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            auto *imprimer = fenetre->findChild<MenuAvecHover *>(u"imprimer"_s);
            if (!imprimer)
                return false;
            // The signal is sent by hand so that a menu filled on opening gets its entries without
            // being popped up, which would grab the mouse.
            Q_EMIT imprimer->menuContenu()->aboutToShow();
            for (QAction *a : imprimer->menuContenu()->actions())
                if (a->text() == u"Relevé de factures"_s)
                    releve = a;
            return releve != nullptr;
        }()), 15000);
        // Triggered right after the successful search, with no event loop in between, because a
        // rebuilt toolbar could delete the action.
        releve->trigger();
        EtatWindow *w = nullptr;
        QTRY_VERIFY(([&] {
            // Cleared on each try, so a window seen earlier but hidden since is not kept.
            w = nullptr;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *e = qobject_cast<EtatWindow *>(t); e && e->isVisible())
                    w = e;
            return w != nullptr;
        }()));
        QTRY_COMPARE(w->saisie().etat().nom, u"Relevé de factures"_s);
        QVERIFY(w->windowTitle().startsWith(u"Relevé de factures — Factures"_s));

        // The displayed list's invoices are not these: the whole table is asked instead.
        QTRY_VERIFY(w->pastilleSource());
        QTest::mouseClick(w->pastilleSource()->findChild<QToolButton *>(u"quitterListe"_s), Qt::LeftButton);
        QVERIFY(!w->saisie().depuisListe());
        QVERIFY(!w->pastilleSource());

        // Tick the client and the total, group by the client from its chip's menu.
        QTRY_VERIFY(w->arbre()->trouver(u"Client"_s).isValid() && w->arbre()->trouver(u"Total"_s).isValid());
        QCOMPARE(w->arbre()->trouver(u"Numéro"_s).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        cocher(w->arbre(), u"Client"_s);
        // The total through the field search.
        w->recherche()->setText(u"TOT"_s);
        // Capitals "TOT" must find "Total". The tick is set in the results list and then read in
        // the tree once the text is cleared, which shows that both follow the same report.
        QVERIFY(w->modeRecherche());
        QCOMPARE(w->resultats()->item(0)->text(), u"Total"_s);
        w->resultats()->item(0)->setCheckState(Qt::Checked);
        w->recherche()->clear();
        QVERIFY(!w->modeRecherche());
        QCOMPARE(w->arbre()->trouver(u"Total"_s).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(w->saisie().etat().colonnes.size(), 3);
        // Columns follow the order of ticking: Numéro from the stored report, then Client, then
        // Total. Index 1 is therefore Client, and its id is read back because it was created by
        // the tick.
        const QString client = w->saisie().etat().colonnes[1].id;
        QVERIFY(w->pastilleColonne(client));
        entree(w->menuColonne(client), u"Regrouper par cette colonne"_s)->trigger();
        QTRY_VERIFY2(w->apercu()->model()->index(0, 0).data().toString() == u"Client : 101"_s,
                     qPrintable(w->legende()->text()));
        // More rows than the three invoices: the count also covers those added by the grouping.
        QTRY_COMPARE(w->apercu()->model()->rowCount(), 7);
        QVERIFY(!essai::capturer(w, u"parcours-etat"_s).isEmpty());

        // Each format: the PDF opens, the spreadsheet and the CSV land in Downloads.
        for (const auto format : {EtatSaisie::Format::pdf, EtatSaisie::Format::xlsx,
                                  EtatSaisie::Format::csv}) {
            // A click on a disabled button does nothing, so the loop waits until the previous
            // export has given the button back.
            QTRY_VERIFY(w->boutonExport(format)->isEnabled());
            QTest::mouseClick(w->boutonExport(format), Qt::LeftButton);
            // The suffix tells this round's file from the last one: during the xlsx round, a path
            // still ending in ".pdf" does not pass.
            QTRY_VERIFY(!w->saisie().exportEnCours() && !w->saisie().dernierFichier().isEmpty()
                        && w->saisie().dernierFichier().endsWith(
                            format == EtatSaisie::Format::pdf ? u".pdf"_s
                            : format == EtatSaisie::Format::xlsx ? u".xlsx"_s : u".csv"_s));
            QVERIFY(QFile::exists(w->saisie().dernierFichier()));
        }
        QVERIFY(!ouvertures.urls.isEmpty());
        // The PDF is exported first, so it is the first URL caught; section with -1 keeps what
        // follows the last slash.
        QCOMPARE(ouvertures.urls.first().toLocalFile().section(u'/', -1), u"Relevé de factures.pdf"_s);
        QVERIFY(!w->saisie().erreur());

        // Ctrl+S saves and closes the window.
        QPointer<EtatWindow> garde(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        // Accepts both endings, a window deleted on closing (the guard turns null) or one merely
        // hidden.
        QTRY_VERIFY(!garde || !garde->isVisible());
        const QJsonArray stockes = banc.serveur.etat(u"etats"_s).toArray();
        // Still one report: the save replaced the stored one instead of adding a second.
        QCOMPARE(stockes.size(), 1);
        QCOMPARE(stockes[0].toObject().value(u"colonnes"_s).toArray().size(), 3);
        // The grouping is stored as a sort entry carrying a separator, not as a property of the
        // column.
        QVERIFY(stockes[0].toObject().value(u"tris"_s).toArray()[0].toObject().contains(u"separateur"_s));
    }
};

} // namespace tst_ParcoursEtat_ns

using tst_ParcoursEtat_ns::tst_ParcoursEtat;

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursEtat)
#include "tst_ParcoursEtat.moc"
