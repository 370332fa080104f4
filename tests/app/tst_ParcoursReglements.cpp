/*
 * Follows one payment from its entry to its deposit at the bank, then looks at the data sheet of
 * another. The link between the windows is the test server: the payment saved in the first is
 * found by client and invoice in the list the second loads, and its id is then used to check the
 * deposit. The client is added to the server's data before the application starts. Each step waits
 * for its data or for its button to be enabled, since acting earlier would meet an empty window.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "commun/RegistreFenetres.h"
#include "infos/DonneesFicheView.h"
#include "reglements/EncaissementWindow.h"
#include "reglements/ReglementFicheWindow.h"
#include "reglements/ReglementWindow.h"
#include "session/GestionState.h"
#include "session/Nouveaute.h"

#include "BancApp.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <memory>

using essai::entrerDansLaGestion;
using namespace Qt::StringLiterals;

namespace {

// Finds an open window by its type, for windows that a key press opens without returning a
// pointer. Hidden ones are skipped, since a closed window can stay among the top-level widgets
// until it is deleted. The result is null when there is none, so callers poll it.
template <typename T> T *fenetreOuverte()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

} // namespace

// A payment's way through the application: received on "Réglements" (Ctrl+N), found by its
// invoice number, saved, then deposited at the bank from "Encaissement"; a recorded payment's
// window shows its data sheet (Ctrl+I).
class tst_ParcoursReglements : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void recevoirPuisRemettre()
    {
        // QJson objects and arrays are values: these are copies, and the change reaches the server
        // only when each one is put back, the array into the object and the object into the state.
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        QJsonArray rep = fiches.value(u"Répertoire"_s).toArray();
        rep.append(QJsonObject{{u"Id"_s, 203}, {u"Code"_s, u"C203"_s}, {u"Nom"_s, u"Garage Lenoir"_s},
                               {u"Modification"_s, u"20261201000000"_s}});
        fiches.insert(u"Répertoire"_s, rep);
        banc.serveur.definir(u"fiches"_s, fiches);
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        // Started only now, so that the application loads data that already includes client 203.
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
        if (QTest::currentTestFailed())
            return;

        // The tab decides what Ctrl+N creates; here it must be the payments tab, so that the key
        // opens the entry window.
        demarrage->gestion().setOngletActif(u"Réglements"_s);
        QTest::keyClick(fenetre.get(), Qt::Key_N, Qt::ControlModifier);
        ReglementWindow *saisie = nullptr;
        QTRY_VERIFY((saisie = fenetreOuverte<ReglementWindow>()));
        QCOMPARE(saisie->windowTitle(), u"Réception de réglements"_s);
        // The lists must be in before an invoice number is typed, as the search that follows
        // relies on loaded data.
        QTRY_VERIFY_WITH_TIMEOUT(saisie->saisie().listes(), 30000);

        auto *numero = saisie->findChild<QLineEdit *>(u"numeroPiece"_s);
        QTest::keyClicks(numero, u"803"_s);
        QTest::keyClick(numero, Qt::Key_Return);
        // If the invoice never gets ticked, the failure message shows the window's own error, or
        // "-" when it has none.
        QTRY_VERIFY2_WITH_TIMEOUT(saisie->saisie().coches().contains(u"F803"_s),
                                  qPrintable(saisie->saisie().erreur().value_or(u"-"_s)), 30000);
        QCOMPARE(saisie->saisie().tiers()->nom, u"Garage Lenoir"_s);
        auto *enregistrer = saisie->findChild<QPushButton *>(u"enregistrer"_s);
        QTRY_VERIFY_WITH_TIMEOUT(enregistrer->isEnabled(), 30000);
        enregistrer->click();
        QTRY_COMPARE_WITH_TIMEOUT(saisie->findChild<QLabel *>(u"statut"_s)->text(),
                                  u"Réglement de Garage Lenoir enregistré."_s, 15000);
        // The status text shown above means that the save has been answered, so the last request
        // logged is that save.
        const auto envoi = banc.requetes(u"tl/bloc/app|reglements"_s).last();
        QCOMPARE(envoi.champ(u"action"_s), u"enregistrer"_s);
        QCOMPARE(envoi.champ(u"ids"_s), u"F803"_s);
        // 203 is the id of the client added at the start: the window worked it out from the
        // invoice number alone.
        QCOMPARE(envoi.champ(u"tiers"_s), u"203"_s);

        // No menu opens the deposit window yet: the registry does.
        auto *depot = qobject_cast<EncaissementWindow *>(
            RegistreFenetres::shared().ouvrir(u"encaissement"_s));
        QVERIFY(depot);
        QTRY_VERIFY_WITH_TIMEOUT(depot->etat().liste(), 15000);
        // The server gives the new payment its id, so it is searched for by client and invoice; 0
        // means not found.
        qint64 recu = 0;
        for (const auto &r : depot->etat().liste()->reglements)
            if (r.client == u"Garage Lenoir"_s && r.pieces == u"F803"_s)
                recu = r.id;
        QVERIFY(recu > 0);
        // Printing is turned off before the deposit, so that the run does not depend on a printer.
        depot->etat().setImprimer(false);
        auto *table = depot->findChild<QTableView *>(u"reglements"_s);
        int rang = -1;
        // The table's own row is needed to tick the payment, and it may differ from the position
        // in the loaded list. It is found by the invoice shown in column 8.
        for (int i = 0; i < table->model()->rowCount(); ++i)
            if (table->model()->index(i, 8).data().toString() == u"F803"_s)
                rang = i;
        QVERIFY(rang >= 0);
        // Ticks the box of the first column through the model, with no need for the row to be in
        // view.
        table->model()->setData(table->model()->index(rang, 0), Qt::Checked, Qt::CheckStateRole);
        auto *remettre = depot->findChild<QPushButton *>(u"remettre"_s);
        QTRY_VERIFY_WITH_TIMEOUT(remettre->isEnabled(), 15000);
        remettre->click();
        QTRY_VERIFY_WITH_TIMEOUT(depot->etat().message(), 15000);
        // The exact text, with slip number R102, holds only because the server's data was reset
        // before the test.
        QCOMPARE(*depot->etat().message(), u"1 réglement(s) remis en banque, remise R102."_s);
        const auto remise = banc.requetes(u"tl/bloc/app|encaissement"_s);
        bool vu = false;
        for (const auto &q : remise)
            vu = vu || (q.champ(u"action"_s) == u"encaisser"_s &&
                        q.champ(u"ids"_s) == QString::number(recu));
        QVERIFY(vu);
        // The deposited payment left the list.
        QTRY_VERIFY_WITH_TIMEOUT(!depot->etat().enCours(), 15000);
        // Checked once the window is no longer busy; the list read earlier would still contain the
        // payment.
        for (const auto &r : depot->etat().liste()->reglements)
            QVERIFY(r.id != recu);
        depot->close();
        saisie->close();

        // A recorded payment, opened as its list row opens it: Ctrl+I shows its data sheet.
        auto *fiche = qobject_cast<ReglementFicheWindow *>(
            RegistreFenetres::shared().ouvrir(FenetreReglement{41}));
        QVERIFY(fiche);
        QTRY_VERIFY_WITH_TIMEOUT(fiche->etat().fiche(), 15000);
        fiche->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fiche));
        QTest::keyClick(fiche, Qt::Key_I, Qt::ControlModifier);
        DonneesFicheView *feuille = nullptr;
        QTRY_VERIFY((feuille = fiche->findChild<DonneesFicheView *>()));
        // The sheet appears before its rows, hence the second wait. Its second row is then
        // compared by column: the field's name in 1, its value in 2.
        QTRY_COMPARE_WITH_TIMEOUT(feuille->table()->rowCount(), 2, 15000);
        QCOMPARE(feuille->table()->item(1, 1)->text(), u"Guichet"_s);
        QCOMPARE(feuille->table()->item(1, 2)->text(), u"Agence Centre"_s);
        QCOMPARE(banc.requetes(u"tl/bloc/app|infos"_s).last().champ(u"table"_s), u"Réglements"_s);
        feuille->close();
        fiche->close();
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursReglements)
#include "tst_ParcoursReglements.moc"
