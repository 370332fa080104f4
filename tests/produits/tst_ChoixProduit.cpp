/*
 * Sends key events to the product chooser's field and checks how its suggestion list opens, moves,
 * closes and reports a choice. Each test but focusInitial() builds a Fenetre, which holds the
 * chooser, a small in-memory catalogue and a second field to take the focus away. The bench is
 * started for the whole class, but stocks() alone logs in and looks at requests. Where a pause
 * matters, HorlogeEssai takes its place, so the test decides when it ends.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "produits/ChoixProduit.h"
#include "produits/ListeSuggestionsProduits.h"

#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace tst_ChoixProduit_ns {

using namespace Qt::StringLiterals;

namespace {

// A null value leaves the "Hors catalogue" key out entirely, so the ordinary products carry no
// such field rather than a false one. The result is dereferenced at once, so the object must be
// one depuisJSON() accepts.
LigneBrute produit(qint64 id, const QString &reference, QJsonValue horsCatalogue = {})
{
    QJsonObject o{{u"Id"_s, id}, {u"Référence"_s, reference}, {u"Désignation"_s, reference}};
    if (!horsCatalogue.isNull())
        o.insert(u"Hors catalogue"_s, horsCatalogue);
    return *LigneBrute::depuisJSON(o);
}

// The counts in the tests rest on these four: "vis" matches products 1, 2 and 3, "vis-1" matches 1
// and 2, and "CLOU" stays out of both.
std::shared_ptr<const SuggestionsProduits::Catalogue> catalogue()
{
    return std::make_shared<const SuggestionsProduits::Catalogue>(
        SuggestionsProduits::Catalogue::preparer(
            {produit(1, u"VIS-10"_s), produit(2, u"VIS-12"_s), produit(3, u"VIS-20"_s, true),
             produit(4, u"CLOU"_s)}));
}

// The chooser in a shown, active window, its field focused.
struct Fenetre
{
    // Must stay declared before autre. The layout makes autre a child of this widget, and members
    // are destroyed in reverse order, so autre detaches itself first; the other way round, the
    // parent would delete a member. The chooser is on the heap and goes with this widget.
    QWidget fenetre;
    QLineEdit autre;
    ChoixProduit *choix = new ChoixProduit(FormatMonnaie::parDefaut());

    Fenetre()
    {
        auto *colonne = new QVBoxLayout(&fenetre);
        colonne->addWidget(choix);
        colonne->addWidget(&autre);
        choix->setCatalogue(catalogue());
        fenetre.show();
        fenetre.activateWindow();
        // The window has to be the active one for the field to hold the focus, on which the
        // opening of the list depends.
        QApplication::setActiveWindow(&fenetre);
        choix->champ()->setFocus();
    }
    // The hook is static and would outlive this window; it is emptied before the members are
    // destroyed, so nothing from this test is reached from the next.
    ~Fenetre() { SuggestionsProduits::fermetureActive = {}; }

    // Sends a key to the field; true when the chooser kept it from the field.
    bool touche(int cle, Qt::KeyboardModifiers modificateurs = Qt::NoModifier)
    {
        // Meaningful for the keys tested here, which the line edit leaves unaccepted when they
        // reach it. A letter would be accepted by the field itself and also return true.
        QKeyEvent e(QEvent::KeyPress, cle, modificateurs);
        QApplication::sendEvent(choix->champ(), &e);
        return e.isAccepted();
    }
};

} // namespace

class tst_ChoixProduit : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void touches_data()
    {
        QTest::addColumn<bool>("ouverte");
        QTest::addColumn<QList<int>>("touches");
        QTest::addColumn<bool>("consommee"); // the last key
        QTest::addColumn<bool>("ouverteApres");
        // Compared just when the list is still open; in the other rows the 0 is a filler.
        QTest::addColumn<int>("surlignee");
        QTest::addColumn<qint64>("choisi");
        const int bas = Qt::Key_Down, haut = Qt::Key_Up, retour = Qt::Key_Return;
        // On a closed list, Down searches again and opens on the first proposal, instead of moving
        // to the second.
        QTest::newRow("bas, liste fermée : cherche") << false << QList<int>{bas} << true << true << 0 << qint64(0);
        QTest::newRow("bas, liste ouverte") << true << QList<int>{bas} << true << true << 1 << qint64(0);
        // Three proposals and four presses: the highlight goes 0, 1, 2 and then stays at 2,
        // without wrapping round.
        QTest::newRow("bas au dernier y reste") << true << QList<int>{bas, bas, bas, bas} << true << true << 2 << qint64(0);
        QTest::newRow("haut au premier y reste") << true << QList<int>{haut} << true << true << 0 << qint64(0);
        QTest::newRow("haut après bas") << true << QList<int>{bas, haut} << true << true << 0 << qint64(0);
        QTest::newRow("haut, liste fermée : au champ") << false << QList<int>{haut} << false << false << 0 << qint64(0);
        // Down highlights index 1, which is VIS-12, so product 2 is chosen and the list closes.
        QTest::newRow("retour choisit le surligné") << true << QList<int>{bas, retour} << true << false << 0 << qint64(2);
        QTest::newRow("retour, liste fermée : au champ") << false << QList<int>{retour} << false << false << 0 << qint64(0);
        // Qt gives the keypad's Enter a code of its own; the chooser leaves it to the field, and
        // the list stays open.
        QTest::newRow("entrée du pavé : au champ") << true << QList<int>{int(Qt::Key_Enter)} << false << true << 0 << qint64(0);
    }
    void touches()
    {
        QFETCH(bool, ouverte);
        QFETCH(QList<int>, touches);
        Fenetre f;
        QSignalSpy choix(f.choix, &ChoixProduit::produitChoisi);
        QTest::keyClicks(f.choix->champ(), u"vis"_s);
        SuggestionsProduits *s = f.choix->suggestions();
        QCOMPARE(s->propositions().size(), 3);
        QVERIFY(s->ouvert());
        // Typing has just opened the list, so the closed cases shut it by hand while "vis" remains
        // in the field.
        if (!ouverte)
            s->fermer();
        bool consommee = false;
        // Overwritten at each key: the answer kept is that of the last one.
        for (int t : touches)
            consommee = f.touche(t);
        QTEST(consommee, "consommee");
        QTEST(s->ouvert(), "ouverteApres");
        if (s->ouvert())
            QTEST(s->surlignee(), "surlignee");
        QFETCH(qint64, choisi);
        QCOMPARE(choix.size(), choisi ? 1 : 0);
        if (choisi) {
            QCOMPARE(choix.first().first().value<LigneBrute>().id(), choisi);
            // A choice also drops the proposals, not merely the popup.
            QVERIFY(s->propositions().isEmpty());
        }
    }

    // After a choice, the caller writes the product's reference: that write searches nothing,
    // and the next typed character searches again.
    void ecritureApresChoix_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::newRow("autre référence") << u"vis-1"_s;
        QTest::newRow("même référence") << u"VIS-12"_s;
    }
    void ecritureApresChoix()
    {
        QFETCH(QString, tape);
        Fenetre f;
        // Plays the caller's part: the write happens inside the signal, while the choice is still
        // being handled.
        connect(f.choix, &ChoixProduit::produitChoisi, f.choix,
                [&f](const LigneBrute &p) { f.choix->setReference(p.texte(u"Référence"_s)); });
        QTest::keyClicks(f.choix->champ(), tape);
        SuggestionsProduits *s = f.choix->suggestions();
        QVERIFY(s->ouvert());
        f.touche(Qt::Key_Down);
        // "vis-1" leaves two proposals, so Down reaches VIS-12; "VIS-12" leaves one, and Down
        // stays on it. Both rows thus choose the same product.
        if (s->propositions().size() > 1)
            QCOMPARE(s->surlignee(), 1);
        QVERIFY(f.touche(Qt::Key_Return));
        QCOMPARE(f.choix->reference(), u"VIS-12"_s);
        QVERIFY(!s->ouvert());
        QVERIFY(s->propositions().isEmpty());
        // Backspace turns "VIS-12" into "VIS-1", which matches VIS-10 and VIS-12: the search is
        // live again.
        QTest::keyClick(f.choix->champ(), Qt::Key_Backspace);
        QVERIFY(s->ouvert());
        QCOMPARE(s->propositions().size(), 2);
    }

    void horsCatalogue_data()
    {
        QTest::addColumn<bool>("exclus");
        QTest::addColumn<int>("proposes");
        // VIS-20 is the one marked as out of the catalogue, so excluding it takes the three
        // matches down to two.
        QTest::newRow("exclus") << true << 2;
        QTest::newRow("admis") << false << 3;
    }
    void horsCatalogue()
    {
        QFETCH(bool, exclus);
        Fenetre f;
        f.choix->setHorsCatalogueExclus(exclus);
        QTest::keyClicks(f.choix->champ(), u"vis"_s);
        // The cast matches the column's declared type, which QTEST requires; size() returns a
        // wider integer.
        QTEST(int(f.choix->suggestions()->propositions().size()), "proposes");
    }

    // A write while the field has no focus only lowers the choice flag: no list opens.
    void ecritureSansFocus()
    {
        Fenetre f;
        // The focus leaves before the write; "vis" would otherwise match three products.
        f.autre.setFocus();
        f.choix->setReference(u"vis"_s);
        QVERIFY(!f.choix->suggestions()->ouvert());
        QVERIFY(f.choix->suggestions()->propositions().isEmpty());
    }

    void focusInitial()
    {
        QWidget fenetre;
        auto *colonne = new QVBoxLayout(&fenetre);
        auto *autre = new QLineEdit(&fenetre);
        colonne->addWidget(autre);
        auto *choix = new ChoixProduit(FormatMonnaie::parDefaut());
        choix->setFocusInitial(true);
        colonne->addWidget(choix);
        fenetre.show();
        QApplication::setActiveWindow(&fenetre);
        // Another field takes the focus first, so the wait below shows that the chooser claims it
        // by itself once events run.
        autre->setFocus();
        QTRY_VERIFY(choix->champ()->hasFocus());
        autre->setFocus();
        // Unlike the initial focus, this takes effect at once, so it is checked without waiting.
        choix->reprendreFocus();
        QVERIFY(choix->champ()->hasFocus());
    }

    // The list closes once the pause after a lost focus has passed, unless the field took the
    // focus back meanwhile.
    void perteDuFocusFerme_data()
    {
        QTest::addColumn<bool>("repris");
        QTest::addColumn<bool>("ouverteApres");
        QTest::newRow("focus perdu") << false << false;
        QTest::newRow("focus repris pendant la pause") << true << true;
    }
    void perteDuFocusFerme()
    {
        QFETCH(bool, repris);
        HorlogeEssai horloge; // outlives the window, whose closing takes the focus away again
        Fenetre f;
        f.choix->liste()->pauseFermeture = horloge.pause();
        QTest::keyClicks(f.choix->champ(), u"vis"_s);
        SuggestionsProduits *s = f.choix->suggestions();
        QVERIFY(s->ouvert());
        f.autre.setFocus();
        // Losing the focus has started one pause and nothing else yet: the list is still open on
        // the next line.
        QCOMPARE(horloge.enAttente(), 1);
        QVERIFY(s->ouvert());
        if (repris)
            f.choix->champ()->setFocus();
        QVERIFY(horloge.avancer());
        QCoreApplication::processEvents(); // the end of the pause is delivered by the event loop
        QTEST(s->ouvert(), "ouverteApres");
        // The popup's visibility must agree with the suggestions' own state in both cases.
        QCOMPARE(f.choix->liste()->isVisible(), s->ouvert());
    }

    // The list under the field: titles, one row per proposal, the highlight.
    void captureListe()
    {
        Fenetre f;
        QTest::keyClicks(f.choix->champ(), u"vis"_s);
        QVERIFY(f.choix->liste()->isVisible());
        f.touche(Qt::Key_Down);
        QVERIFY(!essai::capturer(f.choix->liste(), u"choix-produit-liste"_s).isEmpty());
    }

    // The stock texts are asked for the proposals shown, once per new set of proposals.
    void stocks()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        Fenetre f;
        HorlogeEssai horloge;
        // Set before any typing, so that the request delays are held by the clock from the first
        // character.
        f.choix->suggestions()->pause = horloge.pause();
        f.choix->setSociete(3);
        QTest::keyClicks(f.choix->champ(), u"vis-1"_s);
        // "v", "vi", "vis" give the same three proposals; "vis-" too; "vis-1" two.
        QCOMPARE(horloge.enAttente(), 2);
        // Both pauses end together, yet one request leaves: the older set of proposals has been
        // replaced, and the ids sent are those of the two products still shown.
        QVERIFY(horloge.liberer());
        QTRY_COMPARE(banc.requetes(u"tl/bloc/app|stocks"_s).size(), 1);
        QCOMPARE(banc.requetes(u"tl/bloc/app|stocks"_s).first().champ(u"ids"_s), u"1,2"_s);
    }
};

} // namespace tst_ChoixProduit_ns

using tst_ChoixProduit_ns::tst_ChoixProduit;

TAVOREL_ESSAI_MAIN_IHM(tst_ChoixProduit)
#include "tst_ChoixProduit.moc"
