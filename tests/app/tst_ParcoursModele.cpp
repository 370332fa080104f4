/*
 * Takes one stored template through the editor with simulated mouse and key events, then checks
 * the result in three places: the window's edited model, the test server's stored JSON, and a
 * second window opened on the same template. The fixture holds one template with one text element,
 * so one added block gives the 2 elements expected later. The steps build on each other: the block
 * added first receives the field, is dragged, and is what the save must keep.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "editeur/InspecteurModele.h"
#include "editeur/ModeleWindow.h"
#include "editeur/PageModele.h"
#include "editeur/PanneauAjout.h"
#include "etats/VueArbreEtat.h"
#include "impression/EditeurHTML.h"

#include "BancApp.h"
#include "CaptureFenetre.h"
#include "Glisser.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The id "A" is the one ouvrirModele() asks for, and the name returns in the window title check.
// Changing either here breaks those places.
QJsonObject modeleFactures()
{
    ModeleDoc m = ModeleDoc::nouveau(u"Factures"_s);
    m.id = u"A"_s;
    m.nom = u"Facture claire"_s;
    ElementModele titre = ElementModele::nouveau(ElementModele::Genre::texte, ElementModele::Bande::enteteP1);
    titre.id = u"titre"_s;
    titre.texte = u"FACTURE"_s;
    m.elements = {titre};
    return m.versJSON();
}

// Gives null when the registry returns another class, or when pret() and enregistre() are not both
// true within 15 s. Each call passes a fresh UUID, so the second opening uses a value different
// from the first.
ModeleWindow *ouvrirModele()
{
    auto *w = qobject_cast<ModeleWindow *>(RegistreFenetres::shared().ouvrir(
        FenetreModele{QUuid::createUuid(), u"Factures"_s, u"A"_s, false}));
    if (!w || !essai::attendreQue([w] { return w->edition().pret() && w->edition().enregistre(); }, 15000))
        return nullptr;
    return w;
}

} // namespace

// A user's walk through the template editor: log in, open an invoice template (the settings
// view will open it the same way), add a text block, insert a field at the caret, move the
// block, Ctrl+S saves and closes; opened again, the block is there.
class tst_ParcoursModele : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        banc.serveur.definir(u"modeles"_s, QJsonArray{modeleFactures()});
        // The tree search and the expected «Numéro» mark both depend on this exact field name.
        banc.serveur.definir(u"champsEtats"_s, QJsonObject{
            {u"Factures"_s, QJsonObject{{u"champs"_s, QJsonArray{
                QJsonObject{{u"nom"_s, u"Numéro"_s}, {u"genre"_s, u"texte"_s}}}}}}});
    }

    void ajouterUnChampEtEnregistrer()
    {
        essai::Application app;
        essai::lancerDansLaGestion(app);
        ModeleWindow *w = ouvrirModele();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Facture claire — Factures"_s);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));

        // A text block from the palette, into the first page's header.
        auto *texte = w->panneau()->findChild<QPushButton *>(u"palette-texte"_s);
        QVERIFY(texte);
        QTest::mouseClick(texte, Qt::LeftButton);
        // Adding the block also selects it; the id is kept to find its rectangle in the page
        // layout later.
        const QString id = *w->edition().choisi();
        QCOMPARE(w->edition().modele().elements.size(), 2);

        // The field at the caret of its text.
        auto *editeur = w->inspecteur()->findChild<EditeurHTML *>(u"contenu"_s);
        QVERIFY(editeur);
        QTest::mouseClick(editeur->texte()->viewport(), Qt::LeftButton, {}, QPoint(200, 20));
        QTRY_VERIFY(editeur->texte()->hasFocus());
        QTextCursor curseur = editeur->texte()->textCursor();
        // The click may put the caret anywhere in the text; at the end, the field gives
        // "Texte«Numéro»".
        curseur.movePosition(QTextCursor::End);
        editeur->texte()->setTextCursor(curseur);
        auto *arbre = w->panneau()->findChild<VueArbreEtat *>(u"arbreChamps"_s);
        QVERIFY(arbre);
        QTRY_VERIFY(arbre->trouver(u"Numéro"_s).isValid());
        const QModelIndex numero = arbre->trouver(u"Numéro"_s);
        // A row scrolled out of view has its visualRect outside the viewport, and the click would
        // miss it.
        arbre->scrollTo(numero);
        QTest::mouseClick(arbre->viewport(), Qt::LeftButton, {}, arbre->visualRect(numero).center());
        QTRY_VERIFY(w->edition().modele().elements.last().texte.contains(u"Texte«Numéro»"_s));
        QCOMPARE(w->edition().modele().elements.size(), 2);

        // Moved 20 mm right and 40 mm down on the page.
        PageModele *page = w->page();
        QRectF rect;
        for (const auto &b : page->disposition().blocs)
            if (b.id == id)
                rect = b.rect;
        // The scale turns millimetres into page pixels: at a scale of 3, the drag would be 60 by
        // 120 pixels. Starting 6 pixels inside the block keeps the press off its corner.
        const double e = w->edition().echelle();
        essai::glisser(page, (rect.topLeft() + QPointF(6, 6)).toPoint(),
                       QPoint(qRound(20 * e), qRound(40 * e)));
        const ElementModele bloc = w->edition().modele().elements.last();
        QCOMPARE(bloc.x, 30.0);
        QCOMPARE(bloc.y, 45.0);
        QVERIFY(!essai::capturer(w, u"parcours-modele"_s).isEmpty());

        // Ctrl+S saves and closes.
        QPointer<ModeleWindow> garde(w);
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!garde || !garde->isVisible(), 10000);
        const QJsonArray stockes = banc.serveur.etat(u"modeles"_s).toArray();
        // Still one template: the save replaced "A" and did not add a copy.
        QCOMPARE(stockes.size(), 1);
        QCOMPARE(stockes[0][u"elements"_s].toArray().size(), 2);

        ModeleWindow *encore = ouvrirModele();
        QVERIFY(encore);
        const ElementModele relu = encore->edition().modele().elements.last();
        QVERIFY(relu.texte.contains(u"«Numéro»"_s));
        QCOMPARE(relu.x, 30.0);
        QCOMPARE(relu.y, 45.0);
        encore->close();
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursModele)
#include "tst_ParcoursModele.moc"
