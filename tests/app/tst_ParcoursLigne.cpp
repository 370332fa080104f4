/*
 * Edits one line of a quote in its own window and follows the new amount back to the quote. The
 * quote is added to the server's list before the application starts, opened from its tab, and its
 * first line is handed to the line-window store with the context the window needs. One value
 * identifies that line in both the store and the window registry. After the save, a callback in
 * the context reloads the quote and passes the fresh lines to the store, which ties the two
 * windows together.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/TavorelApp.h"
#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisWindow.h"
#include "documents/LigneDevisFenetreStore.h"
#include "gestion/BarreOutilsFiche.h"
#include "lignes/LigneDevisEditeur.h"
#include "lignes/LigneDevisFenetre.h"
#include "lignes/LigneDevisForm.h"
#include "listes/ModeleListe.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

using namespace Qt::StringLiterals;

// A user's walk to a line: a quote opened from its tab, one of its lines opened in its own
// window (filed in the line-window store as the lines table does), its quantity changed, the
// amount seen, the line saved and the quote's lines reloaded.
class tst_ParcoursLigne : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void ligneDeDevis()
    {
        // The quote with line records, in the "Devis" tab.
        QJsonObject onglets = banc.serveur.etat(u"listesOnglets"_s).toObject();
        QJsonArray devis = onglets.value(u"Devis"_s).toArray();
        // Computed before the append, as the number of rows to wait for in the tab: with two
        // quotes already there it would be 3.
        const int lignes = int(devis.size()) + 1;
        devis.append(QJsonObject{{u"Id"_s, 801}, {u"Code"_s, u"DOC801"_s}, {u"Numéro"_s, 801},
                                 {u"Date"_s, QDate::currentDate().toString(Qt::ISODate)},
                                 {u"Id Client"_s, 101}, {u"Montant HT"_s, 125.83},
                                 {u"Montant TTC"_s, 150.99}, {u"Modification"_s, u"20261215090000"_s}});
        // Qt's JSON types are values, so the array changed above is a copy and has to be put back
        // at both levels. This happens before the launch so that the tab's first load includes it.
        onglets.insert(u"Devis"_s, devis);
        banc.serveur.definir(u"listesOnglets"_s, onglets);

        essai::Application app;
        essai::lancerDansLaGestion(app);
        ListeOngletView *liste = essai::ouvrirListe(app, u"Devis"_s, lignes);
        QVERIFY(liste);
        QTableView *table = liste->table();
        int rang = -1;
        // The row is found by id, because its position depends on how the list is sorted.
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (liste->modele()->id(r) == 801)
                rang = r;
        QVERIFY(rang >= 0);
        const QPoint point = table->visualRect(table->model()->index(rang, 1)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, point);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 1);
        QPointer<DevisWindow> document =
            qobject_cast<DevisWindow *>(RegistreFenetres::shared().fenetres<FenetreDevis>().first());
        QVERIFY(document);
        QTRY_VERIFY_WITH_TIMEOUT(document->saisie().reponse().has_value(), 10000);
        // The lines come from the server's line records; the list entry added above contains none.
        QCOMPARE(document->saisie().lignesLocales().size(), 4);

        // The line's window, through the store as the lines table opens it.
        LigneDevisFenetreStore &store = app.demarrage->application().lignesDevisFenetres();
        // Serves as the key throughout: the same quote, line and table must be given to installer,
        // ouvrir and contexte.
        const FenetreLigneDevis valeur{801, 8011, u"Devis"_s};
        LigneDevisFenetreStore::Contexte c;
        c.ligne = document->saisie().lignesLocales().first();
        c.modele = ModeleVente::depuisTable(u"Devis"_s);
        c.codeDevis = u"DOC801"_s;
        c.societe = 3;
        // The whole set of lines goes along for moving from one to the next, while c.ligne is the
        // one shown first.
        c.lignesNavigation = document->saisie().lignesLocales();
        c.monnaie = FormatMonnaie::parDefaut();
        // The quote's window can be closed while the reload is suspended, so the guarded pointer
        // is tested again after co_await. The captures live in the closure and not in the
        // coroutine, so the closure has to be kept until the task ends.
        c.apresEnregistrement = [document, &store, valeur]() -> QCoro::Task<> {
            if (!document)
                co_return;
            co_await document->saisie().recharger(true);
            if (document)
                store.actualiserLignes(801, document->saisie().lignesLocales(), valeur);
        };
        // Must precede ouvrir, which receives just the value and not the context.
        store.installer(c, valeur);
        QPointer<LigneDevisFenetre> fenetre =
            qobject_cast<LigneDevisFenetre *>(RegistreFenetres::shared().ouvrir(valeur));
        QVERIFY(fenetre);
        QTRY_VERIFY(fenetre->isVisible());
        QCOMPARE(fenetre->windowTitle(), u"Café moulu 250 g"_s);
        // Opening the window sends one request, which reads the line back; the form accepts no
        // typing until its answer is in.
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|page"_s), 1);
        // The form takes typing once the line is read back.
        QTRY_VERIFY(fenetre->editeur()->disponible());

        // The quantity: the server's amount shows once the typing pauses.
        fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre));
        QLineEdit *quantite = fenetre->formulaire()->champ(LigneDevisEditeur::Champ::quantite);
        quantite->setFocus();
        // Without the selection, the "5" would be inserted into the existing quantity instead of
        // replacing it.
        quantite->selectAll();
        QTest::keyClicks(quantite, u"5"_s);
        QCOMPARE(fenetre->windowTitle(), u"Café moulu 250 g — Modifiée"_s);
        // The amount depends on an answer from the server, hence the long wait. A missing amount
        // becomes an empty string and simply fails to match.
        QTRY_COMPARE_WITH_TIMEOUT(fenetre->formulaire()->montant(u"Montant HT"_s).value_or(QString()),
                                  u"43,00 €"_s, 10000);
        // Checked without a further wait, as both amounts are expected together: 43,00 with 20 %
        // added gives 51,60.
        QCOMPARE(fenetre->formulaire()->montant(u"Montant TTC"_s).value_or(QString()), u"51,60 €"_s);
        QVERIFY(!essai::capturer(fenetre, u"parcours-ligne"_s).isEmpty());

        // Saved from its button: the window closes, the quote holds the new line.
        QTest::mouseClick(fenetre->barre()->boutonEnregistrer(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!fenetre, 10000);
        QList<RequeteRecue> enregistrements;
        // Reading and saving share this service point, so the phase field is what singles out the
        // save.
        for (const RequeteRecue &r : banc.requetes(u"tl/bloc/app|page"_s))
            if (r.champ(u"phase"_s) == u"page-enregistrer"_s)
                enregistrements.append(r);
        QCOMPARE(enregistrements.size(), 1);
        // The typed "5" is sent with two decimals and a comma.
        QCOMPARE(enregistrements.first().champ(u"Quantité"_s), u"5,00"_s);
        QCOMPARE(enregistrements.first().champ(u"top"_s), u"Devis|DOC801"_s);
        // Waits for the callback's reload: the window can be gone before the quote has received
        // its new line.
        QTRY_COMPARE(document->saisie().lignesLocales().first().nombre(u"Montant HT"_s), 43.0);
        // Closing the window must also remove its context from the store.
        QVERIFY(!store.contexte(valeur));
        // Deleted outright rather than closed, while the application it depends on still exists;
        // the guarded pointer held by the callback becomes null.
        delete document.data();
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursLigne)
#include "tst_ParcoursLigne.moc"
