/*
 * Drives the whole bank window against the test server and checks three things together: its
 * widgets, the state behind them and the requests the server logged. Before each test, init()
 * resets the server, reconnects and chooses company 3; the test then builds its own window on the
 * shared session. The list is loaded either by waiting on charger() or by showing the window and
 * polling until the state is idle. Server data has to be altered before that load, since the
 * window sees only what it has loaded.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "EnvoisBanque.h"
#include "banque/BanqueWindow.h"
#include "banque/ChoixTiersBanque.h"
#include "banque/ModeleMouvements.h"
#include "banque/ReglagesBanque.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/OrigineFiche.h"
#include "listes/ColonneSpec.h"
#include "listes/DelegueGrille.h"
#include "listes/GrilleTable.h"
#include "session/AuthViewModel.h"
#include "session/Preferences.h"

#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The row menu of the bank window and the look of its sheets.
class TestBanqueWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Each window receives its address, so it has to outlive them; the windows are locals of the
    // tests, destroyed before init() chooses the company again.
    AuthViewModel auth;

    // Flattens a menu to one string per entry, leaving separators out. A submenu becomes its title
    // followed by its own entries, read by recursion and joined with bars: one holding a single
    // tiers gives "Suggestions de tiers ▸ SCI Les Tilleuls".
    static QStringList textes(const QMenu &menu)
    {
        QStringList r;
        for (QAction *a : menu.actions())
            if (!a->isSeparator())
                r.append(a->menu() ? a->text() + u" ▸ "_s + textes(*a->menu()).join(u" | "_s)
                                   : a->text());
        return r;
    }

    // One field of a movement of company 3 on the test server.
    void modifierMouvement(qsizetype rang, const QString &cle, const QJsonValue &valeur)
    {
        // The JSON values are copies, so each level is put back into its parent, from the movement
        // up to the whole bank, before the server is given the result; a missed level would lose
        // the change. The rank is the place in the server's array, not the id: rank 1 is the rent,
        // whose id is 2.
        QJsonObject banque = banc.serveur.etat(u"banque"_s).toObject();
        QJsonObject s = banque.value(u"3"_s).toObject();
        QJsonArray mouvements = s.value(u"mouvements"_s).toArray();
        QJsonObject m = mouvements[rang].toObject();
        m.insert(cle, valeur);
        mouvements.replace(rang, m);
        s.insert(u"mouvements"_s, mouvements);
        banque.insert(u"3"_s, s);
        banc.serveur.definir(u"banque"_s, banque);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // An earlier test may have altered the server's movements or moved the session to company
        // 5; the reset and the choice of company 3 undo both.
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    void menuDeLigne_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QStringList>("entrees");
        QTest::newRow("règle et suggestion")
            << QList<qint64>{2}
            << QStringList{u"Ajouter une pièce…"_s, u"Appliquer la règle « loyer »"_s,
                           u"Suggestions de tiers ▸ SCI Les Tilleuls"_s,
                           u"Supprimer le mouvement"_s};
        // Movement 3 has its tiers, so the menu offers neither a rule nor suggestions, only the
        // receipt and the deletion.
        QTest::newRow("tiers déjà choisi")
            << QList<qint64>{3} << QStringList{u"Ajouter une pièce…"_s, u"Supprimer le mouvement"_s};
        // With more than one row the menu stays empty, even though movement 2 alone would fill it.
        QTest::newRow("deux lignes") << QList<qint64>{2, 3} << QStringList{};
    }
    void menuDeLigne()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, entrees);
        // The tiers named in the rent's label makes a suggestion.
        modifierMouvement(1, u"libelle"_s, u"PRLV LOYER SCI LES TILLEULS"_s);

        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}, &jourBanque});
        // Takes in all dates, so the movements looked for are loaded whatever their month.
        w.etat().setPeriode(PeriodeListe::toutes());
        (void)essai::attendre(w.etat().charger());
        QMenu menu;
        // The menu is built from the ids given, not from the table's selection, so no row has to
        // be selected first.
        w.remplirMenu(menu, QSet<qint64>(ids.cbegin(), ids.cend()));
        QCOMPARE(textes(menu), entrees);
    }

    // The table follows the colour preference while the window is open: the grid's tint and the
    // missing receipt's orange.
    void couleurs_data()
    {
        QTest::addColumn<bool>("couleurs");
        QTest::newRow("couleurs") << true;
        QTest::newRow("sans couleurs") << false;
    }
    void couleurs()
    {
        QFETCH(bool, couleurs);
        // The rent's category asks for a receipt it lacks.
        modifierMouvement(1, u"categorie"_s, u"Fournitures"_s);
        // The window is built and loaded under the opposite preference, which is switched only
        // afterwards. A table that read the preference just once, at construction, would fail both
        // rows.
        Preferences::shared().setCouleurs(!couleurs);
        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}, &jourBanque});
        w.etat().setPeriode(PeriodeListe::toutes());
        (void)essai::attendre(w.etat().charger());
        Preferences::shared().setCouleurs(couleurs);

        QCOMPARE(w.grille()->disposition(), u"Banque"_s);
        QCOMPARE(w.grille()->delegue()->teinte(),
                 ColonneSpec::couleur(u"Comptabilité"_s, couleurs));
        const EtatBanque &e = w.etat();
        // Display rows to look at: -1 means none found, and the check after the loop keeps such a
        // value from reaching the model.
        int manquante = -1;
        int fournie = -1;
        for (int r = 0; r < e.indicesAffiches().size(); ++r) {
            // The row r counts displayed movements, while mouvements() holds the loaded ones in
            // their own order; indicesAffiches() translates between the two.
            const MouvementBanque &m = e.mouvements().at(e.indicesAffiches().at(r));
            (m.pieceManquante() ? manquante : fournie) = r;
        }
        QVERIFY(manquante >= 0 && fournie >= 0);
        const QAbstractItemModel *modele = w.table()->model();
        const QVariant orange =
            modele->index(manquante, ModeleMouvements::piece).data(Qt::ForegroundRole);
        // The orange exists only with colours on; without them the model gives no foreground at
        // all, and the table keeps its default one.
        QCOMPARE(orange.isValid(), couleurs);
        QVERIFY(!modele->index(fournie, ModeleMouvements::piece).data(Qt::ForegroundRole).isValid());
        // The preference is shared by the whole process and init() does not touch it, so it is set
        // back here for the tests that follow.
        Preferences::shared().setCouleurs(true);
    }

    // The whole window is laid out 1080 wide at least and scrolls sideways when narrower.
    void largeurContenu()
    {
        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}, &jourBanque});
        auto *defilement = w.findChild<DefilementHorizontal *>();
        QVERIFY(defilement);
        QCOMPARE(defilement->contenu(), 1080);
        // The table has to sit inside the scrolling area, or it would stay put while the rest
        // moved sideways.
        QVERIFY(defilement->isAncestorOf(w.table()));
    }

    // A load closes the tiers picker, whose movement may be gone; the settings sheet stays with
    // what the user typed in it (the end of an import or an upload reloads the list).
    void chargementFermeLesFeuilles_data()
    {
        QTest::addColumn<bool>("reglages");
        QTest::newRow("choix du tiers") << false;
        QTest::newRow("réglages") << true;
    }
    void chargementFermeLesFeuilles()
    {
        QFETCH(bool, reglages);
        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}, &jourBanque});
        w.etat().setPeriode(PeriodeListe::toutes());
        w.show();
        // The window loads by itself here. charge() is also false before a load has begun, so the
        // wait asks for movements as well.
        QTRY_VERIFY_WITH_TIMEOUT(!w.etat().charge() && !w.etat().mouvements().isEmpty(), 10000);
        if (reglages)
            w.ouvrirReglages();
        else
            w.choisirTiers(w.etat().mouvements().first().id);
        // A QPointer turns null when its dialog is deleted, which lets the checks below accept a
        // sheet that was destroyed as well as one that was merely hidden. The cast gives both arms
        // of the choice a common type.
        QPointer<QDialog> feuille = reglages
                                        ? static_cast<QDialog *>(w.findChild<ReglagesBanque *>())
                                        : w.findChild<ChoixTiersBanque *>();
        QVERIFY(feuille);
        QTRY_VERIFY(feuille->isVisible());
        if (reglages)
            feuille->findChild<QPlainTextEdit *>()->setPlainText(u"Loyer\nTapée"_s);
        (void)essai::attendre(w.etat().charger());
        // Makes sure the reload did bring a response; a failed one would prove nothing about the
        // sheets.
        QVERIFY(w.etat().reponse().has_value());
        if (!reglages) {
            QVERIFY(!feuille || !feuille->isVisible());
            return;
        }
        QVERIFY(feuille && feuille->isVisible());
        QCOMPARE(static_cast<ReglagesBanque *>(feuille.data())->categories(), u"Loyer\nTapée"_s);
        feuille->reject();
    }

    // The session moves to another company: the window drops the former company's rows and
    // selection at once, shows the new company's, and "Actualiser" loads under it.
    void changementDeSociete()
    {
        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}, &jourBanque});
        w.etat().setPeriode(PeriodeListe::toutes());
        w.show();
        // Waits for the six movements of company 3, so that selectAll() has all of them to select.
        QTRY_VERIFY_WITH_TIMEOUT(!w.etat().charge() && w.etat().mouvements().size() == 6, 10000);
        w.table()->selectAll();
        QCOMPARE(w.etat().selection().size(), 6);
        // Emptied before the switch, so that the requests counted and examined below are those
        // made since.
        banc.serveur.effacerJournal();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QCOMPARE(w.windowTitle(), u"Banque — "_s + auth.titreSociete().value_or(QString()));
        // Checked straight after the switch, with no wait in between: the old rows have to go in
        // the same call, not when the new company's answer arrives.
        QCOMPARE(w.table()->model()->rowCount(), 0);
        QVERIFY(w.etat().selection().isEmpty());
        QVERIFY(!w.etat().reponse());
        // The former response was dropped just above, so one being present again can only be the
        // new company's.
        QTRY_VERIFY_WITH_TIMEOUT(!w.etat().charge() && w.etat().reponse(), 10000);
        QCOMPARE(w.table()->model()->rowCount(), 1);
        QCOMPARE(w.table()->model()->index(0, ModeleMouvements::libelle).data().toString(),
                 u"VIR NEGOCE"_s);
        QTest::mouseClick(w.findChild<QToolButton *>(u"Actualiser"_s), Qt::LeftButton);
        // One list request comes from the switch and the second from the click. It is logged
        // before its answer is installed, hence the further wait for the state to be idle.
        QTRY_COMPARE_WITH_TIMEOUT(envoisBanque(banc, u"liste"_s).size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.etat().charge(), 10000);
        QCOMPARE(w.table()->model()->rowCount(), 1);
        // Goes through each bank request since the switch, whatever its action, so that one still
        // sent under company 3 would show.
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|banque"_s))
            QCOMPARE(q.champ(u"societe"_s), u"5"_s);
    }

    // "Importer" → the file dialog → the statement goes under the window's company, and the
    // server's message shows.
    void importReleve()
    {
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"Relevé.csv"_s);
        {
            // The inner block closes the file, and so writes it out, before the import reads it.
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Date;Libellé;Montant\n02/12/2026;VIR DUPRE;240,50\n");
        }
        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}, &jourBanque});
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().reponse().has_value(), 10000);
        QTest::mouseClick(w.findChild<QToolButton *>(u"Importer"_s), Qt::LeftButton);
        QFileDialog *d = nullptr;
        // The assignment sits inside the condition because the macro evaluates it again until the
        // dialog has appeared.
        QTRY_VERIFY((d = w.findChild<QFileDialog *>(u"choixReleve"_s)) && d->isVisible());
        d->selectFile(chemin);
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog *>(d)->accept();
        // The file holds one movement, yet the message says 0: the count is the test server's
        // reply, shown as received.
        QTRY_COMPARE_WITH_TIMEOUT(w.etat().message(), u"Relevé importé : 0 mouvement(s)."_s,
                                  10000);
        const auto envois = envoisBanque(banc, u"deposer"_s);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois[0].champ(u"nom"_s), u"Relevé.csv"_s);
        QCOMPARE(envois[0].champ(u"usage"_s), u"import"_s);
        QCOMPARE(envois[0].champ(u"societe"_s), u"3"_s);
    }

    // A rule's tiers button opens the picker; the tiers found by its search goes into the rule
    // and is saved with it.
    void tiersDUneRegle()
    {
        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}, &jourBanque});
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().reponse().has_value(), 10000);
        // Built directly from the window's origin and response rather than through
        // ouvrirReglages(), so the test holds the sheet itself.
        ReglagesBanque reglages(w.etat().origine().valeur(), *w.etat().reponse());
        reglages.show();
        // The rule's button is recognised by its caption, the text that the sheet makes for tiers
        // F20.
        const QString tilleuls = ReglagesBanque::texteTiers(w.etat().reponse()->tiers, u"F20"_s);
        QPushButton *bouton = nullptr;
        for (QPushButton *b : reglages.findChildren<QPushButton *>())
            if (b->text() == tilleuls)
                bouton = b;
        QVERIFY(bouton);
        QTest::mouseClick(bouton, Qt::LeftButton);
        QPointer<ChoixTiersBanque> choix;
        QTRY_VERIFY((choix = reglages.findChild<ChoixTiersBanque *>()) && choix->isVisible());
        // Typed without its accent, the word still finds "Bureau Vallée". Two other rows stay
        // ahead of the match in the list, which puts it at row 2.
        QTest::keyClicks(choix->recherche(), u"vallee"_s);
        QCOMPARE(choix->liste()->count(), 3);
        QCOMPARE(choix->liste()->item(2)->text(), u"Bureau Vallée"_s);
        choix->liste()->setCurrentRow(2);
        // Return is pressed in the search field, where the focus stays while typing, and confirms
        // the list's current row.
        QTest::keyClick(choix->recherche(), Qt::Key_Return);
        QTRY_VERIFY(!choix || !choix->isVisible());
        // The rule changes from F20 to F21 in the sheet first; nothing goes to the server until
        // enregistrer().
        QCOMPARE(reglages.regles().first().tiers, u"F21"_s);

        QVERIFY(essai::attendre(reglages.enregistrer()).reussi());
        const auto envois = envoisBanque(banc, u"reglages"_s);
        QCOMPARE(envois.size(), 1);
        // Compares the start of the compact JSON text, so the order of the keys counts; rules
        // after the first are not looked at.
        QVERIFY(envois[0].champ(u"regles"_s).startsWith(
            u"[{\"motif\":\"loyer\",\"categorie\":\"Loyer\",\"tiers\":\"F21\"}"_s));
    }

    // Renders the two sheets with real loaded data and checks that each capture gives a result.
    // The window serves only to obtain that data; the picker's callback ignores the choice, as
    // none is made.
    void feuilles()
    {
        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}, &jourBanque});
        w.resize(1320, 600);
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().reponse().has_value(), 10000);
        ReglagesBanque reglages(w.etat().origine().valeur(), *w.etat().reponse());
        reglages.show();
        QVERIFY(!essai::capturer(&reglages, u"banque-reglages"_s).isEmpty());
        ChoixTiersBanque choix(w.etat().reponse()->tiers, u"F21"_s, [](QString) {});
        choix.show();
        QVERIFY(!essai::capturer(&choix, u"banque-tiers"_s).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestBanqueWindow)
#include "tst_BanqueWindow.moc"
