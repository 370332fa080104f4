/*
 * Runs the sub-list view of a record, its menus and its address editor through a test server and
 * through rows built in memory. The address tests load the list from the server with adresses(),
 * then read the server's journal to see what was sent. The document and agenda tests hand a ready
 * SousListeReponse to the constructor instead, and two editor tests replace the save with a
 * coroutine of their own. The bench is shared by the whole class, so init() resets it and empties
 * the journal before each test; the request counts rely on that.
 */
#include "Attente.h"
#include "BancSession.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/IndicateurActivite.h"
#include "fiche/EditeurAdresse.h"
#include "fiche/SousListeView.h"

#include "TextesCellules.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "listes/ColonnesStore.h"
#include "listes/GrilleTable.h"
#include <QCoroTimer>
#include <QMenu>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;
using Champs = QMap<QString, QString>;

class tst_SousListeView : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Builds the address list of record 101 in company 3 and returns it once rows are there, or
    // null when none come in time, so each caller checks the pointer first.
    std::unique_ptr<SousListeView> adresses()
    {
        auto v = std::make_unique<SousListeView>(3, 101, QStringLiteral("adresses"),
                                                 QStringLiteral("Adresses"));
        QSignalSpy charge(v.get(), &SousListeView::charge);
        v->resize(900, 400);
        v->show();
        // wait() only sees a signal emitted after it is called. The rows are looked at first, so a
        // list that is already filled does not wait for a signal that has passed.
        if (v->lignes().isEmpty() && !charge.wait(essai::delaiEchelle(10000)))
            return nullptr;
        return v;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Company 3 in use, as when the user opens its records.
        banc.session();
        // Read, extended and written back whole, so the other prefixes of the server stay as they
        // were.
        QJsonObject prefixes = banc.serveur.etat(QStringLiteral("prefixesCode")).toObject();
        prefixes.insert(QStringLiteral("Adresses"), QStringLiteral("AD"));
        banc.serveur.definir(QStringLiteral("prefixesCode"), prefixes);
        // Last step on purpose: the requests of the login and of the setup must not count in the
        // tests.
        banc.serveur.effacerJournal();
    }

    void liste()
    {
        auto v = adresses();
        QVERIFY(v);
        QCOMPARE(v->lignes().size(), 1);
        QCOMPARE(v->table()->model()->index(0, 2).data().toString(), QStringLiteral("3 quai Saint-Vincent"));
        QVERIFY(!essai::capturer(v.get(), QStringLiteral("SousListe-adresses")).isEmpty());
    }

    // A document sub-list is a list grid: the user's stored order and widths for its kind, cells
    // drawn from the rows as they show, the balance still due in orange.
    void grilleDisposition()
    {
        // Stored before the view is built, under the same key that disposition() returns below.
        QVERIFY(ColonnesStore::memoriser({{"Numéro", 140}, {"Date", 95}}, "Fiche.Répertoire.factures"));
        SousListeReponse r;
        r.ok = true;
        // Two rows that differ in their balance: 10.0 for Id 1 and 0.0 for Id 2, for the colour
        // and the empty cell checked below.
        for (const auto &[id, solde] : {std::pair{1, 10.0}, std::pair{2, 0.0}})
            r.fiches.append(*LigneBrute::depuisJSON(QJsonObject{
                {"Id", id}, {"Date", "2024-03-05"}, {"Numéro", QString::number(id)}, {"Solde", solde}}));
        SousListeView v(3, 101, QStringLiteral("factures"), QStringLiteral("Factures"), r);
        v.resize(900, 400);
        v.show();
        QCOMPARE(v.grille()->disposition(), QStringLiteral("Fiche.Répertoire.factures"));
        QHeaderView *entete = v.table()->horizontalHeader();
        // Visual position 0 holds model column 1: "Numéro" was stored first, though "Date" is
        // column 0 of the model. sectionSize() takes the model column, so 140 belongs to 1 and 95
        // to 0.
        QTRY_COMPARE(entete->logicalIndex(0), 1);
        QCOMPARE(entete->sectionSize(1), 140);
        QCOMPARE(entete->sectionSize(0), 95);
        QAbstractItemModel *m = v.table()->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Reste dû"));
        QCOMPARE(m->index(0, 4).data(Qt::ForegroundRole).value<QColor>(), QColor(0xE6, 0x7E, 0x22));
        // A balance of 0.0 gives an empty cell, not a zero.
        QCOMPARE(m->index(1, 4).data().toString(), QString());
        // The expected text comes from the shared formatter, so the test checks that the cell uses
        // it and not one fixed date format.
        QCOMPARE(m->index(0, 0).data().toString(), TextesCellules::texteDate(QDate(2024, 3, 5)));
        QCOMPARE(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
        QVERIFY(!essai::capturer(&v, QStringLiteral("SousListe-factures")).isEmpty());
    }

    // The menus of the sub-lists and what a double click opens: a document, a delivery or a
    // payment alone, every targeted event of the agenda.
    void menusEtOuvertures_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("ouvrir");
        QTest::newRow("factures") << u"factures"_s << u"Factures"_s << u"Ouvrir"_s;
        QTest::newRow("livraisons") << u"livraisons"_s << u"Livraisons"_s << u"Ouvrir"_s;
        QTest::newRow("réglements") << u"reglements"_s << u"Réglements"_s << u"Ouvrir"_s;
        QTest::newRow("agenda") << u"agenda"_s << u"Agenda"_s << u"Ouvrir l'événement"_s;
    }
    void menusEtOuvertures()
    {
        QFETCH(QString, quoi);
        QFETCH(QString, titre);
        QFETCH(QString, ouvrir);
        SousListeReponse r;
        r.ok = true;
        for (const int id : {1, 2})
            r.fiches.append(*LigneBrute::depuisJSON(
                QJsonObject{{"Id", id}, {"Date", "2024-03-05"}, {"Numéro", QString::number(id)}}));
        SousListeView v(3, 101, quoi, titre, r);
        v.resize(900, 400);
        v.show();
        QTRY_COMPARE(v.table()->model()->rowCount(), 2);
        // Returns the action texts of the menu for a set of ids. The menu is made without a
        // parent, so the caller owns it and the unique_ptr frees it. With no id or two ids the
        // menu still exists but has no action.
        const auto textes = [&v](const QSet<qint64> &ids) {
            std::unique_ptr<QMenu> m(v.menu(ids, nullptr));
            QStringList t;
            for (QAction *a : m->actions())
                t.append(a->text());
            return t;
        };
        QCOMPARE(textes({2}), QStringList{ouvrir});
        QCOMPARE(textes({1, 2}), QStringList{});
        QCOMPARE(textes({}), QStringList{});

        RegistreFenetres &registre = RegistreFenetres::shared();
        registre.declarerGroupe<FenetreDevis>({u"Document"_s, QSize(400, 300)});
        registre.declarerGroupe<FenetreReglement>({u"Réglement"_s, QSize(400, 300)});
        registre.declarerGroupe<FenetreAgenda>({u"Événement"_s, QSize(400, 300)});
        // Adds up the windows of the three groups, so one count serves each data row whichever
        // group its record opens in.
        const auto ouvertes = [&registre] {
            return registre.fenetres<FenetreDevis>() + registre.fenetres<FenetreReglement>() +
                   registre.fenetres<FenetreAgenda>();
        };
        // Opens record 2 through the menu. This window stays open and is the 1 that the counts
        // below start from.
        std::unique_ptr<QMenu> m(v.menu({2}, nullptr));
        m->actions().first()->trigger();
        QTRY_COMPARE(int(ouvertes().size()), 1);
        // Both rows selected, a double click on one: a document opens nothing, the agenda
        // opens each event.
        const bool agenda = quoi == u"agenda"_s;
        // The agenda row keeps its selection as it is, so cibles(0) gives only Id 1; the other
        // kinds select both rows and get 1 and 2.
        if (!agenda)
            v.table()->selectAll();
        const QSet<qint64> attendues = agenda ? QSet<qint64>{1} : QSet<qint64>{1, 2};
        QCOMPARE(v.cibles(0), attendues);
        // The signal is emitted directly, without a mouse event. Agenda: one target, one more
        // window, 1 + 1 = 2. The others: two targets, nothing opens and the count stays 1.
        Q_EMIT v.table()->doubleClicked(v.table()->model()->index(0, 0));
        QCoreApplication::processEvents();
        QCOMPARE(int(ouvertes().size()), agenda ? 2 : 1);
        // The registry is shared, so a window left open would be counted in the next data row.
        qDeleteAll(ouvertes());
    }

    // While a save runs, the sheet shows its progress indicator and "Enregistrer" waits.
    void indicateurPendantLEnregistrement()
    {
        bool libre = false;
        // A save that ends only when the test sets libre. The coroutine reads libre by reference,
        // so the variable has to outlive the save.
        const EditeurAdresse::Enregistrer lent =
            [&libre](std::shared_ptr<EditionAdresse>,
                     Champs) -> QCoro::Task<std::optional<QString>> {
            while (!libre)
                co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            co_return std::nullopt;
        };
        EditeurAdresse e(
            {QUuid::createUuid(), "AD1", {{"Ville", "Lyon"}}, false, std::nullopt, false}, lent);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QVERIFY(!e.activite()->isVisible());
        e.boutonEnregistrer()->click();
        // Can be checked right after the click: the save has started and cannot end while libre is
        // false.
        QVERIFY(e.activite()->isVisible());
        QVERIFY(!e.boutonEnregistrer()->isEnabled());
        // Set up after the click without missing the signal, since the save is still held until
        // the next line.
        QSignalSpy fin(&e, &EditeurAdresse::enregistrementTermine);
        libre = true;
        QVERIFY(fin.wait(essai::delaiEchelle(5000)));
        // isVisibleTo() looks at the indicator's own state relative to the sheet, so the check
        // holds even if the sheet has closed after the save.
        QVERIFY(!e.activite()->isVisibleTo(&e));
    }

    // The editor sends what changed; for a new address everything typed.
    void champsEnvoyes()
    {
        QList<Champs> envois;
        // Keeps the fields of each save in order and reports success: nullopt means no error
        // message.
        const EditeurAdresse::Enregistrer note =
            [&envois](std::shared_ptr<EditionAdresse>, Champs v) -> QCoro::Task<std::optional<QString>> {
            envois.append(v);
            co_return std::nullopt;
        };
        EditeurAdresse existante({QUuid::createUuid(), "AD1", {{"Ville", "Lyon"}, {"Nom", "Siège"}}, false, std::nullopt, false}, note);
        QVERIFY(essai::attendre(existante.lancerEnregistrement()).reussi());
        existante.definir("Ville", "");
        QVERIFY(essai::attendre(existante.lancerEnregistrement()).reussi());
        EditeurAdresse nouvelle({QUuid::createUuid(), "", {}, true, std::nullopt, false}, note);
        nouvelle.definir("Ville", "Brest");
        nouvelle.definir("Nom", "x");
        // Typed and then erased: for a new address the field still goes out, as an empty text.
        nouvelle.definir("Nom", "");
        QVERIFY(essai::attendre(nouvelle.lancerEnregistrement()).reussi());
        // Three saves: nothing changed gives an empty map, the emptied "Ville" goes out without
        // the untouched "Nom", and the new address sends both fields it was given.
        QCOMPARE(envois, (QList<Champs>{{}, {{"Ville", ""}}, {{"Ville", "Brest"}, {"Nom", ""}}}));
    }

    // A new address whose save fails after its draft was made keeps the draft: the retry
    // validates and saves that draft, and no second address is made.
    void reprisApresEchec()
    {
        // This first load is one of the two "sous-liste" requests counted at the end; the other is
        // the reload after the save.
        auto v = adresses();
        QVERIFY(v);
        // Both attempts share this object: the first writes the code and the draft id into it, and
        // the second finds them there.
        auto edition = std::make_shared<EditionAdresse>(
            EditionAdresse{QUuid::createUuid(), QString(), {}, true, std::nullopt, false});
        Panne p;
        p.point = QStringLiteral("enregistrer");
        p.erreur = QStringLiteral("Base verrouillée.");
        // The failure hits one save only: the second attempt succeeds with nothing reset in
        // between.
        banc.serveur.panne(p);
        const auto premier = essai::attendre(v->enregistrerAdresse(edition, {{"Ville", "Brest"}}));
        // The outer optional is empty if the task gave no value, the inner one if the save had no
        // error. value_or() flattens the two, so a task without a value fails the comparison too.
        QCOMPARE(premier.valeur.value_or(std::nullopt), std::optional<QString>(QStringLiteral("Base verrouillée.")));
        QVERIFY(!edition->code.isEmpty());
        QVERIFY(edition->idBrouillon);
        const auto second = essai::attendre(v->enregistrerAdresse(edition, {{"Ville", "Brest"}}));
        QVERIFY(second.reussi());
        QCOMPARE(*second.valeur, std::nullopt);
        // Two save attempts, but one draft made and one validation in all.
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|brouillon")), 1);
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|brouillon-valider")), 1);
        QCOMPARE(banc.requetes(QStringLiteral("tl/bloc/app|brouillon"))[0].champ("Id Répertoire"),
                 QStringLiteral("101"));
        // The journal also keeps the refused request, hence 2; the second must carry the code kept
        // from the first attempt.
        const auto saves = banc.requetes(QStringLiteral("enregistrer"));
        QCOMPARE(saves.size(), 2);
        QCOMPARE(saves[1].champ("code"), edition->code);
        // The list reloads after the save.
        QTRY_COMPARE(banc.nombre(QStringLiteral("tl/bloc/app|sous-liste")), 2);
    }

    // The sheet shows a failure in red and stays open.
    void echecDansLaFeuille()
    {
        auto v = adresses();
        QVERIFY(v);
        v->table()->selectRow(0);
        Q_EMIT v->table()->doubleClicked(v->table()->model()->index(0, 0));
        QTRY_VERIFY(v->editeur() && v->editeur()->isVisible());
        EditeurAdresse *e = v->editeur();
        // Shows that the sheet was filled from the row before the test changes the field.
        QCOMPARE(e->valeurs().value("Ville"), QStringLiteral("Lyon"));
        Panne p;
        p.point = QStringLiteral("enregistrer");
        p.erreur = QStringLiteral("Refus du serveur.");
        banc.serveur.panne(p);
        e->definir("Ville", "Lyon 2e");
        // Ready before the click, so the end of the save cannot be missed.
        QSignalSpy fin(e, &EditeurAdresse::enregistrementTermine);
        e->boutonEnregistrer()->click();
        QVERIFY(fin.wait(essai::delaiEchelle(10000)));
        QVERIFY(e->isVisible());
        QCOMPARE(e->erreur()->text(), QStringLiteral("Refus du serveur."));
        QVERIFY(!essai::capturer(e, QStringLiteral("EditeurAdresse")).isEmpty());
        // The refused request is in the journal with the new value, so the failure came from the
        // server and not from a check in the sheet.
        QCOMPARE(banc.requetes(QStringLiteral("enregistrer"))[0].champ("Ville"), QStringLiteral("Lyon 2e"));
        // The failure left the sheet open; it is closed here before the view is destroyed.
        e->reject();
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_SousListeView)
#include "tst_SousListeView.moc"
