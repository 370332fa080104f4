/*
 * Drives the window that edits one document line, through its widgets and its editor, against a
 * test server whose request journal is the main evidence. A test first puts a value in the store
 * under a key made of document, line and table, then opens a window on that key, since a window
 * without a stored value closes itself. The page that opens the line has to be answered before
 * edits are saved, so tests wait on the request count or on the editor being available. Server,
 * session and store are shared by the tests, and init() empties the journal so that counts start
 * from zero.
 */
#include "BancSession.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "ContexteLigne.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "ServeurEssai.h"
#include "lignes/LigneDevisEditeur.h"
#include "lignes/LigneDevisFenetre.h"
#include "lignes/LigneDevisForm.h"
#include "lignes/NumerosSerieVue.h"

#include "commun/BoutonAvecHover.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "impression/EditeurHTML.h"
#include "produits/ChoixProduit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

namespace tst_LigneDevisFenetre_ns {

using namespace Qt::StringLiterals;
using Champ = LigneDevisEditeur::Champ;

namespace {

// Endpoint that answers both the opening of a line and its save. The phase field of a request
// tells them apart, so a bare count on this point adds up both kinds.
const QString pointPage = u"tl/bloc/app|page"_s;

// Gives the id, as text, of the test document that holds the lines of a table. A name not matched
// here, Achats among them, falls through to 805, so a mistyped table opens the purchase document
// instead of failing.
QString documentDe(const QString &table)
{
    return table == u"Devis"_s        ? u"801"_s
           : table == u"Commandes"_s  ? u"802"_s
           : table == u"Livraisons"_s ? u"803"_s
           : table == u"Factures"_s   ? u"834"_s
                                      : u"805"_s;
}

} // namespace

class tst_LigneDevisFenetre : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Session whose company a test switches through session.auth; its origin is what ties a window
    // to company 3.
    essai::SessionLignes session;
    LigneDevisFenetreStore store;
    int apres = 0;

    // Builds the stored value of a line, with a document code made of DOC and the id, such as
    // DOC801 for Devis. A counter stands in for the after-save hook, so a test sees that it ran
    // without needing a document window.
    LigneDevisFenetreStore::Contexte contexte(const QString &table, qint64 id)
    {
        LigneDevisFenetreStore::Contexte c =
            essai::contexteLigne(banc, table, id, u"DOC"_s + documentDe(table));
        c.apresEnregistrement = [this]() -> QCoro::Task<> {
            ++apres;
            co_return;
        };
        return c;
    }

    // A shown window over the store, its page opened.
    LigneDevisFenetre *ouvrir(const FenetreLigneDevis &f, HorlogeEssai *horloge = nullptr)
    {
        // The window gets no parent here and is deleted by its own closing, so callers hold it in
        // a QPointer and delete it themselves when a test ends with it still open.
        auto *w = new LigneDevisFenetre(f, store);
        if (horloge)
            w->pauseEdition = horloge->pause();
        w->resize(900, 640);
        w->show();
        return w;
    }

    // The window of the line `id` of its kind's test document, opened under the document's
    // origin (company 3), once its page has answered.
    LigneDevisFenetre *ouverte(const QString &table, qint64 id, HorlogeEssai &horloge)
    {
        const FenetreLigneDevis f{documentDe(table).toLongLong(), id, table};
        store.installer(contexte(table, id), f);
        auto *w = new LigneDevisFenetre(f, store, session.origine());
        // The test clock holds the pause between an edit and its page, so typing does not add a
        // request while the test is counting.
        w->pauseEdition = horloge.pause();
        w->resize(900, 640);
        w->show();
        // The count must be exactly one, so this relies on the journal emptied by init() and on no
        // other line being opened before. A timeout gives null for the caller's QVERIFY to catch,
        // because the bare return in that macro does not fit a function that returns a pointer.
        return essai::attendreQue([this, w] {
            return banc.nombre(pointPage) == 1 && w->editeur() && w->editeur()->disponible();
        })
                   ? w
                   : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The server is reset before the login and its journal emptied after the session is
        // opened, so the requests made by connecting are not counted by the test.
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        session.ouvrir(banc);
        banc.serveur.effacerJournal();
        apres = 0;
    }

    // The form of each kind of document, looked at.
    void parGenre_data()
    {
        // The flags say which parts of the form a kind has: the promotion code, the serial numbers
        // and, for ventes, the discount field. The empty montantHT of the delivery covers a form
        // that gives no such amount.
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("promotion");
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("ventes");
        QTest::addColumn<QString>("montantHT");
        QTest::newRow("devis") << "Devis" << qint64(8011) << true << false << true << "25,80 €";
        QTest::newRow("commande") << "Commandes" << qint64(8021) << true << true << true << "5,40 €";
        QTest::newRow("facture") << "Factures" << qint64(8341) << false << true << true << "9,80 €";
        QTest::newRow("livraison") << "Livraisons" << qint64(8031) << false << true << false << "";
        QTest::newRow("achat") << "Achats" << qint64(8051) << false << true << false << "361,00 €";
    }
    void parGenre()
    {
        QFETCH(QString, table);
        QFETCH(qint64, id);
        QFETCH(bool, series);
        QFETCH(bool, ventes);
        const FenetreLigneDevis f{documentDe(table).toLongLong(), id, table};
        store.installer(contexte(table, id), f);
        QPointer<LigneDevisFenetre> w = ouvrir(f);
        QTRY_COMPARE(banc.nombre(pointPage), 1);
        LigneDevisForm *form = w->formulaire();
        QVERIFY(form);
        // Face 0 is the editor; attenteEtEchec() meets 1 while waiting and 2 after a failure.
        QCOMPARE(w->face(), 0);
        // QTEST looks up the expected value by column name in the current row, which is why
        // promotion and montantHT have no QFETCH above.
        QTEST(form->champ(Champ::codePromo) != nullptr, "promotion");
        QCOMPARE(form->numerosSerie() != nullptr, series);
        QCOMPARE(form->champ(Champ::remise) != nullptr, ventes);
        QCOMPARE(form->comptes() != nullptr, table == u"Achats"_s);
        QCOMPARE(form->choixProduit()->reference(), w->editeur()->texte(Champ::reference));
        QTEST(form->montant(u"Montant HT"_s).value_or(QString()), "montantHT");
        // The serial numbers are loaded apart from the line's page, so the capture below waits for
        // them too.
        if (series)
            QTRY_VERIFY(!form->numerosSerie()->enCours());
        if (table == u"Achats"_s) {
            QCOMPARE(form->comptes()->currentText(), u"606300"_s);
            QVERIFY(!form->immobilisation()->isChecked());
        }
        QVERIFY(w->windowTitle().startsWith(w->editeur()->titre()));
        QVERIFY(!essai::capturer(w, u"ligne-"_s + table).isEmpty());
        // The window is deleted later, from the event loop, hence the wait on the QPointer. By
        // then the store has dropped the value held under this key as well.
        w->close();
        QTRY_VERIFY(!w);
        QVERIFY(!store.contexte(f));
    }

    // Typing in a field: the title says "Modifiée", the save button wakes up, the amounts of a
    // line without server totals follow; a mistyped number is marked.
    void saisie()
    {
        const FenetreLigneDevis f{801, 8011, u"Devis"_s};
        store.installer(contexte(u"Devis"_s, 8011), f);
        HorlogeEssai horloge;
        QPointer<LigneDevisFenetre> w = ouvrir(f, &horloge);
        // The save wakes up once the line's opening page is answered.
        QTRY_VERIFY(w->editeur()->disponible());
        QLineEdit *quantite = w->formulaire()->champ(Champ::quantite);
        // Selecting the text first makes the typed digit replace the old quantity instead of being
        // inserted into it.
        quantite->selectAll();
        QTest::keyClicks(quantite, u"4"_s);
        QCOMPARE(w->editeur()->texte(Champ::quantite), u"4"_s);
        QVERIFY(w->windowTitle().endsWith(u" — Modifiée"_s));
        QVERIFY(w->barre()->boutonEnregistrer()->isEnabled());
        QLineEdit *prix = w->formulaire()->champ(Champ::prixHT);
        prix->selectAll();
        // The last character is the letter O and not a zero, so the text cannot be read as a
        // number and the field gets its mark.
        QTest::keyClicks(prix, u"12,5O"_s);
        QVERIFY(prix->property("invalide").toBool());
        QVERIFY(!essai::capturer(w, u"ligne-nombre-illisible"_s).isEmpty());
        // Letting the pause go while the price is unreadable sends no page: the count stays at the
        // one that opened the line.
        QVERIFY(horloge.liberer());
        QCOMPARE(banc.nombre(pointPage), 1);
        // The value is set through the editor and the mark still leaves the widget, so changes
        // flow from editor to field as well as from field to editor.
        w->editeur()->modifier(Champ::prixHT, u"12,5"_s);
        QVERIFY(!prix->property("invalide").toBool());
        // The first discount's amount, typed and submitted, sets the percentage.
        QLineEdit *enValeur = w->formulaire()->champ(Champ::remiseValeur);
        enValeur->selectAll();
        // Four at 12,5 make 50, so 5 off is 10 %. The amount applies to the whole line; taken on
        // the unit price it would have given 40 %.
        QTest::keyClicks(enValeur, u"5"_s);
        QTest::keyClick(enValeur, Qt::Key_Return);
        QCOMPARE(w->editeur()->texte(Champ::remise), u"10,00"_s);
        QCOMPARE(enValeur->text(), u"5,00"_s);
        w->editeur()->modifier(Champ::quantite, u"3"_s);
        w->editeur()->modifier(Champ::prixHT, u"10"_s);
        w->editeur()->modifier(Champ::remise, u"10"_s);
        // With true the window closes once the save has succeeded;
        // lectureSeulePendantEnregistrement() passes false and keeps it open.
        QVERIFY(essai::attendre(w->editeur()->enregistrer(true)).reussi());
        QTRY_VERIFY(!w);
    }

    // Walks the window of a new line through its three faces. preparer() marks the key as waiting,
    // echouer() gives it an error and installer() gives it a line; the open window follows these
    // changes without being opened again.
    void attenteEtEchec()
    {
        const FenetreLigneDevis f{801, 0, u"Devis"_s};
        store.preparer(f);
        QPointer<LigneDevisFenetre> w = ouvrir(f);
        QCOMPARE(w->face(), 1);
        QCOMPARE(w->windowTitle(), u"Nouvelle ligne"_s);
        QVERIFY(!essai::capturer(w, u"ligne-attente"_s).isEmpty());
        store.echouer(f, u"Le document est verrouillé."_s);
        QCOMPARE(w->face(), 2);
        QCOMPARE(w->windowTitle(), u"Nouvelle ligne"_s);
        bool vu = false;
        // The message is looked for in the visible labels, since a label on a hidden face could
        // hold the same text without the user seeing it.
        for (QLabel *l : w->findChildren<QLabel *>())
            vu = vu || (l->isVisible() && l->text() == u"Le document est verrouillé."_s);
        QVERIFY(vu);
        QVERIFY(!essai::capturer(w, u"ligne-echec"_s).isEmpty());
        // Closing after the failure also clears the error in the store, which lets the same key be
        // prepared again just below.
        w->close();
        QTRY_VERIFY(!w);
        QVERIFY(!store.erreur(f));
        // The creation ends well: the waiting window turns into the editor.
        store.preparer(f);
        w = ouvrir(f);
        // The key keeps line id 0 while the stored line is 8014, and the title stays that of a new
        // line although the line now has an id.
        store.installer(contexte(u"Devis"_s, 8014), f);
        QCOMPARE(w->face(), 0);
        QVERIFY(w->editeur());
        QCOMPARE(w->editeur()->ligne().id(), 8014);
        QCOMPARE(w->windowTitle(), u"Nouvelle ligne"_s);
        QTRY_COMPARE(banc.nombre(pointPage), 1);
        w->close();
        QTRY_VERIFY(!w);
    }

    // A window whose value the store does not hold closes itself.
    void sansContexte()
    {
        QPointer<LigneDevisFenetre> w = ouvrir({801, 9999, u"Devis"_s});
        QTRY_VERIFY(!w);
    }

    // Moving to another line asks about unsaved changes first.
    void navigation_data()
    {
        // ligneApres is the line shown at the end and enregistrements the number of saves sent:
        // cancelling stays on 8011, while both other answers reach 8012, one of them through a
        // save.
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<qint64>("ligneApres");
        QTest::addColumn<int>("enregistrements");
        QTest::newRow("annuler") << u"Annuler"_s << qint64(8011) << 0;
        QTest::newRow("ne pas enregistrer") << u"Ne pas enregistrer"_s << qint64(8012) << 0;
        QTest::newRow("enregistrer") << u"Enregistrer"_s << qint64(8012) << 1;
    }
    void navigation()
    {
        QFETCH(QString, reponse);
        QFETCH(qint64, ligneApres);
        QFETCH(int, enregistrements);
        const FenetreLigneDevis f{801, 8011, u"Devis"_s};
        auto c = contexte(u"Devis"_s, 8011);
        QList<qint64> selections;
        c.naviguer = [&](qint64 id) { selections.append(id); };
        store.installer(c, f);
        HorlogeEssai horloge;
        QPointer<LigneDevisFenetre> w = ouvrir(f, &horloge);
        QTRY_VERIFY(w->editeur()->disponible());
        w->editeur()->modifier(Champ::intervenant, u"Nina"_s);
        // The move is started but not awaited yet, because it stays suspended on the question;
        // awaiting it here would block before repondre() could answer.
        QCoro::Task<> deplacement = w->naviguer(8012);
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), ControleurFermetureFiche::texteQuestion);
        essai::repondre(reponse);
        QVERIFY(essai::attendre(std::move(deplacement)).reussi());
        QCOMPARE(w->editeur()->ligne().id(), ligneApres);
        QCOMPARE(selections.size(), ligneApres == 8012 ? 1 : 0);
        QList<RequeteRecue> saves;
        for (const RequeteRecue &r : banc.requetes(pointPage))
            if (r.champ(u"phase"_s) == u"page-enregistrer"_s)
                saves.append(r);
        QCOMPARE(saves.size(), enregistrements);
        if (ligneApres == 8012)
            QTRY_COMPARE(banc.requetes(pointPage).last().champ(u"id"_s), u"8012"_s);
        else
            QCOMPARE(w->editeur()->texte(Champ::intervenant), u"Nina"_s);
        // An unmodified line moves without a question.
        if (!w->editeur()->estModifie()) {
            QTRY_VERIFY(w->editeur()->disponible());
            QVERIFY(essai::attendre(w->naviguer(8013)).reussi());
            QVERIFY(!essai::boiteOuverte());
            QCOMPARE(w->editeur()->ligne().id(), 8013);
        }
        horloge.liberer();
        // Deleted and not closed: after the cancelled move the line is still modified, and close()
        // would raise the question again.
        delete w.data();
    }

    // Leaving a never-saved draft by navigation abandons it, as closing would.
    void navigationDepuisUnBrouillon()
    {
        // Declares 8014 as a draft on the server before the window opens it, so that the move away
        // leaves a record that was never saved.
        banc.serveur.definir(u"brouillons"_s,
                             QJsonArray{QJsonObject{{u"table"_s, u"Lignes Devis"_s},
                                                    {u"id"_s, 8014},
                                                    {u"etat"_s, u"brouillon"_s}}});
        const FenetreLigneDevis f{801, 0, u"Devis"_s};
        store.installer(contexte(u"Devis"_s, 8014), f);
        QPointer<LigneDevisFenetre> w = ouvrir(f);
        QTRY_VERIFY(w->editeur()->disponible());
        QVERIFY(essai::attendre(w->naviguer(8011)).reussi());
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|brouillon-abandonner"_s), 1);
        // The after-save hook runs here too, once, although the draft was dropped and not saved.
        QTRY_COMPARE(apres, 1);
        delete w.data();
    }

    // The store changing for another window leaves this editor as it is.
    void autreFenetre()
    {
        const FenetreLigneDevis f{801, 8011, u"Devis"_s};
        store.installer(contexte(u"Devis"_s, 8011), f);
        QPointer<LigneDevisFenetre> w = ouvrir(f);
        QTRY_COMPARE(banc.nombre(pointPage), 1);
        w->editeur()->modifier(Champ::intervenant, u"Nina"_s);
        // Both installing and forgetting another key are tried. If the window reacted to either,
        // the typed name could be lost or a second page requested.
        store.installer(contexte(u"Devis"_s, 8012), {801, 8012, u"Devis"_s});
        store.oublier({801, 8012, u"Devis"_s});
        QCOMPARE(w->editeur()->texte(Champ::intervenant), u"Nina"_s);
        QCOMPARE(banc.nombre(pointPage), 1);
        delete w.data();
    }

    // The line is read-only while it is saved, as the document's header: nothing typed during
    // the save is taken, and the reply installs what was sent.
    void lectureSeulePendantEnregistrement()
    {
        HorlogeEssai horloge;
        QPointer<LigneDevisFenetre> w = ouverte(u"Devis"_s, 8011, horloge);
        QVERIFY(w);
        LigneDevisForm *form = w->formulaire();
        QLineEdit *quantite = form->champ(Champ::quantite);
        quantite->selectAll();
        QTest::keyClicks(quantite, u"4"_s);
        // The 500 ms delay keeps the save in flight while the locked fields are checked. No error
        // is set, so the save still succeeds in the end.
        Panne lente;
        lente.point = pointPage;
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        // A QCoro task runs up to its first suspension within the call, so the fields are already
        // locked when it returns.
        QCoro::Task<bool> enregistrement = w->editeur()->enregistrer(false);
        QVERIFY(w->editeur()->enregistrement());
        QVERIFY(quantite->isReadOnly());
        QVERIFY(form->champ(Champ::intervenant)->isReadOnly());
        QVERIFY(form->editeurTexte()->texte()->isReadOnly());
        QVERIFY(form->choixProduit()->champ()->isReadOnly());
        quantite->selectAll();
        // Two ways in are tried, the keyboard on a locked field and modifier() on the editor; the
        // values stay at 4 and Luc.
        QTest::keyClicks(quantite, u"9"_s);
        w->editeur()->modifier(Champ::intervenant, u"Nina"_s);
        QCOMPARE(w->editeur()->texte(Champ::quantite), u"4"_s);
        QCOMPARE(w->editeur()->texte(Champ::intervenant), u"Luc"_s);

        const auto r = essai::attendre(std::move(enregistrement));
        QVERIFY(r.reussi());
        QVERIFY(*r.valeur);
        QVERIFY(!quantite->isReadOnly());
        QVERIFY(!form->choixProduit()->champ()->isReadOnly());
        QVERIFY(!w->editeur()->estModifie());
        // The typed 4 left as 4,00 and the reply installs that form, after which widget and editor
        // must show the same text.
        QCOMPARE(w->editeur()->valeurs().value(u"Quantité"_s), u"4,00"_s);
        QCOMPARE(quantite->text(), w->editeur()->texte(Champ::quantite));
        const RequeteRecue sauve = banc.requetes(pointPage).constLast();
        QCOMPARE(sauve.champ(u"phase"_s), u"page-enregistrer"_s);
        QCOMPARE(sauve.champ(u"Quantité"_s), u"4,00"_s);
        QCOMPARE(sauve.champ(u"Intervenant"_s), u"Luc"_s);
        QVERIFY(horloge.liberer());
        delete w.data();
    }

    // The window of a company-3 line: the refusal line while the session is in another company,
    // the save refused with the fields as typed; the serial numbers neither load nor change.
    void autreSociete()
    {
        HorlogeEssai horloge;
        QPointer<LigneDevisFenetre> w = ouverte(u"Commandes"_s, 8021, horloge);
        QVERIFY(w);
        NumerosSerieVue *series = w->formulaire()->numerosSerie();
        QTRY_VERIFY(!series->enCours());
        QVERIFY(w->bandeau()->isHidden());
        // One origin for the whole window: the editor's, which the serial numbers share.
        QCOMPARE(w->findChildren<OrigineFiche *>().size(), 1);
        QSignalSpy refus(w->findChild<OrigineFiche *>(), &OrigineFiche::refus);
        session.auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(w->bandeau()->isVisible());
        w->editeur()->modifier(Champ::intervenant, u"Nina"_s);
        QVERIFY(horloge.liberer());
        // Emptied after the pause is let go, so the zero counts below cover what is tried from the
        // other company.
        banc.serveur.effacerJournal();
        // A refusal is not a failed task: the coroutine ends normally with the value false, and
        // the window stays open although true was passed.
        const auto r = essai::attendre(w->editeur()->enregistrer(true));
        QVERIFY(r.reussi());
        QVERIFY(!*r.valeur);
        series->saisie()->setText(u"SN-9"_s);
        QVERIFY(essai::attendre(series->ajouter()).reussi());
        QVERIFY(essai::attendre(series->charger()).reussi());
        QCOMPARE(banc.nombre(pointPage), 0);
        QCOMPARE(banc.nombre(u"tl/bloc/app|series"_s), 0);
        // The save, the add and the reload are all stopped before the server, yet the refusal is
        // raised twice and not three times.
        QCOMPARE(refus.size(), 2);
        QVERIFY(w->isVisible());
        QCOMPARE(w->editeur()->texte(Champ::intervenant), u"Nina"_s);
        QCOMPARE(series->saisie()->text(), u"SN-9"_s);
        delete w.data();
    }
};

} // namespace tst_LigneDevisFenetre_ns

using tst_LigneDevisFenetre_ns::tst_LigneDevisFenetre;

// A class with Q_OBJECT in a source file needs the .moc include after its definition, or its
// meta-object would be missing at link time.
TAVOREL_ESSAI_MAIN_IHM(tst_LigneDevisFenetre)
#include "tst_LigneDevisFenetre.moc"
