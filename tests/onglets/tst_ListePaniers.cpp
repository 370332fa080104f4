/*
 * Drives the basket list widget against a test server: a test shows the list for company 3, acts
 * on it through its widgets or its state, then checks both what is displayed and which requests
 * the server logged. init() gives each test a reset server, a new session, the Paniers tab and an
 * empty search; liste() then loads the list and clears the log, so later request counts start from
 * zero. The bench, gestion and ouvertes outlive a single test, so whatever a test changes in them
 * has to be put back by init() or by the test itself.
 */
#include "APIError.h"
#include "BancSession.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "Reglages.h"
#include "commun/FenetresValeurs.h"
#include "commun/Notifications.h"
#include "commun/RegistreFenetres.h"
#include "onglets/DetailPanier.h"
#include "onglets/FeuilleCommandePanier.h"
#include "onglets/ListePaniers.h"
#include "onglets/ModelePaniers.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Loads, deletions and orders are all logged under this one key, so a count mixes them: a deletion
// followed by its reload counts as 2. Tests that care which request was sent read its fields as
// well.
const QString point = u"tl/bloc/app|paniers"_s;

// Gathers the text of labels at any depth under w. Callers look for whole label texts, not
// fragments, and do not rely on their order.
QStringList textes(const QWidget *w)
{
    QStringList r;
    // Hidden labels are skipped while w is on screen. If w itself is not visible, every label is
    // taken, since visibility would then say nothing.
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w->window()) || !w->isVisible())
            r.append(l->text());
    return r;
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase() once at the start and
// init() before each test.
class TestListePaniers : public QObject
{
    Q_OBJECT

    BancSession banc;
    // A fresh session each test: it is the one published, whatever another test opened.
    std::unique_ptr<AuthViewModel> auth;
    GestionState gestion;
    // Filled by the window factory registered in initTestCase(), one entry per quote window
    // opened.
    QList<FenetreDevis> ouvertes;

    // A shown list of company 3, loaded.
    std::unique_ptr<ListePaniers> liste()
    {
        auto l = std::make_unique<ListePaniers>(*auth, gestion);
        l->resize(1000, 640);
        l->show();
        // QVERIFY expands to a plain return and cannot be used in a function that returns a value,
        // so a load that never ends is reported as null. Callers must check the pointer first.
        if (!essai::attendreQue([&] { return !l->etat().chargement(); }))
            return nullptr;
        banc.serveur.effacerJournal();
        return l;
    }

    // Selects through the state rather than the table, to test that the table and the detail pane
    // follow.
    static void selectionner(ListePaniers &l, const QStringList &ids)
    {
        QSet<QString> s(ids.begin(), ids.end());
        l.etat().setSelection(s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        // The registry is shared by the whole process, so this is done once. The factory records
        // the requested value and returns an empty widget, which lets a test check what would open
        // without building a real quote window.
        RegistreFenetres::shared().declarerGroupe<FenetreDevis>(
            {u"Devis"_s, QSize(300, 200)}, [this](const FenetreDevis &f) -> QWidget * {
                ouvertes.append(f);
                return new QWidget;
            });
    }
    void init()
    {
        // The server is reset before signing in, so the session belongs to the clean state.
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth = std::make_unique<AuthViewModel>();
        auth->choisirSociete({3, u"Atelier Durand"_s});
        // gestion is not rebuilt between tests: without these two lines, the tab or search text
        // left by one test would carry over into the next.
        gestion.setOngletActif(u"Paniers"_s);
        gestion.setTexte({});
        ouvertes.clear();
        // Comes last, so that signing in and choosing the company leave nothing in the log.
        // sansSociete() does not use liste() and expects zero requests.
        banc.serveur.effacerJournal();
    }

    void table()
    {
        // Built by hand because liste() returns only once loading is over, while this test must
        // see the loading state and attach the model tester before the first rows arrive.
        auto l = std::make_unique<ListePaniers>(*auth, gestion);
        QAbstractItemModelTester testeur(l->modele(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        l->show();
        // While the first load runs, the table is empty and says nothing.
        QVERIFY(l->etat().chargement());
        QCOMPARE(l->superposition(), QString());
        QTRY_VERIFY(!l->etat().chargement());
        QCOMPARE(l->modele()->rowCount(), 3);
        QCOMPARE(l->nombre()->text(), u"3 paniers"_s);
        QCOMPARE(l->superposition(), QString());
        QStringList titres;
        for (int c = 0; c < l->modele()->columnCount(); ++c)
            titres.append(l->modele()->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(titres, (QStringList{u"Date"_s, u"Client"_s, u"Login"_s, u"Articles"_s,
                                      u"Total TTC"_s, u"Suite"_s}));
        const auto cellule = [&](int r, int c) { return l->modele()->index(r, c).data().toString(); };
        QCOMPARE(cellule(0, ModelePaniers::date), u"14/12/26"_s);
        QCOMPARE(cellule(0, ModelePaniers::client), u"Émilie Garnier"_s);
        QCOMPARE(cellule(0, ModelePaniers::articles), u"2"_s);
        QCOMPARE(cellule(0, ModelePaniers::total), u"87,40 €"_s);
        QCOMPARE(cellule(0, ModelePaniers::suite), u"Pas de commande ensuite"_s);
        QCOMPARE(cellule(1, ModelePaniers::suite), u"A commandé ensuite"_s);
        QVERIFY(!l->table()->horizontalHeader()->sectionsClickable());

        // The search narrows the table and the count.
        gestion.setTexte(u"perrin"_s);
        // Checked without waiting: filtering acts on the loaded rows as soon as the text changes.
        QCOMPARE(l->modele()->rowCount(), 1);
        QCOMPARE(l->nombre()->text(), u"1 panier"_s);
        // A search without a match shows the same message as an empty list, and zero takes the
        // singular, as French does.
        gestion.setTexte(u"personne"_s);
        QCOMPARE(l->superposition(), u"Aucun panier en cours"_s);
        QCOMPARE(l->nombre()->text(), u"0 panier"_s);
    }

    void sansSociete()
    {
        // The company chosen in init() is remembered; a session that has none yet.
        Reglages::ouvrir()->remove(AuthViewModel::cleSociete);
        // Must be constructed after the key is removed, so that it finds no remembered company.
        AuthViewModel sans;
        QVERIFY(!sans.societe());
        ListePaniers l(sans, gestion);
        l.show();
        // Without a company no load starts, so the empty message is there at once and the server
        // is not contacted.
        QVERIFY(!l.etat().chargement());
        QCOMPARE(l.superposition(), u"Aucun panier en cours"_s);
        QCOMPARE(banc.nombre(point), 0);
    }

    void caseTous()
    {
        auto l = liste();
        QVERIFY(l);
        // The box reloads by itself. Loading has to begin within the click, otherwise the wait
        // below would pass at once and still see 3 rows instead of 4.
        l->caseTous()->click();
        QTRY_VERIFY(!l->etat().chargement());
        QCOMPARE(l->modele()->rowCount(), 4);
        QCOMPARE(banc.requetes(point).last().champ(u"tous"_s), u"1"_s);
        // The box sent the first request since liste() cleared the log, so this reload brings the
        // count to 2.
        l->findChild<QToolButton *>(u"recharger"_s)->click();
        QTRY_COMPARE(banc.nombre(point), 2);
    }

    void selectionEtDetail()
    {
        auto l = liste();
        QVERIFY(l);
        QCOMPARE(l->detail()->findChild<QLabel *>(u"sansPanier"_s)->text(),
                 u"Sélectionnez un panier"_s);
        // Selecting in the table updates the state, and the detail pane follows before the call
        // returns, hence no wait.
        l->table()->selectRow(0);
        QCOMPARE(l->etat().selection(), QSet<QString>{u"P-101"_s});
        QCOMPARE(l->detail()->findChild<QLabel *>(u"titre"_s)->text(), u"Panier de Émilie Garnier"_s);
        QStringList vu = textes(l->detail());
        for (const QString &t : {u"Mis à jour : 14/12/2026 18:02"_s, u"TH-204"_s, u"Tasse grès"_s,
                                 u"2"_s, u"12,50 €"_s, u"Port"_s, u"6,90 €"_s, u"Total"_s,
                                 u"87,40 €"_s})
            QVERIFY2(vu.contains(t), qPrintable(t));
        // Without shipping, neither "Port" nor "Total"; a quantity of 1.5 keeps its decimals.
        l->table()->selectRow(1);
        vu = textes(l->detail());
        QVERIFY(!vu.contains(u"Port"_s));
        QVERIFY(!vu.contains(u"Total"_s));
        QVERIFY(vu.contains(DetailPanier::texteQuantite(1.5)));
        // Only the length is checked, which leaves the decimal sign free: digit, separator, digit
        // makes 3.
        QVERIFY(DetailPanier::texteQuantite(1.5).size() == 3);
        // A basket without lines: the header row only.
        l->table()->selectRow(2);
        vu = textes(l->detail());
        QVERIFY(vu.contains(u"Référence"_s));
        // TH-204 was a line of the first basket, so this also shows that earlier lines do not
        // linger in the pane.
        QVERIFY(!vu.contains(u"TH-204"_s));
        // With two baskets the pane drops the details and reuses its placeholder label to show the
        // count.
        selectionner(*l, {u"P-101"_s, u"P-102"_s});
        QCOMPARE(l->table()->selectionModel()->selectedRows().size(), 2);
        QCOMPARE(l->detail()->findChild<QLabel *>(u"sansPanier"_s)->text(),
                 u"2 paniers sélectionnés"_s);
    }

    void toutSelectionner()
    {
        auto l = liste();
        QVERIFY(l);
        // Three baskets are loaded but two match, and selecting all must take only the rows that
        // pass the search.
        gestion.setTexte(u"garnier"_s);
        Notifications::shared().poster(Notifications::toutSelectionner);
        QCOMPARE(l->etat().selection(), (QSet<QString>{u"P-101"_s, u"P-103"_s}));
        // Another tab active: the notification is not ours.
        l->etat().setSelection({});
        // The selection was emptied first, so anything found in it afterwards could only come from
        // this notification.
        gestion.setOngletActif(u"Commandes"_s);
        Notifications::shared().poster(Notifications::toutSelectionner);
        QVERIFY(l->etat().selection().isEmpty());
    }

    void menu()
    {
        auto l = liste();
        QVERIFY(l);
        // Created without a parent, so the test owns each menu and must delete it.
        std::unique_ptr<QMenu> un(l->menu({u"P-101"_s}, nullptr));
        QStringList actions;
        for (QAction *a : un->actions())
            actions.append(a->isSeparator() ? u"—"_s : a->text());
        QCOMPARE(actions, (QStringList{u"Créer la commande…"_s, u"—"_s, u"Supprimer le panier"_s}));
        // Both actions concern a single basket, so two identifiers give an empty menu.
        std::unique_ptr<QMenu> deux(l->menu({u"P-101"_s, u"P-102"_s}, nullptr));
        QVERIFY(deux->isEmpty());
        // P-101 is loaded but hidden by this search, and a hidden basket gets no actions.
        gestion.setTexte(u"perrin"_s);
        std::unique_ptr<QMenu> cache(l->menu({u"P-101"_s}, nullptr));
        QVERIFY(cache->isEmpty());
    }

    void suppression()
    {
        auto l = liste();
        QVERIFY(l);
        l->table()->selectRow(1);
        auto *corbeille = l->detail()->findChild<QToolButton *>(u"supprimerPanier"_s);
        QCOMPARE(corbeille->toolTip(), u"Supprimer le panier"_s);
        corbeille->click();
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Supprimer 1 panier de Lucas Perrin ?"_s);
        essai::repondre(u"Annuler"_s);
        // The first question must be gone before the second click, or the next answer could reach
        // the wrong box.
        QTRY_VERIFY(!essai::boiteOuverte());
        QCOMPARE(banc.nombre(point), 0);

        corbeille = l->detail()->findChild<QToolButton *>(u"supprimerPanier"_s);
        corbeille->click();
        essai::repondre(u"Supprimer"_s);
        // The deletion, then the reload it triggers: the first request carries P-102, and the
        // table goes from 3 rows to 2.
        QTRY_COMPARE(banc.nombre(point), 2);
        QTRY_VERIFY(!l->etat().chargement());
        QCOMPARE(l->modele()->rowCount(), 2);
        QCOMPARE(banc.requetes(point).first().champ(u"identifiant"_s), u"P-102"_s);
        QCOMPARE(l->etat().selection(), QSet<QString>{});
    }

    // Company 5 chosen while the question was open: company 3's basket is not deleted there.
    void suppressionHorsDeLaSociete()
    {
        auto l = liste();
        QVERIFY(l);
        // The task is kept so that the test can go on while the question is open, then wait for
        // its end.
        QCoro::Task<> suppression = l->supprimer(l->etat().paniersCharges().at(1));
        QTRY_VERIFY(essai::boiteOuverte());
        auth->choisirSociete({5, u"Durand Négoce"_s});
        essai::repondre(u"Supprimer"_s);
        // The question and the refusal are both read through boiteOuverte(), so the wait is on the
        // text. The null test comes first because no box may be open between the two.
        QTRY_VERIFY(essai::boiteOuverte() &&
                    essai::boiteOuverte()->text() == u"Suppression impossible"_s);
        QVERIFY(essai::boiteOuverte()->informativeText().contains(
            u"la session est passée à une autre société."_s));
        essai::repondre(u"OK"_s);
        QVERIFY(essai::attendre(std::move(suppression)).reussi());
        // Changing company may load baskets under the same key, so the requests are searched for a
        // deletion instead of being counted.
        for (const RequeteRecue &r : banc.requetes(point))
            QVERIFY(r.champ(u"action"_s) != u"supprimer"_s);
    }

    void conversion()
    {
        auto l = liste();
        QVERIFY(l);
        l->table()->selectRow(0);
        l->detail()->findChild<QPushButton *>(u"creerCommande"_s)->click();
        // The sheet opens asynchronously, and feuille() is null before it opens and again after it
        // closes.
        QTRY_VERIFY(l->feuille() && l->feuille()->isVisible());
        FeuilleCommandePanier *feuille = l->feuille();
        QCOMPARE(feuille->windowModality(), Qt::WindowModal);
        QVERIFY(textes(feuille).contains(u"Convertir en commande le panier de Émilie Garnier"_s));
        QVERIFY(textes(feuille).contains(u"emilie.g — 14/12/2026 18:02 — 87,40 €"_s));
        QComboBox *modes = feuille->choixMode();
        QVERIFY(modes);
        QCOMPARE(modes->count(), 3);
        QCOMPARE(modes->itemText(0), u"Mode de règlement…"_s);
        QCOMPARE(modes->currentText(), u"Carte bancaire"_s);
        // Entry 0 is the prompt and the card is preselected. Index 2 is the transfer, found again
        // below as mode=Virement.
        modes->setCurrentIndex(2);

        // Slows only the order by 600 ms, long enough to observe the sheet while it waits. The
        // reload that follows is not delayed.
        Panne lente;
        lente.point = point;
        lente.action = u"commander"_s;
        lente.delaiMs = 600;
        banc.serveur.panne(lente);
        QTest::mouseClick(feuille->boutonConvertir(), Qt::LeftButton);
        // It waits for the reply, disabled; Escape does not close it meanwhile.
        QVERIFY(!feuille->boutonConvertir()->isEnabled());
        QTest::keyClick(feuille, Qt::Key_Escape);
        QVERIFY(feuille->isVisible());
        // From here the local sheet pointer must no longer be used.
        QTRY_VERIFY(!l->feuille());
        QCOMPARE(ouvertes.size(), 1);
        QVERIFY(ouvertes.first().id >= 1000);
        QCOMPARE(ouvertes.first().table, std::optional(u"Commandes"_s));
        QCOMPARE(ouvertes.first().instance, std::nullopt);
        const auto requetes = banc.requetes(point);
        QCOMPARE(requetes.first().champ(u"mode"_s), u"Virement"_s);
        QTRY_COMPARE(banc.nombre(point), 2);
        // The registry outlives this test, so the window opened here is closed rather than left
        // for the following ones.
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreDevis>())
            w->close();
    }

    void conversionAnnulee()
    {
        auto l = liste();
        QVERIFY(l);
        // Sets the basket to order in the state, without the button, and the sheet opens from
        // that. With no request running, Escape closes it, clears that basket and sends nothing.
        l->etat().preparerCommande(l->etat().paniersCharges().first());
        QTRY_VERIFY(l->feuille() && l->feuille()->isVisible());
        QTest::keyClick(l->feuille(), Qt::Key_Escape);
        QTRY_VERIFY(!l->feuille());
        QCOMPARE(l->etat().aCommander(), std::nullopt);
        QCOMPARE(banc.nombre(point), 0);
    }

    void erreurAffichee()
    {
        auto l = liste();
        QVERIFY(l);
        Panne p;
        p.point = point;
        p.erreur = u"<b>Base</b> indisponible"_s;
        // Armed after liste(), so the first load succeeds and only the reload fails.
        banc.serveur.panne(p);
        l->findChild<QToolButton *>(u"recharger"_s)->click();
        QTRY_VERIFY(l->erreur()->isVisible());
        QCOMPARE(l->erreur()->text(), APIError::serveur(u"<b>Base</b> indisponible"_s).errorDescription());
        // Plain text keeps tags sent by the server as literal characters instead of formatting.
        // The 3 rows already loaded stay in place after the failure.
        QCOMPARE(l->erreur()->textFormat(), Qt::PlainText);
        QCOMPARE(l->modele()->rowCount(), 3);
    }

    void capture()
    {
        auto l = liste();
        QVERIFY(l);
        l->table()->selectRow(0);
        // The header row has taken the count's new width.
        QTRY_VERIFY(l->nombre()->width() >= l->nombre()->sizeHint().width());
        const QString chemin = essai::capturer(l.get(), u"paniers"_s);
        QVERIFY(!chemin.isEmpty());
        const QImage image(chemin);
        // The image is in physical pixels and the widget size in logical ones: 1000 x 640 at a
        // ratio of 2 gives 2000 x 1280.
        QCOMPARE(image.size(), l->size() * l->devicePixelRatio());
        QVERIFY(l->detail()->findChild<QLabel *>(u"titre"_s)->isVisible());
        QCOMPARE(l->modele()->rowCount(), 3);
        // The detail pane sits under the table, both in view.
        QVERIFY(l->detail()->height() >= l->detail()->minimumSizeHint().height());
        QVERIFY(l->table()->height() >= 200);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestListePaniers)
#include "tst_ListePaniers.moc"
