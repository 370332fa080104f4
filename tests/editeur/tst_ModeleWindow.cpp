#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "Glisser.h"

#include "commun/TexteSecondaire.h"
#include "editeur/InspecteurModele.h"
#include "editeur/ModeleWindow.h"
#include "editeur/PageModele.h"
#include "editeur/PanneauAjout.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "impression/EditeurHTML.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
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

    // The title button of a column's chip: its first button, before the cross.
    QToolButton *nom(const QString &id)
    {
        auto *puce = fenetre->inspecteur()->findChild<QWidget *>(u"colonne-"_s + id);
        return puce ? puce->findChildren<QToolButton *>().value(0) : nullptr;
    }

    // The settings of a column of the lines table, opened from its chip.
    QWidget *reglages(const QString &id)
    {
        edition().choisirBloc(u"lignes"_s, false, Bande::corps);
        auto *puce = fenetre->inspecteur()->findChild<QWidget *>(u"colonne-"_s + id);
        if (!puce)
            return nullptr;
        QTest::mouseClick(nom(id), Qt::LeftButton);
        QLineEdit *titre = nullptr;
        if (!essai::attendreQue([&] {
                return (titre = fenetre->inspecteur()->findChild<QLineEdit *>(u"titreColonne"_s)) !=
                       nullptr;
            }))
            return nullptr;
        return titre->parentWidget();
    }

    bool enAttente() { return fenetre->controleur()->modificationsEnAttente(); }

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
        QTRY_VERIFY(!page()->enReconstruction());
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

    // What a button shows of its text: "&&" is one "&", a lone "&" marks a mnemonic.
    static QString affiche(const QAbstractButton *b)
    {
        if (!QKeySequence::mnemonic(b->text()).isEmpty())
            return u"(raccourci) "_s + b->text();
        return QString(b->text()).replace(u"&&"_s, u"&"_s);
    }

    // The chip shows the column's title, as typed ("&" included), at each key typed in its
    // settings.
    void titreSuiviParLaPuce()
    {
        const QString id = el(u"lignes"_s).colonnes.first().id;
        QWidget *r = reglages(id);
        QVERIFY(r);
        auto *titre = r->findChild<QLineEdit *>(u"titreColonne"_s);
        QToolButton *puce = nom(id);
        QCOMPARE(affiche(puce), u"Désignation"_s);
        titre->selectAll();
        QTest::keyClick(titre, Qt::Key_Backspace);
        QCOMPARE(affiche(puce), QString());
        QString tape;
        for (const QChar c : u"Prix & remise"_s) {
            QTest::keyClicks(titre, QString(c));
            tape += c;
            QCOMPARE(el(u"lignes"_s).colonnes.first().titre, tape);
            QCOMPARE(affiche(puce), tape);
        }
        QVERIFY(enAttente());
    }

    // A column's chip: the drag symbol, the title at its own width, then free room up to the
    // cross at the right end; a click in that room opens the column's settings too.
    void puceDeColonne()
    {
        edition().choisirBloc(u"lignes"_s, false, Bande::corps);
        const QString id = el(u"lignes"_s).colonnes.first().id;
        QWidget *puce = fenetre->inspecteur()->findChild<QWidget *>(u"colonne-"_s + id);
        QVERIFY(puce);
        QToolButton *titre = nom(id);
        QToolButton *croix = puce->findChildren<QToolButton *>().value(1);
        QVERIFY(titre && croix);
        // The cross: the "xmark" symbol, bold at 9 points, in the secondary colour; the drag
        // symbol in the tertiary one.
        QVERIFY(croix->text().isEmpty() && !croix->icon().isNull());
        QCOMPARE(croix->font().pointSize(), 9);
        QVERIFY(croix->font().bold());
        // The colour of a symbol: its most opaque pixel's, within rounding.
        const auto teinte = [](const QImage &image, const QColor &attendue) {
            QRgb plein = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > qAlpha(plein))
                        plein = image.pixel(x, y);
            return qAlpha(plein) > 0 && std::abs(qRed(plein) - attendue.red()) <= 3 &&
                   std::abs(qGreen(plein) - attendue.green()) <= 3 &&
                   std::abs(qBlue(plein) - attendue.blue()) <= 3;
        };
        QVERIFY(teinte(croix->icon().pixmap(32, 32).toImage(),
                       couleurTexteSecondaire(puce->palette())));
        const QLabel *poignee = puce->findChild<QLabel *>();
        QVERIFY(poignee);
        QVERIFY(
            teinte(poignee->pixmap().toImage(), puce->palette().color(QPalette::PlaceholderText)));
        QCOMPARE(titre->width(), titre->sizeHint().width());
        QVERIFY2(croix->x() - titre->geometry().right() > 40,
                 qPrintable(u"%1 %2"_s.arg(titre->geometry().right()).arg(croix->x())));
        QVERIFY(croix->geometry().right() > puce->width() - 12);
        QVERIFY(!essai::capturer(fenetre.get(), u"modele-inspecteur-colonnes"_s).isEmpty());
        const QPoint libre((titre->geometry().right() + croix->x()) / 2, puce->height() / 2);
        QCOMPARE(puce->childAt(libre), nullptr);
        QTest::mouseClick(puce, Qt::LeftButton, {}, libre);
        QTRY_VERIFY(fenetre->inspecteur()->findChild<QLineEdit *>(u"titreColonne"_s));
    }

    // Four footers are offered; the free text shows only with its own footer and is kept when
    // another is chosen. A footer the picker does not offer shows no choice.
    void piedDeColonne_data()
    {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<int>("pied");
        QTest::addColumn<bool>("texteVisible");
        QTest::newRow("aucun") << u"Aucun"_s << int(ColonneEtat::Pied::aucun) << false;
        QTest::newRow("somme") << u"Somme"_s << int(ColonneEtat::Pied::somme) << false;
        QTest::newRow("nombre") << u"Nombre"_s << int(ColonneEtat::Pied::nombre) << false;
        QTest::newRow("texte libre") << u"Texte libre"_s << int(ColonneEtat::Pied::texte) << true;
    }
    void piedDeColonne()
    {
        QFETCH(QString, libelle);
        QFETCH(int, pied);
        QFETCH(bool, texteVisible);
        ModeleDoc m = gabarit();
        for (ElementModele &e : m.elements)
            if (e.id == u"lignes"_s) {
                e.colonnes[1].pied = ColonneEtat::Pied::moyenne;
                e.colonnes[1].piedTexte = u"Report"_s;
            }
        edition().choisirModele(m);
        const QString id = el(u"lignes"_s).colonnes.at(1).id;
        QWidget *r = reglages(id);
        QVERIFY(r);
        auto *choix = r->findChild<QComboBox *>(u"pied"_s);
        auto *texte = r->findChild<QLineEdit *>(u"piedTexte"_s);
        QVERIFY(choix && texte);
        QStringList offerts;
        for (int i = 0; i < choix->count(); ++i)
            offerts.append(choix->itemText(i));
        QCOMPARE(offerts, (QStringList{u"Aucun"_s, u"Somme"_s, u"Nombre"_s, u"Texte libre"_s}));
        QCOMPARE(choix->currentIndex(), -1);
        QVERIFY(texte->isHidden());
        QVERIFY(!enAttente());

        const int i = choix->findText(libelle);
        choix->setCurrentIndex(i);
        Q_EMIT choix->activated(i);
        QCOMPARE(int(el(u"lignes"_s).colonnes.at(1).pied), pied);
        QCOMPARE(el(u"lignes"_s).colonnes.at(1).piedTexte, u"Report"_s);
        QCOMPARE(!texte->isHidden(), texteVisible);
        QCOMPARE(texte->text(), u"Report"_s);
        QVERIFY(enAttente());
        if (texteVisible) {
            QTest::keyClicks(texte, u" du mois"_s);
            QCOMPARE(el(u"lignes"_s).colonnes.at(1).piedTexte, u"Report du mois"_s);
            r->findChild<QCheckBox *>(u"largeurFixe"_s)->click();
            QCoreApplication::processEvents();
            QVERIFY(!essai::capturer(fenetre.get(), u"modele-inspecteur-colonne"_s).isEmpty());
        }
        // "Ne pas enregistrer" on close puts the stored footer back.
        fenetre->controleur()->nePasEnregistrer();
        QCOMPARE(el(u"lignes"_s).colonnes.at(1).pied, ColonneEtat::Pied::moyenne);
        QVERIFY(!enAttente());
    }

    // A fixed width starts at 80 pt, slides by whole points and is stored in points; unticked,
    // the width is automatic again and leaves the stored column.
    void largeurFixe()
    {
        const QString id = el(u"lignes"_s).colonnes.first().id;
        QWidget *r = reglages(id);
        QVERIFY(r);
        auto *fixe = r->findChild<QCheckBox *>(u"largeurFixe"_s);
        auto *curseur = r->findChild<QSlider *>(u"largeurColonne"_s);
        auto *libelle = r->findChild<QLabel *>(u"libelleLargeur"_s);
        QVERIFY(fixe && curseur && libelle);
        QVERIFY(!fixe->isChecked());
        QVERIFY(!curseur->isVisibleTo(r));

        fixe->click();
        QCOMPARE(el(u"lignes"_s).colonnes.first().largeur, std::optional<double>(80));
        QVERIFY(curseur->isVisibleTo(r));
        QCOMPARE(libelle->text(), u"80 pt"_s);
        QCOMPARE(curseur->value(),
                 curseur->minimum() + (80 - 20) * (curseur->maximum() - curseur->minimum()) / 280);
        QVERIFY(enAttente());

        // 123.6 pt under the pointer.
        curseur->setValue(
            curseur->minimum() +
            int(std::lround((123.6 - 20) * (curseur->maximum() - curseur->minimum()) / 280)));
        QCOMPARE(el(u"lignes"_s).colonnes.first().largeur, std::optional<double>(124));
        QCOMPARE(libelle->text(), u"124 pt"_s);
        QCOMPARE(el(u"lignes"_s).colonnes.first().versJSON().value(u"largeur"_s).toDouble(), 124.0);

        fixe->click();
        QVERIFY(!el(u"lignes"_s).colonnes.first().largeur);
        QVERIFY(!el(u"lignes"_s).colonnes.first().versJSON().contains(u"largeur"_s));
        QVERIFY(!curseur->isVisibleTo(r));
        QVERIFY(!fixe->isChecked());
    }

    // A payment column's width keeps what is typed, 5 mm at least, with a point, and the block
    // takes the columns' total width; the field shows one decimal at most in the user's locale.
    void largeurReglement_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<double>("largeurBloc");
        QTest::newRow("deux décimales") << u"12,34"_s << u"12.34"_s << u"12,3"_s << 102.34;
        QTest::newRow("sous le minimum") << u"3"_s << u"5.0"_s << u"5"_s << 95.0;
        QTest::newRow("entier") << u"17"_s << u"17.0"_s << u"17"_s << 107.0;
        QTest::newRow("une décimale") << u"25,5"_s << u"25.5"_s << u"25,5"_s << 115.5;
        QTest::newRow("pas un nombre") << u"abc"_s << QString() << u"17"_s << 100.0;
    }
    void largeurReglement()
    {
        QFETCH(QString, tape);
        QFETCH(QString, stocke);
        QFETCH(QString, affiche);
        QFETCH(double, largeurBloc);
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const auto retour = qScopeGuard([avant] { QLocale::setDefault(avant); });
        ModeleDoc m = gabarit();
        ElementModele r = ElementModele::nouveau(Genre::reglements, Bande::piedCorps);
        r.id = u"reglements"_s;
        r.options.clear();
        r.l = 100;
        m.elements.append(r);
        edition().choisirModele(m);
        edition().choisirBloc(u"reglements"_s, false, Bande::piedCorps);
        auto *champ = fenetre->inspecteur()->findChild<QLineEdit *>(u"largeur-Date"_s);
        QVERIFY(champ);
        QCOMPARE(champ->text(), u"17"_s);
        auto *unite = fenetre->inspecteur()->findChild<QLabel *>(u"unite-Date"_s);
        QVERIFY(unite && unite->isVisibleTo(fenetre.get()));
        QCOMPARE(unite->text(), u"mm"_s);
        auto *autre = fenetre->inspecteur()->findChild<QLabel *>(u"unite-Payeur"_s);
        QVERIFY(autre && !autre->isVisibleTo(fenetre.get()));

        champ->setFocus();
        champ->selectAll();
        QTest::keyClicks(champ, tape);
        QTest::keyClick(champ, Qt::Key_Return);
        QCOMPARE(el(u"reglements"_s).valeurs.value(u"l:Date"_s), stocke);
        QCOMPARE(el(u"reglements"_s).l, largeurBloc);
        QCOMPARE(champ->text(), affiche);
        QCOMPARE(enAttente(), !stocke.isEmpty());
        if (QTest::currentDataTag() == QByteArrayLiteral("deux décimales"))
            QVERIFY(!essai::capturer(fenetre.get(), u"modele-inspecteur-reglements"_s).isEmpty());
        // Return again on the shortened text keeps every decimal typed.
        QTest::keyClick(champ, Qt::Key_Return);
        QCOMPARE(el(u"reglements"_s).valeurs.value(u"l:Date"_s), stocke);
    }

    // Turning a payment column on appends its key to the block's columns taken in catalogue
    // order; off removes it but never the last one. The options are then those keys alone, and
    // the block takes their total width.
    void colonnesReglement_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QStringList>("apres");
        QTest::addColumn<double>("largeurBloc");
        QTest::newRow("colonnes par défaut")
            << QStringList() << u"Payeur"_s
            << QStringList{u"Date"_s, u"Mode"_s, u"No"_s, u"Montant"_s, u"Payeur"_s} << 137.0;
        QTest::newRow("ajoutée en dernier")
            << QStringList{u"Montant"_s, u"Mode"_s} << u"Date"_s
            << QStringList{u"Mode"_s, u"Montant"_s, u"Date"_s} << 67.0;
        QTest::newRow("autres mots retirés")
            << QStringList{u"ecotaxe"_s, u"Banque"_s, u"Date"_s} << u"Mode"_s
            << QStringList{u"Date"_s, u"Banque"_s, u"Mode"_s} << 69.0;
        QTest::newRow("décochée") << QStringList{u"Mode"_s, u"x"_s, u"Date"_s} << u"Mode"_s
                                  << QStringList{u"Date"_s} << 17.0;
        QTest::newRow("la dernière reste")
            << QStringList{u"x"_s, u"Date"_s} << u"Date"_s << QStringList{u"Date"_s} << 17.0;
    }
    void colonnesReglement()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, cle);
        QFETCH(QStringList, apres);
        QFETCH(double, largeurBloc);
        ModeleDoc m = gabarit();
        ElementModele r = ElementModele::nouveau(Genre::reglements, Bande::piedCorps);
        r.id = u"reglements"_s;
        r.options = options;
        r.l = 100;
        m.elements.append(r);
        edition().choisirModele(m);
        edition().choisirBloc(u"reglements"_s, false, Bande::piedCorps);
        auto *caseColonne = fenetre->inspecteur()->findChild<QCheckBox *>(u"colonne-"_s + cle);
        QVERIFY(caseColonne);
        caseColonne->click();
        QCOMPARE(el(u"reglements"_s).options, apres);
        QCOMPARE(el(u"reglements"_s).l, largeurBloc);
        QTRY_COMPARE(caseColonne->isChecked(), apres.contains(cle));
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
