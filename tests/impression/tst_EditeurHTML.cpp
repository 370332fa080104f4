#include "EnvironnementEssai.h"

#include "impression/EditeurHTML.h"
#include "impression/MenuPolices.h"

#include "Ouvertures.h"

#include "CaptureFenetre.h"
#include "Reglages.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void selectionner(QTextEdit *t, int debut, int fin)
{
    QTextCursor c = t->textCursor();
    c.setPosition(debut);
    c.setPosition(fin, QTextCursor::KeepAnchor);
    t->setTextCursor(c);
}

QToolButton *boutonAide(QWidget *w, const QString &aide)
{
    for (QToolButton *b : w->findChildren<QToolButton *>())
        if (b->toolTip() == aide)
            return b;
    return nullptr;
}

} // namespace

// The rich-text editor: its value written after each change and never reloaded by its own
// writes, formatting toggles over a selection, one undo step each, its keys, typed addresses
// linked, and the toolbar, palette, font menu and link dialog as they look.
class tst_EditeurHTML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tailles_data()
    {
        QTest::addColumn<qreal>("courante");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<int>("position");
        QTest::newRow("13,5 ajoutée") << 13.5 << 16 << 5;
        QTest::newRow("12 déjà là") << 12.0 << 15 << 3;
    }
    void tailles()
    {
        QFETCH(qreal, courante);
        QFETCH(int, nombre);
        QFETCH(int, position);
        const auto t = EditeurHTML::tailles(courante);
        QCOMPARE(t.size(), nombre);
        QCOMPARE(t.at(position), courante);
    }

    void adresseLien_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("adresse");
        QTest::newRow("complète") << u" https://a.fr/x \t"_s << u"https://a.fr/x"_s;
        QTest::newRow("mailto") << u"mailto:a@b.fr"_s << u"mailto:a@b.fr"_s;
        QTest::newRow("nue") << u"exemple.fr"_s << u"https://exemple.fr"_s;
        QTest::newRow("blancs") << u"  "_s << QString();
    }
    void adresseLien()
    {
        QFETCH(QString, saisie);
        QFETCH(QString, adresse);
        QCOMPARE(EditeurTexte::adresseLien(saisie), adresse);
    }

    // Typing writes the value once per change; the value written never reloads the text.
    void valeur()
    {
        EditeurHTML e;
        e.show();
        QSignalSpy valeurs(&e, &EditeurHTML::htmlChange);
        e.texte()->setFocus();
        QTest::keyClicks(e.texte(), u"ab"_s);
        QCOMPARE(valeurs.size(), 2);
        QCOMPARE(e.html(), u"ab"_s);
        e.setHtml(e.html());
        QCOMPARE(e.texte()->textCursor().position(), 2);
        e.setHtml(u"<p><b>x</b></p>"_s);
        QCOMPARE(e.texte()->toPlainText(), u"x"_s);
        // The caret after the bold text: what is typed next is bold.
        QVERIFY(e.texte()->etat().gras);
        QCOMPARE(valeurs.size(), 2);
    }

    // A half-bold selection is not bold; bold makes it all bold, then all plain; each toggle is
    // one undo step.
    void grasSurSelection()
    {
        EditeurHTML e;
        e.setHtml(u"<p><b>a</b>b</p>"_s);
        selectionner(e.texte(), 0, 2);
        QVERIFY(!e.texte()->etat().gras);
        e.texte()->basculerGras();
        QCOMPARE(e.html(), u"<p><b>ab</b></p>"_s);
        QVERIFY(e.texte()->etat().gras);
        e.texte()->basculerGras();
        QCOMPARE(e.html(), u"ab"_s);
        e.texte()->undo();
        QCOMPARE(e.html(), u"<p><b>ab</b></p>"_s);
        e.texte()->undo();
        QCOMPARE(e.html(), u"<p><b>a</b>b</p>"_s);
    }

    // With a caret, bold is for what is typed next: the value changes only then.
    void grasSansSelection()
    {
        EditeurHTML e;
        e.show();
        e.texte()->setFocus();
        QSignalSpy valeurs(&e, &EditeurHTML::htmlChange);
        QTest::keyClick(e.texte(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(e.texte()->etat().gras);
        QVERIFY(valeurs.isEmpty());
        QTest::keyClicks(e.texte(), u"x"_s);
        QCOMPARE(e.html(), u"<p><b>x</b></p>"_s);
    }

    // Ctrl+B, I, U reach the text before a window shortcut on the same keys; Ctrl+Shift+B does not.
    void raccourcis()
    {
        QWidget fenetre;
        auto *pile = new QVBoxLayout(&fenetre);
        auto *e = new EditeurHTML;
        pile->addWidget(e);
        auto *suivant = new QLineEdit;
        pile->addWidget(suivant);
        QAction gras(u"Gras fenêtre"_s);
        gras.setShortcut(QKeySequence(u"Ctrl+B"_s));
        fenetre.addAction(&gras);
        QAction autre(u"Autre"_s);
        autre.setShortcut(QKeySequence(u"Ctrl+Shift+B"_s));
        fenetre.addAction(&autre);
        QSignalSpy graisse(&gras, &QAction::triggered);
        QSignalSpy autres(&autre, &QAction::triggered);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        e->setHtml(u"mot"_s);
        e->texte()->setFocus();
        selectionner(e->texte(), 0, 3);
        QTest::keyClick(e->texte(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(e->texte(), Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(e->texte(), Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(e->html(), u"<p><u><i><b>mot</b></i></u></p>"_s);
        QVERIFY(graisse.isEmpty());
        QTest::keyClick(e->texte(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(autres.size(), 1);
        QTest::keyClick(e->texte(), Qt::Key_Tab);
        QVERIFY(suivant->hasFocus());
        QCOMPARE(e->texte()->toPlainText(), u"mot"_s);
    }

    // An address typed and followed by a blank becomes a link; clicking it opens nothing.
    void adresseTapee()
    {
        EditeurHTML e;
        e.show();
        e.texte()->setFocus();
        QTest::keyClicks(e.texte(), u"voir www.exemple.fr ici"_s);
        QCOMPARE(e.html(),
                 u"<p>voir <a href=\"https://www.exemple.fr\">www.exemple.fr</a> ici</p>"_s);
        // The link shows in the link colour, underlined; what is stored stays the bare link.
        const auto liens = e.texte()->extraSelections();
        QCOMPARE(liens.size(), 1);
        QCOMPARE(liens.first().cursor.selectedText(), u"www.exemple.fr"_s);
        QCOMPARE(liens.first().format.foreground(), e.texte()->palette().link());
        QVERIFY(liens.first().format.fontUnderline());
        Ouvertures ouvertes(u"https"_s);
        QTextCursor dansLien(e.texte()->document());
        dansLien.setPosition(8);
        const QPoint point = e.texte()->cursorRect(dansLien).center();
        QTest::mouseClick(e.texte()->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        QTest::mouseClick(e.texte()->viewport(), Qt::LeftButton, {}, point);
        QVERIFY(ouvertes.urls.isEmpty());
    }

    // Clearing with a caret clears its whole paragraph: formats, alignment and list.
    void effacer()
    {
        EditeurHTML e;
        e.setHtml(u"<ul><li><b>a</b></li></ul><p style=\"text-align:center\"><i>b</i></p>"_s);
        selectionner(e.texte(), 0, 0);
        e.texte()->effacerMiseEnForme();
        QCOMPARE(e.html(), u"<p>a</p><p style=\"text-align:center\"><i>b</i></p>"_s);
        selectionner(e.texte(), 3, 3);
        e.texte()->effacerMiseEnForme();
        QCOMPARE(e.html(), u"a\nb"_s);
    }

    void listeEtAlignement()
    {
        EditeurHTML e;
        e.setHtml(u"a\nb"_s);
        selectionner(e.texte(), 0, 0);
        e.texte()->basculerListe();
        QCOMPARE(e.html(), u"<ul><li>a</li></ul><p>b</p>"_s);
        QVERIFY(e.texte()->etat().liste);
        e.texte()->basculerListe();
        QCOMPARE(e.html(), u"a\nb"_s);
        selectionner(e.texte(), 2, 2);
        e.texte()->appliquerAlignement(Qt::AlignRight);
        QCOMPARE(e.html(), u"<p>a</p><p style=\"text-align:right\">b</p>"_s);
    }

    // A font chosen from the menu writes its face when fonts may be chosen; the system font
    // keeps bold and italic.
    void police()
    {
        EditeurHTML e(true);
        e.setHtml(u"<p><b><i>a</i></b></p>"_s);
        selectionner(e.texte(), 0, 1);
        e.texte()->appliquerPolice(u"DejaVuSerif"_s);
        QCOMPARE(e.html(), u"<p><span style=\"font-family:'DejaVuSerif',tlpolice\">a</span></p>"_s);
        QCOMPARE(e.texte()->etat().police, u"DejaVuSerif"_s);
        e.texte()->appliquerPolice(QString());
        QCOMPARE(e.html(), u"a"_s);
        e.texte()->appliquerPolice(u"PasUnePolice"_s);
        QCOMPARE(e.html(), u"a"_s);
    }

    void famillesProposees()
    {
        const auto toutes = MenuPolices::famillesProposees(u"\n\n"_s);
        QCOMPARE(toutes, MenuPolices::familles());
        for (qsizetype i = 1; i < toutes.size(); ++i)
            QVERIFY(toutes.at(i - 1).nom < toutes.at(i).nom);
        const auto deux =
            MenuPolices::famillesProposees(u"DejaVuSans-Bold\nDejaVuSerif\nAbsente"_s);
        QCOMPARE(deux.size(), 2);
        QCOMPARE(deux.at(0).membres.size(), 1);
        QCOMPARE(deux.at(0).membres.first().ps, u"DejaVuSans-Bold"_s);
        QCOMPARE(MenuPolices::libellePolice(QString()), u"Police du système"_s);
        QCOMPARE(MenuPolices::libellePolice(QString(QChar(0))), u"–"_s);
        QCOMPARE(MenuPolices::libellePolice(u"Absente"_s), u"Absente"_s);
    }

    // The editor as it looks: one toolbar row when wide, two when narrow; the palette; the font
    // menu; the link dialog showing the current address.
    void captures()
    {
        EditeurHTML large(true);
        large.resize(760, 220);
        large.setHtml(u"<p><b>Gras</b> et <span style=\"color:#8b1e2d\">bordeaux</span></p>"_s);
        large.show();
        QVERIFY(QTest::qWaitForWindowExposed(&large));
        QVERIFY(!large.surDeuxLignes());
        QVERIFY(!essai::capturer(&large, u"editeur-une-ligne"_s).isEmpty());

        EditeurHTML etroit;
        etroit.resize(300, 220);
        etroit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&etroit));
        QTRY_VERIFY(etroit.surDeuxLignes());
        QVERIFY(!essai::capturer(&etroit, u"editeur-deux-lignes"_s).isEmpty());

        boutonAide(&large, u"Couleur du texte"_s)->click();
        QFrame *palette = large.findChild<QFrame *>(u"palette"_s);
        QVERIFY(palette);
        QTRY_VERIFY(palette->isVisible());
        QCOMPARE(palette->findChildren<QToolButton *>().size(), 17);
        QVERIFY(!essai::capturer(palette, u"editeur-palette"_s).isEmpty());
        palette->close();

        Reglages::ecrire(u"modeles.polices"_s, u"DejaVuSans\nDejaVuSans-Bold\nDejaVuSerif"_s);
        MenuPolices *menuPolices = large.findChild<MenuPolices *>();
        QMenu menu;
        menuPolices->remplir(menu);
        QCOMPARE(menu.actions().first()->text(), u"Police du système"_s);
        QCOMPARE(menu.actions().at(1)->isSeparator(), true);
        QCOMPARE(menu.actions().size(), 4);
        QVERIFY(menu.actions().at(2)->menu());
        menu.popup(QPoint(0, 0));
        QTRY_VERIFY(menu.isVisible());
        QVERIFY(!essai::capturer(&menu, u"editeur-menu-polices"_s).isEmpty());
        menu.close();

        large.setHtml(u"<p><a href=\"https://exemple.fr\">lien</a></p>"_s);
        selectionner(large.texte(), 0, 4);
        auto modification = large.modifierLien();
        QDialog *lien = large.findChild<QDialog *>(u"lien"_s);
        QVERIFY(lien);
        QTRY_VERIFY(lien->isVisible());
        QCOMPARE(lien->findChild<QLineEdit *>()->text(), u"https://exemple.fr"_s);
        QVERIFY(!essai::capturer(lien, u"editeur-lien"_s).isEmpty());
        lien->findChild<QLineEdit *>()->setText(u"autre.fr"_s);
        lien->accept();
        QTRY_COMPARE(large.html(), u"<p><a href=\"https://autre.fr\">lien</a></p>"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_EditeurHTML)
#include "tst_EditeurHTML.moc"
