/*
 * Drives the supplier price list and its editor as real widgets against a test server, then reads
 * the server's request log to see what was sent. Before a test function runs, the bench is reset,
 * a session is opened and a new origin is built on it. The list under test is then shown, filled
 * from the server, and the log is emptied last, so that counted requests come from the test's own
 * actions. The list's reload callback reads the product again and increments a counter, which lets
 * a test tell a reload from a save. Results that arrive through the event loop are awaited or
 * polled.
 */
#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "SessionProduit.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "infos/BoutonsListe.h"
#include "produits/EditeurTarifAchat.h"
#include "produits/ProduitService.h"
#include "produits/TarifsAchats.h"
#include "repertoire/ChoixClient.h"
#include "session/AuthViewModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Serves both to read the logged saves and to aim a Panne at them, so the two uses stay on the
// same endpoint name.
const QString pointEnregistrer = u"enregistrer"_s;
using Valeurs = QMap<QString, QString>;

// Builds a row from JSON text. The result of depuisJSON is dereferenced unchecked, so the text
// must parse to an object it accepts.
LigneBrute ligne(const QString &json)
{
    return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json.toUtf8()).object());
}

// Reads a whole row as text, with the no-break spaces U+202F and U+00A0 turned into plain ones so
// that expected amounts can be typed normally, as in "6,20 €". Each cell of the row needs an item,
// because item() returns null for a cell without one.
QStringList rangee(const QTableWidget *t, int i)
{
    QStringList r;
    for (int j = 0; j < t->columnCount(); ++j)
        r.append(t->item(i, j)->text().replace(QChar(0x202f), u' ').replace(QChar(0xa0), u' '));
    return r;
}

// The product's rows read again from the server into the list, as the product window does.
QCoro::Task<> recharger(QPointer<TarifsAchats> cible, Origine origine, qint64 produit, int *compteur)
{
    // Counted before the first suspension, so a reload is counted once asked for, while its rows
    // come later. Tests therefore compare the counter first and then poll the row count.
    ++*compteur;
    // The list may be destroyed during this wait; the QPointer is then null and the answer is
    // dropped.
    const ProduitReponse r = co_await ProduitService::partage().chargerProduit(origine, produit);
    if (cible)
        cible->definirLignes(r.achats);
}

// Lists the labels in menu order, with " (inactif)" added to disabled entries, so one comparison
// covers presence, order and enabled state.
QStringList actions(QMenu *menu)
{
    QStringList r;
    for (QAction *a : menu->actions())
        r.append(a->text() + (a->isEnabled() ? QString() : u" (inactif)"_s));
    return r;
}

} // namespace

// The supplier prices of a product against the test server: the list, the editor's new and
// changed prices, what each save sends, deletion, and a product without id.
class TestTarifsAchats : public QObject
{
    Q_OBJECT

    BancApp banc;
    AuthViewModel *auth = nullptr;
    // The product window's origin the list sends under: company 3.
    OrigineFiche *origine = nullptr;
    // Set back to 0 by init() and incremented through a pointer by recharger(), so it has to
    // outlive the lists a test creates.
    int rechargements = 0;

    // Returns a visible list for the product. An id of 0 stands for a product without id: nothing
    // is loaded and no rows are set.
    std::unique_ptr<TarifsAchats> liste(qint64 produit)
    {
        // The callback needs the list, which does not exist until the constructor has returned.
        // The shared pointer is captured empty and filled just after construction.
        auto cible = std::make_shared<QPointer<TarifsAchats>>();
        // Taken once, by value: later reloads go out under the origin the list was created with,
        // even if the session has changed company since.
        const Origine o = origine->valeur();
        auto t = std::make_unique<TarifsAchats>(origine, FormatMonnaie::parDefaut(), [this, cible, o, produit] {
            return recharger(*cible, o, produit, &rechargements);
        });
        *cible = t.get();
        t->definirProduit(produit);
        if (produit > 0) {
            // Loaded straight from the service and not through recharger(), so the first filling
            // leaves rechargements at 0.
            const auto r = essai::attendre(ProduitService::partage().chargerProduit(o, produit));
            if (r.reussi())
                t->definirLignes(r.valeur->achats);
        }
        t->resize(700, 220);
        t->show();
        // Must stay after the load, otherwise the requests that filled the list would be mixed
        // with those of the test.
        banc.serveur.effacerJournal();
        return t;
    }

    static Contact fournisseur(qint64 id, const QString &nom)
    {
        Contact c;
        c.id = id;
        c.nom = nom;
        return c;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        auth = new AuthViewModel;
        QVERIFY(ouvrirSessionProduit(banc, *auth));
        origine = new OrigineFiche(*auth);
        rechargements = 0;
    }
    void cleanup()
    {
        // The origin was built on the session, so it goes first.
        delete origine;
        delete auth;
    }

    void lignes()
    {
        auto t = liste(210);
        QCOMPARE(t->table()->rowCount(), 2);
        QCOMPARE(rangee(t->table(), 0),
                 (QStringList{u"Durand Négoce"_s, u"DN-M8"_s, u"6,20 €"_s, u"0,05 €"_s, u"100"_s, u"boîte"_s}));
        // Values the row does not have give empty cells, not "0,00 €".
        QCOMPARE(rangee(t->table(), 1), (QStringList{u"Vis & Co"_s, QString(), u"6,80 €"_s, QString(), QString(), QString()}));
        QVERIFY(t->boutons()->boutonAjout()->isEnabled());
        QVERIFY(!t->boutons()->boutonSuppression()->isEnabled());
        // The label laid over the viewport is the empty-list notice. It must exist even when there
        // are rows, hidden here and visible for product 212, which has none.
        QVERIFY(!t->table()->viewport()->findChild<QLabel *>()->isVisible());
        t->table()->selectRow(0);
        QVERIFY(t->boutons()->boutonSuppression()->isEnabled());
        QVERIFY(!essai::capturer(t.get(), u"tarifs-achats"_s).isEmpty());

        auto vide = liste(212);
        QCOMPARE(vide->table()->rowCount(), 0);
        QVERIFY(vide->table()->viewport()->findChild<QLabel *>()->isVisible());
    }

    // A product without id can have no supplier price: nothing offers one, nothing saves one.
    void produitSansId()
    {
        auto t = liste(0);
        QVERIFY(!t->boutons()->boutonAjout()->isEnabled());
        // The caller owns the menu that menuContextuel returns, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(t->menuContextuel({}));
        QCOMPARE(actions(menu.get()), QStringList{u"Nouveau tarif (inactif)"_s});
        t->nouveau();
        QVERIFY(!t->edition());
        QVERIFY(!t->editeur());
        // Calls the save directly, past the disabled button and the editor that did not open. It
        // must still complete with a value, while sending nothing and reloading nothing.
        const auto r = essai::attendre(
            t->enregistrer({QUuid::createUuid(), QString(), {}, QString()}, {{u"Id Fournisseur"_s, u"101"_s}}));
        QVERIFY(r.valeur && r.valeur->has_value());
        QCOMPARE(banc.nombre(pointEnregistrer), 0);
        QCOMPARE(rechargements, 0);
    }

    // The menu depends on how many ids it is given: changing a price is offered for one row and
    // disappears for two, while deletion stays.
    void menu()
    {
        auto t = liste(210);
        std::unique_ptr<QMenu> un(t->menuContextuel({9001}));
        QCOMPARE(actions(un.get()), (QStringList{u"Nouveau tarif"_s, u"Modifier le tarif"_s, u"Supprimer"_s}));
        std::unique_ptr<QMenu> deux(t->menuContextuel({9001, 9002}));
        QCOMPARE(actions(deux.get()), (QStringList{u"Nouveau tarif"_s, u"Supprimer"_s}));
    }

    // A new price: saved once a supplier is chosen, with the fields filled, the product and the
    // next order; the list then shows it.
    void nouveau()
    {
        auto t = liste(210);
        t->boutons()->boutonAjout()->click();
        QTRY_VERIFY(t->editeur() && t->editeur()->isVisible());
        EditeurTarifAchat *e = t->editeur();
        QCOMPARE(e->windowTitle(), u"Nouveau tarif fournisseur"_s);
        QVERIFY(!e->boutonEnregistrer()->isEnabled());
        e->choixFournisseur()->selectionner(fournisseur(101, u"Atelier Dupuis"_s));
        QVERIFY(e->boutonEnregistrer()->isEnabled());
        QCOMPARE(e->choixFournisseur()->text(), u"Atelier Dupuis"_s);
        QTest::keyClicks(e->champ(u"Prix Achat HT"_s), u"12,5"_s);
        // A character typed and then erased leaves the field empty but touched. "Unité" must then
        // be sent with its empty value, whereas "Référence", which was not touched, must be absent
        // from the request.
        QTest::keyClicks(e->champ(u"Unité"_s), u"x"_s);
        QTest::keyClick(e->champ(u"Unité"_s), Qt::Key_Backspace);
        QVERIFY(!essai::capturer(e, u"tarif-achat-nouveau"_s).isEmpty());
        e->boutonEnregistrer()->click();
        QTRY_VERIFY(!t->editeur());
        const auto envoi = banc.requetes(pointEnregistrer).first();
        QCOMPARE(envoi.champ(u"post"_s), u"Produits Achats"_s);
        // An empty code marks a new price; an existing one sends its own, such as F1.
        QCOMPARE(envoi.champ(u"code"_s), QString());
        QCOMPARE(envoi.champ(u"Id Fournisseur"_s), u"101"_s);
        QCOMPARE(envoi.champ(u"Prix Achat HT"_s), u"12,5"_s);
        QCOMPARE(envoi.champ(u"Id Produit"_s), u"210"_s);
        // One more than the highest order among the product's rows, which is 7 here;
        // prochainOrdre() below checks the rule by itself.
        QCOMPARE(envoi.champ(u"Ordre"_s), u"8"_s);
        QVERIFY(envoi.aChamp(u"Unité"_s));
        QVERIFY(!envoi.aChamp(u"Référence"_s));
        // Compared without polling: the reload must already have been started when the editor goes
        // away. The third row, which needs the server's answer, is polled.
        QCOMPARE(rechargements, 1);
        QTRY_COMPARE(t->table()->rowCount(), 3);
    }

    // A new price belongs to the product shown when its editor opened: another product shown
    // before "Enregistrer" gets none of it.
    void nouveauPourLeProduitOuvert()
    {
        auto t = liste(210);
        t->boutons()->boutonAjout()->click();
        QTRY_VERIFY(t->editeur() && t->editeur()->isVisible());
        EditeurTarifAchat *e = t->editeur();
        e->choixFournisseur()->selectionner(fournisseur(101, u"Atelier Dupuis"_s));
        // Changes the product and empties the rows while the editor is open. Were the values taken
        // at save time, the request would carry product 212 and order 1, the order an empty list
        // gives; 210 and 8 show that they were fixed on opening.
        t->definirProduit(212);
        t->definirLignes({});
        e->boutonEnregistrer()->click();
        QTRY_VERIFY(!t->editeur());
        const auto envois = banc.requetes(pointEnregistrer);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"Id Produit"_s), u"210"_s);
        QCOMPARE(envois.first().champ(u"Ordre"_s), u"8"_s);
    }

    // An existing price sends only what changed, as typed; a failed save keeps the editor.
    void modification()
    {
        auto t = liste(210);
        // visualRect gives viewport coordinates, so the clicks are sent to the viewport and not to
        // the table itself.
        const QRect r = t->table()->visualRect(t->table()->model()->index(0, 0));
        QTest::mouseClick(t->table()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(t->table()->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_VERIFY(t->editeur() && t->editeur()->isVisible());
        EditeurTarifAchat *e = t->editeur();
        QCOMPARE(e->windowTitle(), u"Tarif fournisseur"_s);
        QCOMPARE(e->champ(u"Prix Achat HT"_s)->text(), u"6,20"_s);
        QCOMPARE(e->champ(u"Ecotaxe"_s)->text(), u"0,05"_s);
        QCOMPARE(e->choixFournisseur()->text(), u"Durand Négoce"_s);
        QVERIFY(!essai::capturer(e, u"tarif-achat"_s).isEmpty());

        // The failure hits one save: the second click below goes through without anything being
        // lifted on the server.
        Panne p;
        p.point = pointEnregistrer;
        p.erreur = u"Tarif verrouillé."_s;
        banc.serveur.panne(p);
        e->champ(u"Prix Achat HT"_s)->selectAll();
        // Typed with a point although the field showed "6,20" with a comma. The request must carry
        // "6.3" unchanged, since the text is not normalised before it is sent.
        QTest::keyClicks(e->champ(u"Prix Achat HT"_s), u"6.3"_s);
        e->boutonEnregistrer()->click();
        QTRY_VERIFY(e->ligneErreur()->isVisible());
        QCOMPARE(e->ligneErreur()->text(), u"Tarif verrouillé."_s);
        QVERIFY(e->boutonEnregistrer()->isEnabled());
        QCOMPARE(rechargements, 0);

        e->boutonEnregistrer()->click();
        QTRY_VERIFY(!t->editeur());
        const auto envoi = banc.requetes(pointEnregistrer).last();
        QCOMPARE(envoi.champ(u"code"_s), u"F1"_s);
        QCOMPARE(envoi.champ(u"Prix Achat HT"_s), u"6.3"_s);
        QCOMPARE(envoi.champs.size(), 3); // post, code and the price
        QCOMPARE(rechargements, 1);
    }

    // A row the server gave no code cannot be edited.
    void sansCode()
    {
        auto t = liste(210);
        // Called directly with the id of the row that has no code: a message box answers in place
        // of the editor.
        t->modifier({9002});
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Modification impossible"_s);
        essai::repondre(u"OK"_s);
        QVERIFY(!t->editeur());
    }

    // Of the selected rows only those with a code are deleted; the list is reloaded.
    void suppression()
    {
        auto t = liste(210);
        // Both rows are selected, but the question announces 1 price, one request leaves with code
        // F1, and the row without a code is still there after the reload.
        t->table()->selectAll();
        t->boutons()->boutonSuppression()->click();
        QTRY_VERIFY(essai::boiteOuverte());
        QVERIFY(essai::boiteOuverte()->text().contains(u"1 tarif fournisseur"_s));
        essai::repondre(u"Supprimer"_s);
        QTRY_COMPARE(rechargements, 1);
        QTRY_COMPARE(t->table()->rowCount(), 1);
        const auto envois = banc.requetes(pointEnregistrer);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"code"_s), u"F1"_s);
        QVERIFY(t->selection().isEmpty());
    }

    // A save and a deletion are writes quitting waits for, from the press (question included)
    // to the answer, even once the list has gone.
    void ecrituresEnVol_data()
    {
        QTest::addColumn<bool>("suppression");
        QTest::newRow("enregistrement") << false;
        QTest::newRow("suppression") << true;
    }
    void ecrituresEnVol()
    {
        QFETCH(bool, suppression);
        auto t = liste(210);
        Panne lente;
        lente.point = pointEnregistrer;
        // Long enough for the checks below to run while the answer is still pending.
        lente.delaiMs = essai::delaiEchelle(500);
        banc.serveur.panne(lente);
        if (suppression) {
            t->table()->selectAll();
            t->boutons()->boutonSuppression()->click();
            QTRY_VERIFY(essai::boiteOuverte());
            // Already busy while the question is open, before any request has left.
            QVERIFY(EnregistrementsEnVol::shared().occupe());
            essai::repondre(u"Supprimer"_s);
        } else {
            t->boutons()->boutonAjout()->click();
            QTRY_VERIFY(t->editeur() && t->editeur()->isVisible());
            t->editeur()->choixFournisseur()->selectionner(fournisseur(101, u"Atelier Dupuis"_s));
            t->editeur()->boutonEnregistrer()->click();
        }
        // Waits until the server has the request, so that destroying the list next tests the
        // pending answer and not the sending.
        QTRY_COMPARE(banc.requetes(pointEnregistrer).size(), 1);
        QVERIFY(EnregistrementsEnVol::shared().occupe());
        // Destroys the list and its editor in mid-write. The busy state must still end when the
        // answer comes, or quitting would wait for ever.
        t.reset();
        QTRY_VERIFY(!EnregistrementsEnVol::shared().occupe());
    }

    // Under another company the ticked rows are let go and a deletion neither asks nor sends;
    // back in the product's company it goes, under that company.
    void suppressionAutreSociete()
    {
        auto t = liste(210);
        t->table()->selectAll();
        QVERIFY(!t->selection().isEmpty());
        auth->choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(t->selection().isEmpty());
        // Created after the change of company, so that it counts just the refusal caused by
        // supprimer().
        QSignalSpy refus(origine, &OrigineFiche::refus);
        // The ids are passed by hand because the selection has just been emptied. The refused call
        // still completes normally; the refusal is told by the signal.
        const QSet<qint64> tous{t->lignes().at(0).id(), t->lignes().at(1).id()};
        QVERIFY(essai::attendre(t->supprimer(tous)).reussi());
        QCOMPARE(refus.size(), 1);
        QVERIFY(!essai::boiteOuverte());
        QVERIFY(banc.requetes(pointEnregistrer).isEmpty());

        auth->choisirSociete({3, u"Atelier Durand"_s});
        // Kept as a task and not awaited at once: it stops at the question, which has to be
        // answered before the task can finish.
        auto suppression = t->supprimer(tous);
        essai::repondre(u"Supprimer"_s);
        QVERIFY(essai::attendre(std::move(suppression)).reussi());
        const auto envois = banc.requetes(pointEnregistrer);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"code"_s), u"F1"_s);
    }

    void valeursAEnvoyer_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Valeurs>("initiales");
        QTest::addColumn<Valeurs>("v");
        QTest::addColumn<Valeurs>("envoyees");
        const Valeurs initiales{{u"Référence"_s, u"R1"_s}, {u"Prix Achat HT"_s, u"6,20"_s}};
        // An empty code means a new price: the values go as they are, empty ones included.
        QTest::newRow("nouveau : tout") << QString() << Valeurs{} << Valeurs{{u"Référence"_s, QString()}}
                                        << Valeurs{{u"Référence"_s, QString()}};
        QTest::newRow("rien de changé") << u"F1"_s << initiales << initiales << Valeurs{};
        QTest::newRow("prix seul") << u"F1"_s << initiales
                                   << Valeurs{{u"Référence"_s, u"R1"_s}, {u"Prix Achat HT"_s, u"7"_s}}
                                   << Valeurs{{u"Prix Achat HT"_s, u"7"_s}};
        // A column without an initial value counts as empty: "Unité" with "kg" differs and is
        // sent, while "Taxe", still empty, is not.
        QTest::newRow("colonne sans valeur initiale") << u"F1"_s << initiales
                                                      << Valeurs{{u"Unité"_s, u"kg"_s}, {u"Taxe"_s, QString()}}
                                                      << Valeurs{{u"Unité"_s, u"kg"_s}};
    }
    void valeursAEnvoyer()
    {
        QFETCH(QString, code);
        QFETCH(Valeurs, initiales);
        QFETCH(Valeurs, v);
        QFETCH(Valeurs, envoyees);
        QCOMPARE(EditeurTarifAchat::valeursAEnvoyer({QUuid(), code, initiales, QString()}, v), envoyees);
    }

    void prochainOrdre_data()
    {
        QTest::addColumn<QList<LigneBrute>>("lignes");
        QTest::addColumn<qint64>("ordre");
        QTest::newRow("vide") << QList<LigneBrute>{} << qint64(1);
        QTest::newRow("plus grand 7") << QList<LigneBrute>{ligne(u"{\"Ordre\": 2}"_s), ligne(u"{\"Ordre\": 7}"_s)}
                                      << qint64(8);
        // An order given as text is not counted, so a single row with "9" gives 1, like an empty
        // list, and not 10.
        QTest::newRow("ordre en texte") << QList<LigneBrute>{ligne(u"{\"Ordre\": \"9\"}"_s)} << qint64(1);
    }
    void prochainOrdre()
    {
        QFETCH(QList<LigneBrute>, lignes);
        QFETCH(qint64, ordre);
        QCOMPARE(TarifsAchats::prochainOrdre(lignes), ordre);
    }
};

// The Q_OBJECT class is declared in a source file, so the moc output has to be included after it
// for the test to link.
TAVOREL_ESSAI_MAIN_IHM(TestTarifsAchats)
#include "tst_TarifsAchats.moc"
