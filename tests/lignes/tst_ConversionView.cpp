/*
 * Drives the conversion sheet from a real document window, against the test server that the bench
 * runs. A test first opens a window on a document, presses its "Convertir" button and waits for
 * the prepared sheet, then acts on the widgets as a user would. Results are read in three places:
 * the widgets, the server's request log and the list of windows the sheet asked to open. The log
 * is cleared just before the step under test, so that request counts speak of that step alone. The
 * members are shared by the tests and brought back to a known state before each one.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "FichesEssai.h"
#include "documents/DevisFenetreStore.h"
#include "commun/Notifications.h"
#include "documents/DevisWindow.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "lignes/ConversionView.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestConversionView : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    GestionState gestion;
    DevisFenetreStore store;
    // Filled by the callback given to the sheet: no second window is built, a test just checks
    // what would have been opened.
    QList<FenetreDevis> ouvertes;

    // A document window whose "Convertir" shows the sheet, once its document is loaded.
    QPointer<DevisWindow> ouvrir(qint64 id, const QString &table)
    {
        // Holds plain addresses of the fixture's members, which outlive the windows the tests
        // create and delete.
        DevisSaisie::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.store = &store;
        DevisWindow::Vues vues;
        // Captures this and no local, so it stays valid after ouvrir() has returned; the button is
        // pressed much later, in feuille().
        vues.conversion = [this](DevisSaisie &saisie, QWidget *fenetre) {
            ConversionView::ouvrirPour(saisie, fenetre,
                                       [this](const FenetreDevis &f) { ouvertes.append(f); });
        };
        FenetreDevis f;
        f.id = id;
        f.table = table;
        // The guarded pointer turns null if the window goes by itself, which keeps the closing
        // "delete w" of the tests harmless.
        QPointer<DevisWindow> w = new DevisWindow(f, e, vues);
        w->resize(1240, 860);
        w->show();
        // On a timeout the caller gets null and its QVERIFY(w) stops the test there.
        if (!essai::attendreQue([&] { return w->saisie().reponse().has_value(); }))
            return nullptr;
        return w;
    }

    // Presses "Convertir" and waits for the sheet's first preparation.
    ConversionView *feuille(DevisWindow *w)
    {
        // A missing or disabled button gives null at once instead of a wait that could not
        // succeed.
        auto *bouton = w->findChild<QToolButton *>(u"convertir"_s);
        if (!bouton || !bouton->isEnabled())
            return nullptr;
        bouton->click();
        // Two waits in a row: first for the sheet to exist, then for its first preparation,
        // without which the table and the buttons have nothing to show.
        if (!essai::attendreQue([&] { return w->findChild<ConversionView *>() != nullptr; }))
            return nullptr;
        ConversionView *v = w->findChild<ConversionView *>();
        if (!essai::attendreQue([&] { return v->etat().preparation().has_value(); }))
            return nullptr;
        return v;
    }

    // Header texts from left to right. Each column needs a header item, since Qt returns null for
    // a column without one.
    static QStringList titres(const QTableWidget *t)
    {
        QStringList r;
        for (int c = 0; c < t->columnCount(); ++c)
            r.append(t->horizontalHeaderItem(c)->text());
        return r;
    }

private Q_SLOTS:
    // Runs once; if the bench does not start, Qt Test skips the test functions instead of letting
    // each one time out.
    void initTestCase() { QVERIFY(banc.demarrer()); }

    // Runs before each test and each data row. The log is cleared last, so the requests made by
    // the login are not counted.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        ouvertes.clear();
        banc.serveur.effacerJournal();
    }

    // A delivery is invoiced with nothing ticked; the other deliveries add their column; once
    // converted the sheet closes, the invoice opens and the delivery reloads.
    void livraison()
    {
        // A second delivery with one line: its markup and its decimal quantity serve to check how
        // the sheet shows them, "Sucre roux" and "1,5".
        essai::ajouterFiche(banc.serveur, u"Livraisons"_s,
                     {{u"Id"_s, 726}, {u"Code"_s, u"DOC726"_s}, {u"Numéro"_s, u"BL-26"_s},
                      {u"Id Client"_s, 101},
                      {u"lignes"_s, QJsonArray{QJsonObject{{u"Id"_s, 7261}, {u"Référence"_s, u"SUC-1"_s},
                                                           {u"Texte"_s, u"<p>Sucre <b>roux</b></p>"_s},
                                                           {u"Quantité"_s, 1.5}}}}});
        QPointer<DevisWindow> w = ouvrir(721, u"Livraisons"_s);
        QVERIFY(w);
        QCOMPARE(w->findChild<QToolButton *>(u"convertir"_s)->toolTip(), u"Facturer la livraison"_s);
        ConversionView *v = feuille(w);
        QVERIFY(v);
        QVERIFY(v->isVisible());
        QCOMPARE(v->findChild<QLabel *>(u"titre"_s)->text(), u"Facturation de la livraison"_s);
        QCOMPARE(v->findChild<QLabel *>(u"sousTitre"_s)->text(), u"(sans numéro) — Boulangerie Martin"_s);
        QCOMPARE(titres(v->table()),
                 (QStringList{u"Réf."_s, u"Texte"_s, u"Qté"_s, u"Facturée"_s, u"À convertir"_s}));
        QCOMPARE(v->table()->rowCount(), 2);
        QCOMPARE(v->table()->item(0, 2)->text(), u"10"_s);
        // Nothing invoiced yet reads as an empty cell, not as "0".
        QCOMPARE(v->table()->item(0, 3)->text(), QString());
        QVERIFY(v->boutonConvertir()->isEnabled());

        v->findChild<QCheckBox *>(u"autres"_s)->click();
        // The column shows at once; the lines come with the new reply.
        QCOMPARE(titres(v->table()).first(), u"Livraison"_s);
        // Between the tick and the reply the lines shown no longer match the choice, so converting
        // is blocked.
        QVERIFY(!v->boutonConvertir()->isEnabled());
        QTRY_COMPARE(v->table()->rowCount(), 3);
        QVERIFY(v->boutonConvertir()->isEnabled());
        // The new first column shifts the others by one: column 2 was the quantity and is now the
        // text.
        QCOMPARE(v->table()->item(2, 0)->text(), u"BL-26"_s);
        QCOMPARE(v->table()->item(2, 2)->text().trimmed(), u"Sucre roux"_s);
        auto *quantite = v->findChild<QLineEdit *>(u"quantite7261"_s);
        QCOMPARE(quantite->text(), u"1,5"_s);
        // A quantity that is no number is marked and blocks the conversion.
        quantite->setFocus();
        // With the text selected, typing replaces "1,5". The last character typed is the letter O,
        // not a zero, so one Backspace is enough to make the number readable again.
        quantite->selectAll();
        QTest::keyClicks(quantite, u"1,5O"_s);
        QVERIFY(!v->boutonConvertir()->isEnabled());
        QVERIFY(!quantite->styleSheet().isEmpty());
        const QString capture = essai::capturer(v, u"conversion-livraison"_s);
        QVERIFY(!capture.isEmpty());
        QTest::keyClick(quantite, Qt::Key_Backspace);
        QVERIFY(v->boutonConvertir()->isEnabled());

        // The sheet may be hidden or deleted once it closes; the guarded pointer allows for both.
        QPointer<ConversionView> garde(v);
        // Drops the two preparations from the log, so that the counts below start at the click.
        banc.serveur.effacerJournal();
        QTest::mouseClick(v->boutonConvertir(), Qt::LeftButton);
        QTRY_VERIFY(!garde || !garde->isVisible());
        QCOMPARE(ouvertes.size(), 1);
        QCOMPARE(ouvertes.first().table, u"Factures"_s);
        QVERIFY(ouvertes.first().id > 0);
        const auto conv = banc.requetes(u"tl/bloc/app|conversion"_s).constLast();
        // The two lines of the opened delivery come first, then the line of the one added. The
        // quantity goes with its decimal comma, as typed.
        QCOMPARE(conv.champ(u"ids"_s), u"7211,7212,7261"_s);
        QCOMPARE(conv.champ(u"q7261"_s), u"1,5"_s);
        // With the log cleared before the click, this one request is the reload of the delivery.
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 1);
        delete w;
    }

    // A purchase: the type proposed replaces the blank row, complementary purchases are listed
    // and ticking one merges its lines under the "Achat" column; related documents are links.
    void achat()
    {
        essai::modifierFiche(banc.serveur, u"Achats"_s, 741, u"Type Conversion"_s, 2);
        // Two more purchases with distinct roles: 746 is offered as a complement to tick, while
        // 747, whose "Origine" is 741, appears as a link.
        essai::ajouterFiche(banc.serveur, u"Achats"_s, {{u"Id"_s, 746}, {u"Code"_s, u"DOC746"_s}, {u"Numéro"_s, u"A-46"_s},
                                   {u"Id Fournisseur"_s, 102}, {u"Date"_s, u"2026-12-02"_s},
                                   {u"Référence"_s, u"FA-800"_s},
                                   {u"lignes"_s, QJsonArray{QJsonObject{{u"Id"_s, 7461}, {u"Référence"_s, u"FIL-2"_s},
                                                                        {u"Texte"_s, u"Filtres\r\npapier"_s},
                                                                        {u"Quantité"_s, 3}}}}});
        essai::ajouterFiche(banc.serveur, u"Achats"_s, {{u"Id"_s, 747}, {u"Code"_s, u"DOC747"_s}, {u"Numéro"_s, u"A-47"_s},
                                   {u"Origine"_s, 741}, {u"Date"_s, u"2026-12-03"_s},
                                   {u"type"_s, u"Frais généraux"_s}});
        QPointer<DevisWindow> w = ouvrir(741, u"Achats"_s);
        QVERIFY(w);
        ConversionView *v = feuille(w);
        QVERIFY(v);
        auto *types = v->findChild<QComboBox *>(u"types"_s);
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->currentText(), u"Frais généraux"_s);
        QVERIFY(v->boutonConvertir()->isEnabled());
        auto *complement = v->findChild<QCheckBox *>(u"complement-DOC746"_s);
        QVERIFY(complement);
        // Number, short date and reference: 2026-12-02 is shown as 02/12/26.
        QCOMPARE(complement->text(), u"A-46 du 02/12/26  FA-800"_s);
        // The links are picked out by their tooltip; exactly one is expected, for 747.
        QList<QPushButton *> liens;
        for (QPushButton *b : v->findChildren<QPushButton *>())
            if (b->toolTip() == u"Ouvrir")
                liens.append(b);
        QCOMPARE(liens.size(), 1);
        QCOMPARE(liens.first()->text(), u"Frais généraux A-47 du 03/12/26"_s);
        liens.first()->click();
        QCOMPARE(ouvertes.size(), 1);
        QCOMPARE(ouvertes.first().id, 747);
        QCOMPARE(ouvertes.first().table, u"Achats"_s);
        // Following a link must leave the conversion in progress on screen.
        QVERIFY(v->isVisible());

        complement->click();
        QTRY_COMPARE(v->table()->rowCount(), 3);
        QCOMPARE(titres(v->table()),
                 (QStringList{u"Achat"_s, u"Réf."_s, u"Texte"_s, u"Qté"_s, u"Convertie"_s,
                              u"À convertir"_s}));
        // The line break "\r\n" becomes one space, to keep the text on a single row.
        QCOMPARE(v->table()->item(2, 2)->text(), u"Filtres papier"_s);
        const QString capture = essai::capturer(v, u"conversion-achat"_s);
        QVERIFY(!capture.isEmpty());

        // Another type prepares again with it.
        types->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // signal is sent by hand.
        Q_EMIT types->activated(0);
        QTRY_COMPARE(banc.requetes(u"tl/bloc/app|conversion"_s).constLast().champ(u"type"_s), u"1"_s);
        // Waits for the reply as well as the request, so that the window is not deleted with a
        // preparation under way.
        QTRY_VERIFY(v->etat().preparationAJour());
        delete w;
    }

    // Cancelling sends nothing; a quote needs a target ticked.
    void annuler()
    {
        QPointer<DevisWindow> w = ouvrir(701, u"Devis"_s);
        QVERIFY(w);
        QPointer<ConversionView> v = feuille(w);
        QVERIFY(v);
        QVERIFY(!v->boutonConvertir()->isEnabled());
        v->findChild<QCheckBox *>(u"Commande"_s)->click();
        QVERIFY(v->boutonConvertir()->isEnabled());
        // The preparation uses the same address as the conversion; without this the count of 0
        // below would fail.
        banc.serveur.effacerJournal();
        QTest::keyClick(v, Qt::Key_Escape);
        QTRY_VERIFY(!v || !v->isVisible());
        QCOMPARE(banc.nombre(u"tl/bloc/app|conversion"_s), 0);
        QVERIFY(ouvertes.isEmpty());
        delete w;
    }

    // While the server converts, "Annuler", Escape and the close button leave the sheet as it
    // is: once the conversion ends, the order opens, the quote reloads and the lists are told.
    // Quitting meanwhile waits for it.
    void annulerPendantLaConversion_data()
    {
        QTest::addColumn<QString>("geste");
        QTest::newRow("Annuler") << u"annuler"_s;
        QTest::newRow("Échap") << u"echap"_s;
        QTest::newRow("fermeture") << u"fermer"_s;
    }
    void annulerPendantLaConversion()
    {
        QFETCH(QString, geste);
        QPointer<DevisWindow> w = ouvrir(701, u"Devis"_s);
        QVERIFY(w);
        QPointer<ConversionView> v = feuille(w);
        QVERIFY(v);
        v->findChild<QCheckBox *>(u"Commande"_s)->click();
        QVERIFY(v->boutonConvertir()->isEnabled());
        // Holds the conversion's reply back for a second, leaving time for the gesture. It is set
        // after feuille(), so the first preparation is not slowed.
        Panne lente;
        lente.point = u"tl/bloc/app|conversion"_s;
        lente.action = u"convertir"_s;
        lente.delaiMs = 1000;
        banc.serveur.panne(lente);
        banc.serveur.effacerJournal();
        QSignalSpy synchronisations(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        QTest::mouseClick(v->boutonConvertir(), Qt::LeftButton);
        QTRY_VERIFY(v->etat().enCours());
        QVERIFY(EnregistrementsEnVol::shared().occupe());
        auto *annuler = v->findChild<QPushButton *>(u"annuler"_s);
        QVERIFY(!annuler->isEnabled());
        // click() does nothing on a disabled button, whereas Escape and close() do reach the
        // sheet, which has to refuse them itself.
        if (geste == u"annuler"_s)
            annuler->click();
        else if (geste == u"echap"_s)
            QTest::keyClick(v, Qt::Key_Escape);
        else
            v->close();
        QVERIFY(v && v->isVisible());
        // A longer limit than Qt's usual five seconds, as the delayed reply has to come first.
        QTRY_VERIFY_WITH_TIMEOUT(!v || !v->isVisible(), 15000);
        QCOMPARE(ouvertes.size(), 1);
        QCOMPARE(ouvertes.first().table, u"Commandes"_s);
        QCOMPARE(synchronisations.size(), 1);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);
        // The register is shared by the whole process: left busy, it would make the next row's
        // check pass for the wrong reason.
        QTRY_VERIFY(!EnregistrementsEnVol::shared().occupe());
        BancSession::laisserFinir();
        delete w;
    }

    // Once the session has left the document's company the sheet does not open: nothing is
    // saved or prepared, the document is told why.
    void autreSociete()
    {
        QPointer<DevisWindow> w = ouvrir(701, u"Devis"_s);
        QVERIFY(w);
        QSignalSpy refus(&w->saisie().origine(), &OrigineFiche::refus);
        // The document was loaded under company 3; from here the session is in company 5.
        auth.choisirSociete({5, u"Durand Négoce"_s});
        banc.serveur.effacerJournal();
        const auto r = essai::attendre(ConversionView::ouvrirPour(w->saisie(), w, {}));
        QVERIFY(r.reussi());
        // The refusal is no error: the task succeeds and carries a null sheet.
        QCOMPARE(*r.valeur, nullptr);
        QCOMPARE(refus.size(), 1);
        QCOMPARE(banc.nombre(u"tl/bloc/app|conversion"_s), 0);
        QVERIFY(!w->findChild<ConversionView *>());
        delete w;
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
TAVOREL_ESSAI_MAIN_IHM(TestConversionView)
#include "tst_ConversionView.moc"
