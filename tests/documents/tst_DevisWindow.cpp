/*
 * Drives a document window against a test server, from loading to saving, and checks what the
 * widgets show and what requests leave. A test adjusts the server's fixtures or plants a fault,
 * opens the window, waits for the record's reply, then finds widgets by object name and works them
 * with clicks and keys. The server, the session state, the management state and the draft store
 * are members shared by the tests, and init() puts back the server and the session before each
 * data row. Fixtures and faults have to be set before the request they should affect, so they
 * mostly come ahead of the opening. Loading, layout and closing finish in the event loop, hence
 * the QTRY_ checks in front of plain comparisons.
 */
#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "commun/BoutonAvecHover.h"
#include "commun/VueIndisponible.h"
#include "documents/ChangementNumeroView.h"
#include "documents/DevisFenetreStore.h"
#include "documents/DevisWindow.h"
#include "documents/TransportGeodis.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/OrigineFiche.h"
#include "repertoire/ChoixClient.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QJsonArray>
#include <QJsonObject>
#include <QTableWidget>
#include <QToolButton>
#include <QLocale>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

class TestDevisWindow : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Handed to the window by pointer: changing its company or user during a test changes the
    // session under a window already open.
    AuthViewModel auth;
    // init() does not touch this one: a test that sets the displayed ids clears them itself before
    // ending, as chargement() does.
    GestionState gestion;
    // Holds new documents between their preparation and their creation. A window with id 0 depends
    // on it, while one opened on an existing id needs no preparation here.
    DevisFenetreStore store;

    // The window receives addresses of this object's members, so it must not outlive the test
    // object.
    DevisSaisie::Environnement environnement()
    {
        DevisSaisie::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.store = &store;
        return e;
    }

    // Returns right after show(), usually before the record has arrived, so callers wait for
    // saisie().reponse() before reading fields. The QPointer turns null once the window is
    // destroyed, which is how tests see that it really closed.
    QPointer<DevisWindow> ouvrir(const FenetreDevis &f)
    {
        // The empty last argument supplies no view callbacks. A test needing one, such as
        // conversionHorsOrigine(), builds its window itself.
        QPointer<DevisWindow> w = new DevisWindow(f, environnement(), {});
        w->resize(1240, 860);
        w->show();
        return w;
    }

    // A dialog's button by its text.
    static QPushButton *bouton(QWidget *dialogue, const QString &texte)
    {
        // Takes the first button whose whole text is equal, so a dialog with two buttons of the
        // same text would yield whichever is listed first.
        for (QPushButton *b : dialogue->findChildren<QPushButton *>())
            if (b->text() == texte)
                return b;
        // Null when no text matches; callers use the result directly, so the text they pass must
        // be one the dialog shows.
        return nullptr;
    }

    static FenetreDevis existante(qint64 id, const QString &table)
    {
        // Only the id and the kind are set. New documents go the other way, with id 0 and a fresh
        // UUID as their identity.
        FenetreDevis f;
        f.id = id;
        f.table = table;
        return f;
    }

    // A capture waits for the labels filled by the install to be laid out, and for the bottom
    // area to take its share of the height.
    static void attendreMiseEnPage(DevisWindow *w)
    {
        // A label the kind does not have is skipped: a delivery, for instance, has neither a total
        // nor a representative. By default a QTRY_ check that fails here leaves this helper alone,
        // marking the test failed while its caller carries on.
        for (const QString &nom : {u"totalTTC"_s, u"representant"_s, u"solde"_s})
            if (auto *l = w->findChild<QLabel *>(nom))
                QTRY_VERIFY(l->width() >= l->sizeHint().width());
        // The height wanted is cut to whole pixels, as the viewport's height is an integer.
        auto *bas = w->findChild<QScrollArea *>(u"zoneBas"_s);
        QTRY_COMPARE(bas->viewport()->height(), int(w->disposition().hauteurBasFixe()));
    }

    // Logs the session's state in as another user, in company 3.
    bool connecterComme(const QString &identifiant, const QString &passe)
    {
        // Gives true only if the login call succeeded and the state says it is authenticated; the
        // company is chosen after that. Coming back to company 3 matters to autreSession(), where
        // the user must be the sole difference.
        auth.setIdentifiant(identifiant);
        auth.setMotDePasse(passe);
        if (!essai::attendre(auth.connecter()).reussi() || !auth.isAuthenticated())
            return false;
        auth.choisirSociete({3, u"Atelier Durand"_s});
        return true;
    }

    // The requests a document's save makes.
    int envoisSauvegarde() const
    {
        // Adds up three endpoints, since a save may go through the page, the validation of a draft
        // or the numbering. A sum of 0 therefore shows that none of them was called, which a count
        // of the page requests alone would not.
        return int(banc.nombre(u"tl/bloc/app|page"_s) +
                   banc.nombre(u"tl/bloc/app|brouillon-valider"_s) +
                   banc.nombre(u"tl/bloc/app|numero"_s));
    }

    // Names the page on show: "defilement" for the document, "attente" while it loads,
    // "indisponible" when it cannot be given. findChild() favours the child closest to the window,
    // so this relies on the page stack sitting above the nested "ongletsBas" stack.
    static QString page(DevisWindow *w)
    {
        auto *pages = w->findChild<QStackedWidget *>();
        return pages->currentWidget()->objectName();
    }

private Q_SLOTS:
    // Qt Test runs this once ahead of the tests, and skips them if it fails, so none runs without
    // a server.
    void initTestCase() { QVERIFY(banc.demarrer()); }

    // Qt Test calls this before each test and again before each data row, so rows do not inherit
    // one another's changes to the server.
    void init()
    {
        // The rows rely on this bringing the fixtures back: "commande libre" expects no blocking
        // date although "commande bloquée" has just written one into the same order 711.
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Cleared last, so that requests made while logging in are not in the counts the tests
        // take.
        banc.serveur.effacerJournal();
    }

    // Each kind with its data: the header of its kind, its title, its totals.
    void parGenre_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("titre");
        // Empty means that no numbering box is expected; otherwise its label, which differs
        // between quotes and invoices.
        QTest::addColumn<QString>("numeroter");
        // Empty skips the check on the number label, as for the purchase.
        QTest::addColumn<QString>("numero");

        QTest::newRow("Devis") << qint64(701) << u"Devis"_s
                               << u"Devis (sans numéro) : Boulangerie Martin"_s << u"Numéroter"_s
                               << u"non numéroté"_s;
        QTest::newRow("Commandes") << qint64(711) << u"Commandes"_s
                                   << u"Commande C2026-0004 : Boulangerie Martin"_s << QString()
                                   << u"C2026-0004"_s;
        QTest::newRow("Livraisons") << qint64(721) << u"Livraisons"_s
                                    << u"Livraison (sans numéro) : Boulangerie Martin"_s
                                    << QString() << u"attribué à la validation"_s;
        QTest::newRow("Factures") << qint64(731) << u"Factures"_s
                                  << u"Facture (sans numéro) : Boulangerie Martin"_s
                                  << u"Facturer"_s << u"attribué à la validation"_s;
        QTest::newRow("Achats") << qint64(741) << u"Achats"_s
                                << u"Achat (sans numéro) : Garage des Alpes"_s << QString()
                                << QString();
    }

    // One pass over a whole window per kind: what must be there, what must be absent, then one
    // keystroke and a close without saving.
    void parGenre()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, titre);
        QFETCH(QString, numeroter);
        QFETCH(QString, numero);
        QPointer<DevisWindow> w = ouvrir(existante(id, table));
        // The page is compared first, then the reply, because the title and the fields checked
        // next come from the record.
        QTRY_COMPARE(page(w), u"defilement"_s);
        QTRY_VERIFY(w->saisie().reponse().has_value());
        QCOMPARE(w->windowTitle(), titre);
        // A missing box reads as an empty text, so a kind without one compares equal to its empty
        // expectation.
        auto *case_ = w->findChild<QCheckBox *>(u"numeroter"_s);
        QCOMPARE(case_ ? case_->text() : QString(), numeroter);
        if (!numero.isEmpty())
            QCOMPARE(w->findChild<QLabel *>(u"numero"_s)->text(), numero);
        // A delivery shows no amounts.
        auto *ttc = w->findChild<QLabel *>(u"totalTTC"_s);
        // The same device covers the delivery: the label is absent, hence empty, where the other
        // kinds must show the fixture's total.
        QCOMPARE(ttc ? ttc->text() : QString(), table == u"Livraisons"_s ? QString() : u"74,40 €"_s);
        // Just the last eight characters are compared, so "11/12/2026" gives "/12/2026" and the
        // day may differ between records.
        QCOMPARE(w->findChild<QLineEdit *>(u"date"_s)->text().right(8), u"/12/2026"_s);
        QVERIFY(w->findChild<QLabel *>(u"lignes"_s)->text().contains(u"bientôt disponible"_s));
        // A purchase has its own flags, found by their French label used as object name, and no
        // archive box is looked for on it.
        if (table == u"Achats"_s) {
            QVERIFY(w->findChild<QCheckBox *>(u"Accepté"_s)->isEnabled());
            QVERIFY(w->findChild<QCheckBox *>(u"Accepté"_s)->isChecked());
            QVERIFY(!w->findChild<QCheckBox *>(u"Paiement Direct"_s)->isChecked());
            QCOMPARE(w->findChild<QComboBox *>(u"devise"_s)->currentText(), u"EUR"_s);
            // The lines of the fixture carry no amounts of their own: the footer's sums are 0.
            QCOMPARE(w->findChild<QLabel *>(u"retenues"_s)->text(), u"0,00 €"_s);
        } else {
            // The label agrees in gender with the kind: masculine for a quote, feminine for the
            // order, the delivery and the invoice.
            QCOMPARE(w->findChild<QCheckBox *>(u"archive"_s)->text(),
                     table == u"Devis"_s ? u"Archivé"_s : u"Archivée"_s);
        }
        if (table == u"Factures"_s) {
            QCOMPARE(w->findChild<QComboBox *>(u"delai"_s)->currentText(), u"30 jours"_s);
            // The due date shows once, in the header.
            const QString echeance = w->findChild<QLabel *>(u"echeanceEntete"_s)->text();
            QVERIFY(!echeance.isEmpty());
            // The header's own label is part of the count, so 1 means that no other label repeats
            // the date. A test for presence alone would miss a second copy at the foot.
            int fois = 0;
            for (auto *l : w->findChildren<QLabel *>())
                fois += l->text().contains(echeance) ? 1 : 0;
            QCOMPARE(fois, 1);
        }
        // Quotes and orders carry their carrier panel beside the header, read from the server.
        const bool transport = table == u"Devis"_s || table == u"Commandes"_s;
        // Compared as existence, not visibility: for the three other kinds the panel must not have
        // been created at all.
        QCOMPARE(w->findChild<TransportGeodis *>() != nullptr, transport);
        if (transport) {
            // The panel shows after the document does, so its visibility is awaited; the request
            // can then be read from the log.
            QTRY_VERIFY(w->findChild<TransportGeodis *>()->isVisible());
            const auto q = banc.requetes(u"tl/bloc/app|geodis"_s);
            // Exactly one request: a panel asking again at each refresh of the window would fail
            // here.
            QCOMPARE(q.size(), 1);
            QCOMPARE(q.first().champ(u"table"_s), table);
            QCOMPARE(q.first().champ(u"id"_s), QString::number(id));
        }
        // Without this wait the picture could catch labels still too narrow for the text they have
        // just received.
        attendreMiseEnPage(w);
        QVERIFY(!essai::capturer(w, u"devis-"_s + table).isEmpty());
        // Typing makes the title say it.
        auto *reference = w->findChild<QLineEdit *>(u"reference"_s);
        // Keys are typed instead of calling setText(), which never emits textEdited and so would
        // not stand for a user's edit.
        reference->setFocus();
        QTest::keyClicks(reference, u"X"_s);
        QVERIFY(w->windowTitle().endsWith(u" — Modifié"_s));
        QVERIFY(w->barre()->boutonEnregistrer()->isEnabled());
        // The window has an unsaved change, yet fermer(false) must close it without a question: no
        // box is answered here, and the QPointer has to become null.
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // The areas share a short window: the lines keep their third, the bottom area shrinks to
    // no less than 100 and the document scrolls; a wide window does not scroll.
    void disposition()
    {
        // Built by hand because the clock has to be in place, and the size small, before the
        // window is first shown.
        QPointer<DevisWindow> w = new DevisWindow(existante(711, u"Commandes"_s), environnement(), {});
        // Time under the test's control. The lambda given to the window holds a reference to this
        // local, so the window must be gone before the function returns.
        std::chrono::milliseconds ecoule{0};
        w->definirHorloge([&ecoule] { return ecoule; });
        w->resize(900, 300);
        w->show();
        // Within its first seconds the window grows to show the document.
        QTRY_VERIFY(w->saisie().reponse().has_value());
        QTRY_VERIFY(w->height() > 300);
        // Moves past the opening period, without sleeping, so that the next resize to 300 is kept
        // instead of being grown again.
        ecoule = std::chrono::milliseconds(3000);
        auto *defilement = w->findChild<QScrollArea *>(u"defilement"_s);
        auto *bas = w->findChild<QScrollArea *>(u"zoneBas"_s);
        auto *lignes = w->findChild<QLabel *>(u"lignes"_s);
        // The layout's figures are filled in later; comparing before they exist would match zeros.
        QTRY_VERIFY(w->disposition().hauteurBas > 0);
        w->resize(900, 300);
        // Polled, since the new size reaches the nested areas through the event loop. At 300 high
        // the view must be shorter than the document needs, which is what makes it scroll.
        QTRY_COMPARE(defilement->viewport()->height() < w->disposition().hauteurNecessaire(), true);
        QTRY_COMPARE(lignes->minimumHeight(), int(w->disposition().hauteurLignesMin()));
        QTRY_COMPARE(bas->viewport()->height(), int(w->disposition().hauteurBasFixe()));
        // The comparison above only ties the widget to the computed layout; this one pins the
        // computed value itself to its floor.
        QCOMPARE(bas->viewport()->height(), 100);
        // Narrower than an order's bottom: it scrolls sideways.
        QVERIFY(bas->horizontalScrollBar()->isVisible());
        // The bottom's minimum width follows the window: 990 in one 900 wide, which overflows and
        // scrolls, and 1200 in one 1300 wide, which fits.
        QCOMPARE(bas->widget()->minimumWidth(), 990);
        // Still 300: the growth seen at opening did not come back once its time had passed.
        QCOMPARE(w->height(), 300);
        QVERIFY(defilement->verticalScrollBar()->maximum() > 0);
        QVERIFY(!essai::capturer(w, u"devis-fenetre-basse"_s).isEmpty());
        // Large enough for everything: the vertical scroll range has to drop to 0 and the bottom
        // area to rise above its floor of 100.
        w->resize(1300, 1000);
        QTRY_COMPARE(defilement->verticalScrollBar()->maximum(), 0);
        QTRY_COMPARE(bas->viewport()->height(), int(w->disposition().hauteurBasFixe()));
        QVERIFY(bas->viewport()->height() > 100);
        QCOMPARE(bas->widget()->minimumWidth(), 1200);
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // Sets columns of a record of the fixtures (and of its reply) before a window loads it.
    void modifierFiche(const QString &table, qint64 id, const QJsonObject &colonnes,
                       const QJsonObject &reponse = {})
    {
        // Qt's JSON types are values: what is read out is a copy. Each level changed below is
        // therefore put back into its parent, from the record to the list, to the table, and
        // finally to the server.
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        QJsonArray liste = fiches.value(table).toArray();
        for (qsizetype i = 0; i < liste.size(); ++i) {
            QJsonObject o = liste.at(i).toObject();
            // Records with another id are passed over, and an id that is not in the list leaves
            // the fixture as it was, with no failure reported.
            if (o.value(u"Id"_s).toInteger() != id)
                continue;
            // insert() replaces a key already there and adds a missing one, so the columns not
            // named keep their fixture value.
            for (auto it = colonnes.begin(); it != colonnes.end(); ++it)
                o.insert(it.key(), it.value());
            // The reply's extra data sits inside the record, under its own key, and is merged the
            // same way. That is how a test changes "infos" or "reglements" without touching the
            // columns.
            QJsonObject r = o.value(u"reponse"_s).toObject();
            for (auto it = reponse.begin(); it != reponse.end(); ++it)
                r.insert(it.key(), it.value());
            o.insert(u"reponse"_s, r);
            liste.replace(i, o);
        }
        fiches.insert(table, liste);
        // Nothing reaches the server before this call, so a window must be opened after it to see
        // the change.
        banc.serveur.definir(u"fiches"_s, fiches);
    }

    // The rows each kind's header shows, those the record or reply bring included.
    void lignesEntete_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QJsonObject>("colonnes");
        QTest::addColumn<QJsonObject>("reponse");
        // Object name of the row to look at. A leading "!" means that the row must exist but be
        // hidden, and an empty text that no row is checked.
        QTest::addColumn<QString>("visible");
        QTest::addColumn<QString>("texte");
        // Empty when the kind has no representative label, as for the delivery.
        QTest::addColumn<QString>("representant");

        // The stored "2026-12-05" is expected on screen as "05/12/26": day first, with a two-digit
        // year.
        QTest::newRow("devis signé") << qint64(701) << u"Devis"_s
                                     << QJsonObject{{u"Date Signature"_s, u"2026-12-05"_s}}
                                     << QJsonObject() << u"ligne-signeLe"_s << u"05/12/26"_s
                                     << u"Paul Lenoir"_s;
        // A date made of zeros counts as no date, so the row stays hidden instead of showing
        // 00/00/00.
        QTest::newRow("devis non signé") << qint64(701) << u"Devis"_s
                                         << QJsonObject{{u"Date Signature"_s, u"0000-00-00"_s}}
                                         << QJsonObject() << u"!ligne-signeLe"_s << QString()
                                         << u"Paul Lenoir"_s;
        QTest::newRow("commande bloquée")
            << qint64(711) << u"Commandes"_s << QJsonObject{{u"Date Bloquée"_s, u"2026-12-10"_s}}
            << QJsonObject() << u"ligne-bloquee"_s << u"Commande bloquée depuis le 10/12/26"_s
            << u"Paul Lenoir"_s;
        QTest::newRow("commande libre") << qint64(711) << u"Commandes"_s << QJsonObject()
                                        << QJsonObject() << u"!ligne-bloquee"_s << QString()
                                        << u"Paul Lenoir"_s;
        QTest::newRow("facture formation")
            << qint64(731) << u"Factures"_s << QJsonObject()
            << QJsonObject{{u"formation"_s, u"Stage 3 jours"_s}} << u"ligne-formation"_s
            << u"Stage 3 jours"_s << u"Paul Lenoir"_s;
        QTest::newRow("facture sans formation") << qint64(731) << u"Factures"_s << QJsonObject()
                                                << QJsonObject() << u"!ligne-formation"_s
                                                << QString() << u"Paul Lenoir"_s;
        QTest::newRow("livraison") << qint64(721) << u"Livraisons"_s << QJsonObject()
                                   << QJsonObject() << QString() << QString() << QString();
    }

    // Changes the record, opens it, then checks one optional row along with the parts of the
    // header that vary by kind.
    void lignesEntete()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QJsonObject, colonnes);
        QFETCH(QJsonObject, reponse);
        QFETCH(QString, visible);
        QFETCH(QString, texte);
        QFETCH(QString, representant);
        modifierFiche(table, id, colonnes, reponse);
        QPointer<DevisWindow> w = ouvrir(existante(id, table));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        if (!visible.isEmpty()) {
            // "!ligne-signeLe" gives montre = false, and mid(1) drops the mark to leave the real
            // name "ligne-signeLe".
            const bool montre = !visible.startsWith(u'!');
            auto *ligne = w->findChild<QWidget *>(montre ? visible : visible.mid(1));
            // Checked before visibility, so that a renamed row fails here instead of passing for a
            // hidden one.
            QVERIFY(ligne);
            QCOMPARE(ligne->isVisible(), montre);
            if (montre) {
                // A row can hold several labels, so their texts are gathered and one of them must
                // equal the expected text in full. On failure the message lists what was found.
                QStringList textes;
                for (auto *l : ligne->findChildren<QLabel *>())
                    textes.append(l->text());
                QVERIFY2(textes.contains(texte), qPrintable(textes.join(u'|')));
            }
        }
        auto *rep = w->findChild<QLabel *>(u"representant"_s);
        QCOMPARE(rep ? rep->text() : QString(), representant);
        // Deliveries type their identifier; the others show the record's.
        QCOMPARE(w->findChild<QLineEdit *>(u"identifiant"_s) != nullptr, table == u"Livraisons"_s);
        // The documents of these rows have a client, so its address and the button opening it have
        // to show; focusClient() covers the case without one.
        QCOMPARE(w->findChild<QLabel *>(u"adresseClient"_s)->isVisible(), true);
        QVERIFY(w->findChild<QToolButton *>(u"ouvrirClient"_s)->isVisible());
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // A document without a client opens with the cursor in its client (or supplier) field.
    void focusClient_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        // Column set to 0 to take the client away, which is the supplier's column for a purchase.
        // Empty leaves the record alone.
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<bool>("sansClient");

        QTest::newRow("achat sans fournisseur") << qint64(741) << u"Achats"_s
                                                << u"Id Fournisseur"_s << true;
        QTest::newRow("achat") << qint64(741) << u"Achats"_s << QString() << false;
        QTest::newRow("devis sans client") << qint64(701) << u"Devis"_s << u"Id Client"_s << true;
        QTest::newRow("commande") << qint64(711) << u"Commandes"_s << QString() << false;
    }

    void focusClient()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, colonne);
        QFETCH(bool, sansClient);
        if (!colonne.isEmpty())
            modifierFiche(table, id, {{colonne, 0}});
        QPointer<DevisWindow> w = ouvrir(existante(id, table));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        auto *client = w->findChild<ChoixClient *>(u"client"_s);
        // Purchases and sales share this header field: a supplier set to 0 also reads as idClient
        // == 0.
        QCOMPARE(w->saisie().entete().idClient == 0, sansClient);
        // focusWidget() gives the child of the window that last received setFocus(), whether or
        // not the window is active on the desktop, so the check does not hang on the window
        // manager.
        if (sansClient)
            QTRY_COMPARE(w->focusWidget(), client);
        else
            QTRY_VERIFY(w->focusWidget() != client);
        // No edit button without a client.
        QCOMPARE(w->findChild<QToolButton *>(u"ouvrirClient"_s)->isVisible(), !sansClient);
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // A client blocked in accounting is refused with an alert; the document keeps its client.
    void clientBloque()
    {
        QPointer<DevisWindow> w = ouvrir(existante(711, u"Commandes"_s));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        // The contact is built from JSON with its blocking flag at "1" and handed straight to the
        // form, without going through the search field. Order 711 belongs to another client, so
        // the refusal can be told from an acceptance by the name shown.
        w->saisie().choisirClient(*Contact::depuisJSON(QJsonObject{
            {u"Id"_s, 102}, {u"Code"_s, u"C102"_s}, {u"Nom"_s, u"Garage des Alpes"_s},
            {u"I-Contentieux"_s, u"1"_s}}));
        QTRY_VERIFY(essai::boiteOuverte());
        QMessageBox *alerte = essai::boiteOuverte();
        QCOMPARE(alerte->text(), u"Client bloqué"_s);
        QVERIFY(alerte->informativeText().contains(
            u"Ce client a été bloqué en comptabilité, impossible de faire une commande."_s));
        QVERIFY(!essai::capturer(alerte, u"devis-client-bloque"_s).isEmpty());
        essai::repondre(u"OK"_s);
        // The answer must also clear the alert held by the form, not merely close the box on
        // screen.
        QTRY_VERIFY(!w->saisie().alerteClient());
        QCOMPARE(w->findChild<ChoixClient *>(u"client"_s)->text(), u"Boulangerie Martin"_s);
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // The bottom area by kind: its tabs, lists, address panels and the linked document.
    void basVente_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        // Expected tabs from left to right; the order counts in the comparison.
        QTest::addColumn<QStringList>("onglets");
        // Whether the kind has a billing address panel. It also decides if the typing checks on
        // that panel's fields run.
        QTest::addColumn<bool>("facturation");

        QTest::newRow("facture") << qint64(731) << u"Factures"_s
                                 << QStringList{u"Commentaires"_s, u"Infos"_s, u"Échéancier"_s,
                                                u"Historique"_s}
                                 << true;
        QTest::newRow("livraison") << qint64(721) << u"Livraisons"_s
                                   << QStringList{u"Commentaires"_s, u"Historique"_s} << false;
        QTest::newRow("commande") << qint64(711) << u"Commandes"_s
                                  << QStringList{u"Commentaires"_s, u"Infos"_s, u"Historique"_s}
                                  << true;
    }

    void basVente()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QStringList, onglets);
        QFETCH(bool, facturation);
        // The link further down is drawn from this sentence: "FA-2024-0012" gives "0012", expected
        // both in the tooltip and in the management window's search text.
        modifierFiche(table, id, {}, {{u"infos"_s, u"Facture FA-2024-0012 du 03/02/2024"_s}});
        QPointer<DevisWindow> w = ouvrir(existante(id, table));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        QStringList vus;
        // Other tool buttons live in the window too, so tabs are told apart by their name's
        // prefix.
        for (auto *b : w->findChildren<QToolButton *>())
            if (b->objectName().startsWith(u"onglet-"_s))
                vus.append(b->text());
        QCOMPARE(vus, onglets);
        QVERIFY(w->findChild<QToolButton *>(u"onglet-Commentaires"_s)->isChecked());
        QCOMPARE(w->findChild<QWidget *>(u"panneauFacturation"_s) != nullptr, facturation);
        QVERIFY(w->findChild<QLineEdit *>(u"Livraison|Divers"_s));
        // The history tab lists the reply's events.
        w->findChild<QToolButton *>(u"onglet-Historique"_s)->click();
        auto *historique = w->findChild<QTableWidget *>(u"historique"_s);
        QCOMPARE(w->findChild<QStackedWidget *>(u"ongletsBas"_s)->currentWidget(), historique);
        // Compared with the reply held by the form, not with a fixed number, so fixture events can
        // be added without changing this test.
        QCOMPARE(historique->rowCount(), int(w->saisie().reponse()->historique.size()));
        // The linked invoice shows in the management window.
        auto *lien = w->findChild<QToolButton *>(u"lienDocument"_s);
        QVERIFY(lien->isVisible());
        QCOMPARE(lien->toolTip(), u"Afficher la facture 0012 dans Gestion"_s);
        // The click acts on the shared management state: it selects the invoices tab and fills in
        // the search. It must leave the document itself unmodified, as checked just after.
        lien->click();
        QCOMPARE(gestion.ongletActif(), u"Factures"_s);
        QCOMPARE(gestion.texte(), u"0012"_s);
        QVERIFY(!w->saisie().estModifie());
        if (facturation) {
            // A field typed adds its key; emptied, the key stays with an empty text.
            auto *cedex = w->findChild<QLineEdit *>(u"Facturation|Cedex"_s);
            QCOMPARE(cedex->placeholderText(), u"Cedex"_s);
            cedex->setFocus();
            QTest::keyClicks(cedex, u"12"_s);
            QCOMPARE(w->saisie().entete().facturation.value(u"Cedex"_s), u"12"_s);
            QVERIFY(w->saisie().estModifie());
            // clear() empties the field from code and so emits textChanged but not textEdited. The
            // next line emits the latter by hand, to stand for a user erasing the text.
            cedex->clear();
            Q_EMIT cedex->textEdited(QString());
            QVERIFY(w->saisie().entete().facturation.contains(u"Cedex"_s));
            QCOMPARE(w->findChild<QLineEdit *>(u"Facturation|PA"_s)->toolTip(),
                     u"N° de facturation électronique du client chez sa plateforme agréée (PA)"_s);
        }
        // Without payments the order shows its empty-list label, and its balance equals the full
        // total.
        if (table == u"Commandes"_s) {
            QVERIFY(w->findChild<QLabel *>(u"reglements-vide"_s)->isVisible());
            QCOMPARE(w->findChild<QLabel *>(u"soldeReglements"_s)->text(), u"74,40 €"_s);
        }
        if (table == u"Factures"_s) {
            w->findChild<QToolButton *>(u"onglet-Échéancier"_s)->click();
            // One instalment is expected, from the invoice's reply.
            QCOMPARE(w->findChild<QTableWidget *>(u"echeancier"_s)->rowCount(), 1);
            attendreMiseEnPage(w);
            QVERIFY(!essai::capturer(w, u"devis-bas-facture"_s).isEmpty());
        }
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // A purchase's totals column, flags and origin documents.
    void piedAchat()
    {
        // The timestamp is fourteen digits, year to seconds: 20261214103000 must show as 14/12/26
        // 10:30. The currency is emptied on purpose, because an empty one has to behave as euros.
        modifierFiche(u"Achats"_s, 741,
                      {{u"Modification"_s, u"20261214103000"_s}, {u"Devise"_s, QString()}},
                      {{u"origines"_s, QJsonArray{QJsonObject{{u"Id"_s, 742},
                                                              {u"type"_s, u"Devis fournisseur"_s},
                                                              {u"Numéro"_s, u"DF-1"_s}},
                                                  QJsonObject{{u"Id"_s, 743},
                                                              {u"type"_s, u"Commande"_s}}}}});
        QPointer<DevisWindow> w = ouvrir(existante(741, u"Achats"_s));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        // In euros: no euro amount row; no retentions: no row either.
        QVERIFY(!w->findChild<QLineEdit *>(u"montantEuros"_s)->isVisible());
        QVERIFY(!w->findChild<QLabel *>(u"retenues"_s)->isVisible());
        QCOMPARE(w->findChild<QLabel *>(u"modifieLe"_s)->text(), u"Modifié le 14/12/26 10:30"_s);
        const QString tva = w->findChild<QLabel *>(u"tvaAchat"_s)->text();
        // One click takes one cent off. The fixture's lines carry no amounts, so the VAT starts at
        // zero and becomes -0,01 €, while the adjustment is held as the integer -1.
        w->findChild<QToolButton *>(u"moinsTVA"_s)->click();
        QCOMPARE(w->saisie().entete().ajustementTVA, qint64(-1));
        QCOMPARE(w->findChild<QLabel *>(u"ajustementTVA"_s)->text(), u"-1"_s);
        QCOMPARE(w->findChild<QLabel *>(u"tvaAchat"_s)->text(), u"-0,01 €"_s);
        QVERIFY(tva != w->findChild<QLabel *>(u"tvaAchat"_s)->text());
        QVERIFY(w->saisie().estModifie());
        // Another currency brings the euro amount.
        w->saisie().changerDevise(u"USD"_s);
        QVERIFY(w->findChild<QLineEdit *>(u"montantEuros"_s)->isVisible());
        QStringList origines;
        for (auto *b : w->findChildren<QPushButton *>(u"origine"_s))
            origines.append(b->text());
        // Buttons follow the order of the reply. The second document has no number, so its text
        // ends with the space that would precede one.
        QCOMPARE(origines, (QStringList{u"Devis fournisseur d'origine DF-1"_s,
                                        u"Commande d'origine "_s}));
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // A purchase's payments list under its terms, its automatic payment at their head: offered
    // for a type 8 with something left to pay, asking its method and bank first; a refusal
    // shows in red under the list.
    void reglementsAchat_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QJsonArray>("reglements");
        // Whether the automatic payment button must show.
        QTest::addColumn<bool>("offert");

        // The amount is a plain number in the data: 20 has to read "20,00 €" in the list.
        const QJsonArray un{QJsonObject{{u"Date"_s, u"2026-12-15"_s}, {u"Mode"_s, u"Virement"_s},
                                        {u"Montant"_s, 20}}};
        QTest::newRow("type 8 avec un règlement") << qint64(8) << un << true;
        QTest::newRow("type 8 sans règlement") << qint64(8) << QJsonArray() << true;
        QTest::newRow("autre type") << qint64(1) << un << false;
    }

    void reglementsAchat()
    {
        QFETCH(qint64, type);
        QFETCH(QJsonArray, reglements);
        QFETCH(bool, offert);
        modifierFiche(u"Achats"_s, 741, {{u"Type"_s, type}}, {{u"reglements"_s, reglements}});
        QPointer<DevisWindow> w = ouvrir(existante(741, u"Achats"_s));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        auto *liste = w->findChild<QTableWidget *>(u"reglements"_s);
        // This local hides the static helper bouton() for the rest of the function.
        auto *bouton = w->findChild<QPushButton *>(u"reglementAuto"_s);
        // The size is the same with no payment and with one, so the empty row of data checks it as
        // well.
        QCOMPARE(liste->size(), QSize(360, 96));
        QCOMPARE(liste->rowCount(), int(reglements.size()));
        QCOMPARE(w->findChild<QLabel *>(u"reglements-vide"_s)->isVisible(), reglements.isEmpty());
        if (!reglements.isEmpty()) {
            // Column 1 holds the method and column 2 the amount.
            QCOMPARE(liste->item(0, 1)->text(), u"Virement"_s);
            QCOMPARE(liste->item(0, 2)->text(), u"20,00 €"_s);
        }
        // The button heads the list, under the terms, in the footer's left column.
        QCOMPARE(bouton->parentWidget(), liste->parentWidget());
        QVERIFY(liste->parentWidget()->isAncestorOf(w->findChild<QComboBox *>(u"banque"_s)));
        QVERIFY(!w->findChild<QWidget *>(u"totauxAchat"_s)->isAncestorOf(bouton));
        // Positions are mapped to the window so that the two heights are read in the same
        // coordinates.
        QVERIFY(bouton->mapTo(w, QPoint()).y() < liste->mapTo(w, QPoint()).y());
        QCOMPARE(bouton->isVisible(), offert);
        // Without the offer there is nothing to pay: the rest is skipped, but the window is still
        // closed so that it does not linger into the next row.
        if (!offert) {
            w->saisie().fermer(false);
            QTRY_VERIFY(!w);
            return;
        }
        attendreMiseEnPage(w);
        QVERIFY(!essai::capturer(w, u"devis-reglements-achat"_s).isEmpty());
        // The last account is proposed; none chosen: asked for, nothing sent.
        QCOMPARE(w->findChild<QComboBox *>(u"banque"_s)->currentText(), u"Caisse d'épargne"_s);
        // Empties the proposed bank, so that the click must stop at the message box before any
        // request.
        w->saisie().changerBanque(QString());
        bouton->click();
        QTRY_VERIFY(essai::boiteOuverte());
        QVERIFY(essai::boiteOuverte()->informativeText().contains(u"Sélectionnez une banque"_s));
        essai::repondre(u"OK"_s);
        QTRY_VERIFY(!essai::boiteOuverte());
        // Counted once the box is gone, so the zero also covers what its answer might have set
        // off.
        QCOMPARE(banc.nombre(u"tl/bloc/app|reglement-achat"_s), 0);
        w->saisie().changerBanque(u"512000"_s);
        Panne refus;
        refus.point = u"tl/bloc/app|reglement-achat"_s;
        refus.erreur = u"Compte bancaire clos."_s;
        // The fault is expected to serve for one request: the second click below must succeed
        // without it being lifted.
        banc.serveur.panne(refus);
        bouton->click();
        auto *erreur = w->findChild<QLabel *>(u"erreur"_s);
        QTRY_VERIFY(erreur->isVisible());
        QCOMPARE(erreur->text(), u"Compte bancaire clos."_s);
        // Same parent as the list: the refusal appears beside what it concerns and not in a
        // separate box.
        QCOMPARE(erreur->parentWidget(), liste->parentWidget());
        // Paid: the account sent, the purchase reloaded.
        banc.serveur.effacerJournal();
        bouton->click();
        // The reload is what marks the end of the payment. The log was cleared just before, so the
        // window's first load is not counted.
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 1);
        const auto q = banc.requetes(u"tl/bloc/app|reglement-achat"_s);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().champ(u"id"_s), u"741"_s);
        QCOMPARE(q.first().champ(u"compte"_s), u"512000"_s);
        // The earlier refusal must disappear after a payment that goes through.
        QTRY_VERIFY(!erreur->isVisible());
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // A purchase whose original was scanned offers it under its header.
    void scanAchat()
    {
        // Keyed by the purchase's id written as text; the value is the kind of file that was
        // scanned.
        banc.serveur.definir(u"scansAchat"_s, QJsonObject{{u"741"_s, u"pdf"_s}});
        QPointer<DevisWindow> w = ouvrir(existante(741, u"Achats"_s));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        QPushButton *bouton = nullptr;
        // The assignment is inside the retried condition, so the lookup is made anew at each try:
        // the button may not exist yet when the document's reply arrives.
        QTRY_VERIFY((bouton = w->findChild<QPushButton *>(u"ouvrirScan"_s)) && bouton->isVisible());
        const auto q = banc.requetes(u"tl/bloc/app|scan-achat"_s).first();
        QCOMPARE(q.champ(u"societe"_s), u"3"_s);
        QCOMPARE(q.champ(u"id"_s), u"741"_s);
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // Looks at the window while its record is still on the way, then once it has come.
    void chargement()
    {
        Panne lente;
        lente.point = u"tl/bloc/app|document-vente"_s;
        // Long enough for the waiting page to be checked and captured before the reply.
        lente.delaiMs = 1500;
        banc.serveur.panne(lente);
        // Places another invoice after 731 in the list, so the button for the next record can only
        // be disabled because of the loading.
        gestion.definirIdsAffiches(u"Factures"_s, {731, 804});
        QPointer<DevisWindow> w = ouvrir(existante(731, u"Factures"_s));
        QTRY_COMPARE(page(w), u"attente"_s);
        QCOMPARE(w->findChild<QLabel *>(u"attente"_s)->text(), u"Chargement…"_s);
        // No record row yet: the window is titled with its kind alone.
        QCOMPARE(w->windowTitle(), u"Facture"_s);
        QVERIFY(!essai::capturer(w, u"devis-chargement"_s).isEmpty());
        // No move away from a record not yet shown.
        QAbstractButton *suivant = w->barre()->boutonNavigation(Commande::ficheSuivante);
        QVERIFY(!suivant->isEnabled());
        QTRY_VERIFY(w->saisie().reponse().has_value());
        QCOMPARE(page(w), u"defilement"_s);
        // The same button comes back as soon as the record is shown, which proves that the list
        // did offer a next one.
        QVERIFY(suivant->isEnabled());
        delete w;
        // The management state is shared and init() does not reset it, so the list is emptied for
        // the tests that follow.
        gestion.definirIdsAffiches(u"Factures"_s, {});
    }

    // A new document whose draft could not be made says why.
    void indisponible()
    {
        Panne refus;
        refus.point = u"tl/bloc/app|brouillon"_s;
        refus.erreur = u"Quota de documents atteint."_s;
        banc.serveur.panne(refus);
        // Id 0 marks a document not yet on the server; until then the UUID tells it from other new
        // ones.
        const FenetreDevis f{0, QUuid::createUuid(), u"Factures"_s};
        // Has to come before the opening: a new-document window unknown to the store closes at
        // once, as nouvelleSansPreparation() checks.
        QVERIFY(store.preparer(f));
        QPointer<DevisWindow> w = ouvrir(f);
        // Creation has not been asked for yet, so the window must already be waiting, with a text
        // different from that of a plain load.
        QCOMPARE(w->findChild<QLabel *>(u"attente"_s)->text(), u"Création du document…"_s);
        // The call itself ends well even though the server refuses: the refusal is read from the
        // window, not from the result of the task.
        QVERIFY(essai::attendre(store.creer(OrigineFiche::courante(auth).value_or(Origine{}), f)).reussi());
        QTRY_COMPARE(page(w), u"indisponible"_s);
        auto *vue = w->findChild<VueIndisponible *>(u"indisponible"_s);
        QCOMPARE(vue->titre(), u"Facture indisponible"_s);
        QCOMPARE(vue->description(), u"Quota de documents atteint."_s);
        QCOMPARE(vue->symbole(), u"exclamationmark.triangle"_s);
        QVERIFY(!essai::capturer(w, u"devis-indisponible"_s).isEmpty());
        delete w;
        // Destroying the window must also remove the error kept for this document, so it does not
        // remain in the store.
        QVERIFY(!store.erreur(f));
    }

    // A document the server cannot give: "<kind> indisponible" and the reason.
    void chargementRefuse()
    {
        Panne refus;
        refus.point = u"tl/bloc/app|document-vente"_s;
        refus.erreur = u"Document introuvable."_s;
        banc.serveur.panne(refus);
        QPointer<DevisWindow> w = ouvrir(existante(711, u"Commandes"_s));
        QTRY_COMPARE(page(w), u"indisponible"_s);
        auto *vue = w->findChild<VueIndisponible *>(u"indisponible"_s);
        QCOMPARE(vue->titre(), u"Commande indisponible"_s);
        QCOMPARE(vue->description(), u"Document introuvable."_s);
        // With no record there is no number or client to name, so the title falls back to the
        // kind.
        QCOMPARE(w->windowTitle(), u"Commande"_s);
        delete w;
    }

    // Unticking "Facturer" on a numbered invoice asks first; "Annuler" ticks the box again.
    void denumeroterPuisAnnuler()
    {
        // The fixture invoice has no number; one is written so that the box starts ticked.
        modifierFiche(u"Factures"_s, 731, {{u"Numéro"_s, u"F2026-0099"_s}});
        QPointer<DevisWindow> w = ouvrir(existante(731, u"Factures"_s));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        auto *facturer = w->findChild<QCheckBox *>(u"numeroter"_s);
        QTRY_VERIFY(facturer->isChecked());
        auto *reference = w->findChild<QLineEdit *>(u"reference"_s);
        QVERIFY(reference->isEnabled());
        facturer->click();
        // The box changes on the click itself, before the answer; that is why a cancellation has
        // to tick it again.
        QVERIFY(!facturer->isChecked());
        QTRY_VERIFY(essai::boiteOuverte());
        // The invoice asked about is held: its form takes nothing until the answer.
        QVERIFY(!w->saisie().disponible());
        QVERIFY(!reference->isEnabled());
        essai::repondre(u"Annuler"_s);
        QTRY_VERIFY(facturer->isChecked());
        // Back to no request at all, rather than a request for the state it already had: a later
        // save has no numbering to carry.
        QCOMPARE(w->saisie().numerotationDemandee(), std::nullopt);
        QTRY_VERIFY(reference->isEnabled());
        delete w;
    }

    // A new-document window the store never prepared closes at once.
    void nouvelleSansPreparation()
    {
        // Same identity as a prepared document, but without the call to preparer(): there is no
        // draft to wait for, so the window must go away.
        QPointer<DevisWindow> w = ouvrir(FenetreDevis{0, QUuid::createUuid(), u"Devis"_s});
        QTRY_VERIFY(!w);
    }

    // The new-payment dialog proposes the total; its confirmation pays once, the button stays
    // disabled until the reload, and the balance follows.
    void reglement()
    {
        // An order is used here; the balance and the folded payments of an invoice are checked in
        // totauxVente().
        QPointer<DevisWindow> w = ouvrir(existante(711, u"Commandes"_s));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        auto *bouton = w->findChild<QPushButton *>(u"nouveauReglement"_s);
        QVERIFY(bouton->isEnabled());
        QCOMPARE(w->texteBadge(), QString());
        bouton->click();
        QDialog *dialogue = nullptr;
        // The dialog is created in response to the click, so it is looked up again until found.
        // The assignment is wrapped in its own parentheses for that purpose.
        QTRY_VERIFY((dialogue = w->findChild<QDialog *>(u"dialogueReglement"_s)));
        auto *champ = dialogue->findChild<QLineEdit *>(u"montant"_s);
        QCOMPARE(champ->text(), u"74,40"_s);
        QVERIFY(!essai::capturer(dialogue, u"devis-reglement"_s).isEmpty());
        Panne lente;
        lente.point = u"tl/bloc/app|reglement"_s;
        // Keeps the first payment pending, so that the second click falls while it is still under
        // way.
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        dialogue->accept();
        QVERIFY(!bouton->isEnabled());
        // click() does nothing on a disabled button. If the button had been left enabled, this
        // would open the dialog a second time.
        bouton->click();
        QTRY_VERIFY(!w->saisie().reglementEnCours());
        // Comes from the reloaded document, hence the wait even after the payment has ended. The
        // text is computed for an order too, although no badge widget is created for it.
        QTRY_COMPARE(w->texteBadge(), u"Réglée"_s);
        // Paid in full: no further payment is offered.
        QVERIFY(!bouton->isEnabled());
        QCOMPARE(banc.nombre(u"tl/bloc/app|reglement"_s), 1);
        // The amount is sent as typed in the field, with its decimal comma and without a currency
        // sign.
        QCOMPARE(banc.requetes(u"tl/bloc/app|reglement"_s).first().champ(u"montant"_s), u"74,40"_s);
        QCOMPARE(w->texteBadge(), u"Réglée"_s);
        // An order shows neither the paid badge nor a balance row: invoices only.
        QVERIFY(!w->findChild<QLabel *>(u"badge"_s));
        QVERIFY(!w->findChild<QLabel *>(u"solde"_s));
        delete w;
    }

    // Ctrl+click on the number opens the date-and-number dialog; a refusal stays in it in red,
    // a change closes it and shows the new number.
    void dialogueNumero()
    {
        QPointer<DevisWindow> w = ouvrir(existante(711, u"Commandes"_s));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        auto *numero = w->findChild<QLabel *>(u"numero"_s);
        // The modifier is part of the gesture, so it is passed along with the click.
        QTest::mouseClick(numero, Qt::LeftButton, Qt::ControlModifier);
        ChangementNumeroView *dialogue = nullptr;
        QTRY_VERIFY((dialogue = w->findChild<ChangementNumeroView *>()));
        QCOMPARE(dialogue->champNumero()->text(), u"C2026-0004"_s);
        QCOMPARE(dialogue->champDate()->text(), u"11/12/2026"_s);
        Panne refus;
        refus.point = u"tl/bloc/app|numerotation"_s;
        refus.erreur = u"Numéro hors séquence."_s;
        // Meant for the first attempt only: the second click on the same button sends the same
        // number and has to be accepted.
        banc.serveur.panne(refus);
        dialogue->champNumero()->setText(u"C 77"_s);
        dialogue->boutonModifier()->click();
        QTRY_VERIFY(dialogue->ligneErreur()->isVisible());
        QCOMPARE(dialogue->ligneErreur()->text(), u"Numéro hors séquence."_s);
        QVERIFY(dialogue->isVisible());
        QVERIFY(!essai::capturer(dialogue, u"devis-numero"_s).isEmpty());
        // The dialog may be destroyed when it closes, after which the plain pointer could no
        // longer be read. The wait below accepts both outcomes, hidden or destroyed.
        QPointer<ChangementNumeroView> garde(dialogue);
        dialogue->boutonModifier()->click();
        QTRY_VERIFY(!garde || !garde->isVisible());
        // The label is the one fetched at the start: the window must update it in place and not
        // rebuild its header.
        QTRY_COMPARE(numero->text(), u"C 77"_s);
        delete w;
    }

    // The change cannot be called back once sent: the dialog is not cancelled meanwhile (by its
    // button, Escape or its close), reports the refusal, and no second dialog sends another.
    void dialogueNumeroPendantLaModification_data()
    {
        // Which of the three ways out is tried; the final else of the test takes "fermer".
        QTest::addColumn<QString>("geste");
        QTest::newRow("Annuler") << u"annuler"_s;
        QTest::newRow("Échap") << u"echap"_s;
        QTest::newRow("fermeture") << u"fermer"_s;
    }

    void dialogueNumeroPendantLaModification()
    {
        QFETCH(QString, geste);
        QPointer<DevisWindow> w = ouvrir(existante(711, u"Commandes"_s));
        // changerDateNumero() is called directly here and gives null when the form is not
        // available, so that is what is awaited.
        QTRY_VERIFY(w->saisie().disponible());
        QPointer<ChangementNumeroView> dialogue = w->changerDateNumero();
        QVERIFY(dialogue);
        Panne refus;
        refus.point = u"tl/bloc/app|numerotation"_s;
        refus.erreur = u"Numéro hors séquence."_s;
        // Leaves the time to try closing the dialog before the refusal comes; the scaling helper
        // adapts the delay to the run.
        refus.delaiMs = essai::delaiEchelle(1500);
        banc.serveur.panne(refus);
        banc.serveur.effacerJournal();
        dialogue->champNumero()->setText(u"C 77"_s);
        dialogue->boutonModifier()->click();
        // The log was emptied just before the click, so a first entry tells that a request has
        // gone out and the gesture really falls during the change.
        QTRY_VERIFY(!banc.serveur.journal().isEmpty());
        if (geste == u"annuler"_s)
            bouton(dialogue, u"Annuler"_s)->click();
        else if (geste == u"echap"_s)
            QTest::keyClick(dialogue, Qt::Key_Escape);
        else
            dialogue->close();
        // The QPointer is tested first: had the dialog been destroyed, reading its visibility
        // would crash instead of failing.
        QVERIFY(dialogue && dialogue->isVisible());
        // Null while a change is under way, so that a second number cannot be sent on top of the
        // first.
        QVERIFY(!w->changerDateNumero());
        QTRY_VERIFY(dialogue->ligneErreur()->isVisible());
        QCOMPARE(dialogue->ligneErreur()->text(), u"Numéro hors séquence."_s);
        int changements = 0;
        // The comparison adds 1 or 0, so other endpoints in the log do not disturb the count.
        for (const RequeteRecue &q : banc.serveur.journal())
            changements += q.point == u"tl/bloc/app|numerotation"_s;
        QCOMPARE(changements, 1);
        // Answered, it can be closed again.
        bouton(dialogue, u"Annuler"_s)->click();
        QTRY_VERIFY(!dialogue || !dialogue->isVisible());
        delete w;
    }

    // Ctrl+click on the number opens nothing on an unvalidated draft, nor while a save runs.
    void numeroIndisponible_data()
    {
        QTest::addColumn<bool>("brouillon");
        QTest::newRow("brouillon") << true;
        QTest::newRow("sauvegarde en cours") << false;
    }

    void numeroIndisponible()
    {
        QFETCH(bool, brouillon);
        // Two documents for two reasons: an order not yet validated, or an existing one whose
        // number is blocked for the duration of its save.
        const FenetreDevis f = brouillon ? FenetreDevis{0, QUuid::createUuid(), u"Commandes"_s}
                                         : existante(711, u"Commandes"_s);
        if (brouillon)
            QVERIFY(store.preparer(f));
        QPointer<DevisWindow> w = ouvrir(f);
        if (brouillon)
            QVERIFY(essai::attendre(store.creer(OrigineFiche::courante(auth).value_or(Origine{}), f))
                        .reussi());
        QTRY_VERIFY(w->saisie().reponse().has_value());
        // Holds the save while it runs, for the row that starts one. Awaiting it at once would let
        // it finish before the click on the number is tried.
        std::optional<QCoro::Task<bool>> sauvegarde;
        if (brouillon) {
            QVERIFY(w->saisie().brouillonNonValide());
        } else {
            // Gives the save something to send; the page request it makes is then held up for 400
            // ms.
            w->saisie().modifier([](EnteteDevis &e) { e.infosPaiement = u"Acompte"_s; });
            Panne lente;
            lente.point = u"tl/bloc/app|page"_s;
            lente.delaiMs = 400;
            banc.serveur.panne(lente);
            sauvegarde = w->saisie().enregistrer(false);
            // The coroutine has already run up to its first suspension when the call returns, so
            // the flag is up without waiting.
            QVERIFY(w->saisie().enregistrement());
        }
        QTest::mouseClick(w->findChild<QLabel *>(u"numero"_s), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(!w->findChild<ChangementNumeroView *>());
        // The direct call has to refuse as well, since the click is just one way in.
        QVERIFY(!w->changerDateNumero());
        // The save works on the window's form, so it is awaited before the window is deleted, and
        // it must still succeed.
        if (sauvegarde)
            QVERIFY(essai::attendre(std::move(*sauvegarde)).valeur.value_or(false));
        delete w;
    }

    // A document opened in company 3 saves nothing once the session has left it (another
    // company, or another user after a logout): the refusal shows and what was typed stays.
    // Back in its company, the save goes.
    void autreSession_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("depart");
        // One fixture per kind; the loop below crosses them with the two ways of leaving, which
        // makes ten rows.
        const QList<std::pair<qint64, QString>> documents{{701, u"Devis"_s},
                                                          {711, u"Commandes"_s},
                                                          {721, u"Livraisons"_s},
                                                          {731, u"Factures"_s},
                                                          {741, u"Achats"_s}};
        for (const auto &[id, table] : documents) {
            QTest::addRow("%s, autre société", qPrintable(table)) << id << table << u"societe"_s;
            QTest::addRow("%s, autre utilisateur", qPrintable(table))
                << id << table << u"utilisateur"_s;
        }
    }

    void autreSession()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, depart);
        QPointer<DevisWindow> w = ouvrir(existante(id, table));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        auto *bandeau = w->findChild<QLabel *>(u"origineFiche"_s);
        // The banner exists from the start but stays hidden as long as the session matches the
        // document.
        QVERIFY(bandeau && bandeau->isHidden());
        auto *reference = w->findChild<QLineEdit *>(u"reference"_s);
        reference->setFocus();
        QTest::keyClicks(reference, u" bis"_s);
        // The fixture's own reference may come before the typed text, so the whole field is kept
        // for the comparison after the refusal.
        const QString tape = reference->text();
        QVERIFY(w->saisie().estModifie());

        if (depart == u"societe"_s) {
            auth.choisirSociete({5, u"Durand Négoce"_s});
        } else {
            // The new user is put in company 3 as well, so the refusal can come from the user
            // alone.
            QVERIFY(essai::attendre(auth.deconnecter()).reussi());
            QVERIFY(connecterComme(BancApp::julie, BancApp::passeJulie));
        }
        // Logging out and in makes requests of its own; they are dropped before the attempts to
        // save.
        banc.serveur.effacerJournal();
        w->barre()->boutonEnregistrer()->click();
        QVERIFY(!w->saisie().enregistrement());
        // The same refusal without the button: the task ends normally with the value false, not
        // with an error.
        QCOMPARE(essai::attendre(w->saisie().enregistrer(false)).valeur, std::optional<bool>(false));
        QCOMPARE(envoisSauvegarde(), 0);
        QVERIFY(w->isVisible());
        QVERIFY(bandeau->isVisible());
        QVERIFY(bandeau->text().contains(depart == u"societe"_s ? u"une autre société"_s
                                                                : u"un autre utilisateur"_s));
        QCOMPARE(reference->text(), tape);
        QVERIFY(w->saisie().estModifie());

        // This row ends here with the window thrown away. The account is switched back so that the
        // next row does not start under the one used above.
        if (depart == u"utilisateur"_s) {
            delete w;
            QVERIFY(essai::attendre(auth.deconnecter()).reussi());
            QVERIFY(connecterComme(BancApp::marie, BancApp::passeMarie));
            return;
        }
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Choosing the company again is enough to hide the banner at once; the document is not
        // reloaded, and what was typed is still there to save.
        QVERIFY(bandeau->isHidden());
        w->barre()->boutonEnregistrer()->click();
        // Saving with the button closes the window when it succeeds, whereas the refused attempt
        // above left it open.
        QTRY_VERIFY(!w);
        const auto sauvegarde = banc.requetes(u"tl/bloc/app|page"_s);
        QCOMPARE(sauvegarde.size(), 1);
        // The request carries the company in which the document was opened.
        QCOMPARE(sauvegarde.first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(sauvegarde.first().champ(u"id"_s), QString::number(id));
    }

    // The conversion does not start once the session has left the document's company.
    void conversionHorsOrigine()
    {
        int conversions = 0;
        DevisWindow::Vues vues;
        // Stands in for the conversion view and merely counts its openings, so the test depends on
        // whether it is called and not on what it displays.
        vues.conversion = [&conversions](DevisSaisie &, QWidget *) { ++conversions; };
        QPointer<DevisWindow> w = new DevisWindow(existante(701, u"Devis"_s), environnement(), vues);
        w->show();
        QTRY_VERIFY(w->saisie().reponse().has_value());
        auto *convertir = w->findChild<QToolButton *>(u"convertir"_s);
        // Establishes that the button works in the right company; otherwise the zero below would
        // prove nothing.
        QTRY_VERIFY(convertir->isEnabled());
        auth.choisirSociete({5, u"Durand Négoce"_s});
        convertir->click();
        QCOMPARE(conversions, 0);
        QVERIFY(w->findChild<QLabel *>(u"origineFiche"_s)->isVisible());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        convertir->click();
        // Exactly 1: the click made in the other company was dropped, not kept for the return.
        QCOMPARE(conversions, 1);
        delete w;
    }

    // Neither badge nor balance without a numeric balance.
    // The sales totals: VAT and margin from the amounts, the rate with at most one decimal, an
    // invoice's payments folded under its balance, the last change.
    void totauxVente_data()
    {
        // Raw timestamp of the record, expected as fourteen digits. With ten, as in 2026121318, no
        // line is shown, rather than a date with its minutes missing.
        QTest::addColumn<QString>("modification");
        QTest::addColumn<QString>("modifie");

        QTest::newRow("horodatage") << u"20261213180500"_s << u"Modifié le 13/12/26 18:05"_s;
        QTest::newRow("horodatage court") << u"2026121318"_s << QString();
        QTest::newRow("sans horodatage") << QString() << QString();
    }

    void totauxVente()
    {
        QFETCH(QString, modification);
        QFETCH(QString, modifie);
        modifierFiche(u"Factures"_s, 731, {{u"Modification"_s, modification}});
        QPointer<DevisWindow> w = ouvrir(existante(731, u"Factures"_s));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        // 62 HT, 74,40 TTC, a margin of 62 − 38 from the lines' costs: 38.709… % shown 38.7.
        QCOMPARE(w->findChild<QLabel *>(u"tvaVente"_s)->text(), u"12,40 €"_s);
        QCOMPARE(w->findChild<QLabel *>(u"marge"_s)->text(), u"24,00 €"_s);
        // The number is formatted with the default locale, so the expected decimal separator
        // follows the one the test runs under.
        QCOMPARE(w->findChild<QLabel *>(u"tauxMarge"_s)->text(),
                 u"soit "_s + QLocale().toString(38.7) + u" %"_s);
        auto *modifieLe = w->findChild<QLabel *>(u"modifieLe"_s);
        QCOMPARE(modifieLe->isVisible(), !modifie.isEmpty());
        if (!modifie.isEmpty())
            QCOMPARE(modifieLe->text(), modifie);
        // Folded payments; unfolded, "Aucun règlement" for an invoice without any.
        auto *plier = w->findChild<QToolButton *>(u"plierReglements"_s);
        auto *liste = w->findChild<QTableWidget *>(u"reglementsFacture"_s);
        // Hidden at first although the widget exists; the same button shows the list, and its
        // tooltip changes to name the opposite action.
        QVERIFY(!liste->isVisible());
        QCOMPARE(plier->toolTip(), u"Afficher les règlements de la facture"_s);
        plier->click();
        QVERIFY(liste->isVisible());
        QCOMPARE(plier->toolTip(), u"Masquer les règlements"_s);
        QCOMPARE(liste->rowCount(), 0);
        QVERIFY(w->findChild<QLabel *>(u"reglementsFacture-vide"_s)->isVisible());
        // Nothing has been paid, so the balance is still the invoice's total. reglement() checks
        // that an order has no such label.
        QCOMPARE(w->findChild<QLabel *>(u"solde"_s)->text(), u"74,40 €"_s);
        w->saisie().fermer(false);
        QTRY_VERIFY(!w);
    }

    // A delivery has no amounts, so the badge's text is empty and its label is not created.
    void sansSolde()
    {
        QPointer<DevisWindow> w = ouvrir(existante(721, u"Livraisons"_s));
        QTRY_VERIFY(w->saisie().reponse().has_value());
        QCOMPARE(w->texteBadge(), QString());
        QVERIFY(!w->findChild<QLabel *>(u"badge"_s));
        delete w;
    }
};

// The class is declared in a .cpp, so moc's file has to be included at the end, after the
// declaration: it carries the meta-object through which Qt Test finds the private slots.
TAVOREL_ESSAI_MAIN_IHM(TestDevisWindow)
#include "tst_DevisWindow.moc"
