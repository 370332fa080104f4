#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "Glisser.h"

#include "editeur/InspecteurModele.h"
#include "editeur/ModeleWindow.h"
#include "editeur/PageModele.h"
#include "editeur/PanneauAjout.h"
#include "gestion/BarreOutilsFiche.h"
#include "impression/EditeurHTML.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using Bande = ElementModele::Bande;
using Genre = ElementModele::Genre;

// A drag whose every event carries `modificateurs` (Shift at the drop).
void glisserAvec(QWidget *cible, QPointF depart, QPointF deplacement, Qt::KeyboardModifiers modificateurs)
{
    const auto envoyer = [&](QEvent::Type type, Qt::MouseButton bouton, Qt::MouseButtons boutons, QPointF p) {
        QMouseEvent e(type, p, cible->mapToGlobal(p), bouton, boutons, modificateurs);
        QApplication::sendEvent(cible, &e);
    };
    envoyer(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, depart);
    for (int i = 1; i <= 4; ++i)
        envoyer(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, depart + deplacement * (i / 4.0));
    envoyer(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, depart + deplacement);
}

ModeleDoc gabarit()
{
    ModeleDoc m = ModeleDoc::nouveau(u"Factures"_s);
    m.id = u"M"_s;
    m.nom = u"Facture claire"_s;
    const auto bloc = [&](const QString &id, Genre g, Bande b, double x, double y, double l, double h) {
        ElementModele e = ElementModele::nouveau(g, b);
        e.id = id;
        e.x = x;
        e.y = y;
        e.l = l;
        e.h = h;
        m.elements.append(e);
        return &m.elements.last();
    };
    bloc(u"titre"_s, Genre::texte, Bande::enteteP1, 10, 10, 80, 12)->texte = u"<b>FACTURE</b> n° «Numéro»"_s;
    bloc(u"cadre"_s, Genre::cadre, Bande::enteteP1, 10, 30, 90, 30)->bordure = 0.5;
    bloc(u"adresse"_s, Genre::adresse, Bande::enteteP1, 112, 30, 88, 32)->bordure = 0.25;
    bloc(u"image"_s, Genre::image, Bande::enteteP1, 150, 5, 40, 20);
    auto *lignes = bloc(u"lignes"_s, Genre::lignes, Bande::corps, 10, 0, 190, 40);
    lignes->colonnes = {ColonneEtat::nouvelle({u"Texte"_s}, u"Désignation"_s, u"texte"_s),
                        ColonneEtat::nouvelle({u"Quantité"_s}, u"Qté"_s, u"nombre"_s),
                        ColonneEtat::nouvelle({u"Montant HT"_s}, u"Montant HT"_s, u"nombre"_s)};
    bloc(u"montants"_s, Genre::montants, Bande::piedCorps, 128, 5, 72, 12)->taille = 9;
    bloc(u"trait"_s, Genre::trait, Bande::piedPage, 10, 2, 190, 2)->bordure = 0.25;
    bloc(u"pied"_s, Genre::texte, Bande::piedPage, 10, 5, 190, 7)->texte = u"Page «#Page» / «#Pages»"_s;
    return m;
}

} // namespace

// The editor window offscreen: the page drawn, choosing, moving and resizing with the pointer,
// the page's keys, the inspector's panes, the palette and field insertion at the caret.
class tst_ModeleWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModeleWindow> fenetre;

    ModeleEdition &edition() { return fenetre->edition(); }
    PageModele *page() { return fenetre->page(); }

    QRectF rect(const QString &id)
    {
        for (const auto &b : page()->disposition().blocs)
            if (b.id == id)
                return b.rect;
        qFatal("bloc absent");
    }

    const ElementModele &el(const QString &id)
    {
        for (const ElementModele &e : edition().modele().elements)
            if (e.id == id)
                return e;
        qFatal("bloc absent");
    }

private Q_SLOTS:
    void init()
    {
        ModeleEdition::Environnement env;
        env.monnaie = [] { return FormatMonnaie::parDefaut(); };
        fenetre = std::make_unique<ModeleWindow>(FenetreModele{QUuid::createUuid(), u"Factures"_s, {}, false}, env);
        fenetre->setAttribute(Qt::WA_DeleteOnClose, false);
        fenetre->resize(1400, 900);
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        QTRY_VERIFY(edition().pret());
        edition().choisirModele(gabarit());
        edition().definirEchelle(3.2);
    }
    void cleanup() { fenetre.reset(); }

    void pageDessinee()
    {
        QCOMPARE(fenetre->windowTitle(), u"Facture claire — Factures"_s);
        const auto &d = page()->disposition();
        QCOMPARE(d.bandes.size(), 4);
        QCOMPARE(d.feuille.width(), 210 * 3.2);
        // The lines table spans the margins at the top of the body whatever its x.
        QCOMPARE(rect(u"lignes"_s).left(), PageModele::marge + 10 * 3.2);
        QCOMPARE(rect(u"lignes"_s).width(), 190 * 3.2);
        QCOMPARE(rect(u"cadre"_s), QRectF(PageModele::marge + 32, PageModele::marge + 96, 288, 96));
        edition().choisirBloc(u"lignes"_s, false, Bande::corps);
        QCOMPARE(page()->disposition().colonnes.size(), 2);
        QVERIFY(page()->disposition().coin.has_value());
        QVERIFY(!essai::capturer(fenetre.get(), u"modele-page"_s).isEmpty());
        edition().choisirBloc(u"titre"_s, false, Bande::enteteP1);
        QVERIFY(!essai::capturer(fenetre.get(), u"modele-inspecteur-texte"_s).isEmpty());
        edition().choisirBloc(u"montants"_s, false, Bande::piedCorps);
        QVERIFY(!essai::capturer(fenetre.get(), u"modele-inspecteur-chiffres"_s).isEmpty());
        edition().choisirBloc(u"adresse"_s, false, Bande::enteteP1);
        QVERIFY(!essai::capturer(fenetre.get(), u"modele-inspecteur-adresse"_s).isEmpty());
        edition().choisirBloc(u"lignes"_s, false, Bande::corps);
        QVERIFY(!essai::capturer(fenetre.get(), u"modele-inspecteur-lignes"_s).isEmpty());
        edition().choisirBloc(u"titre"_s, false, Bande::enteteP1);
        edition().choisirBloc(u"pied"_s, false, Bande::piedPage);
        edition().choisirTousLesBlocs(Bande::enteteP1);
        QCOMPARE(fenetre->inspecteur()->volet(), InspecteurModele::Volet::groupe);
        QVERIFY(!essai::capturer(fenetre.get(), u"modele-groupe"_s).isEmpty());
    }

    // A click chooses, Ctrl+click adds; a drag moves on the 0.5 mm grid and settles unless Shift
    // is held at the drop; the corner handle resizes.
    void pointeur()
    {
        const QRectF cadre = rect(u"cadre"_s);
        QTest::mouseClick(page(), Qt::LeftButton, {}, (cadre.topLeft() + QPointF(5, 5)).toPoint());
        QCOMPARE(edition().choisis(), QSet<QString>{u"cadre"_s});
        QCOMPARE(fenetre->inspecteur()->volet(), InspecteurModele::Volet::bloc);
        QVERIFY(page()->hasFocus());
        const QRectF titre = rect(u"titre"_s);
        QTest::mouseClick(page(), Qt::LeftButton, Qt::ControlModifier, (titre.topLeft() + QPointF(5, 5)).toPoint());
        QCOMPARE(edition().choisis().size(), 2);
        QCOMPARE(fenetre->inspecteur()->volet(), InspecteurModele::Volet::groupe);
        // A click in the empty body: nothing chosen, the body active.
        const QRectF corps = page()->disposition().bandes.at(1).rect;
        QTest::mouseClick(page(), Qt::LeftButton, {}, QPoint(int(corps.left() + 8), int(corps.bottom() - 4)));
        QVERIFY(edition().choisis().isEmpty());
        QCOMPARE(edition().bandeActive(), Bande::corps);

        // 10.2 mm to the right and 3.3 mm down, Shift at the drop: exactly there, on the grid.
        glisserAvec(page(), cadre.topLeft() + QPointF(20, 20), QPointF(10.2 * 3.2, 3.3 * 3.2), Qt::ShiftModifier);
        QCOMPARE(el(u"cadre"_s).x, 20.0);
        QCOMPARE(el(u"cadre"_s).y, 33.5);
        QCOMPARE(edition().choisis(), QSet<QString>{u"cadre"_s});
        // Dropped 1 mm from the margin without Shift: it settles on the margin.
        essai::glisser(page(), (rect(u"cadre"_s).topLeft() + QPointF(20, 20)).toPoint(), QPoint(-30, 0));
        QCOMPARE(el(u"cadre"_s).x, 10.0);
        // The corner handle: width and height on the grid, never below 2 × 1 mm.
        const QRectF coin = *page()->disposition().coin;
        glisserAvec(page(), coin.center(), QPointF(-2000, -2000), Qt::ShiftModifier);
        QCOMPARE(el(u"cadre"_s).l, 2.0);
        QCOMPARE(el(u"cadre"_s).h, 1.0);
        // A lines table does not move.
        essai::glisser(page(), (rect(u"lignes"_s).center()).toPoint(), QPoint(60, 60));
        QCOMPARE(el(u"lignes"_s).x, 10.0);
        QCOMPARE(el(u"lignes"_s).y, 0.0);
        QCOMPARE(edition().choisis(), QSet<QString>{u"lignes"_s});
    }

    // The page claims its keys only when it uses them.
    void clavier()
    {
        QTest::mouseClick(page(), Qt::LeftButton, {}, (rect(u"cadre"_s).topLeft() + QPointF(5, 5)).toPoint());
        QTest::keyClick(page(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(el(u"cadre"_s).x, 15.0);
        QTest::keyClick(page(), Qt::Key_Down);
        QCOMPARE(el(u"cadre"_s).y, 30.5);
        QTest::keyClick(page(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(page(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edition().modele().elements.size(), 9);
        QCOMPARE(edition().modele().elements.last().x, 18.0);
        QTest::keyClick(page(), Qt::Key_Delete);
        QCOMPARE(edition().modele().elements.size(), 8);
        QTest::keyClick(page(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edition().choisis().size(), 4);
        // Ctrl+Z does nothing on the page.
        QTest::keyClick(page(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edition().modele().elements.size(), 8);
        const double avant = edition().echelle();
        QTest::keyClick(fenetre.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(edition().echelle(), avant + 0.5);
    }

    // A field goes in at the caret of the text being typed; the focus stays there.
    void insertionAuCurseur()
    {
        edition().choisirBloc(u"titre"_s, false, Bande::enteteP1);
        auto *editeur = fenetre->inspecteur()->findChild<EditeurHTML *>(u"contenu"_s);
        QVERIFY(editeur);
        editeur->texte()->setFocus();
        QTextCursor c = editeur->texte()->textCursor();
        c.movePosition(QTextCursor::End);
        editeur->texte()->setTextCursor(c);
        QTRY_VERIFY(editeur->texte()->hasFocus());
        auto *page = fenetre->panneau()->findChild<QPushButton *>(u"pageN"_s);
        QVERIFY(page);
        QTest::mouseClick(page, Qt::LeftButton);
        QVERIFY(editeur->texte()->hasFocus());
        QTRY_VERIFY(el(u"titre"_s).texte.contains(u"Page «#Page» / «#Pages»"_s));
        QCOMPARE(edition().modele().elements.size(), 8);
        // Palette buttons take no focus either, and add to the active band.
        auto *texte = fenetre->panneau()->findChild<QPushButton *>(u"palette-texte"_s);
        QCOMPARE(texte->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(texte, Qt::LeftButton);
        QCOMPARE(edition().modele().elements.last().bande, Bande::enteteP1);
        QCOMPARE(edition().modele().elements.last().texte, u"Texte"_s);
        // The inspector's number fields write the block.
        auto *y = fenetre->inspecteur()->findChild<QDoubleSpinBox *>(u"mm-y"_s);
        QVERIFY(y);
        y->setValue(42);
        QCOMPARE(edition().modele().elements.last().y, 42.0);
    }

    // The table's title row follows the body until it is given its own style.
    void styleDuTableau()
    {
        edition().choisirBloc(u"lignes"_s, false, Bande::corps);
        auto *entete = fenetre->inspecteur()->findChild<QToolButton *>(u"style-En-tête"_s);
        QVERIFY(entete);
        QTest::mouseClick(entete, Qt::LeftButton);
        QCheckBox *gras = nullptr;
        QTRY_VERIFY((gras = fenetre->inspecteur()->findChild<QCheckBox *>(u"enteteGras"_s)));
        auto *comme = fenetre->inspecteur()->findChild<QPushButton *>(u"commeLeCorps"_s);
        QVERIFY(gras->isChecked() && !comme->isEnabled());
        gras->click();
        QCOMPARE(el(u"lignes"_s).valeurs.value(u"entete.gras"_s), u"0"_s);
        QVERIFY(comme->isEnabled());
        QVERIFY(!essai::capturer(fenetre.get(), u"modele-inspecteur-entete"_s).isEmpty());
        comme->click();
        QVERIFY(!el(u"lignes"_s).valeurs.contains(u"entete.gras"_s));
        QVERIFY(gras->isChecked() && !comme->isEnabled());

        // A column's cross takes it out; its pane is rebuilt from that very click.
        const QString premiere = el(u"lignes"_s).colonnes.first().id;
        auto *puce = fenetre->inspecteur()->findChild<QWidget *>(u"colonne-"_s + premiere);
        QVERIFY(puce);
        const QList<QToolButton *> boutons = puce->findChildren<QToolButton *>();
        QTest::mouseClick(boutons.last(), Qt::LeftButton);
        QCOMPARE(el(u"lignes"_s).colonnes.size(), 2);
        QTRY_VERIFY(!fenetre->inspecteur()->findChild<QWidget *>(u"colonne-"_s + premiere));
    }

    // A move draws nothing again; a zoom builds the pictures again on the pool, the old ones
    // shown meanwhile.
    void imagesGardees()
    {
        QTRY_VERIFY(!page()->enReconstruction());
        const qint64 avant = page()->image(el(u"titre"_s)).cacheKey();
        const QSize taille = page()->image(el(u"titre"_s)).size();
        edition().choisirBloc(u"titre"_s, false, Bande::enteteP1);
        edition().deplacerBlocs(u"titre"_s, 5, 5);
        page()->repaint();
        QCOMPARE(page()->image(el(u"titre"_s)).cacheKey(), avant);
        edition().definirEchelle(6.4);
        QVERIFY(page()->enReconstruction());
        QCOMPARE(page()->image(el(u"titre"_s)).cacheKey(), avant);
        QTRY_VERIFY(!page()->enReconstruction());
        QCOMPARE(page()->image(el(u"titre"_s)).width(), taille.width() * 2);
    }

    // Absurd numbers draw and print nothing wrong, and crash nothing.
    void nombresAbsurdes()
    {
        edition().modifier([](ModeleDoc &m) {
            m.marge = -50;
            m.hauteurs.insert(u"enteteP1"_s, 1e9);
            m.elements[0].l = 0;
            m.elements[1].h = -30;
            m.elements[2].x = std::numeric_limits<double>::quiet_NaN();
        });
        page()->repaint();
        QVERIFY(!page()->grab().isNull());
        edition().modifier([](ModeleDoc &m) { m.marge = 1e7; m.hauteurs.insert(u"enteteP1"_s, -5); });
        page()->repaint();
        QVERIFY(!page()->grab().isNull());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ModeleWindow)
#include "tst_ModeleWindow.moc"
