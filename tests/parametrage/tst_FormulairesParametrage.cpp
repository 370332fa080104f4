/*
 * Checks the parameter forms through their public calls and through real clicks and keystrokes:
 * the table picker, the editable grid, the script form and the e-mail form. The form tests share
 * one path: fill the form with definir, act on the child widgets, then read the record back with
 * script() or mail(). Signal spies are attached before the filling, so an emission caused by
 * definir itself would be counted. Child widgets are found by type, label or position, which ties
 * these tests to the forms' labels and layout.
 */
#include "EnvironnementEssai.h"
#include "gestion/ZoneTexte.h"
#include "impression/EditeurHTML.h"
#include "impression/EditeurTexte.h"
#include "parametrage/FormulairesParametrage.h"
#include "parametrage/GrilleEditee.h"

#include "TexteRiche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QList<TypesParametrage::TableDoc> tables{{12, u"Factures"_s}, {2, u"Devis"_s}};

QStringList entrees(const QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r.append(c->itemText(i));
    return r;
}

// Gives the first descendant of type W whose text is exactly the one asked, or null. Callers
// dereference the result at once, so the label must match the form's, accents and final colon
// included.
template <typename W> W *nomme(QWidget *parent, const QString &texte)
{
    for (W *w : parent->findChildren<W *>())
        if (w->text() == texte)
            return w;
    return nullptr;
}

MailParam mail(const QString &texte, bool html)
{
    MailParam m;
    m.code = u"M1"_s;
    m.nom = u"Facture"_s;
    m.table = 12;
    m.texte = texte;
    m.html = html;
    return m;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data. A QFETCH must repeat the column's name and type exactly.
class TestFormulairesParametrage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The "Table" picker: the record's table first when the list lacks it.
    void choixTables_data()
    {
        QTest::addColumn<qint64>("courante");
        QTest::addColumn<QStringList>("textes");
        QTest::newRow("connue") << qint64(2) << QStringList{u"Factures"_s, u"Devis"_s};
        // 40 is in neither entry of the list, so "Table 40" is put in front; 2 above is already
        // listed and keeps its second place.
        QTest::newRow("absente") << qint64(40) << QStringList{u"Table 40"_s, u"Factures"_s, u"Devis"_s};
    }
    void choixTables()
    {
        QFETCH(qint64, courante);
        QFETCH(QStringList, textes);
        QStringList obtenus;
        // The leading :: is required: inside the class, the slot of the same name hides the free
        // function.
        for (const auto &[texte, no] : ::choixTables(tables, courante))
            obtenus.append(texte);
        QCOMPARE(obtenus, textes);
    }

    // A column is 16 + its widest cell, between 70 and 420; an edit moves its column alone.
    void largeurs_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("largeur");
        QTest::newRow("vide") << u""_s << 70;
        QTest::newRow("court") << u"a"_s << 70;
        QTest::newRow("très long") << QString(400, u'M') << 420;
        const QString moyen = u"Menuiserie extérieure"_s;
        // The width of this text depends on the font, so the expected value is computed from
        // mesurer instead of being written as a number.
        QTest::newRow("moyen") << moyen << std::clamp(16 + GrilleEditee::mesurer(moyen), 70, 420);
    }
    void largeurs()
    {
        QFETCH(QString, texte);
        QFETCH(int, largeur);
        GrilleEditee g;
        g.definir({{u"x"_s, u""_s}, {u"y"_s, u""_s}});
        QSignalSpy changees(&g, &GrilleEditee::largeurChange);
        g.ecrire(1, 1, texte);
        QCOMPARE(g.largeurColonne(1), largeur);
        QCOMPARE(g.largeurColonne(0), 70);
        // A result of 70 equals the starting width, so no signal is due; another width must be
        // announced exactly once.
        QCOMPARE(changees.size(), largeur == 70 ? 0 : 1);
        // Emptying the cell must bring the column back to 70: the width follows the present
        // contents, not the widest text ever seen.
        g.ecrire(1, 1, QString());
        QCOMPARE(g.largeurColonne(1), 70);
    }

    // Ticking "Au démarrage le :" dates an undated script today; the picker shows today for a
    // date it cannot read, the stored text unchanged.
    void demarrage_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("coche");
        QTest::addColumn<QString>("apres");
        QTest::addColumn<QDate>("affichee");
        const QDate j(2026, 12, 17);
        QTest::newRow("sans date") << u""_s << true << u"2026-12-17"_s << j;
        QTest::newRow("datée") << u"2025-03-01"_s << true << u"2025-03-01"_s << QDate(2025, 3, 1);
        QTest::newRow("décochée") << u""_s << false << u""_s << j;
        // The text is not in year-month-day form, so the picker falls back to the given day while
        // the record keeps "31/12/2025".
        QTest::newRow("autre format") << u"31/12/2025"_s << true << u"31/12/2025"_s << j;
    }
    void demarrage()
    {
        QFETCH(QString, date);
        QFETCH(bool, coche);
        QFETCH(QString, apres);
        QFETCH(QDate, affichee);
        // Must be the same day as in the data slot. Passing it in keeps the results independent of
        // the clock.
        const QDate j(2026, 12, 17);
        ScriptParam s;
        s.date = date;
        const ScriptParam r = ScriptEditeur::basculerDemarrage(s, coche, j);
        QCOMPARE(r.demarrage, coche);
        QCOMPARE(r.date, apres);
        QCOMPARE(ScriptEditeur::dateAffichee(r.date, j), affichee);
    }

    // Filling the script form sends nothing back; a keystroke writes CR line ends; the maker's
    // rows exist only for the maker; read-only disables the fields, not the scrolling.
    void formulaireScript()
    {
        ScriptEditeur f;
        QSignalSpy ecrit(&f, &ScriptEditeur::scriptChange);
        ScriptParam s;
        s.code = u"S1"_s;
        s.texte = u"a\r\nb"_s;
        s.groupe = u"Compta"_s;
        s.table = 40;
        f.definir(s, MailListes{{}, {u"Vente"_s}, {}, false}, tables, true);
        f.resize(600, 700);
        f.show();
        QCOMPARE(ecrit.size(), 0);
        // The indexes below follow the order of the form's children; a combo box inserted earlier
        // shifts them.
        const QList<QComboBox *> choix = f.findChildren<QComboBox *>();
        QCOMPARE(entrees(choix[0]).first(), u"Table 40"_s);
        // "Compta" is the record's own group and is missing from the supplied list, yet it must be
        // offered.
        QCOMPARE(entrees(choix[1]), (QStringList{u"Tous"_s, u"Compta"_s, u"Vente"_s}));
        QCOMPARE(choix[1]->currentText(), u"Compta"_s);
        QVERIFY(!nomme<QCheckBox>(&f, u"Admin"_s)->isVisibleTo(&f));
        QVERIFY(!nomme<QCheckBox>(&f, u"Au démarrage le :"_s)->isVisibleTo(&f));
        auto *script = f.findChildren<ZoneTexte *>().first();
        QCOMPARE(script->texte(), u"a\nb"_s);
        script->setFocus();
        // The caret goes to the end first, so that "c" lands after "b": the shown "a\nb" becomes
        // "a\nbc" and is stored as "a\rbc".
        QTest::keyClick(script, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(script, u"c"_s);
        QCOMPARE(f.script().texte, u"a\rbc"_s);
        QCOMPARE(ecrit.size(), 1);

        f.definir(s, MailListes{{}, {}, {}, true}, tables, false);
        QVERIFY(nomme<QCheckBox>(&f, u"Admin"_s)->isVisibleTo(&f));
        // The inner widget is disabled and the form itself stays enabled, which keeps its scroll
        // bars usable.
        QVERIFY(!f.widget()->isEnabled());
        QVERIFY(f.isEnabled());
    }

    // The pickers of the e-mail model form; filling writes nothing.
    void formulaireMail()
    {
        MailEditeur f;
        QSignalSpy ecrit(&f, &MailEditeur::mailChange);
        MailParam m = mail(u"Bonjour"_s, false);
        m.table = 12;
        m.pieceNom = u"Ancien"_s;
        f.definir(m, MailListes{{u"Relance"_s}, {}, {u"Sobre"_s}, false}, tables, true);
        f.resize(700, 900);
        f.show();
        QCOMPARE(ecrit.size(), 0);
        const QList<QComboBox *> choix = f.findChildren<QComboBox *>();
        QCOMPARE(entrees(choix[0]), (QStringList{u"Factures"_s, u"Devis"_s}));
        QVERIFY(!choix[2]->isVisibleTo(&f));
        // "Ancien" comes from the record and not from the list; it is added so that the stored
        // name can still be shown.
        QCOMPARE(entrees(choix[3]), (QStringList{u"Ancien"_s, u"Relance"_s}));
        QVERIFY(!choix[3]->isEnabled());
        QVERIFY(!nomme<QCheckBox>(&f, u"Uniquement pour la société"_s)->isEnabled());
        // click() acts as a user would, so it both reveals the style picker and updates the record
        // read below.
        nomme<QCheckBox>(&f, u"CSS"_s)->click();
        QVERIFY(choix[2]->isVisibleTo(&f));
        QCOMPARE(entrees(choix[2]), (QStringList{u"—"_s, u"Sobre"_s}));
        QVERIFY(f.mail().css);
    }

    // A simple HTML body goes to the rich editor, which leaves it alone until the user types;
    // what it writes keeps the tokens, CR line ends and no complex markup.
    void corpsRiche()
    {
        MailEditeur f;
        QSignalSpy ecrit(&f, &MailEditeur::mailChange);
        f.definir(mail(u"<p>Bonjour <b>client</b></p>\r<t>Total</t>"_s, true), {}, tables, true);
        f.resize(700, 900);
        f.show();
        QVERIFY(f.corpsRiche());
        QCOMPARE(ecrit.size(), 0);
        auto *editeur = f.findChild<EditeurHTML *>();
        editeur->texte()->setFocus();
        QTest::keyClick(editeur->texte(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editeur->texte(), u" total"_s);
        // Six characters are typed, but the number of signals is left open; only the stored result
        // matters.
        QVERIFY(ecrit.size() >= 1);
        const QString stocke = f.mail().texte;
        // The <t> token must survive the trip through the editor, with the typed text after it and
        // not inside.
        QVERIFY(stocke.contains(u"<t>Total</t> total"_s));
        QVERIFY(!stocke.contains(u'\n'));
        QVERIFY(!TexteRiche::brut(stocke));
        QVERIFY(f.corpsRiche());
    }

    // Two ways to the plain editor: markup with a table although html is set, and html not set.
    // "=C3=A9" is the quoted-printable form of the UTF-8 bytes of "é".
    void corpsBrutEtDecodage_data()
    {
        QTest::addColumn<QString>("corps");
        QTest::addColumn<bool>("html");
        QTest::newRow("tableau") << u"<table><tr><td>caf=C3=A9</td></tr></table>"_s << true;
        QTest::newRow("texte") << u"caf=C3=A9"_s << false;
    }
    void corpsBrutEtDecodage()
    {
        QFETCH(QString, corps);
        QFETCH(bool, html);
        MailEditeur f;
        f.definir(mail(corps, html), {}, tables, true);
        f.show();
        QVERIFY(!f.corpsRiche());
        QVERIFY(!f.findChild<EditeurHTML *>());
        nomme<QPushButton>(&f, u"Décoder"_s)->click();
        QVERIFY(f.mail().texte.contains(u"café"_s));
        const QList<ZoneTexte *> zones = f.findChildren<ZoneTexte *>();
        // Looks at what is displayed as well as the record; any text zone will do, so their order
        // does not matter.
        QVERIFY(std::any_of(zones.begin(), zones.end(),
                            [](ZoneTexte *z) { return z->texte().contains(u"café"_s); }));
    }

    // Ticking "Pièce jointe" asks the file; unticking clears it; a cancelled choice changes nothing.
    void pieceJointe()
    {
        MailEditeur f;
        std::optional<QString> fichier;
        // Replaces the file choice. The capture by reference lets the test change the answer
        // between clicks: empty means cancelled.
        f.choisirFichier = [&fichier] { return fichier; };
        f.definir(mail(u""_s, false), {}, tables, true);
        f.show();
        auto *piece = nomme<QCheckBox>(&f, u"Pièce jointe"_s);
        piece->click();
        QVERIFY(f.mail().doc.isEmpty());
        // The click had ticked the box, so a cancelled choice must untick it again.
        QVERIFY(!piece->isChecked());
        fichier = QCoreApplication::applicationFilePath();
        piece->click();
        QCOMPARE(f.mail().doc, MailEditeur::cheminStocke(*fichier));
        QVERIFY(f.mail().doc.endsWith(u':' + QFileInfo(*fichier).fileName()));
        QVERIFY(piece->isChecked());
        // The chooser would still return a file here, so an empty doc shows that unticking clears
        // the record.
        piece->click();
        QVERIFY(f.mail().doc.isEmpty());
    }
};

// The class is declared with Q_OBJECT in a .cpp, so the .moc include below is needed and must stay
// after it.
TAVOREL_ESSAI_MAIN_IHM(TestFormulairesParametrage)
#include "tst_FormulairesParametrage.moc"
